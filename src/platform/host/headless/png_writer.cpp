/*
 * Builds a PNG file in memory: the signature, then a header chunk, one chunk with all rows
 * compressed by zlib, and an empty end chunk. Pixels are stored as 8-bit RGB, so their alpha is
 * lost.
 */
#include "platform/host/headless/png_writer.h"

#include "base/verify.h"

#include <zlib.h>

#include <string_view>

namespace host {

namespace {

using Bytes = std::vector<uint8_t>;

// Writes the lowest `length` bytes, highest first: 0xFF112233 with a length of 3 gives 11 22 33.
void append_big_endian(Bytes& bytes, uint32_t value, int length = 4) {
    for (int shift = 8 * (length - 1); shift >= 0; shift -= 8)
        bytes.push_back(static_cast<uint8_t>(value >> shift));
}

void append_chunk(Bytes& file, std::string_view type, const Bytes& contents) {
    append_big_endian(file, static_cast<uint32_t>(contents.size()));
    // The checksum covers type and contents but not the length before them. An index is kept
    // because the insertions may move the storage.
    const size_t checked_from = file.size();
    file.insert(file.end(), type.begin(), type.end());
    file.insert(file.end(), contents.begin(), contents.end());
    append_big_endian(file, static_cast<uint32_t>(crc32_z(0, &file[checked_from], file.size() - checked_from)));
}

Bytes header(Size size) {
    constexpr uint8_t bits_per_channel = 8;
    constexpr uint8_t rgb_colors = 2;
    Bytes bytes;
    append_big_endian(bytes, size.width);
    append_big_endian(bytes, size.height);
    bytes.insert(bytes.end(), {bits_per_channel, rgb_colors, 0, 0, 0});
    return bytes;
}

Bytes packed_rows(const Surface& surface, Rect area) {
    constexpr uint8_t no_filter = 0;
    Bytes rows;
    for (int y = area.y; y < area.bottom(); ++y) {
        rows.push_back(no_filter);
        for (int x = area.x; x < area.right(); ++x)
            append_big_endian(rows, *surface.at(x, y), 3);
    }
    // Goes in as the room available and comes back as the bytes used, hence the `resize` after
    // packing.
    uLongf size = compressBound(rows.size());
    Bytes packed(size);
    VERIFY(compress2(packed.data(), &size, rows.data(), rows.size(), Z_BEST_SPEED) == Z_OK, "A picture would not pack");
    packed.resize(size);
    return packed;
}

} // namespace

std::vector<uint8_t> encode_png(const Surface& surface, Rect area) {
    Bytes file{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    append_chunk(file, "IHDR", header(area.size()));
    append_chunk(file, "IDAT", packed_rows(surface, area));
    append_chunk(file, "IEND", {});
    return file;
}

} // namespace host
