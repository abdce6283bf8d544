/*
 * Keeps the world's photos and documents and turns them into message media. Adding one builds its
 * object under a new id and stores its bytes, those of pictures by their size type; media_of then
 * copies that object into a media value. Because messages hold copies, renew_file_reference has to
 * update both the stored file and the messages that show it.
 */
#include "localdc/world/world.h"

namespace localdc {
namespace {

File& add_file(World& world, std::string_view constructor, int dc) {
    // The callers return last_id as the new file's id, so nothing between here and their return
    // may take another id.
    const Id id = ++world.last_id;
    File& file = world.files[id];
    file.object = make(constructor, {{"id", id},
                                     {"access_hash", access_hash_of(id)},
                                     {"file_reference", "ref" + std::to_string(id)},
                                     {"date", world.now()},
                                     {"dc_id", dc}});
    return file;
}

Json add_sizes(File& file, std::span<const Picture> pictures) {
    Json sizes = Json::array();
    for (const auto& [type, width, height, bytes] : pictures) {
        sizes.push_back(make("photoSize", {{"type", type}, {"w", width}, {"h", height}, {"size", bytes.size()}}));
        file.contents[type] = bytes;
    }
    return sizes;
}

} // namespace

Id World::add_photo(std::span<const Picture> sizes, int dc) {
    File& file = add_file(*this, "photo", dc);
    file.object["sizes"] = add_sizes(file, sizes);
    return last_id;
}

Id World::add_document(std::string bytes, std::string_view mime_type, Json attributes, std::span<const Picture> thumbs,
                       int dc) {
    File& file = add_file(*this, "document", dc);
    file.object["mime_type"] = mime_type;
    // The size is read now because bytes is moved from below, after which its length can no longer
    // be relied on.
    file.object["size"] = bytes.size();
    file.object["attributes"] = std::move(attributes);
    if (!thumbs.empty())
        file.object["thumbs"] = add_sizes(file, thumbs);
    file.contents[""] = std::move(bytes);
    return last_id;
}

Json World::media_of(Id file) const {
    const Json& object = files.at(file).object;
    if (name_of(object) == "photo")
        return make("messageMediaPhoto", {{"photo", object}});
    Json media = make("messageMediaDocument", {{"document", object}});
    for (const Json& attribute : object.at("attributes")) {
        if (has(attribute, "voice"))
            media["voice"] = true;
        // One video attribute sets either round or video, by its round_message flag.
        if (name_of(attribute) == "documentAttributeVideo")
            media[has(attribute, "round_message") ? "round" : "video"] = true;
    }
    return media;
}

void World::renew_file_reference(Id file) {
    Json& object = files.at(file).object;
    // Each renewal appends a plus, ref7 then ref7+ then ref7++, so a reference handed out earlier
    // no longer equals the current one.
    const std::string renewed = object.at("file_reference").get<std::string>() + "+";
    object["file_reference"] = renewed;
    for (auto& [key, message] : messages) {
        if (!message.content.contains("media"))
            continue;
        Json& media = message.content["media"];
        for (const char* field : {"document", "photo"}) {
            if (media.contains(field) && media[field].value("id", Id(0)) == file)
                media[field]["file_reference"] = renewed;
        }
    }
}

} // namespace localdc
