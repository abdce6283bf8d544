#include "gui/draw/artwork.h"

#include "gui/draw/packed_art.h"
#include "picture/scale.h"

#include <algorithm>
#include <map>

namespace {

std::map<Artwork, ArgbImage> last_rendered;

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
    if (image.width != width || image.height != height)
        image = artwork_render(artwork, width, height);
    return image;
}

void artwork_free_cache() {
    last_rendered.clear();
}

AlphaSprite artwork_sprite(Artwork artwork) {
    AlphaSprite sprite;
    std::ranges::transform(artwork_render(artwork, sprite_size, sprite_size).pixels, sprite.begin(), alpha_of);
    return sprite;
}
