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
    const int longer = std::max(info->width, info->height);
    return longer / std::max(1, longer / side_limit);
}

ArgbImage fit_within(ArgbImage image, int side_limit) {
    const int64_t longer = std::max(image.width, image.height);
    if (longer <= side_limit)
        return image;
    const auto scaled = [&](int64_t side) {
        return std::max(1, static_cast<int>((side * side_limit + longer / 2) / longer));
    };
    return img_downscale_box(image, scaled(image.width), scaled(image.height));
}

} // namespace

bool img_prepare_photo(std::string_view source_path, int side_limit, std::string_view output_path,
                       const std::function<void(int percent)>& progress) {
    const auto report = [&](int percent) {
        if (progress)
            progress(percent);
    };
    const auto info = img_probe(source_path);
    if (side_limit < 1 || (info && info->is_jpeg && std::max(info->width, info->height) <= side_limit))
        return false;

    report(0);
    auto loaded = img_picture_load(source_path, loading_limit(info, side_limit), ColorKey::honour);
    if (!loaded)
        return false;

    report(60);
    ArgbImage photo = fit_within(std::move(*loaded), side_limit);
    if (info && info->orientation != Orientation::upright)
        photo = img_turn_upright(photo, info->orientation);

    report(80);
    if (!jpeg_write_file(output_path, photo, photo_quality))
        return false;
    report(100);
    return true;
}
