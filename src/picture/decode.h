#pragma once

// Picture files as pixels. Any thread may call these.

#include "base/bytes.h"
#include "picture/picture_shape.h"
#include "platform/picture_file/argb_image.h"

#include <optional>
#include <string_view>

/// A picture turned upright, cropped around its centre, scaled and cut to shape; premultiplied.
std::optional<ArgbImage> img_decode(std::string_view path, VariantSpec variant);
std::optional<ArgbImage> img_decode(ByteView file, VariantSpec variant);

/// Whether a file's transparent colour, if it names one, counts as transparent.
enum class ColorKey { ignore, honour };

/// A picture as stored, laid over white and so opaque, and reduced by the smallest whole factor that brings both of
/// its sides to `largest_side` or less.
std::optional<ArgbImage> img_picture_load(std::string_view path, int largest_side, ColorKey key = ColorKey::ignore);

/// The contents of a picture or cache file; nothing when it is missing, empty or too large to be one.
std::optional<Bytes> img_read_file(std::string_view path);
