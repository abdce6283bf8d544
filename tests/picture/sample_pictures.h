#pragma once

#include "base/bytes.h"
#include "platform/picture_file/argb_image.h"

#include <gmock/gmock.h>

inline constexpr Argb red = 0xFFFF0000;
inline constexpr Argb green = 0xFF00FF00;
inline constexpr Argb blue = 0xFF0000FF;
inline constexpr Argb white = 0xFFFFFFFF;

/// Red and green above blue and white.
ArgbImage quadrants(int width, int height);

/// A file written by Qt, as "png", "jpeg" or "webp".
Bytes foreign_file(const ArgbImage& image, const char* format);

/// What Qt reads from a file, which it turns upright by its own Exif reader; empty when it cannot.
ArgbImage foreign_decode(ByteView file);

enum class ByteOrder { little, big };

/// The JPEG file with an Exif segment added.
Bytes with_exif(ByteView jpeg, uint16_t orientation, ByteOrder order = ByteOrder::little, uint32_t directory = 8);

/// The largest difference between the channels of two pixels.
int color_distance(Argb a, Argb b);

MATCHER_P(IsCloseTo, expected, "") {
    return color_distance(arg, expected) <= 12;
}
