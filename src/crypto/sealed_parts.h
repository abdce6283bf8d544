#pragma once

// A file sealed in parts under the master key, for what is too large to be sealed whole in memory: it is read one part
// at a time. The head tells the form, the size of a part and the plain length, and carries a random id of the file;
// a check under the key keeps the head from being changed. Each part is sealed on its own with the head and its index
// bound in, so that parts cannot be reordered, cut, changed or taken from another such file unnoticed.

#include "base/secret.h"
#include "crypto/master_key.h"
#include "crypto/stored_form.h"
#include "platform/system/files.h"

inline constexpr uint32_t sealed_part_size = 32 * 1024;

/// Whether the first bytes of a file are the head of one sealed in parts.
bool store_is_sealed_in_parts(ByteView start);

/// Writes the file at `from` as `to`, sealed in parts under the master key, beside `to` first and then renamed, so that
/// `to` is never seen half written. Never replaces `to` unless `replace` is set. False, leaving nothing, when the key
/// is not loaded or a read or write failed.
[[nodiscard]] bool store_write_sealed_copy(std::string_view from, std::string_view to, bool replace = false,
                                           uint32_t part_size = sealed_part_size);

/// Reads a file in order as its plain bytes, whether it is sealed in parts or plain.
class StoredFileReader {
public:
    /// Nothing when the file cannot be opened, or is to be read sealed (or is so by its head) and its head is damaged,
    /// its length does not match the head, or the key is not loaded.
    static std::optional<StoredFileReader> open(std::string_view path, StoredForm form = StoredForm::by_head);

    uint64_t size() const { return m_plain_size; }
    bool is_sealed() const { return m_sealed; }

    /// Fills `buffer` with the next bytes. False for a read error, a part that was changed, or a buffer that reaches
    /// past the end.
    bool read_exactly(ByteSpan buffer);

private:
    StoredFileReader(File file, uint64_t plain_size) : m_file(std::move(file)), m_plain_size(plain_size) {}
    bool read_next_part();

    File m_file;
    uint64_t m_plain_size;
    bool m_sealed = false;
    bool m_failed = false; ///< for good, after a damaged part
    MasterKey m_key{};
    Bytes m_head;
    uint32_t m_part_size = 0;
    uint64_t m_next_part = 0;
    uint64_t m_done = 0; ///< plain bytes handed out
    SecretBytes m_part;  ///< the plain bytes of the part that is being read
    size_t m_part_used = 0;
};
