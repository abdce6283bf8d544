#pragma once

#include "platform/picture_file/argb_image.h"

#include <span>
#include <vector>

/// A part of a picture.
struct Crop {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
};

/// The largest centred part of a picture that has the target's proportions.
Crop img_cover_crop(int picture_width, int picture_height, int target_width, int target_height);

/// An opaque copy of a part in another size: each pixel is the mean of the whole pixels it stands for, at least one.
ArgbImage img_scale_box(const ArgbImage& source, Crop part, int width, int height);

/// The same for all of a picture.
ArgbImage img_downscale_box(const ArgbImage& source, int width, int height);

/// Like `img_scale_box`, but interpolated when the part is enlarged or shrinks by less than a third.
ArgbImage img_scale_smooth(const ArgbImage& source, Crop part, int width, int height);
/// The same into `width` times `height` pixels, row after row, which need no value before.
void img_scale_smooth_into(const ArgbImage& source, Crop part, int width, int height, std::span<Argb> pixels);

/// A premultiplied picture in another size, smaller or larger, with partly covered pixels weighted by their share.
/// Smoother and slower than the box filter.
ArgbImage img_scale_area(const ArgbImage& source, int width, int height);
/// The same for a picture of one channel, such as a coverage mask, row by row: a quarter of the work.
std::vector<uint8_t> img_scale_area(std::span<const uint8_t> source, int source_width, int source_height, int width,
                                    int height);
