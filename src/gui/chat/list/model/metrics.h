#pragma once

#include "gui/draw/icons.h"
#include "gui/draw/scale.h"

struct ListState;

/// The sizes on which all of a list's layout rests. The defaults are those of a list that has no font yet.
struct ListMetrics {
    int font_height = 8;
    int pad = 0;
    int avatar = 0;
    int large_avatar = 0;
    int row_height = 3 * font_height;
    int forum_extra = 0; ///< What a row with a line of topics is higher by: see `forum_pitch`.

    /// Pixels for a size that was designed for a font of 13, rounded down.
    int scaled(int size) const { return size * font_height / design_font_height; }
    /// The same, rounded to the nearest.
    int rounded(int size) const { return FontScale{font_height}(size); }

    int width_of(Icon icon) const { return icon_width(icon, font_height); }
    int height_of(Icon icon) const { return icon_height(icon, font_height); }

    int scroll_step() const { return font_height > 1 ? font_height / 2 : 1; }
    int line_gap() const { return font_height / 5; }
    /// From one line of a forum's row to the next: wider than `line_gap`, so that the highlight of an unread topic
    /// stands clear of the title above it.
    int forum_pitch() const { return font_height + font_height / 3; }
    /// Above the first line of a row of two lines `height` high, and as much below its last.
    int text_margin(int height) const { return line_top({0, 0, 0, height}, 0, 2); }
    /// The side of an emoji status.
    int status_picture() const { return rounded(18); }

    /// The top of line `index` of `count` lines that stand together in the middle of `area`.
    int line_top(Rect area, int index, int count) const {
        const int pitch = font_height + line_gap();
        return area.y + (area.height - count * pitch + line_gap()) / 2 + index * pitch;
    }
};

/// For the list's font, mode and profile.
ListMetrics measure_list(const ListState& list);
