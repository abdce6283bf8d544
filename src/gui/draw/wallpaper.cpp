#include "gui/draw/wallpaper.h"

#include "gui/draw/color.h"
#include "gui/draw/scale.h"
#include "picture/decode.h"
#include "picture/scale.h"
#include "platform/desktop/rast_port.h"

#include <algorithm>
#include <future>
#include <memory>

namespace {

constexpr int largest_kept_side = 2048;
constexpr int largest_drawn_side = 4096;

/// The file stays as it came, a small part of its pixels' size: a new size decodes it again.
struct Wallpaper {
    Bytes file;
    Rgb average = 0;
    /// Until a size has been drawn twice: while the window is resized, each new size is scaled from these.
    std::shared_ptr<const ArgbImage> picture;
};

struct {
    Wallpaper loaded;
    BitMap scaled; ///< For the size drawn last.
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
    std::optional<Bytes> file = path.empty() ? std::nullopt : img_read_file(path);
    std::optional<ArgbImage> picture = file ? img_picture_decode(*file, largest_kept_side) : std::nullopt;
    if (!picture)
        return {};
    const Rgb average = average_color(*picture);
    return {std::move(*file), average, std::make_shared<const ArgbImage>(std::move(*picture))};
}

/// Empty when the file no longer decodes. Runs on any thread.
BitMap scale_to_cover(const std::shared_ptr<const ArgbImage>& picture, const Bytes& file, Size size) {
    std::optional<ArgbImage> decoded;
    if (!picture && !(decoded = img_picture_decode(file, largest_kept_side)))
        return {};
    const ArgbImage& source = picture ? *picture : *decoded;
    const Crop crop = img_cover_crop(source.width, source.height, size.width, size.height);
    const ArgbImage scaled = img_scale_smooth(source, crop, size.width, size.height);
    BitMap bitmap;
    bitmap.surface().size = size;
    bitmap.surface().pixels.assign(scaled.pixels.begin(), scaled.pixels.end()); // opaque already
    return bitmap;
}

/// Null when the picture cannot be scaled.
const BitMap* scaled_for(Size size) {
    if (state.scaled.size() == size) {
        // The size holds still, so the pixels of the whole picture go: a new size decodes the file's contents again.
        state.loaded.picture.reset();
        return &state.scaled;
    }
    // One for another size is waited for first: two pictures in full at once would take megabytes more.
    std::future<BitMap> coming = std::move(state.coming_scaled);
    const bool is_coming = coming.valid() && state.coming_scaled_size == size;
    if (!is_coming)
        coming = {};
    BitMap bitmap = is_coming ? coming.get() : scale_to_cover(state.loaded.picture, state.loaded.file, size);
    if (bitmap.size() != size)
        return nullptr;
    state.scaled = std::move(bitmap);
    return &state.scaled;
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
    state.coming_scaled = {}; // one at a time, as above
    state.coming_scaled_size = size;
    state.coming_scaled =
        std::async(std::launch::async, scale_to_cover, state.loaded.picture, std::cref(state.loaded.file), size);
}

bool img_wallpaper_load(std::string_view path) {
    std::future<Wallpaper> coming = std::move(state.coming);
    img_wallpaper_free();
    Wallpaper read = coming.valid() && path == state.coming_path ? coming.get() : read_wallpaper(path);
    if (!read.file.empty())
        state.loaded = std::move(read);
    return img_wallpaper_loaded();
}

bool img_wallpaper_loaded() {
    return !state.loaded.file.empty();
}

Rgb img_wallpaper_average() {
    return state.loaded.average;
}

bool img_wallpaper_draw(RastPort& port, Rect area) {
    if (!img_wallpaper_loaded() || !port.bitmap || !port.is_true_color())
        return false;
    if (area.empty() || std::max(area.width, area.height) > desktop_scaled(largest_drawn_side))
        return false;
    const BitMap* scaled = scaled_for(area.size());
    if (!scaled)
        return false;
    BltBitMapRastPort(*scaled, scaled->bounds(), port, area.origin());
    return true;
}

void img_wallpaper_free_scaled() {
    state.coming_scaled = {};
    state.scaled = {};
}

void img_wallpaper_free() {
    img_wallpaper_free_scaled();
    state.loaded = {};
    state.coming = {};
}
