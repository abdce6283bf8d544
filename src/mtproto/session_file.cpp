/*
 * Stores a session's key, key id, salt and data centre as a record of fixed size, sealed behind an
 * 8-byte head, and reads it back. Saving builds the plain record, seals it and passes the image to
 * the guarded file functions. Loading gives those functions a callback that judges an image and
 * keeps the record parsed from it. The version byte in the head tells a sealed file from a bare
 * record.
 */
#include "mtproto/session_file.h"

#include "base/format.h"
#include "crypto/guarded_file.h"
#include "crypto/master_key.h"
#include "crypto/sealed_blob.h"

namespace {

// The record and the file around it both start with the magic, a version, and three more bytes.
constexpr std::string_view magic = "CVTP";
constexpr size_t version_offset = 4;
constexpr size_t head_size = 8;
constexpr uint8_t plain_version = 1; ///< The record's own; once it was the whole file.
constexpr uint8_t sealed_version = 2;

// One signed byte between the version and the key id, so the number must lie within -128 to 127.
constexpr size_t dc_offset = 5;
constexpr size_t key_id_offset = 8;
constexpr size_t salt_offset = 16;
constexpr size_t key_offset = 24;
// The key is the last field: 24 + 256 = 280.
constexpr size_t record_size = 280;
constexpr size_t file_size_max = 328;

void write_head(ByteSpan image, uint8_t version) {
    copy_bytes(image, bytes_of(magic));
    image[version_offset] = version;
}

/// Zero for something else than a session.
uint8_t version_of(ByteView image) {
    // The size is tested first, so that the version byte is there to be read.
    return image.size() >= head_size && text_of(image).starts_with(magic) ? image[version_offset] : 0;
}

std::optional<SessionRecord> parse_record(ByteView image) {
    if (image.size() != record_size || version_of(image) != plain_version)
        return std::nullopt;
    SessionRecord record;
    record.dc = load_le<int8_t>(image, dc_offset);
    record.auth_key_id = load_le<uint64_t>(image, key_id_offset);
    record.server_salt = load_le<uint64_t>(image, salt_offset);
    copy_bytes(record.auth_key, image.subspan(key_offset));
    return record;
}

std::optional<SessionRecord> parse_file(ByteView image) {
    // Any other version goes on to `parse_record()`, which takes only the plain one.
    if (version_of(image) != sealed_version)
        return parse_record(image);
    const auto opened = store_unseal(image.subspan(head_size));
    return opened ? parse_record(*opened) : std::nullopt;
}

} // namespace

std::string media_session_file(int32_t dc) {
    return format_text("dc%ld.bin", dc);
}

bool session_save(std::string_view name, int32_t dc, const Authorisation& authorisation) {
    SecretArray<record_size> record;
    write_head(record, plain_version);
    store_le(record, dc_offset, static_cast<int8_t>(dc));
    store_le(record, key_id_offset, authorisation.auth_key_id);
    store_le(record, salt_offset, authorisation.server_salt);
    copy_bytes(ByteSpan(record).subspan(key_offset), authorisation.auth_key);

    const auto blob = store_seal(record);
    if (name.empty() || !blob)
        return false;
    Bytes image(head_size);
    write_head(image, sealed_version);
    append(image, *blob);
    return guarded_file_write(name, image);
}

std::optional<SessionRecord> store_session_load(std::string_view name) {
    std::optional<SessionRecord> record;
    uint8_t version = 0;
    guarded_file_read(
        name, file_size_max,
        [&](ByteView image) {
            version = version_of(image);
            // A later version, or a sealed file while the master key is not loaded, cannot be
            // judged here, so it is reported as foreign and not as damaged.
            if (version > sealed_version || (version == sealed_version && !store_key_loaded()))
                return FileVerdict::foreign;
            record = parse_file(image);
            return record ? FileVerdict::usable : FileVerdict::damaged;
        },
        [](ByteView image) { return parse_file(image).has_value(); });

    // Should the sealing fail, the plain file still serves, and the next load tries again.
    if (record && version == plain_version)
        static_cast<void>(session_save(name, record->dc, *record));
    return record;
}

bool store_session_exists(std::string_view name) {
    return guarded_file_exists(name);
}

void store_session_delete(std::string_view name) {
    guarded_file_delete(name);
}
