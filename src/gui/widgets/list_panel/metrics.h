#pragma once

#include "gui/draw/scale.h"
#include "gui/widgets/list_panel/callbacks.h"
#include "platform/desktop/font.h"

/// What a panel is created with.
struct ListOptions {
    bool compact = false;
    int32_t inset = 0;
    int32_t tile_size = 82;
    ListRowCallback row_callback;
    ListPictureCallback picture_callback;
};

/// The sizes that follow from a panel's font and width.
struct ListMetrics {
    ListMetrics(const TextFont& panel_font, int panel_width, const ListOptions& panel_options);

    const TextFont& font;
    const ListOptions& options;
    FontScale scale;
    int width;
    int line;
    int pad;
    int icon_size;
    int row_height;
    int button_width;
    int scroll_unit;
    int tile_gap;
    int tile_margin;
    int columns;
    int tile_width;
};
