#include "gui/draw/artwork.h"

#include "gui/draw/packed_art.h"
#include "picture/scale.h"
#include "platform/system/helper_thread.h"

#include <algorithm>
#include <future>
#include <map>

namespace {

std::map<Artwork, ArgbImage> last_rendered;

/// Rendered ahead, for `artwork_pixels`.
std::map<Artwork, std::future<ArgbImage>> coming;

} // namespace

ArgbImage artwork_render(Artwork artwork, int width, int height) {
    const PackedPixels packed = packed_artwork(artwork);
    const Bytes bytes = unpack_pixels(packed, sizeof(Argb));
    ArgbImage stored(packed.width, packed.height);
    for (size_t index = 0; index < stored.pixels.size(); ++index)
        stored.pixels[index] = load_be<Argb>(bytes, index * sizeof(Argb));
    return img_scale_area(stored, width, height);
}

const ArgbImage& artwork_pixels(Artwork artwork, int width, int height) {
    ArgbImage& image = last_rendered[artwork];
    if (const auto rendering = coming.find(artwork); rendering != coming.end()) {
        ArgbImage ready = rendering->second.get();
        if (ready.width == width && ready.height == height)
            image = std::move(ready);
        coming.erase(rendering);
    }
    if (image.width != width || image.height != height)
        image = artwork_render(artwork, width, height);
    return image;
}

void artwork_free_cache() {
    coming.clear(); // each waits for its thread
    last_rendered.clear();
}

void artwork_render_ahead(Artwork artwork, int width, int height) {
    if (width <= 0 || height <= 0 || coming.contains(artwork))
        return;
    coming[artwork] = run_beside(artwork_render, artwork, width, height);
}

bool artwork_ready(Artwork artwork) {
    const auto rendering = coming.find(artwork);
    return rendering == coming.end()
           || rendering->second.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
}

AlphaSprite artwork_sprite(Artwork artwork) {
    AlphaSprite sprite;
    std::ranges::transform(artwork_render(artwork, sprite_size, sprite_size).pixels, sprite.begin(), alpha_of);
    return sprite;
}
