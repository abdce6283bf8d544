#pragma once

#include "platform/picture_file/argb_image.h"

#include <string_view>

inline constexpr int notify_picture_size = 80;
inline constexpr int notify_badge_size = 48;

/// Writes the picture for a desktop notification: the round avatar from a cache file, with the premultiplied `badge`
/// over its lower right. Nothing is left after a failure.
bool img_write_notify_png(std::string_view avatar_path, const ArgbImage& badge, std::string_view output_path);
