/*
 * Works out where the parts of a security page lie, from the state in `secwin_state()`, the font
 * height, the box and the wrapped texts. `secwin_layout` takes the shared parts from `frame` and
 * has `lay_out_overview` or `lay_out_page` stack the rest from the header down. Both leave the
 * height they used in `content_height`, which decides whether the picture must shrink.
 * `secwin_height_needed` runs the same stacking with a height of 0. No layout is kept here, so
 * callers ask again after the state or a text has changed.
 */
#include "gui/windows/security/security_layout.h"

#include "base/ascii.h"
#include "base/format.h"
#include "gui/draw/scale.h"
#include "gui/draw/text.h"
#include "gui/windows/security/security_state.h"
#include "texts/security.h"

namespace {

SecurityWindow& secwin = secwin_state();

// Sizes are written for a font 13 pixels high and scaled to the real one, rounded to the nearest
// pixel: at a height of 16, `u(20)` is (320 + 6) / 13 = 25.
struct Units {
    int font_height;
    int operator()(int n) const { return (n * font_height + 6) / 13; }
};

bool ordinary_page() {
    return secwin.state != SecurityState::password_overview && secwin.state != SecurityState::passcode_overview;
}

/// The fields of the page from top to bottom.
std::vector<size_t> stacked_fields() {
    std::vector<size_t> fields;
    for (size_t field = 0; field < security_field_count; ++field) {
        if (secwin_field_visible(field))
            fields.push_back(field);
    }
    return fields;
}

/// Between the underline of a field and the box of the field below it.
int field_spacing(Units u) {
    return u(20);
}

// Counts with the same wrapping that the drawing uses. The width given here must match the width
// drawn with, or the parts below would overlap the text or leave a gap.
int line_count(const RastPort& port, std::string_view text, int width) {
    return static_cast<int>(secwin_wrap(port, text, width).size());
}

void lay_out_overview(SecurityLayout& places, const RastPort& port, Units u) {
    const int line = u(20);
    const int gap = u(8);
    const int row = u(40);
    const int width = places.width;
    int y = places.header.bottom();
    if (secwin.state == SecurityState::password_overview) {
        const int size = u(74);
        places.picture = {(width - size) / 2, y + u(17), size, size};
        places.about_y = places.picture.bottom() + u(16);
        y = places.about_y + line_count(port, cat_text(Text::security_password_about), places.text_width) * line
            + u(22);
    } else {
        y += gap;
    }
    places.rows[0] = {0, y, width, row};
    places.rows[1] = {0, y + row, width, row};
    places.note_y = places.rows[1].bottom() + gap;
    const int note_end = places.note_y + line_count(port, secwin_overview_note(), places.text_width) * line;
    // The last row ends at the bottom of the page when there is room: at font height 13 and a
    // height of 510 it starts at 464 + 8 = 472 and is 38 high. In a lower page the end of the note
    // decides, and the row may then lie below the box.
    places.rows[2] = {0, std::max(note_end + u(16), places.height - u(46)) + gap, width, u(38)};
    places.content_height = places.rows[2].bottom();
}

void lay_out_page(SecurityLayout& places, const RastPort& port, Units u, int picture_size) {
    const int line = u(20);
    const int gap = u(8);
    const int width = places.width;
    const int column = u(256);
    const int column_x = (width - column) / 2;

    places.picture = {(width - picture_size) / 2, places.header.bottom() + u(19), picture_size, picture_size};
    places.heading_y = places.picture.bottom() + u(5) + 2 * gap;
    int y = places.heading_y + u(22) + gap + u(1);
    places.about_y = y;
    y += line_count(port, secwin_description(), places.text_width) * line + gap;
    if (secwin.state == SecurityState::passcode) {
        y += u(1);
        places.second_y = y;
        y += line_count(port, secwin_passcode_note(), places.text_width) * line + 2 * gap;
    }
    y += u(15);

    // Bottom of the first field, from which the link and the hint are placed. On a page without
    // fields it stays where the content starts.
    int first_bottom = y;
    if (secwin.state == SecurityState::introduction) {
        // The introduction has no fields but keeps room in their place, 138 pixels at font height
        // 13, so that its button stays low on the page.
        y += 2 * u(55) + line + gap;
    } else if (secwin.state == SecurityState::login_code) {
        // Five cells are shown until the number is known. At font height 13 they take 5 * 40 + 4 *
        // 10 = 240 pixels, centred in the width.
        const int count = secwin.cell_count <= 0 ? 5 : secwin.cell_count;
        const int total = count * u(40) + (count - 1) * u(10);
        places.cells = {(width - total) / 2, y, u(40), u(50)};
        places.cell_gap = u(10);
        places.cell_count = count;
        y += u(50);
    } else {
        // A field's label lies at the top of its box; the room between two boxes keeps the label of the lower one
        // clear of the underline of the upper one.
        const std::vector<size_t> fields = stacked_fields();
        for (const size_t field : fields) {
            if (field != fields.front())
                y += field_spacing(u);
            places.fields[field] = {column_x, y, column, u(55)};
            y += u(55);
            if (field == fields.front())
                first_bottom = y;
        }
    }

    places.status_y = y + u(1);
    // From here on `end` is the lowest point taken so far; the link, the hint and the button are
    // each placed below it.
    int end = places.status_y;
    if (!secwin.status.empty()) {
        places.status_lines = line_count(port, secwin.status, column);
        end += places.status_lines * line + gap;
    } else if (secwin.state == SecurityState::email_code && secwin.code_resent) {
        end += line + gap;
    }

    const std::string_view link = secwin_link_text();
    if (!link.empty()) {
        // When a new password is chosen the link goes under the second field; otherwise it goes
        // under the first.
        const bool below_second = secwin.state == SecurityState::password && !secwin.password_entry;
        // A status of several lines pushes the link down.
        const int link_y = std::max((below_second ? y : first_bottom) + u(28), end);
        places.link = {column_x, link_y, draw_text_width(port, link), line};
        end = places.link.bottom() + gap;
        if (secwin.state == SecurityState::password && secwin.password_entry) {
            if (secwin.password.reset_date > time_now()) {
                // The same room as `draw_link` gives the text: from the link's left edge to 16
                // units before the right edge.
                const int room = std::max(8, width - column_x - u(16));
                end += line_count(port, cat_format(Text::security_reset_in, std::string("00:00")), room) * line;
            }
            places.hint_y = std::max(first_bottom + u(56), end);
            // The hint takes room only while there is no status, as `draw_status` shows one or the
            // other.
            if (!secwin.password.hint.empty() && secwin.status.empty())
                end = places.hint_y
                      + line_count(port, cat_format(Text::security_hint_line, secwin.password.hint), column) * line
                      + gap;
        }
    }

    if (!secwin_button_label().empty()) {
        places.button = {column_x, end + u(19), column, u(34)};
        places.content_height = places.button.bottom() + u(35);
    } else {
        places.content_height = end + u(35);
    }
}

// A part that the page does not have keeps its all-zero box, so it still equals a default `Rect`
// after the move.
Rect moved(Rect rect, Point by) {
    return rect.width == 0 && rect.height == 0 ? rect : rect.translated(by);
}

} // namespace

// Widths, heights and gaps stay as they are. `text_width`, `content_height` and the cells' gap
// therefore hold for the moved layout too.
SecurityLayout SecurityLayout::translated(Point by) const {
    SecurityLayout moved_layout = *this;
    for (Rect* rect : {&moved_layout.header, &moved_layout.back_arrow, &moved_layout.menu_icon, &moved_layout.picture,
                       &moved_layout.link, &moved_layout.button, &moved_layout.cells})
        *rect = moved(*rect, by);
    for (Rect& rect : moved_layout.fields)
        rect = moved(rect, by);
    for (Rect& rect : moved_layout.rows)
        rect = moved(rect, by);
    for (int* y : {&moved_layout.heading_y, &moved_layout.about_y, &moved_layout.second_y, &moved_layout.status_y,
                   &moved_layout.hint_y, &moved_layout.note_y})
        *y += by.y;
    return moved_layout;
}

namespace {

/// The header and the widths, which every page shares.
SecurityLayout frame(int font_height, int width, int height) {
    const Units u{font_height};
    SecurityLayout places;
    places.unit_font = font_height;
    places.width = width;
    places.height = height;
    places.header = {0, 0, width, u(54)};
    places.back_arrow = {0, 0, u(60), u(54)};
    places.menu_icon = {width - u(48), 0, u(48), u(54)};
    places.text_width = std::max(8, width - u(44));
    return places;
}

/// The smallest picture that a page keeps; a window too low for it loses the picture.
int smallest_picture(Units u) {
    return u(36);
}

} // namespace

int secwin_height_needed(const RastPort& port, int font_height, int width, bool with_picture) {
    // With a height of 0 the last row of an overview is not pulled to the bottom, so the result is
    // the height of the content itself.
    SecurityLayout places = frame(font_height, width, 0);
    if (!ordinary_page())
        lay_out_overview(places, port, Units{font_height});
    else
        lay_out_page(places, port, Units{font_height}, with_picture ? smallest_picture(Units{font_height}) : 0);
    return places.content_height;
}

SecurityLayout secwin_layout(const RastPort& port, int font_height, int width, int height) {
    const Units u{font_height};
    SecurityLayout places = frame(font_height, width, height);
    if (!ordinary_page()) {
        lay_out_overview(places, port, u);
        places.height = height;
        return places;
    }
    const int picture = u(secwin.state == SecurityState::passcode ? 120 : 100);
    SecurityLayout first = places;
    lay_out_page(first, port, u, picture);
    if (first.content_height <= height)
        return first;
    // A page that does not fit gives up some of its picture first, and all of it when a small one would still push
    // the button out of the window.
    SecurityLayout smaller = places;
    // All that lies below the picture moves up by as much as it shrinks, so one step is exact: a
    // picture of 100 on a page needing 540 in a height of 510 becomes 70. At font height 13 it
    // does not go below 36; if that is still too high, the layout is made again with none.
    lay_out_page(smaller, port, u, std::max(smallest_picture(u), picture + height - first.content_height));
    if (smaller.content_height <= height)
        return smaller;
    lay_out_page(places, port, u, 0);
    return places;
}

std::vector<std::string> secwin_wrap(const RastPort& port, std::string_view text, int width) {
    std::vector<std::string> lines;
    for (const std::string_view paragraph : split(text, '\n')) {
        const std::vector<std::string_view> wrapped = draw_text_wrap(port, paragraph, std::max(8, width));
        // An empty paragraph still takes a line, which gives the blank line that "\n\n" asks for
        // in `secwin_overview_note`.
        if (wrapped.empty())
            lines.emplace_back();
        for (const std::string_view line : wrapped)
            lines.emplace_back(line.substr(0, line.find_last_not_of(' ') + 1));
    }
    // An empty text has no lines at all, so it takes no height in the layout.
    if (text.empty())
        lines.clear();
    return lines;
}

std::string secwin_overview_note() {
    if (secwin.state == SecurityState::password_overview)
        return std::string(cat_text(Text::security_recovery_note));
    return format_text("%s\n\n%s", cat_text(Text::security_passcode_about),
                       cat_text(Text::security_passcode_forget_note));
}
