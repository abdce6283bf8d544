#pragma once

// What the generators in assets/ compile into the program.

#include "base/bytes.h"

#include <cstdint>
#include <string_view>

enum class Artwork : uint8_t;
enum class Icon : int16_t;

/// Rows from the top, as a zlib stream.
struct PackedPixels {
    int width = 0;
    int height = 0;
    std::string_view stream;
};

struct PackedIcon {
    int native_width = 0;
    int native_height = 0;
    PackedPixels coverage; ///< One byte per pixel, at a multiple of the native size.
};

/// All zero for a number without an icon.
PackedIcon packed_icon(Icon icon);

/// Four bytes per pixel: alpha, and premultiplied red, green and blue.
PackedPixels packed_artwork(Artwork artwork);

/// Inflates pixels of `pixel_size` bytes each.
Bytes unpack_pixels(const PackedPixels& packed, size_t pixel_size);
