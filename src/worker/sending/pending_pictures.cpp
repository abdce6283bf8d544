/*
 * Supplies pictures for messages that still wait in the outbox and announces them to the GUI by
 * posting an event with a key and a path. For a file, the path is derived from its random id, so
 * finding, making and dropping the picture agree on the place without any table kept here. A
 * stored picture is reused, on disk before in memory; otherwise one is made from the outbox's
 * copy, sealed if need be, and stored before the event goes out. For a document nothing is made:
 * an image job supplies the key, and the photo cache is searched for a picture already there.
 */
#include "worker/sending/pending_pictures.h"

#include "crypto/master_key.h"
#include "crypto/sealed_blob.h"
#include "crypto/sealed_parts.h"
#include "picture/cache_folders.h"
#include "picture/memory_pictures.h"
#include "picture/pixel_cache.h"
#include "picture/prepare_photo.h"
#include "picture/probe.h"
#include "platform/system/files.h"
#include "platform/system/paths.h"
#include "worker/events.h"
#include "worker/files/image_jobs.h"
#include "worker/outbox/outbox.h"
#include "worker/protocol/sending.h"

namespace {

constexpr uint32_t pending_key_salt = 0x4F425049; // "OBPI"
/// As large a picture as is read whole to be scaled; a larger one shows its place alone.
constexpr uint64_t largest_source = 64 << 20;

// Depends on the random id alone, so each call for the same file yields the same key.
PictureKey key_of(const OutboxFile& file) {
    return fold_id(static_cast<int64_t>(file.random_id), pending_key_salt);
}

/// The picture as the photo that is sent; a JPEG small enough already stays as it is, as it goes as it is.
std::optional<Bytes> made_picture(const OutboxFile& file, int side) {
    std::optional<StoredFileReader> reader = StoredFileReader::open(file.source(), file.stored_form());
    // Checked before the buffer is allocated, which bounds the memory taken: a file of exactly 64
    // << 20 = 67108864 bytes is still read, one byte more is not.
    if (!reader || reader->size() > largest_source)
        return std::nullopt;
    SecretBytes source(static_cast<size_t>(reader->size()));
    if (!reader->read_exactly(source))
        return std::nullopt;
    if (std::optional<Bytes> jpeg = img_prepare_photo_from(source, side))
        return jpeg;
    // Reached when no scaled photo came back. Only a source that declares itself a JPEG may pass
    // unchanged, as the result is stored under a .jpg name.
    const std::optional<PictureInfo> info = img_declared_size(source);
    if (!info || !info->is_jpeg)
        return std::nullopt;
    return Bytes(source.begin(), source.end());
}

void tell_gui(PictureKey key, std::string_view path) {
    worker_post_event(WEVT_PHOTO_READY, {.a = key, .rc = to_underlying(FetchResult::cached), .text = path});
}

/// The names under which the photo cache keeps a document's picture: the document's own, and its thumbnail's.
std::string cached_document_name(uint64_t id, bool thumbnail) {
    // For id 0x1a2b this gives 0000000000001a2b.jpg, and 0000000000001a2bt.jpg for the thumbnail.
    return format_text("%016llx%s.jpg", static_cast<unsigned long long>(id), thumbnail ? "t" : "");
}

} // namespace

std::string wk_pending_picture_path(const OutboxFile& file, bool in_memory) {
    // The "o" is no hex digit and differs from the thumbnail's "t", so a random id equal to a
    // document id still gets a file name of its own.
    const std::string name = format_text("%016llxo.jpg", static_cast<unsigned long long>(file.random_id));
    return in_memory ? AddPart(AddPart(memory_pictures_volume, photos_folder), name) : AddPart(photos_folder, name);
}

// `side` counts only when the picture is made; a stored one is announced as it is, whatever its
// size.
std::optional<PictureKey> wk_pending_picture(const OutboxFile& file, int side) {
    const PictureKey key = key_of(file);
    const std::string path = wk_pending_picture_path(file, false);
    const std::string memory_path = wk_pending_picture_path(file, true);
    if (file_exists(path)) {
        tell_gui(key, path);
        return key;
    }
    if (img_memory_holds(memory_path)) {
        tell_gui(key, memory_path);
        return key;
    }
    std::optional<Bytes> picture = made_picture(file, side);
    // Sealing precedes both ways of storing, so the copy in memory has the same form as the one on
    // disk. The check below covers a failed reading and a failed sealing alike.
    if (picture && store_seal_enabled())
        picture = store_seal(*picture);
    if (!picture)
        return std::nullopt;
    // Like a downloaded picture, it is held in memory while the disk cannot take it.
    if (CreateDir(photos_folder) && write_file_atomically(path, *picture)) {
        tell_gui(key, path);
    } else {
        // Also reached when the folder exists but the write failed. If memory refuses too, no
        // event is posted and no key returned.
        if (!img_memory_keep(memory_path, *picture))
            return std::nullopt;
        tell_gui(key, memory_path);
    }
    return key;
}

// Both places are cleared, since nothing records which of them took the picture.
void wk_drop_pending_picture(const OutboxFile& file) {
    img_drop_unreadable(wk_pending_picture_path(file, false));
    img_memory_drop(wk_pending_picture_path(file, true));
}

PictureKey wk_pending_document_picture(const OutboxDocument& document) {
    const PictureKey key = worker_image_job_add({.id = document.id,
                                                 .access_hash = document.access_hash,
                                                 .dc = document.dc_id,
                                                 .is_document = true,
                                                 .size_type = document.size_type,
                                                 .file_reference = document.file_reference,
                                                 .is_thumbnail = !document.gif});
    // The document's own name is tried in both places before the thumbnail's, so its picture in
    // memory wins over a thumbnail on disk. The loop stops at the first hit, so at most one event
    // is posted here.
    for (const bool thumbnail : {false, true}) {
        const std::string name = cached_document_name(document.id, thumbnail);
        const std::string path = AddPart(photos_folder, name);
        const std::string memory_path = AddPart(AddPart(memory_pictures_volume, photos_folder), name);
        const std::optional<std::string> found = file_exists(path)               ? std::optional(path)
                                                 : img_memory_holds(memory_path) ? std::optional(memory_path)
                                                                                 : std::nullopt;
        if (found) {
            tell_gui(key, *found);
            break;
        }
    }
    return key;
}
