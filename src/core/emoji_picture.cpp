/*
 * Turns a packed glyph into premultiplied pixels of the wanted size and keeps finished pictures
 * within a byte budget. Decoding rejects a glyph whose palette, deflated data and indexes do not
 * fit together, and only then scales it. The cache joins a list in order of age, a map of
 * iterators into that list and a byte count, which must change together; the spans it returns
 * point into list entries.
 */
#include "core/emoji_picture.h"

#define ZLIB_CONST
#include <zlib.h>

#include <algorithm>
#include <array>

namespace {

// The negative window size stands for raw deflate without a header. Data that is too long does not
// reach Z_STREAM_END in the one call, and data that is too short leaves room in the buffer; both
// give false.
bool inflate_exactly(ByteView packed, ByteSpan unpacked) {
    z_stream stream{.next_in = packed.data(),
                    .avail_in = static_cast<uInt>(packed.size()),
                    .next_out = unpacked.data(),
                    .avail_out = static_cast<uInt>(unpacked.size())};
    if (inflateInit2(&stream, -MAX_WBITS) != Z_OK)
        return false;
    const bool ended = inflate(&stream, Z_FINISH) == Z_STREAM_END;
    inflateEnd(&stream);
    return ended && stream.avail_out == 0;
}

/// The mean of the source pixels beneath one pixel of a smaller picture. Both pictures are measured in `side * size`
/// units across, so every overlap is a whole number.
uint32_t area_average(const EmojiPixels& source, size_t side, size_t size, size_t x, size_t y) {
    // With `side` 3 and `size` 2, target pixel 0 spans 0 to 3 while source pixels 0 and 1 span 0
    // to 2 and 2 to 4, so the overlaps are 2 and 1.
    const auto overlap = [&](size_t source_index, size_t index) {
        return std::min((source_index + 1) * size, (index + 1) * side) - std::max(source_index * size, index * side);
    };
    std::array<size_t, 4> sums{};
    for (size_t row = y * side / size; row * size < (y + 1) * side; ++row) {
        for (size_t column = x * side / size; column * size < (x + 1) * side; ++column) {
            const size_t weight = overlap(column, x) * overlap(row, y);
            for (size_t channel = 0; channel < sums.size(); ++channel)
                sums[channel] += weight * (source[row * side + column] >> (8 * channel) & 0xFF);
        }
    }
    // The weights along each axis add up to `side`, so all of them make this area. Adding half of
    // it rounds to the nearest value, and a mean of bytes cannot spill into the next channel.
    const size_t area = side * side;
    uint32_t pixel = 0;
    for (size_t channel = 0; channel < sums.size(); ++channel)
        pixel |= (sums[channel] + area / 2) / area << (8 * channel);
    return pixel;
}

EmojiPixels scale(const EmojiPixels& source, size_t side, size_t size) {
    EmojiPixels scaled;
    scaled.reserve(size * size);
    for (size_t y = 0; y < size; ++y) {
        for (size_t x = 0; x < size; ++x) {
            scaled.push_back(size < side ? area_average(source, side, size, x, y)
                                         : source[y * side / size * side + x * side / size]);
        }
    }
    return scaled;
}

} // namespace

std::optional<EmojiPixels> decode_emoji_glyph(ByteView glyph, size_t side, size_t size) {
    ByteReader reader(glyph);
    // The first byte is one less than the number of colours, so 15 announces 16 and a palette is
    // never empty.
    std::vector<uint32_t> palette(reader.be<uint8_t>() + 1);
    for (uint32_t& colour : palette)
        colour = reader.be<uint32_t>();

    Bytes indexes(side * side);
    if (!reader.ok() || !inflate_exactly(reader.take(reader.remaining()), indexes))
        return std::nullopt;
    if (std::ranges::max(indexes) >= palette.size())
        return std::nullopt;

    EmojiPixels pixels(indexes.size());
    std::ranges::transform(indexes, pixels.begin(), [&](uint8_t index) { return palette[index]; });
    return scale(pixels, side, size);
}

std::span<const uint32_t> EmojiPictureCache::find(EmojiNumber emoji, int size) {
    const auto found = m_by_key.find(key_of(emoji, size));
    if (found == m_by_key.end())
        return {};
    // Splicing relinks the entry without moving it, so the iterator in the map stays valid.
    m_by_age.splice(m_by_age.begin(), m_by_age, found->second);
    found->second->drawn = true;
    return found->second->pixels;
}

bool EmojiPictureCache::holds(EmojiNumber emoji, int size) const {
    return m_by_key.contains(key_of(emoji, size));
}

std::span<const uint32_t> EmojiPictureCache::insert(EmojiNumber emoji, int size, EmojiPixels pixels, bool drawn) {
    // Counted before the move takes the pixels away. The picture must not be held yet: eviction
    // erases by key, so an older twin would take the newer one out of the map.
    m_bytes += std::span(pixels).size_bytes();
    m_by_age.push_front({key_of(emoji, size), std::move(pixels), drawn});
    m_by_key[m_by_age.front().key] = m_by_age.begin();

    // The newest entry stays even if it alone exceeds the budget, because its pixels are returned.
    // A picture of 128 x 128 takes 65536 bytes, so 48 of them fit and one more drives out the
    // oldest.
    while (m_bytes > budget_bytes && m_by_age.size() > 1) {
        m_bytes -= std::span(m_by_age.back().pixels).size_bytes();
        m_by_key.erase(m_by_age.back().key);
        m_by_age.pop_back();
    }
    return m_by_age.front().pixels;
}

std::vector<uint32_t> EmojiPictureCache::keys() const {
    std::vector<uint32_t> keys;
    keys.reserve(m_by_key.size());
    for (auto entry = m_by_age.rbegin(); entry != m_by_age.rend(); ++entry) {
        if (entry->drawn)
            keys.push_back(entry->key);
    }
    return keys;
}
