#pragma once

#include "tl/layout.h"
#include "tl/reader.h"

#include <functional>

/// Reads one object by field name, following its line in the schema (src/tl/schema/).
///
///     TlObject user{reader, TlType::User};
///     record.is_bot = user.has(TlField::bot);
///     record.id = user.u64(TlField::id);
///     record.first_name = user.text(TlField::first_name, 95);
///
/// Ask for values in wire order; has() may be asked at any time. The fields in between are read over, and so is the
/// rest when the object goes out of scope, so a decoder names only what it keeps. A field that was not sent, or that
/// this constructor does not have, reads as zero or empty, as does everything once the reader has failed.
/// A nested object must have ended before its parent is asked for another value.
class TlObject {
public:
    /// Reads the constructor id, which has to be of this type (or TlType::Any).
    TlObject(TlReader& reader, TlType type);
    /// For an object whose id the caller has read.
    TlObject(TlReader& reader, uint32_t id);
    ~TlObject() { finish(); }

    TlObject(const TlObject&) = delete;
    TlObject& operator=(const TlObject&) = delete;

    /// The constructor id; 0 for an object that is absent or unknown.
    uint32_t id() const { return m_layout ? m_layout->id : 0; }
    bool is(uint32_t constructor) const { return id() == constructor; }
    /// Whether there is an object and nothing has failed so far.
    explicit operator bool() const { return m_layout && m_reader.ok(); }
    TlReader& reader() const { return m_reader; }

    // These two read as far as the flags word, which is the first field of all but a few constructors.

    /// The first flags word as it was sent.
    uint32_t flags();
    /// Whether a flag is set or a field is sent.
    bool has(TlField field);

    uint32_t u32(TlField field) { return seek_value(field, TlKind::int32) ? m_reader.u32() : 0; }
    int32_t i32(TlField field, int32_t absent = 0) {
        return seek_value(field, TlKind::int32) ? m_reader.i32() : absent;
    }
    uint64_t u64(TlField field) { return seek_value(field, TlKind::int64) ? m_reader.u64() : 0; }
    int64_t i64(TlField field) { return static_cast<int64_t>(u64(field)); }
    double f64(TlField field) { return seek_value(field, TlKind::float64) ? m_reader.f64() : 0; }
    bool boolean(TlField field) { return seek_value(field, TlKind::boolean) && m_reader.boolean(); }
    /// These two point into the reader's bytes.
    ByteView bytes(TlField field);
    std::string_view string(TlField field);
    /// A string, copied and cut as by tl_cut_text().
    std::string text(TlField field, size_t max_size) { return std::string{tl_cut_text(string(field), max_size)}; }

    TlObject object(TlField field);

    /// Has `decode(reader, arguments...)` read the field, if it is sent, and gives its result or an empty one.
    template <typename Decode, typename... Arguments>
    auto read(TlField field, Decode&& decode, Arguments&&... arguments) {
        using Result = std::invoke_result_t<Decode, TlReader&, Arguments...>;
        return seek(field) ? std::invoke(decode, m_reader, std::forward<Arguments>(arguments)...) : Result();
    }

    /// A vector through tl_decode_vector().
    template <typename Decode>
    auto list(TlField field, Decode&& decode, size_t capacity = SIZE_MAX) {
        return read(field, [&](TlReader& reader) { return tl_decode_vector(reader, decode, capacity); });
    }

    /// Calls `visit(TlObject&)` for each element of a vector of objects. Gives the announced count.
    template <typename Visit>
    uint32_t each(TlField field, Visit&& visit) {
        const TlFieldLayout* vector = seek_field(field);
        if (!vector)
            return 0;
        return m_reader.each([&] {
            if (TlObject element{m_reader, vector->type})
                visit(element);
        });
    }

    /// Reads over a vector and gives its count.
    uint32_t count(TlField field);

    /// Moves to a field. When it is sent, the caller must read exactly its value from the reader.
    bool seek(TlField field) { return seek_field(field) != nullptr; }

    /// Reads over the remaining fields now and tells whether the reader is still good.
    bool finish();

private:
    struct Absent {};
    TlObject(TlReader& reader, Absent) : m_reader(reader) {}

    void open(uint32_t id, TlType type);
    bool is_sent(const TlFieldLayout& field) const;
    const TlFieldLayout* find(TlField name) const;
    void skip_until(const TlFieldLayout* field);
    uint32_t skip_field(const TlFieldLayout& field);
    void skip_value(const TlFieldLayout& field);
    const TlFieldLayout* seek_field(TlField name);
    bool seek_value(TlField name, TlKind kind);

    TlReader& m_reader;
    const TlLayout* m_layout = nullptr;
    const TlFieldLayout* m_next = nullptr; ///< the first field not yet read
    uint64_t m_flags = 0;                  ///< the second flags word is the high half
    TlReader::Depths m_outer_depths;
    bool m_is_open = false;
};

/// What a table of constructor ids has for this one, or an empty value.
template <typename Value, size_t Size>
constexpr Value tl_value_for(const std::pair<uint32_t, Value> (&table)[Size], uint32_t id) {
    for (const auto& [row_id, value] : table) {
        if (row_id == id)
            return value;
    }
    return {};
}

/// Walks the object at the reader by its layout, as far as it can be read, and calls `visit` with a reader at each
/// nested object of the wanted type. Unlike a search for the id, this cannot be fooled by bytes inside a text.
void tl_find_objects(TlReader reader, TlType wanted, const std::function<void(TlReader)>& visit);
