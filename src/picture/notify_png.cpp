/*
 * Builds a small RGBA picture from an avatar and a badge and writes it as a PNG without
 * compressing it. The badge is blended while both are premultiplied; `scanlines` then undoes the
 * premultiplication, as PNG stores plain colours. zlib serves only for the checksums.
 */
#include "picture/notify_png.h"

#include "base/verify.h"
#include "picture/pixel_cache.h"
#include "platform/system/files.h"

#include <algorithm>
#include <zlib.h>

namespace {

// The badge must not be larger than the picture, or the coordinates become negative. As its
// colours are premultiplied already, they are added whole, and only what lies below is scaled by
// the remaining transparency.
void lay_over_lower_right(ArgbImage& picture, const ArgbImage& badge) {
    for (int y = 0; y < badge.height; ++y) {
        for (int x = 0; x < badge.width; ++x) {
            const Argb top = badge.at(x, y);
            Argb& below = picture.at(picture.width - badge.width + x, picture.height - badge.height + y);
            const auto over = [&](int own, int other) { return own + other * (255 - alpha_of(top)) / 255; };
            below = with_alpha(combine_channels(top, below, over), over(alpha_of(top), alpha_of(below)));
        }
    }
}

/// Unfiltered rows of red, green, blue and alpha, no longer premultiplied.
Bytes scanlines(const ArgbImage& picture) {
    Bytes lines;
    for (int y = 0; y < picture.height; ++y) {
        // Each row starts with its filter type, 0 for none.
        lines.push_back(0);
        for (const Argb pixel : picture.row(y)) {
            const int alpha = alpha_of(pixel);
            // Divides by alpha with rounding: 64 at alpha 128 becomes (16,320 + 64) / 128 = 128.
            // The limit catches a channel larger than its alpha, and alpha 0 is written as black
            // instead of dividing by zero.
            for (const int channel : {red_of(pixel), green_of(pixel), blue_of(pixel)})
                lines.push_back(static_cast<uint8_t>(alpha ? std::min(255, (channel * 255 + alpha / 2) / alpha) : 0));
            lines.push_back(static_cast<uint8_t>(alpha));
        }
    }
    return lines;
}

/// A zlib stream of one uncompressed block, which holds up to 65,535 bytes.
Bytes stored_stream(ByteView data) {
    Bytes stream{0x78, 0x01, 0x01};
    // The length has 16 bits, which is enough here: 80 rows of 1 + 80 * 4 bytes make 25,680.
    // Deflate wants it and its complement with the low byte first, but zlib's closing checksum
    // with the high byte first.
    append_le(stream, static_cast<uint16_t>(data.size()));
    append_le(stream, static_cast<uint16_t>(~data.size()));
    append(stream, data);
    append_be(stream, static_cast<uint32_t>(adler32_z(1, data.data(), data.size())));
    return stream;
}

void img_png_write_chunk(Bytes& file, std::string_view type, ByteView data) {
    append_be(file, static_cast<uint32_t>(data.size()));
    const size_t start = file.size();
    append(file, bytes_of(type));
    append(file, data);
    // The checksum covers the type and the data, but not the length before them.
    append_be(file, static_cast<uint32_t>(crc32_z(0, &file[start], file.size() - start)));
}

Bytes png_file(const ArgbImage& picture) {
    constexpr uint8_t bits_per_channel = 8;
    constexpr uint8_t color_type_rgba = 6;
    Bytes header;
    append_be<int32_t>(header, picture.width);
    append_be<int32_t>(header, picture.height);
    append(header, Bytes{bits_per_channel, color_type_rgba, 0, 0, 0});

    Bytes file = to_bytes(bytes_of("\x89PNG\r\n\x1A\n"));
    img_png_write_chunk(file, "IHDR", header);
    img_png_write_chunk(file, "IDAT", stored_stream(scanlines(picture)));
    img_png_write_chunk(file, "IEND", {});
    return file;
}

} // namespace

bool img_write_notify_png(std::string_view avatar_path, const ArgbImage& badge, std::string_view output_path) {
    constexpr int size = notify_picture_size;
    VERIFY(badge.width <= size && badge.height <= size, "The badge must fit into the picture");
    // A corner radius of half the side makes the square a circle.
    auto picture = img_temp_copy(avatar_path, {size, size, PictureShape::rounded(size / 2)});
    if (!picture)
        return false;
    lay_over_lower_right(*picture, badge);
    return write_file(output_path, png_file(*picture));
}
