#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace localdc {

struct Picture;

/// A picture, sound or file that the scripts in `assets/` make at build time. A picture has a row for each size.
struct Asset {
    std::string_view name;
    std::string_view type;
    int width;
    int height;
    std::string_view bytes;
};

extern const std::span<const Asset> asset_table;

/// The sizes of a picture, from small to large.
std::vector<Picture> asset_pictures(std::string_view name);
/// A sound or file, or the largest size of a picture.
std::string asset_bytes(std::string_view name);

} // namespace localdc
