#pragma once

// Where everything lies on a security page. The drawing, the fields and the clicks all use this one layout.

#include "platform/desktop/geometry.h"

#include <array>
#include <string>
#include <string_view>
#include <vector>

struct RastPort;

struct SecurityLayout {
    int unit_font = 13;
    int width = 0;
    int height = 0;
    Rect header;
    Rect back_arrow;
    Rect menu_icon;
    int text_width = 0;
    Rect picture;
    int heading_y = 0;
    int about_y = 0;
    int second_y = 0;             ///< The second paragraph of the passcode page.
    std::array<Rect, 5> fields{}; ///< Width 0 for a field that the page does not show.
    int status_y = 0;
    int status_lines = 0;
    int hint_y = 0;
    Rect link;   ///< Width 0 without a link.
    Rect button; ///< Width 0 without a main button.
    std::array<Rect, 3> rows{};
    int note_y = 0;
    Rect cells; ///< The first code cell.
    int cell_gap = 0;
    int cell_count = 0;
    int content_height = 0;

    SecurityLayout translated(Point by) const;
};

/// The layout of the current page for an inner box of `width` by `height`, with texts measured in `port`.
SecurityLayout secwin_layout(const RastPort& port, int font_height, int width, int height);

/// The height that the current page needs at `width` with the smallest picture that it keeps, what it shows now (a
/// status line) included; for an overview, whose last row moves down to the bottom of a higher page, that of its rows
/// and its note. Without the picture, for a window too low to show one.
int secwin_height_needed(const RastPort& port, int font_height, int width, bool with_picture = true);

/// The lines of a text that fit the width; a line feed always ends a line.
std::vector<std::string> secwin_wrap(const RastPort& port, std::string_view text, int width);

/// The grey text between the rows of an overview.
std::string secwin_overview_note();
