#include "worker/files/uploads.h"

#include "api/media_sending.h"
#include "crypto/library.h"
#include "crypto/sealed_parts.h"
#include "picture/prepare_photo.h"
#include "platform/system/files.h"

#include "worker/protocol/sending.h"
#include "worker/request.h"
#include <functional>

namespace {

constexpr uint64_t largest_upload = INT32_MAX;
/// A sealed picture is converted in memory, so only up to this size; a larger one goes as it is.
constexpr uint64_t largest_sealed_picture = 64 << 20;

thread_local uint32_t conversion_count = 0;

/// What to post when `done` of `whole` steps are over.
int32_t mapped_percent(const UploadProgress& progress, int32_t done, int32_t whole) {
    return progress.from + done * (progress.to - progress.from) / whole;
}

void worker_upload_progress(int percent, const UploadProgress& progress) {
    worker_post_event(
        WEVT_PROGRESS,
        {.a = progress.transfer_id, .b = mapped_percent(progress, percent, 100), .rc = ProgressSource::conversion});
}

ApiStatus send_parts(const std::function<bool(ByteSpan)>& read, const SentFile& upload,
                     const UploadProgress& progress) {
    Bytes part;
    std::optional<int32_t> posted;
    auto bytes_left = static_cast<size_t>(upload.size);
    for (int32_t index = 0; index < upload.part_count; ++index) {
        part.resize(std::min(bytes_left, upload_part_size));
        bytes_left -= part.size();
        if (!read(part)) {
            worker_report("sendFile: Lesefehler");
            return {API_ERR_BAD_ARG, "FILE_UNREADABLE"};
        }
        if (const ApiStatus status = api_upload_save_file_part(main_connection(), upload, index, part); !status.ok()) {
            worker_report("sendFile: Teil %d rc=%d", index, status.rc);
            return status;
        }
        const int32_t percent = mapped_percent(progress, index + 1, upload.part_count);
        if (std::exchange(posted, percent) != percent)
            worker_post_event(WEVT_PROGRESS, {.a = progress.transfer_id, .b = percent, .rc = ProgressSource::upload});
    }
    return API_OK;
}

std::nullopt_t refuse(std::string_view reason, ApiStatus* failure, ApiStatus why = {API_ERR_BAD_ARG}) {
    worker_report("sendFile: %s", reason);
    if (failure)
        *failure = std::move(why);
    return std::nullopt;
}

/// Uploads `size` bytes that `read` gives in order.
std::optional<SentFile> send_bytes(uint64_t size, const std::function<bool(ByteSpan)>& read,
                                   const UploadProgress& progress, ApiStatus* failure) {
    if (size == 0)
        return refuse("leere Datei", failure);
    if (size > largest_upload)
        return refuse("Datei zu gross", failure);
    const std::optional<uint64_t> id = cv_random_id();
    if (!id)
        return refuse("keine Zufallszahl", failure, {API_ERR_RANDOM});

    SentFile upload;
    upload.id = *id;
    upload.part_count = static_cast<int32_t>((size + upload_part_size - 1) / upload_part_size);
    upload.is_big = size > upload_small_file_max;
    upload.size = static_cast<int32_t>(size);
    ApiStatus status = send_parts(read, upload, progress);
    if (status.ok())
        return upload;
    if (failure)
        *failure = std::move(status);
    return std::nullopt;
}

} // namespace

std::optional<SentFile> sendFile(std::string_view path, const UploadProgress& progress, ApiStatus* failure,
                                 StoredForm form) {
    // The outbox's copies may be sealed in parts; they are read through the seal one part at a time.
    std::optional<StoredFileReader> file = StoredFileReader::open(path, form);
    if (!file && file_exists(path))
        return refuse(format_text("%s unlesbar", path), failure, {API_ERR_BAD_ARG, "FILE_UNREADABLE"});
    if (!file)
        return refuse(format_text("kann %s nicht oeffnen", path), failure, {API_ERR_BAD_ARG, "FILE_GONE"});
    return send_bytes(
        file->size(), [&](ByteSpan part) { return file->read_exactly(part); }, progress, failure);
}

std::optional<SentFile> worker_send_bytes(ByteView bytes, const UploadProgress& progress, ApiStatus* failure) {
    size_t done = 0;
    return send_bytes(
        bytes.size(),
        [&](ByteSpan part) {
            copy_bytes(part, bytes.subspan(done, part.size()));
            done += part.size();
            return true;
        },
        progress, failure);
}

std::optional<SecretBytes> worker_photo_jpeg_in_memory(std::string_view path, int side_limit, std::string& display_name,
                                                       const UploadProgress& progress, StoredForm form) {
    std::optional<StoredFileReader> file = StoredFileReader::open(path, form);
    if (!file || file->size() > largest_sealed_picture)
        return std::nullopt;
    SecretBytes picture(file->size());
    if (!file->read_exactly(picture))
        return std::nullopt;
    std::optional<Bytes> jpeg =
        img_prepare_photo_from(picture, side_limit, [&](int percent) { worker_upload_progress(percent, progress); });
    if (!jpeg)
        return std::nullopt;
    if (const size_t dot = display_name.rfind('.'); dot != std::string::npos)
        display_name = display_name.substr(0, dot) + ".jpg";
    SecretBytes kept(jpeg->begin(), jpeg->end());
    std::ranges::fill(*jpeg, 0);
    return kept;
}

bool worker_temp_photo_jpeg(std::string& path, int side_limit, std::string& display_name,
                            const UploadProgress& progress) {
    const std::string converted = format_text("T:Corvalen-Foto-%lu.jpg", ++conversion_count);
    if (!img_prepare_photo(path, side_limit, converted,
                           [&](int percent) { worker_upload_progress(percent, progress); }))
        return false;

    path = converted;
    if (const size_t dot = display_name.rfind('.'); dot != std::string::npos)
        display_name = display_name.substr(0, dot) + ".jpg";
    return true;
}
