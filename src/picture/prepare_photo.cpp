/*
 * Turns a picture into an upright JPEG of limited size, from a path or from bytes. Both entry
 * points probe the header and hand `prepared` a loader; it loads at a reduced size, shrinks to the
 * limit and turns the photo upright, and the entry point then encodes it. An empty or false result
 * covers both a failure and a source that can go as it is, without telling the two apart.
 */
#include "picture/prepare_photo.h"

#include "picture/decode.h"
#include "picture/jpeg_encoder.h"
#include "picture/probe.h"
#include "picture/scale.h"

#include <algorithm>

namespace {

/// Lets the loader reduce by the largest whole factor that does not go below the limit.
int loading_limit(const std::optional<PictureInfo>& info, int side_limit) {
    if (!info)
        return 2 * side_limit;
    // The loader is told the size that a whole factor gives: 4000 against a limit of 1280 allows
    // 3, so 1333. A picture already smaller keeps its own size.
    const int longer = std::max(info->width, info->height);
    return longer / std::max(1, longer / side_limit);
}

ArgbImage fit_within(ArgbImage image, int side_limit) {
    const int64_t longer = std::max(image.width, image.height);
    if (longer <= side_limit)
        return image;
    const auto scaled = [&](int64_t side) {
        // Rounded to the nearest, and never to zero: at a limit of 1280, 5000 by 1 becomes 1280 by
        // 1.
        return std::max(1, static_cast<int>((side * side_limit + longer / 2) / longer));
    };
    return img_downscale_box(image, scaled(image.width), scaled(image.height));
}

} // namespace

namespace {

/// The photo to send, or nothing when the source is to be sent as it is.
std::optional<ArgbImage> prepared(const std::optional<PictureInfo>& info, int side_limit,
                                  const std::function<std::optional<ArgbImage>(int largest_side)>& load,
                                  const std::function<void(int percent)>& report) {
    // Without a readable header the source cannot be known to be a small JPEG, so it is loaded and
    // encoded anew.
    if (side_limit < 1 || (info && info->is_jpeg && std::max(info->width, info->height) <= side_limit))
        return std::nullopt;

    report(0);
    auto loaded = load(loading_limit(info, side_limit));
    if (!loaded)
        return std::nullopt;

    report(60);
    ArgbImage photo = fit_within(std::move(*loaded), side_limit);
    // After the shrinking there are fewer pixels to turn, and a turn does not change the longer
    // side.
    if (info && info->orientation != Orientation::upright)
        photo = img_turn_upright(photo, info->orientation);
    report(80);
    return photo;
}

} // namespace

bool img_prepare_photo(std::string_view source_path, int side_limit, std::string_view output_path,
                       const std::function<void(int percent)>& progress) {
    const auto report = [&](int percent) {
        if (progress)
            progress(percent);
    };
    const std::optional<ArgbImage> photo = prepared(
        img_probe(source_path), side_limit,
        [&](int largest_side) { return img_picture_load(source_path, largest_side, ColorKey::honour); }, report);
    if (!photo || !jpeg_write_file(output_path, *photo, photo_quality))
        return false;
    report(100);
    return true;
}

std::optional<Bytes> img_prepare_photo_from(ByteView source, int side_limit,
                                            const std::function<void(int percent)>& progress) {
    const auto report = [&](int percent) {
        if (progress)
            progress(percent);
    };
    std::optional<PictureInfo> info = img_declared_size(source);
    if (info)
        info->orientation = img_orientation(source);
    const std::optional<ArgbImage> photo = prepared(
        info, side_limit, [&](int largest_side) { return img_picture_decode(source, largest_side, ColorKey::honour); },
        report);
    std::optional<Bytes> jpeg = photo ? jpeg_encode(*photo, photo_quality) : std::nullopt;
    if (jpeg)
        report(100);
    return jpeg;
}
