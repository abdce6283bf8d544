#pragma once

#include "gui/draw/coverage_mask.h"
#include "gui/draw/paint.h"

#include <optional>
#include <string_view>

struct LabelColors {
    Rgb fill = 0;
    Rgb highlight = 0;
    Rgb outline = 0; ///< Shows only where the highlight passes.
};

/// A pill with a white text and a pointer beneath it. It slides and fades in, and a highlight sweeps across it.
struct LabelBubble {
    Size pill{};
    Size canvas{}; ///< The size of the canvas that `paint_label` needs.
    int pointer_height = 0;
    int slide = 0; ///< How far the label moves down as it appears.
    int highlight_width = 0;
    int highlight_travel = 0; ///< The highlight's position runs from 0 to this...
    int highlight_ms = 0;     ///< ...in this time.
    LabelColors colors;

    CoverageMask text;
    Point text_at{};
    CoverageMask shape;
    CoverageMask outline;
    std::optional<int> masks_pointer; ///< The pointer column for which `shape` and `outline` were made.
};

/// Prepares a label whose paddings follow `font_height`; none for an empty text.
std::optional<LabelBubble> paint_label_build(const TextFont& font, std::string_view text, LabelColors colors,
                                             int font_height);

/// The milliseconds for which the label shows when the highlight is to pass this many times.
int paint_label_duration(const LabelBubble& label, int passes);

/// Draws one frame. The pointer is left out when column `pointer_x` is too near an end of the pill; `highlight` is 0
/// for none; `progress` runs from 0 (invisible) to 1000 (at rest).
void paint_label(LabelBubble& label, ArgbImage& canvas, int pointer_x, int highlight, int progress);
