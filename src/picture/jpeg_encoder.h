#pragma once

#include "base/bytes.h"
#include "platform/picture_file/argb_image.h"

#include <optional>
#include <string_view>

/// A baseline JFIF file with 4:2:0 chroma. Alpha is ignored and the quality clamped to 1-100. Nothing when a side is
/// not 1 to 65,535.
std::optional<Bytes> jpeg_encode(const ArgbImage& image, int quality);

/// The same into a file, of which nothing is left after a failure.
bool jpeg_write_file(std::string_view path, const ArgbImage& image, int quality);
