#include "gui/draw/wallpaper.h"

#include "gui/draw/color.h"
#include "gui/draw/scale.h"
#include "picture/decode.h"
#include "picture/scale.h"
#include "platform/desktop/rast_port.h"

#include <algorithm>
#include <future>

namespace {

constexpr int largest_kept_side = 2048;
constexpr int largest_drawn_side = 4096;

struct Wallpaper {
    ArgbImage picture;
    Rgb average = 0;
};

struct {
    Wallpaper loaded;
    BitMap scaled;
    std::string coming_path;
    std::future<Wallpaper> coming;
    Size coming_scaled_size;
    std::future<BitMap> coming_scaled; ///< Reads `loaded`: waited for before that changes.
} state;

/// The mean of each channel's row means, all three in one pass over the pixels.
Rgb average_color(const ArgbImage& picture) {
    int red = 0, green = 0, blue = 0;
    for (int y = 0; y < picture.height; ++y) {
        int row_red = 0, row_green = 0, row_blue = 0;
        for (const Argb pixel : picture.row(y)) {
            row_red += red_of(pixel);
            row_green += green_of(pixel);
            row_blue += blue_of(pixel);
        }
        red += row_red / picture.width;
        green += row_green / picture.width;
        blue += row_blue / picture.width;
    }
    return make_rgb(red / picture.height, green / picture.height, blue / picture.height);
}

/// Runs on any thread.
Wallpaper read_wallpaper(std::string_view path) {
    std::optional<ArgbImage> picture = path.empty() ? std::nullopt : img_picture_load(path, largest_kept_side);
    if (!picture)
        return {};
    const Rgb average = average_color(*picture);
    return {std::move(*picture), average};
}

/// The scaled pixels become the bitmap's, which saves a copy of a few megabytes.
BitMap scale_to_cover(const ArgbImage& picture, Size size) {
    const Crop crop = img_cover_crop(picture.width, picture.height, size.width, size.height);
    BitMap bitmap;
    bitmap.surface().size = size;
    bitmap.surface().pixels = img_scale_smooth(picture, crop, size.width, size.height).pixels; // opaque already
    return bitmap;
}

} // namespace

void img_wallpaper_read_ahead(std::string_view path) {
    if (path.empty())
        return;
    state.coming_path = path;
    state.coming = std::async(std::launch::async, read_wallpaper, state.coming_path);
}

void img_wallpaper_scale_ahead(Size size) {
    if (!img_wallpaper_loaded() || size.empty()
        || std::max(size.width, size.height) > desktop_scaled(largest_drawn_side))
        return;
    if (state.scaled.size() == size || (state.coming_scaled.valid() && state.coming_scaled_size == size))
        return;
    state.coming_scaled_size = size;
    state.coming_scaled = std::async(std::launch::async, scale_to_cover, std::cref(state.loaded.picture), size);
}

bool img_wallpaper_load(std::string_view path) {
    std::future<Wallpaper> coming = std::move(state.coming);
    img_wallpaper_free();
    Wallpaper read = coming.valid() && path == state.coming_path ? coming.get() : read_wallpaper(path);
    if (!read.picture.empty())
        state.loaded = std::move(read);
    return img_wallpaper_loaded();
}

bool img_wallpaper_loaded() {
    return !state.loaded.picture.empty();
}

Rgb img_wallpaper_average() {
    return state.loaded.average;
}

bool img_wallpaper_draw(RastPort& port, Rect area) {
    if (!img_wallpaper_loaded() || !port.bitmap || !port.is_true_color())
        return false;
    if (area.empty() || std::max(area.width, area.height) > desktop_scaled(largest_drawn_side))
        return false;
    if (state.scaled.size() != area.size()) {
        std::future<BitMap> coming = std::move(state.coming_scaled);
        state.scaled = coming.valid() && state.coming_scaled_size == area.size()
                           ? coming.get()
                           : scale_to_cover(state.loaded.picture, area.size());
    }
    BltBitMapRastPort(state.scaled, state.scaled.bounds(), port, area.origin());
    return true;
}

void img_wallpaper_free_scaled() {
    state.coming_scaled = {};
    state.scaled = {};
}

void img_wallpaper_free() {
    img_wallpaper_free_scaled();
    state.loaded.picture = {};
    state.coming = {};
}
