// Uploads and downloads.

#include "localdc/methods/media.h"
#include "localdc/seed/assets.h"

namespace localdc {
namespace {

constexpr int max_parts = 8000;
constexpr size_t max_part_size = 512 * 1024;
constexpr int64_t download_window = 1 << 20;

Json save_file_part(Call& call) {
    const int index = call.number("file_part");
    if (index < 0 || index >= (call.has("file_total_parts") ? call.number("file_total_parts") : max_parts))
        refuse("FILE_PART_INVALID");
    std::string bytes = call.text("bytes");
    if (bytes.empty() || bytes.size() > max_part_size)
        refuse(bytes.empty() ? "FILE_PART_EMPTY" : "FILE_PART_TOO_BIG");
    call.world.uploads[{call.user, call["file_id"].get<int64_t>()}][index] = std::move(bytes);
    return true;
}

/// The file that a location names, and which of its contents.
std::pair<const File&, std::string> locate(Call& call, const Json& location) {
    if (name_of(location) == "inputPeerPhotoFileLocation") {
        call.resolve(location["peer"]);
        const auto photo = call.world.files.find(location["photo_id"]);
        if (photo == call.world.files.end() || name_of(photo->second.object) != "photo")
            refuse("FILE_ID_INVALID");
        const Json& sizes = photo->second.object["sizes"];
        return {photo->second, (has(location, "big") ? sizes.back() : sizes.front()).at("type")};
    }
    if (!location.contains("thumb_size"))
        refuse("LOCATION_INVALID");
    const File& file = call.file(location);
    if ((name_of(location) == "inputPhotoFileLocation") != (name_of(file.object) == "photo"))
        refuse("LOCATION_INVALID");
    return {file, location["thumb_size"]};
}

void check_range(int64_t offset, int64_t limit, bool precise) {
    const int64_t unit = precise ? 1024 : 4096;
    if (offset < 0 || offset % unit != 0)
        refuse("OFFSET_INVALID");
    if (limit <= 0 || limit % unit != 0 || (!precise && download_window % limit != 0)
        || offset % download_window + limit > download_window)
        refuse("LIMIT_INVALID");
}

std::string slice(const std::string& bytes, size_t offset, size_t limit) {
    return bytes.substr(std::min(offset, bytes.size()), limit);
}

Json get_file(Call& call) {
    const auto [file, type] = locate(call, call["location"]);
    if (const int dc = file.object.at("dc_id"); dc != call.request.dc)
        refuse("FILE_MIGRATE_" + std::to_string(dc), 303);
    const auto contents = file.contents.find(type);
    if (contents == file.contents.end())
        refuse("LOCATION_INVALID");
    check_range(call["offset"], call.number("limit"), call.has("precise"));
    return make("upload.file", {{"type", make("storage.filePartial")},
                                {"mtime", file.object.at("date")},
                                {"bytes", slice(contents->second, call["offset"], call.number("limit"))}});
}

/// Every place on earth has the same map.
Json get_web_file(Call& call) {
    if (name_of(call["location"]) != "inputWebFileGeoPointLocation")
        refuse("LOCATION_INVALID");
    check_range(call.number("offset"), call.number("limit"), true);
    const std::string map = asset_bytes("map");
    return make("upload.webFile", {{"size", map.size()},
                                   {"mime_type", "image/jpeg"},
                                   {"file_type", make("storage.fileJpeg")},
                                   {"bytes", slice(map, call.number("offset"), call.number("limit"))}});
}

Json upload_media(Call& call) {
    call.peer();
    Message holder{.content = Json::object()};
    attach_media(call, holder, call["media"]);
    return holder.content["media"];
}

constexpr Method methods[] = {
    {"upload.saveFilePart", save_file_part, Access::any_dc},
    {"upload.saveBigFilePart", save_file_part, Access::any_dc},
    {"upload.getFile", get_file, Access::any_dc},
    {"upload.getWebFile", get_web_file, Access::any_dc},
    {"messages.uploadMedia", upload_media},
};

} // namespace

Methods file_methods() {
    return methods;
}

} // namespace localdc
