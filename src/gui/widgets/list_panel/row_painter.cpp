/*
 * Draws the parts that rows share, with sizes taken from the list's metrics so that they grow with
 * its font. text_right and lines work out an area and leave the cutting, the baseline and the
 * drawing to text. The x that a text method returns lets the caller give the rest of the area to
 * the next text. Since a style changes widths, the FontScope has to be in place before anything is
 * measured.
 */
#include "gui/widgets/list_panel/row_painter.h"

#include "base/ascii.h"
#include "gui/draw/avatar.h"
#include "gui/draw/image_cache.h"
#include "gui/widgets/editor/choice_marks.h"

#include <algorithm>

std::string_view tab_field(std::string_view text, size_t number) {
    const std::vector<std::string_view> fields = split(text, '\t');
    return number < fields.size() ? fields[number] : std::string_view();
}

// Measures without a painter, so a hit test can ask for the width that painting uses.
int row_text_width(const Row& row, std::string_view text, FontStyle style) {
    return draw_text_width(measuring_port(row.metrics.font, style), text);
}

int RowPainter::text(Rect area, TextLine line) {
    if (area.width <= 0)
        return area.x;
    const FontScope styled(port, line.style);
    return draw_text(port, {area.x, centered_baseline(port, area)},
                     draw_text_ellipsized(port, line.text, area.width, line.mark), line.slot);
}

int RowPainter::text_right(Rect area, TextLine line) {
    const FontScope styled(port, line.style);
    // A text of 130 in an area from 100 to 200 would start at 70; it is held at 100, and text then
    // cuts it to the area.
    const int left = std::max(area.right() - draw_text_width(port, line.text), area.x);
    text(right_of(area, left), line);
    return left;
}

void RowPainter::text_centred(Rect area, TextLine line) {
    const FontScope styled(port, line.style);
    draw_text_centered(port, area, draw_text_ellipsized(port, line.text, area.width, line.mark), line.slot);
}

void RowPainter::lines(Rect area, std::initializer_list<TextLine> lines) {
    const int count = static_cast<int>(std::ranges::count_if(lines, [](TextLine line) { return !line.text.empty(); }));
    // Two lines of 16 in a height of 48 get a pitch of min(16 + 4, 24) = 20 and start 4 down. In a
    // low area the pitch shrinks to an equal share. If all texts are empty, the divisor is 1
    // instead of 0.
    const int pitch = std::min(m_metrics.line + area.height / 12, area.height / std::max(count, 1));
    Rect band = band_of(area, (area.height - count * pitch) / 2, pitch);
    for (const TextLine& line : lines) {
        if (line.text.empty())
            continue;
        text(band, line);
        band.y += pitch;
    }
}

void RowPainter::icon(Rect area, Icon icon, Slot slot) {
    icon_draw_centered(port, icon, area.center(), m_metrics.line, slot);
}

void RowPainter::icon_on_shape(Rect area, int radius, Slot fill, Icon shown, Slot slot) {
    draw_smooth_round_rect(port, area, radius, fill);
    icon(area, shown, slot);
}

void RowPainter::cross(Rect area, Slot slot) {
    icon_draw_centered(port, Icon::close, area.center(), 2 * m_metrics.line / 3, slot);
}

void RowPainter::avatar(Rect square, uint32_t peer, std::string_view name) {
    const FontScope initials(port, draw_font_size(m_metrics.font, std::max(m_metrics.line, 2 * square.width / 5)));
    draw_avatar_round(port, square.origin(), square.width, peer, name);
}

void RowPainter::picture(Rect area, int radius, uint32_t id) {
    if (!img_draw_photo(port, area, radius, id))
        draw_smooth_round_rect(port, area, radius, Slot::header_bg);
}

void RowPainter::badge(Rect disc, Icon icon, int icon_size) {
    // The negative inset makes this disc larger than the next, which leaves a ring in the panel's
    // colour around it.
    draw_smooth_round_rect(port, disc.inset(-m_metrics.scale(2)), disc.width, Slot::panel_bg);
    draw_smooth_round_rect(port, disc, disc.width, Slot::link);
    icon_draw_centered(port, icon, disc.center(), icon_size, Slot::selection_text);
}

void RowPainter::tick_badge(Rect avatar) {
    const int size = m_metrics.scale(14);
    // At scale 1 an avatar that ends at 50 gets a disc from 38 to 52 across, so it sticks out by 2
    // on the right, and by 1 below.
    badge({avatar.right() - size + m_metrics.scale(2), avatar.bottom() - size + m_metrics.scale(1), size, size},
          Icon::check_mark, m_metrics.scale(9));
}

void RowPainter::dim(Rect area) {
    draw_smooth_round_rect(port, area, 0, Ink(Slot::panel_bg).translucent(128));
}

void RowPainter::toggle(Rect area, SwitchLook look) {
    const FontScale scale = m_metrics.scale;
    // Kept even, so that half of it is an exact radius: 17 becomes 16.
    const int size = scale(16) & ~1;
    const Rect track{area.right() - size - scale(14), area.y + (area.height - size) / 2, size + scale(14), size};
    const Rect knob = Rect{look.on ? track.right() - size : track.x, track.y, size, size}.inset(scale(2));
    const Slot off_slot = look.plain ? Slot::secondary : Slot::danger;
    const Slot slot = look.on ? Slot::link : off_slot;
    draw_smooth_round_rect(port, track, size / 2, slot);
    draw_smooth_round_rect(port, knob, size / 2, Slot::panel_bg);
    // The lock wins over the other signs and shows on a plain switch too. The sign has the track's
    // colour, so it looks like a hole in the knob.
    if (look.locked)
        icon_draw_centered(port, Icon::padlock, knob.center(), scale(9), slot);
    else if (!look.plain && look.on)
        icon_draw_centered(port, Icon::check_mark, knob.center(), scale(8), slot);
    else if (!look.plain)
        icon_draw_centered(port, Icon::close, knob.center(), scale(5), slot);
}

void RowPainter::check_box(Rect square, bool checked, bool disabled) {
    const int thickness = std::max(square.width / 9, 1);
    draw_check_mark(port, {.box = square, .thickness = thickness, .is_on = checked, .is_disabled = disabled},
                    square.width / 6);
    // Left empty it would read as a choice not taken: a padlock says that it cannot be taken, as on a locked switch.
    if (disabled && !checked)
        icon_draw_centered(port, Icon::padlock, square.center(), square.width / 2, Slot::secondary);
}
