#pragma once

#include "gui/draw/icons.h"
#include "gui/draw/text.h"

/// Draws a text no wider than `width`, ending it with "..." where it must be cut. Returns the width drawn.
int ChatList_DrawTextClipped(RastPort& port, Point at, std::string_view text, int width, Ink ink);

/// One line in the middle of `area`, cut where it is too wide.
void draw_text_clipped_centered(RastPort& port, Rect area, std::string_view text, Ink ink);

int bold_text_width(const RastPort& port, std::string_view text);

/// Breaks a text at its line feeds and where it is too wide. Empty lines at the end are dropped.
std::vector<std::string_view> wrap_lines(const RastPort& port, std::string_view text, int width, size_t most_lines);

std::string in_capitals(std::string_view text);

/// The free part of a line that is filled from both ends. Icons are centred on the line's height.
struct TextLine {
    RastPort& port;
    int left = 0;
    int right = 0;
    int top = 0;

    int room() const { return right - left; }
    int height() const { return port.text_height(); }
    int middle() const { return top + height() / 2; }
    int baseline() const { return top + port.text_baseline(); }

    void write(std::string_view text, Ink ink);
    void write_bold(std::string_view text, Ink ink);
    void put_icon(Icon icon, Ink ink);

    /// These leave `gap` free before what they draw.
    void write_at_right(std::string_view text, Ink ink, int gap);
    void put_icon_at_right(Icon icon, Ink ink, int gap);
};

/// The line in the vertical middle of `area`.
inline TextLine centered_line(RastPort& port, Rect area) {
    return {port, area.x, area.right(), area.y + (area.height - port.text_height()) / 2};
}
