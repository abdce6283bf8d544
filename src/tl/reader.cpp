/*
 * Decodes TL values from a byte view. The fixed-size reads, the strings and the vector heads are
 * all built on raw(), the one method here that moves the position. After a failure raw() gives an
 * empty view, so its callers test ok() before they load from it. The id of an unknown constructor
 * is kept per thread, outside the reader, and can still be asked for when the reader is gone.
 */
#include "tl/reader.h"

#include "base/text_cut.h"
#include "tl/object.h"
#include "tl/wire.h"

#include <algorithm>
#include <bit>

namespace {

thread_local uint32_t tl_unknown_ctor = 0;

} // namespace

uint32_t tl_last_unknown_ctor() {
    return tl_unknown_ctor;
}

void tl_clear_unknown_ctor() {
    tl_unknown_ctor = 0;
}

std::string_view tl_cut_text(std::string_view text, size_t max_size) {
    text = cut_utf8(text, max_size);
    return text.substr(0, text.find('\0'));
}

// Clamping the position keeps remaining() from wrapping below zero.
TlReader::TlReader(ByteView bytes, size_t position) : m_bytes(bytes), m_position(std::min(position, bytes.size())) {}

ByteView TlReader::raw(size_t size) {
    if (size > remaining())
        fail();
    if (!ok())
        return {};
    m_position += size;
    return m_bytes.subspan(m_position - size, size);
}

uint32_t TlReader::u32() {
    const auto word = raw(tl_word_size);
    return ok() ? load_le<uint32_t>(word) : 0;
}

uint64_t TlReader::u64() {
    const auto words = raw(sizeof(uint64_t));
    return ok() ? load_le<uint64_t>(words) : 0;
}

double TlReader::f64() {
    return std::bit_cast<double>(u64());
}

bool TlReader::boolean() {
    const uint32_t word = u32();
    if (ok() && word != tl_id::bool_true && word != tl_id::bool_false) {
        tl_unknown_ctor = word;
        fail();
    }
    return word == tl_id::bool_true;
}

std::array<uint8_t, 16> TlReader::int128() {
    std::array<uint8_t, 16> value{};
    copy_bytes(value, raw(value.size()));
    return value;
}

uint32_t TlReader::peek() const {
    // The copy takes the step and any failure, so this reader keeps its place and its result.
    return TlReader{*this}.u32();
}

ByteView TlReader::bytes() {
    // Even an empty string takes a word, so the length can be taken from one.
    const uint32_t head = peek();
    const bool is_long = (head & 0xFF) == tl_long_string_mark;
    const size_t head_size = is_long ? tl_word_size : 1;
    const size_t size = is_long ? head >> 8 : head & 0xFF;

    // The length has at most 24 bits, so the sum cannot wrap. A 5-byte string takes 1 + 5 bytes
    // and 2 of padding, 8 in all.
    const auto whole = raw(head_size + size + tl_padding(head_size + size));
    return ok() ? whole.subspan(head_size, size) : whole;
}

std::string_view TlReader::string() {
    return text_of(bytes());
}

std::string TlReader::text(size_t max_size) {
    return std::string{tl_cut_text(string(), max_size)};
}

bool TlReader::expect(uint32_t id) {
    // At the end of the bytes u32() gives 0 and has failed already, so fail_unknown() changes
    // nothing.
    if (const uint32_t word = u32(); word != id)
        fail_unknown(word);
    return ok();
}

uint32_t TlReader::vector() {
    expect(tl_id::vector);
    const uint32_t count = u32();
    // An element takes at least one word: with 40 bytes left, a count of 11 fails before anything
    // is looped over or stored.
    if (count > remaining() / tl_word_size)
        fail();
    return ok() ? count : 0;
}

std::vector<int32_t> TlReader::i32_vector() {
    return tl_decode_vector(*this, [](TlReader& reader) { return reader.i32(); });
}

std::vector<uint64_t> TlReader::u64_vector() {
    return tl_decode_vector(*this, [](TlReader& reader) { return reader.u64(); });
}

void TlReader::skip(TlType type) {
    TlObject{*this, type}.finish();
}

void TlReader::skip_vector(TlType type) {
    each([&] { skip(type); });
}

void TlReader::fail() {
    if (ok())
        m_result = TL_DECODE_TRUNCATED;
}

void TlReader::fail_unknown(uint32_t id) {
    if (!ok())
        return;
    m_result = TL_DECODE_UNKNOWN_CTOR;
    tl_unknown_ctor = id;
}
