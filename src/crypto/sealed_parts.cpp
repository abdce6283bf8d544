/*
 * Copies a file into a sealed form that is encrypted part by part, and reads such a file, or a
 * plain one, back in order. Writing goes through a file beside the target, which takes the
 * target's name only once it is complete and synced. Opening proves the head under the master key
 * before its sizes are used; after that one decrypted part at a time is held in memory, and its
 * bytes are handed out only once its check value has matched. Writer and reader share the helpers
 * for sizes, checks and keys, so a change to one of these changes the format on both sides.
 */
#include "crypto/sealed_parts.h"

#include "crypto/aes_ige.h"
#include "crypto/sha256.h"

// The head: "CVSP", the version, three spare bytes, the part size and the plain length (big-endian), a random id of 16
// bytes and a check of 16 bytes drawn from the key and the bytes before it. Then each part: the plain bytes padded to
// whole blocks and encrypted, and its check value. A part's check value is drawn from the head, the part's index and
// length and its plain bytes; its key and iv from the check value and the master key, as for a sealed blob.

namespace {

constexpr std::string_view magic = "CVSP";
constexpr uint8_t version = 1;
constexpr size_t part_size_offset = 8;
constexpr size_t length_offset = 12;
constexpr size_t id_offset = 20;
constexpr size_t id_size = 16;
// Both kinds of check cover only these first 36 bytes, so the head's own check can be computed
// while its place is still empty.
constexpr size_t checked_head_size = id_offset + id_size;
constexpr size_t check_size = 16;
constexpr size_t head_size = checked_head_size + check_size;
constexpr uint32_t smallest_part = 1024;
constexpr uint32_t largest_part = 1 << 24;

using CheckValue = std::array<uint8_t, check_size>;

size_t padded_size(size_t length) {
    return (length + aes_block_size - 1) / aes_block_size * aes_block_size;
}

CheckValue head_check(const MasterKey& key, ByteView head) {
    const Sha256Digest digest = crypto_sha256({key, head.first(checked_head_size), key});
    CheckValue check;
    copy_bytes(check, ByteView(digest).first(check_size));
    return check;
}

CheckValue part_check(ByteView head, uint64_t index, uint32_t length, ByteView padded) {
    // Bytes 0 to 7 hold the index and 8 to 11 the length, so the same plain bytes at another index
    // get another check value, and with it another key.
    std::array<uint8_t, 12> place{};
    store_be(place, 0, index);
    store_be(place, 8, length);
    const Sha256Digest digest = crypto_sha256({head.first(checked_head_size), place, padded});
    CheckValue check;
    copy_bytes(check, ByteView(digest).subspan(8, check_size));
    return check;
}

// The two inputs are hashed in opposite orders, which gives a key and an iv that differ though
// both come from the same values.
IgeKey part_key(const MasterKey& key, ByteView check) {
    IgeKey part_key;
    copy_bytes(part_key.key, crypto_sha256({check, key}));
    copy_bytes(part_key.iv, crypto_sha256({key, check}));
    return part_key;
}

// Rounds up: 70000 bytes in parts of 32768 make 3 parts, and an empty file has none.
uint64_t part_count(uint64_t length, uint32_t part_size) {
    return (length + part_size - 1) / part_size;
}

// Needs an index below part_count, or the subtraction wraps. For 70000 bytes in parts of 32768,
// index 2 gives 70000 - 65536 = 4464.
uint32_t length_of_part(uint64_t length, uint32_t part_size, uint64_t index) {
    return static_cast<uint32_t>(std::min<uint64_t>(part_size, length - index * part_size));
}

/// The size on disk of a file with this head.
uint64_t sealed_size(uint64_t length, uint32_t part_size) {
    // 70000 bytes in parts of 32768 take 52 for the head, twice 32768 + 16, and 4464 + 16 for the
    // rest: 70100.
    const uint64_t whole = length / part_size;
    const uint64_t rest = length % part_size;
    uint64_t size = head_size + whole * (padded_size(part_size) + check_size);
    if (rest != 0)
        size += padded_size(rest) + check_size;
    return size;
}

bool write_sealed(File& from, File& to, uint64_t length, uint32_t part_size, const MasterKey& key) {
    Bytes head(head_size);
    copy_bytes(head, bytes_of(magic));
    head[magic.size()] = version;
    store_be(head, part_size_offset, part_size);
    store_be(head, length_offset, length);
    if (!cv_random(ByteSpan(head).subspan(id_offset, id_size)))
        return false;
    copy_bytes(ByteSpan(head).subspan(checked_head_size), head_check(key, head));
    if (!to.write(head))
        return false;

    SecretBytes part;
    for (uint64_t index = 0; index < part_count(length, part_size); ++index) {
        const uint32_t plain_length = length_of_part(length, part_size, index);
        // Zeroed afresh for each part, so that the padding of a short last part is zeros and not
        // bytes of the part before.
        part.assign(padded_size(plain_length) + check_size, 0);
        const ByteSpan body = ByteSpan(part).first(padded_size(plain_length));
        if (!from.read_exactly(body.first(plain_length)))
            return false;
        // Must come before the encryption: it is drawn from the plain bytes, padding included, and
        // the key is drawn from it.
        const CheckValue check = part_check(head, index, plain_length, body);
        part_key(key, check).encrypt(body);
        copy_bytes(ByteSpan(part).subspan(body.size()), check);
        if (!to.write(part))
            return false;
    }
    // The file must not have grown since its length was taken.
    std::array<uint8_t, 1> more{};
    return from.read(more) == 0 && to.sync();
}

} // namespace

bool store_is_sealed_in_parts(ByteView start) {
    return start.size() >= head_size && text_of(start).starts_with(magic);
}

bool store_write_sealed_copy(std::string_view from, std::string_view to, bool replace, uint32_t part_size) {
    const std::optional<MasterKey> key = store_master_key();
    // Each step gives nothing when the one before did, so the test of the length below also covers
    // a key that is not loaded and a file that did not open.
    std::optional<File> source = key ? Open(from, MODE_OLDFILE) : std::nullopt;
    const std::optional<uint64_t> length = source ? source->size() : std::nullopt;
    if (!length || part_size < smallest_part || part_size > largest_part)
        return false;
    const std::string beside = std::string(to) + ".sealing";
    DeleteFile(beside); // What a kill left.
    bool written = false;
    // The target lives only within this statement, so its File is destroyed before the rename or
    // the deletion below.
    if (std::optional<File> target = Open(beside, MODE_EXCLUSIVE))
        written = write_sealed(*source, *target, *length, part_size, *key);
    if (written && (replace ? replace_file(beside, to) : Rename(beside, to)))
        return true;
    DeleteFile(beside);
    return false;
}

std::optional<StoredFileReader> StoredFileReader::open(std::string_view path, StoredForm form) {
    std::optional<File> file = Open(path, MODE_OLDFILE);
    const std::optional<uint64_t> size = file ? file->size() : std::nullopt;
    if (!size)
        return std::nullopt;
    // A file shorter than a head is read whole; it then fails the size test for a sealed one but
    // can still be read as plain.
    Bytes head(std::min<uint64_t>(*size, head_size));
    if (!file->read_exactly(head))
        return std::nullopt;
    const bool sealed = form == StoredForm::by_head ? store_is_sealed_in_parts(head) : form == StoredForm::sealed;
    if (sealed && !store_is_sealed_in_parts(head))
        return std::nullopt;
    if (!sealed) {
        // In a plain file the bytes just looked at are content, so reading starts over from them.
        if (!file->seek(0))
            return std::nullopt;
        return StoredFileReader(std::move(*file), *size);
    }

    const std::optional<MasterKey> key = store_master_key();
    if (!key || head[magic.size()] != version
        || !equal_in_constant_time(head_check(*key, head), ByteView(head).subspan(checked_head_size)))
        return std::nullopt;
    const auto part_size = load_be<uint32_t>(head, part_size_offset);
    const auto length = load_be<uint64_t>(head, length_offset);
    // The order matters: sealed_size divides by the part size, so zero has to be refused first,
    // and the cap on the length keeps its sums from overflowing.
    if (part_size < smallest_part || part_size > largest_part || length > (uint64_t{1} << 48)
        || sealed_size(length, part_size) != *size)
        return std::nullopt;
    // The file now stands right behind the head, where the first part begins, so no seek is
    // needed.
    StoredFileReader reader(std::move(*file), length);
    reader.m_sealed = true;
    reader.m_key = *key;
    reader.m_head = std::move(head);
    reader.m_part_size = part_size;
    return reader;
}

bool StoredFileReader::read_next_part() {
    if (m_next_part >= part_count(m_plain_size, m_part_size))
        return false;
    const uint32_t plain_length = length_of_part(m_plain_size, m_part_size, m_next_part);
    m_part.assign(padded_size(plain_length) + check_size, 0);
    if (!m_file.read_exactly(m_part))
        return false;
    const ByteSpan body = ByteSpan(m_part).first(padded_size(plain_length));
    const ByteView check = ByteView(m_part).subspan(body.size());
    part_key(m_key, check).decrypt(body);
    // This can be tested only after decrypting, as the check is over plain bytes. On a mismatch
    // m_part holds unproven bytes, which read_exactly clears.
    if (!equal_in_constant_time(part_check(m_head, m_next_part, plain_length, body), check))
        return false;
    // Drops the padding and the check value, so that m_part.size() counts just the bytes that may
    // be handed out.
    m_part.resize(plain_length);
    m_part_used = 0;
    ++m_next_part;
    return true;
}

bool StoredFileReader::read_exactly(ByteSpan buffer) {
    // m_done grows only by sizes that passed this test, so the subtraction cannot wrap.
    if (m_failed || buffer.size() > m_plain_size - m_done)
        return false;
    if (!m_sealed) {
        if (!m_file.read_exactly(buffer))
            return false;
        m_done += buffer.size();
        return true;
    }
    size_t filled = 0;
    while (filled < buffer.size()) {
        // Both are 0 at first, so the first read loads part 0. A failure here can leave the front
        // of the buffer filled already.
        if (m_part_used == m_part.size() && !read_next_part()) {
            m_part.clear();
            m_part_used = 0;
            m_failed = true;
            return false;
        }
        // With parts of 32768, a first read of 40000 bytes takes all of part 0 and 7232 bytes of
        // part 1, where the next read goes on.
        const size_t count = std::min(buffer.size() - filled, m_part.size() - m_part_used);
        copy_bytes(buffer.subspan(filled, count), ByteView(m_part).subspan(m_part_used, count));
        m_part_used += count;
        filled += count;
    }
    m_done += buffer.size();
    return true;
}
