/*
 * Turns picture files into pixels in two ways: `img_decode` crops a picture to a preview variant,
 * upright and cut to its shape, while `img_picture_decode` lays a whole picture on white and
 * shrinks it to a largest side. Both check the size that the file declares before they decode it,
 * and return nothing when a step fails.
 */
#include "picture/decode.h"

#include "picture/memory_pictures.h"
#include "picture/probe.h"
#include "picture/resample.h"
#include "platform/picture_file/picture_file.h"
#include "platform/system/files.h"

namespace {

constexpr size_t max_file_size = size_t{256} << 20;

/// Real pictures, even those of one colour, compress far less; a file that declares more is a trap.
constexpr int64_t most_pixels_per_byte = 1024;
/// Small enough to be decoded whatever the file's size.
constexpr int64_t always_plausible_pixels = int64_t{512} * 512;

/// Some programs write an alpha channel of zeros when they mean none.
bool has_alpha_channel(const ArgbImage& image) {
    return std::ranges::any_of(image.pixels, [](Argb pixel) { return alpha_of(pixel) != 0; });
}

void cut_to_shape(ArgbImage& image, VariantSpec variant) {
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            if (const int coverage = shape_coverage(variant, x, y); coverage < 255)
                image.at(x, y) = premultiplied(image.at(x, y), coverage);
        }
    }
}

Argb over_white(Argb pixel) {
    const int alpha = alpha_of(pixel);
    if (alpha == 255)
        return pixel;
    // With alpha 128, a channel of 100 becomes (100 * 128 + 255 * 127) / 255 = 177.
    return opaque(combine_channels(pixel, rgb_white,
                                   [=](int own, int white) { return (own * alpha + white * (255 - alpha)) / 255; }));
}

void flatten(ArgbImage& image, std::optional<Rgb> color_key) {
    // Decided once for the whole picture: if every alpha is 0 the colours are shown as they are,
    // otherwise a pixel with alpha 0 turns white.
    const bool has_alpha = has_alpha_channel(image);
    for (Argb& pixel : image.pixels) {
        // An empty `color_key` equals no pixel.
        if (rgb_of(pixel) == color_key)
            pixel = opaque(rgb_white);
        else
            pixel = has_alpha ? over_white(pixel) : opaque(pixel);
    }
}

} // namespace

std::optional<Bytes> img_read_file(std::string_view path) {
    auto file = img_is_memory_path(path) ? img_memory_read(path) : read_file(path, max_file_size);
    // An empty file is treated like one that could not be read.
    if (file && file->empty())
        return std::nullopt;
    return file;
}

std::optional<ArgbImage> img_decode(std::string_view path, VariantSpec variant) {
    const auto file = img_read_file(path);
    return file ? img_decode(*file, variant) : std::nullopt;
}

bool img_declares_plausible_size(ByteView file, int64_t max_pixels) {
    const auto info = img_declared_size(file);
    if (!info)
        return false;
    const int64_t pixels = int64_t{info->width} * info->height;
    // A file of 1000 bytes may declare 1,024,000 pixels: 1000 by 1000 passes, 1100 by 1100 does
    // not.
    const int64_t in_proportion =
        static_cast<int64_t>(std::min<size_t>(file.size(), max_file_size)) * most_pixels_per_byte;
    return is_decodable_size(info->width, info->height) && pixels <= max_pixels
           && (pixels <= always_plausible_pixels || pixels <= in_proportion);
}

std::optional<ArgbImage> img_decode(ByteView file, VariantSpec variant) {
    if (!is_decodable_size(variant.width, variant.height) || !img_declares_plausible_size(file, max_preview_pixels))
        return std::nullopt;
    // Either side of the variant may lie along either side of the file, which may be turned.
    const int side = std::max(variant.width, variant.height);
    const auto picture = decode_picture(file, {side, side});
    if (!picture)
        return std::nullopt;

    const ArgbImage& stored = picture->image;
    const bool uses_alpha = variant.shape.keeps_alpha() && has_alpha_channel(stored);
    const OrientSteps upright = img_orient_steps(img_orientation(file), stored.width, stored.height);
    const auto pixel_at = [&](int x, int y) {
        // The picture is turned by looking up each upright position in the stored pixels, without
        // a turned copy.
        const Argb pixel = stored.pixels[upright.index_of(x, y)];
        // Weighted by alpha before the resampling mixes pixels, so that the colour of transparent
        // ones does not show.
        return uses_alpha ? premultiplied(pixel, alpha_of(pixel)) : opaque(pixel);
    };
    const Crop crop = img_cover_crop(upright.width, upright.height, variant.width, variant.height);
    ArgbImage result = resample(pixel_at, crop, variant.width, variant.height);
    // Comes after the scaling, because the coverage is reckoned in pixels of the variant.
    cut_to_shape(result, variant);
    return result;
}

std::optional<ArgbImage> img_picture_load(std::string_view path, int largest_side, ColorKey key) {
    const auto file = img_read_file(path);
    return file ? img_picture_decode(*file, largest_side, key) : std::nullopt;
}

std::optional<ArgbImage> img_picture_decode(ByteView file, int largest_side, ColorKey key, CoverSize at_least) {
    const bool is_plausible = largest_side > 0 && img_declares_plausible_size(file, max_picture_pixels);
    auto picture = is_plausible ? decode_picture(file, at_least) : std::nullopt;
    if (!picture)
        return std::nullopt;

    // Flattening comes first, or the colours hidden under transparent pixels would bleed into the edges.
    ArgbImage& image = picture->image;
    flatten(image, key == ColorKey::honour ? picture->color_key : std::nullopt);

    // The smallest side length that is too large is `largest_side` + 1, hence the divisor. For
    // 400, a side of 1000 gives 1000 / 401 + 1 = 3 and shrinks to 333, while 400 gives 1 and
    // stays.
    const int factor = static_cast<int>(std::max(image.width, image.height) / (int64_t{largest_side} + 1)) + 1;
    if (factor == 1)
        return std::move(image);
    const int width = image.width / factor;
    const int height = image.height / factor;
    // A very thin picture can vanish: 3000 by 2 with a largest side of 1000 has the factor 3, and
    // 2 / 3 is 0.
    if (width == 0 || height == 0)
        return std::nullopt;
    // The crop drops the remainder, so each result pixel averages a full square: of 1000 columns
    // at factor 3, 999 are used.
    return img_scale_box(image, {0, 0, width * factor, height * factor}, width, height);
}
