/*
 * Works out a panel's spacing, row, button and tile sizes once, from its font's height and its
 * width. The font and the options are kept by reference, so both must outlive the metrics.
 */
#include "gui/widgets/list_panel/metrics.h"

#include <algorithm>

namespace {

constexpr int largest_icon = 64; ///< For a font of 13.

} // namespace

ListMetrics::ListMetrics(const TextFont& panel_font, int panel_width, const ListOptions& panel_options)
    : font(panel_font), options(panel_options), scale{font.height()}, width(panel_width), line(font.height()) {
    pad = line / 4 + scale(2);
    icon_size = std::min(2 * line + line / 3, scale(largest_icon));
    row_height = 2 * pad + icon_size;
    button_width = 2 * pad + line;
    scroll_unit = std::max(line / 2, 1);

    tile_gap = scale(2);
    tile_margin = scale(3);
    const int room = width - 2 * tile_margin;
    // Columns have one gap fewer between them than their number, hence the added gap. At scale 1,
    // a room of 258 with tiles of 82 gives 260 / 84 = 3 columns, each widened to 84.
    columns = std::max((room + tile_gap) / (tile_gap + scale(options.tile_size)), 1);
    tile_width = std::max((room - tile_gap * (columns - 1)) / columns, 1);
}
