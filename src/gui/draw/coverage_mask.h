#pragma once

#include "platform/desktop/font.h"

#include <cstdint>
#include <string_view>
#include <vector>

/// How much of each pixel a shape covers, from 0 to 255, row after row.
struct CoverageMask {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> coverage;

    /// Asks `coverage_at(x, y)` for every pixel.
    static CoverageMask generate(Size size, auto coverage_at) {
        CoverageMask mask{size.width, size.height};
        for (int y = 0; y < size.height; ++y) {
            for (int x = 0; x < size.width; ++x)
                mask.coverage.push_back(static_cast<uint8_t>(coverage_at(x, y)));
        }
        return mask;
    }

    /// 0 outside the mask.
    int at(int x, int y) const { return Rect{0, 0, width, height}.contains(Point{x, y}) ? coverage[y * width + x] : 0; }
};

/// The shape of a text in bold, one line high, with `spare_width` empty columns after it.
CoverageMask draw_bold_text_mask(const TextFont& font, std::string_view text, int spare_width);
