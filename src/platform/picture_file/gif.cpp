/*
 * Decodes the first image of a GIF into an ARGB picture the size of its logical screen.
 * `decode_gif` walks the blocks in file order, remembers the transparent index of a control
 * extension, and returns at the first image block. The sub-blocks of that image are joined, and
 * `paint_frame` expands their LZW codes and places the pixels in the order that `RowOrder` gives.
 * A bad header or an empty frame yields no picture, while broken LZW data still yields one with
 * the pixels decoded up to there.
 */
#include "platform/picture_file/gif.h"

#include <array>

namespace {

constexpr int most_code_bits = 12;
constexpr size_t table_size = size_t{1} << most_code_bits;
constexpr uint8_t image_separator = 0x2C;
constexpr uint8_t extension_introducer = 0x21;
constexpr uint8_t control_label = 0xF9;

using Palette = std::array<Argb, 256>;

// `bits` is a three-bit field plus one, so the 2 to 256 entries fit the palette. Entries past the
// count keep what the caller put there.
void read_palette(ByteReader& reader, int bits, Palette& palette) {
    const int count = 1 << bits;
    for (int index = 0; index < count; ++index) {
        const auto red = reader.le<uint8_t>();
        const auto green = reader.le<uint8_t>();
        const auto blue = reader.le<uint8_t>();
        palette[index] = opaque(make_rgb(red, green, blue));
    }
}

/// The bytes of the data sub-blocks that follow, joined.
Bytes read_sub_blocks(ByteReader& reader) {
    Bytes data;
    // A size byte of zero ends the chain; `ok()` ends it where the file stops before that byte.
    for (auto size = reader.le<uint8_t>(); size != 0 && reader.ok(); size = reader.le<uint8_t>())
        append(data, reader.take(size));
    return data;
}

/// Where the rows of an interlaced frame go, in the order in which they come.
class RowOrder {
public:
    RowOrder(int height, bool interlaced) : m_height(height), m_interlaced(interlaced) {}

    // With height 5 the interlaced rows come as 0, 4, 2, 1, 3 and then 5, which is past the end:
    // the caller has to check for that.
    int next() {
        if (!m_interlaced)
            return m_row++;
        static constexpr int starts[] = {0, 4, 2, 1};
        static constexpr int steps[] = {8, 8, 4, 2};
        const int row = m_row;
        m_row += steps[m_pass];
        // A loop, because a short frame can lack whole passes: at height 1 it goes from pass 0
        // straight to pass 3.
        while (m_pass < 3 && m_row >= m_height)
            m_row = starts[++m_pass];
        return row;
    }

private:
    int m_height;
    bool m_interlaced;
    int m_row = 0;
    int m_pass = 0;
};

struct Frame {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    bool interlaced = false;
};

/// Decodes the LZW codes into the frame's place on the picture; stops quietly where the data ends or goes wrong.
void paint_frame(ByteView data, int min_code_bits, const Frame& frame, const Palette& palette,
                 std::optional<int> transparent, ArgbImage& image) {
    if (min_code_bits < 2 || min_code_bits > 8)
        return;
    const int clear = 1 << min_code_bits;
    const int end = clear + 1;
    std::array<uint16_t, table_size> prefix{};
    std::array<uint8_t, table_size> suffix{};
    // The table yields a string last byte first, so it is reversed here. A string passes through
    // an entry at most once, and the extra place is for the byte added when a code is still being
    // defined.
    std::array<uint8_t, table_size + 1> stack{};

    RowOrder rows(frame.height, frame.interlaced);
    int x = 0;
    int y = rows.next();
    const auto put = [&](uint8_t index) {
        if (y >= frame.height)
            return;
        const int px = frame.left + x;
        const int py = frame.top + y;
        // The frame may reach beyond the screen, so pixels are clipped one by one. An empty
        // `transparent` differs from every index, so then all are painted.
        if (px < image.width && py < image.height && index != transparent)
            image.at(px, py) = palette[index];
        if (++x == frame.width) {
            x = 0;
            y = rows.next();
        }
    };

    int code_bits = min_code_bits + 1;
    int next_code = end + 1;
    int previous = -1;
    uint8_t first = 0;
    uint32_t bits = 0;
    int bit_count = 0;
    for (const uint8_t byte : data) {
        // Fewer than 12 bits are left over from earlier bytes, so at most 19 are held and 32
        // suffice.
        bits |= static_cast<uint32_t>(byte) << bit_count;
        bit_count += 8;
        while (bit_count >= code_bits) {
            const int code = static_cast<int>(bits & ((1U << code_bits) - 1));
            bits >>= code_bits;
            bit_count -= code_bits;
            if (code == clear) {
                code_bits = min_code_bits + 1;
                next_code = end + 1;
                previous = -1;
                continue;
            }
            // A code may be at most one past the table. After a clear only a plain palette index
            // will do, which also keeps `walk` from becoming -1 below.
            if (code == end || (code > next_code) || (previous < 0 && code >= clear))
                return;
            size_t depth = 0;
            int walk = code;
            // With 2 minimum bits, the codes 1 and 6 after a clear take this path: 6 is
            // `next_code`, so it stands for 1, 1.
            if (code == next_code) { // the code being defined: the previous string and its own first byte
                stack[depth++] = first;
                walk = previous;
            }
            // An entry's prefix is always a lower code, so the walk ends at a palette index.
            while (walk > end) {
                stack[depth++] = suffix[walk];
                walk = prefix[walk];
            }
            first = static_cast<uint8_t>(walk);
            stack[depth++] = first;
            while (depth > 0)
                put(stack[--depth]);
            // The first code after a clear has nothing to extend. A full table stays as it is, and
            // decoding goes on with it until the next clear.
            if (previous >= 0 && next_code < static_cast<int>(table_size)) {
                prefix[next_code] = static_cast<uint16_t>(previous);
                suffix[next_code] = first;
                ++next_code;
                // With 2 minimum bits, codes are 3 bits wide until entry 7 is stored; `next_code`
                // is then 8 and the width becomes 4.
                if (next_code == 1 << code_bits && code_bits < most_code_bits)
                    ++code_bits;
            }
            previous = code;
        }
    }
}

} // namespace

std::optional<DecodedPicture> decode_gif(ByteView file) {
    ByteReader reader(file);
    const ByteView signature = reader.take(6);
    if (signature.size() != 6 || !text_of(signature).starts_with("GIF8"))
        return std::nullopt;
    const int width = reader.le<uint16_t>();
    const int height = reader.le<uint16_t>();
    const auto screen_flags = reader.le<uint8_t>();
    reader.take(2); // background colour and aspect, which decoders ignore
    if (!reader.ok() || !is_decodable_size(width, height))
        return std::nullopt;

    Palette global{};
    if (screen_flags & 0x80)
        read_palette(reader, (screen_flags & 7) + 1, global);
    std::optional<int> transparent;
    while (reader.ok()) {
        const auto block = reader.le<uint8_t>();
        if (block == extension_introducer) {
            const auto label = reader.le<uint8_t>();
            const Bytes data = read_sub_blocks(reader);
            if (label == control_label && data.size() >= 4 && (data[0] & 1))
                transparent = data[3];
        } else if (block == image_separator) {
            // Braces evaluate the reads from left to right, which the order of the fields in the
            // file needs; function arguments would not.
            Frame frame{reader.le<uint16_t>(), reader.le<uint16_t>(), reader.le<uint16_t>(), reader.le<uint16_t>()};
            const auto frame_flags = reader.le<uint8_t>();
            frame.interlaced = (frame_flags & 0x40) != 0;
            Palette local = global;
            if (frame_flags & 0x80)
                read_palette(reader, (frame_flags & 7) + 1, local);
            const int min_code_bits = reader.le<uint8_t>();
            // With a width of 0 the test for the end of a row in `paint_frame` would never hold.
            if (!reader.ok() || frame.width == 0 || frame.height == 0)
                return std::nullopt;
            DecodedPicture picture{ArgbImage(width, height)};
            paint_frame(read_sub_blocks(reader), min_code_bits, frame, local, transparent, picture.image);
            return picture;
        } else {
            return std::nullopt; // the trailer, or something else, before any frame
        }
    }
    return std::nullopt;
}
