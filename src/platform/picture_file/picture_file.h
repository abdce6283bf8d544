#pragma once

#include "base/bytes.h"
#include "platform/picture_file/argb_image.h"

#include <optional>

/// No picture with more pixels is decoded: its size is a claim of whoever sent the file.
inline constexpr int64_t max_picture_pixels = int64_t{1} << 26;

constexpr bool is_decodable_size(int64_t width, int64_t height) {
    return width > 0 && height > 0 && width <= max_picture_pixels / height;
}

/// The least that a decoded picture must cover; 0 for its whole size.
struct CoverSize {
    int width = 0;
    int height = 0;
    /// A JPEG is then decoded at the smallest whole eighth of its size that covers it, which its decoder gives
    /// directly: the caller scales it the rest of the way, and no picture larger than that is ever made.
    bool in_eighths = false;
};

struct DecodedPicture {
    /// As stored, without regard to an Exif orientation, and not premultiplied.
    ArgbImage image;
    /// The colour that the file declares transparent. It is still opaque in `image`.
    std::optional<Rgb> color_key;
};

/// Decodes a JPEG, PNG, WebP, GIF (its first frame) or IFF ILBM file, which it tells apart by content. Any thread may
/// call it, with or without a screen. A format that can decode at a smaller size does so where that still covers
/// `at_least` (such as the size at which the picture is shown); the picture keeps its proportions.
std::optional<DecodedPicture> decode_picture(ByteView file, CoverSize at_least = {});
