#pragma once

// Picture files as pixels. Any thread may call these.

#include "base/bytes.h"
#include "picture/picture_shape.h"
#include "platform/picture_file/argb_image.h"
#include "platform/picture_file/picture_file.h"

#include <optional>
#include <string_view>

/// The most pixels that a picture shown in a chat may have (an avatar, a preview, a sticker): a large screen's worth.
/// Only a picture that the user opens may have up to `max_picture_pixels`.
inline constexpr int64_t max_preview_pixels = int64_t{1} << 23;

/// Whether the size that the file declares is known, at most `max_pixels`, and in proportion to the file: checked
/// before anything is allocated for its pixels.
bool img_declares_plausible_size(ByteView file, int64_t max_pixels);

/// A picture turned upright, cropped around its centre, scaled and cut to shape; premultiplied.
std::optional<ArgbImage> img_decode(std::string_view path, VariantSpec variant);
std::optional<ArgbImage> img_decode(ByteView file, VariantSpec variant);

/// Whether a file's transparent colour, if it names one, counts as transparent.
enum class ColorKey { ignore, honour };

/// A picture as stored (up to `max_picture_pixels`), laid over white and so opaque, and reduced by the smallest whole
/// factor that brings both of its sides to `largest_side` or less.
std::optional<ArgbImage> img_picture_load(std::string_view path, int largest_side, ColorKey key = ColorKey::ignore);
/// The same from a file's contents. With `at_least`, a format that can decode smaller does so, as far as the picture
/// still covers that size.
std::optional<ArgbImage> img_picture_decode(ByteView file, int largest_side, ColorKey key = ColorKey::ignore,
                                            CoverSize at_least = {});

/// The contents of a picture or cache file; nothing when it is missing, empty or too large to be one.
std::optional<Bytes> img_read_file(std::string_view path);
