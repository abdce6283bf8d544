#include "gui/draw/coverage_mask.h"

#include <algorithm>

CoverageMask draw_bold_text_mask(const TextFont& font, std::string_view text, int spare_width) {
    const Rect bounds{0, 0, font.width(text, FSF_BOLD) + spare_width, font.height()};
    CoverageMask mask{bounds.width, bounds.height, std::vector<uint8_t>(bounds.width * bounds.height)};

    Point pen{0, font.baseline()};
    for (const char character : text) {
        const Glyph& glyph = font.glyph(character, FSF_BOLD);
        const Rect ink = glyph.ink.translated(pen);
        const Rect visible = ink.intersected(bounds);
        for (int y = visible.y; y < visible.bottom(); ++y) {
            for (int x = visible.x; x < visible.right(); ++x) {
                uint8_t& coverage = mask.coverage[y * mask.width + x];
                coverage = std::max(coverage, glyph.coverage[(y - ink.y) * ink.width + x - ink.x]);
            }
        }
        pen.x += glyph.advance;
    }
    return mask;
}
