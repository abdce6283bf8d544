/*
 * Unwraps a gzip member by hand and leaves only the bare deflate stream inside it to zlib. One
 * helper walks the variable header and cuts off the trailer; the loop then inflates into a buffer
 * that grows up to a limit. A malformed header, a stream that stops early and an oversized result
 * all end in an empty optional.
 */
#include "mtproto/gzip.h"

#include "base/flags.h"
#include "base/scope_exit.h"

#include <algorithm>

#define ZLIB_CONST
#include <zlib.h>

namespace {

constexpr std::string_view signature = "\x1F\x8B\x08";
constexpr size_t header_size = 10;
constexpr size_t trailer_size = 8;

enum class Field : uint8_t { header_crc = 0x02, extra = 0x04, name = 0x08, comment = 0x10 };

void skip_terminated_text(ByteReader& reader) {
    while (reader.le<uint8_t>() != 0) {
    }
}

std::optional<ByteView> deflate_stream_of(ByteView member) {
    ByteReader reader(member);
    const ByteView header = reader.take(header_size);
    if (!text_of(header).starts_with(signature))
        return std::nullopt;

    const auto fields = Flags<Field>::from_bits(header[signature.size()]);
    // The format fixes the order of these optional fields, and each must be passed to find the
    // start of the next.
    if (fields.has(Field::extra))
        reader.take(reader.le<uint16_t>());
    if (fields.has(Field::name))
        skip_terminated_text(reader);
    if (fields.has(Field::comment))
        skip_terminated_text(reader);
    if (fields.has(Field::header_crc))
        reader.le<uint16_t>();
    if (!reader.ok() || reader.remaining() < trailer_size)
        return std::nullopt;
    return reader.take(reader.remaining() - trailer_size);
}

} // namespace

std::optional<Bytes> mtp_gunzip(ByteView member, size_t capacity) {
    const auto packed = deflate_stream_of(member);
    z_stream stream{};
    // Negative window bits make zlib expect raw deflate data, with no header or trailer around it.
    if (!packed || inflateInit2(&stream, -MAX_WBITS) != Z_OK)
        return std::nullopt;
    const ScopeExit release([&] { inflateEnd(&stream); });
    stream.next_in = packed->data();
    stream.avail_in = static_cast<uInt>(packed->size());

    // The output grows with what the stream really holds; one byte beyond the capacity shows that it holds too much.
    Bytes output;
    int state = Z_OK;
    while (state == Z_OK && stream.total_out <= capacity) {
        // For a member of 100 bytes and a capacity of 500 the buffer takes 200 bytes, then 501.
        // Growing can move it, so next_out is worked out anew from total_out.
        output.resize(std::min(2 * (output.size() + member.size()), capacity + 1));
        stream.next_out = output.data() + stream.total_out;
        stream.avail_out = static_cast<uInt>(output.size() - stream.total_out);
        state = inflate(&stream, Z_NO_FLUSH);
    }
    if (state != Z_STREAM_END || stream.total_out > capacity)
        return std::nullopt;
    output.resize(stream.total_out);
    return output;
}
