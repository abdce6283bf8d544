#pragma once

#include "gui/draw/coverage_mask.h"
#include "gui/draw/shapes.h"

#include <span>
#include <vector>

/// The whole pixels that a box given in half pixels touches.
Rect pixels_under(Rect half_pixel_box);

/// Samples a shape sixteen times per pixel. Its box must start at 0 or 1 in both directions.
CoverageMask render_smooth_mask(const SmoothShape& shape);
/// The same, a sample at a time, which a sector needs: the others count the samples of each row at once.
CoverageMask render_smooth_mask_sampled(const SmoothShape& shape);

/// The shapes whose masks the shapes of shapes.h keep, the least recently used first, with their boxes at 0 or 1.
std::vector<SmoothShape> draw_kept_shapes();
/// Makes the masks of shapes ahead of their first use, in this order. Before the GUI thread draws any.
void draw_shapes_ahead(std::span<const SmoothShape> shapes);
