#pragma once

#include "base/bytes.h"
#include "tl/ids.h"
#include "tl/names.h"

#include <array>

enum TlResult : int32_t {
    TL_DECODE_OK = 0,
    /// The bytes ran out, or something was malformed, over its limit or nested too deeply.
    TL_DECODE_TRUNCATED = -1,
    /// See tl_last_unknown_ctor().
    TL_DECODE_UNKNOWN_CTOR = -2,
};

/// A bounds-checked cursor over received bytes, which it does not own. Copy it to read ahead.
///
/// The first failure sticks: every later read gives zero or nothing and stays in place. So read a whole object, or
/// call any number of decoders, and ask ok() once before using the values. TlObject reads by field name on top of this.
class TlReader {
public:
    explicit TlReader(ByteView bytes, size_t position = 0);

    bool ok() const { return m_result == TL_DECODE_OK; }
    TlResult result() const { return m_result; }
    size_t position() const { return m_position; }
    size_t remaining() const { return m_bytes.size() - m_position; }
    /// All the bytes under the reader, and those not yet read.
    ByteView data() const { return m_bytes; }
    ByteView rest() const { return m_bytes.subspan(m_position); }

    uint32_t u32();
    int32_t i32() { return static_cast<int32_t>(u32()); }
    uint64_t u64();
    int64_t i64() { return static_cast<int64_t>(u64()); }
    double f64();
    bool boolean();
    std::array<uint8_t, 16> int128();
    /// The next word without reading it; 0 when there is none.
    uint32_t peek() const;

    /// These three point into the reader's bytes.
    ByteView raw(size_t size);
    ByteView bytes();
    std::string_view string();
    /// A string, copied and cut as by tl_cut_text().
    std::string text(size_t max_size);

    /// Reads a word that has to be this constructor id.
    bool expect(uint32_t id);
    /// Reads the head of a vector. The count never exceeds what the remaining bytes can hold.
    uint32_t vector();
    /// Reads a vector, calling `read_item()` for each element until one fails. Gives the announced count.
    template <typename ReadItem>
    uint32_t each(ReadItem&& read_item) {
        const uint32_t count = vector();
        for (uint32_t i = 0; i < count && ok(); ++i)
            read_item();
        return count;
    }
    std::vector<int32_t> i32_vector();
    std::vector<uint64_t> u64_vector();

    /// Reads over one object, or a vector of objects, of any type in the schema.
    void skip(TlType type);
    void skip_vector(TlType type);

    /// Fails with TL_DECODE_TRUNCATED, unless the reader has failed already.
    void fail();
    /// The same with TL_DECODE_UNKNOWN_CTOR, keeping the id for tl_last_unknown_ctor().
    void fail_unknown(uint32_t id);

private:
    friend class TlObject;

    /// How many objects are open, in all and of the types that may contain themselves.
    struct Depths {
        uint8_t objects = 0;
        uint8_t input_peers = 0;
        uint8_t rich_texts = 0;
        uint8_t media = 0;
    };

    ByteView m_bytes;
    size_t m_position = 0;
    TlResult m_result = TL_DECODE_OK;
    Depths m_depths;
};

/// Reads an object whose end may be lost without failing the whole. Read from the attempt's reader, and call
/// succeed_if_ok() once all that matters has been read. When the attempt ends, the outer reader takes over its
/// state, except for a failure after that point: then it stays good, at the place where it stood.
class TlAttempt {
public:
    explicit TlAttempt(TlReader& outer) : m_outer(outer), m_reader(outer) {}
    TlAttempt(const TlAttempt&) = delete;
    TlAttempt& operator=(const TlAttempt&) = delete;
    ~TlAttempt() {
        if (m_reader.ok() || !m_has_succeeded)
            m_outer = m_reader;
    }

    TlReader& reader() { return m_reader; }
    bool succeed_if_ok() { return m_has_succeeded = m_reader.ok(); }

private:
    TlReader& m_outer;
    TlReader m_reader;
    bool m_has_succeeded = false;
};

/// The last constructor id that a reader of this thread could not handle; 0 when cleared.
uint32_t tl_last_unknown_ctor();
void tl_clear_unknown_ctor();

/// The start of a UTF-8 text: at most `max_size` bytes, ending before any NUL and never inside a character.
std::string_view tl_cut_text(std::string_view text, size_t max_size);

/// Reads a vector with a decoder that returns a record, keeping the first `capacity` of those that decoded.
template <typename Decode>
auto tl_decode_vector(TlReader& reader, Decode&& decode, size_t capacity = SIZE_MAX) {
    std::vector<decltype(decode(reader))> records;
    reader.each([&] {
        auto record = decode(reader);
        if (reader.ok() && records.size() < capacity)
            records.push_back(std::move(record));
    });
    return records;
}
