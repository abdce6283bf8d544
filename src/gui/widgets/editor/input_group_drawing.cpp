/*
 * Paints what surrounds the editor, from back to front: the ground and box, the chips, the label
 * and hint, the icons and the picture, and then the children through the base class. Where the
 * lines of text go is worked out from the first child's box, so layout must have run before. The
 * label lies above that box, the underline below it, and the hint is placed from the underline.
 * `draw_beneath` and `draw_over_editor` repeat parts of this for a child that paints itself.
 */
#include "base/ascii.h"
#include "gui/draw/avatar.h"
#include "gui/draw/image_cache.h"
#include "gui/draw/shapes.h"
#include "gui/draw/text.h"
#include "gui/widgets/editor/field_colors.h"
#include "gui/widgets/editor/input_group.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int left_icon_center = 14;

struct HintParts {
    std::string_view before;
    std::string_view link;
    std::string_view after;
};

HintParts split_hint(std::string_view hint) {
    // A hint made of "See ", byte 1, "rules", byte 2 and "now" splits into "See ", "rules" and
    // "now". The parts are views into the hint and last no longer than it does.
    const auto [before, rest] = split_once(hint, '\x01');
    const auto [link, after] = split_once(rest, '\x02');
    return {before, link, after};
}

} // namespace

void InputGroup::draw(mui::DrawKind) {
    RastPort& port = rast_port();
    const PictureTarget target(*this);
    // While the timer runs, the position belongs to the slide; otherwise the label jumps to where
    // the present state wants it.
    if (!m_label_timer.is_running())
        m_label_position = wanted_label_position();

    draw_beneath(port);
    if (m_token_mode)
        m_chips.draw(port, inner_box().origin());

    if (!children().empty()) {
        if (m_floating_label)
            draw_floating_label(port);
        else if (!m_label.empty())
            draw_label(port);
        if (m_hint_below)
            draw_hint_below(port);
    }
    draw_icons(port);
    if (m_avatar_size > 0)
        draw_picture(port);
    // The ground was filled over the whole box, children included, so the base class gets a full
    // draw whatever kind was asked for.
    Themed::draw(MADF_DRAWOBJECT);
}

void InputGroup::draw_beneath(RastPort& port) const {
    const Rect area = inner_box();
    draw_fill_rect(port, box(), Slot::panel_bg);
    if (m_token_mode) {
        if (m_chips.empty())
            draw_search_box(port);
    } else if (m_style == FieldStyle::filled)
        draw_box(port);
    else if (m_style == FieldStyle::top_line)
        draw_fill_rect(port, {area.x, area.y, area.width, 1}, Slot::divider);
    if (m_underline_x >= 0)
        draw_fill_rect(port, {area.x + m_underline_x, area.bottom() - 1, area.width - m_underline_x, 1}, Slot::divider);
}

void InputGroup::draw_box(RastPort& port) const {
    const Rect area = inner_box();
    const int padding = desktop_scaled(m_vertical_margin);
    const int height = children_height() + padding;
    // Round the children, which a hint below the field does not move; a floating label rises into the box.
    const int room = m_floating_label ? area.height : area.height - hint_room();
    const Rect field{area.x + margin() + left_part(), area.y + (room - height) / 2,
                     area.width - 2 * margin() - left_part() - right_part(), height};
    int radius = height / 2;
    if (height > 2 * font().height()) {
        // The largest corner that the editor's square one does not poke through, at the inset asked for.
        const int inset = desktop_scaled(m_inset);
        // With an inset of 8 and half a padding of 4 this allows 8 + 4 + sqrt(64) = 20: the
        // editor's corner then lies 12 and 16 pixels from the centre of the rounding, exactly on
        // the circle of radius 20.
        radius = std::min(radius, inset + padding / 2 + static_cast<int>(std::sqrt(2 * inset * (padding / 2))));
    }
    draw_fill_round_rect(port, field, radius, Slot::field_bg);
}

// The box follows the first child. `layout_chips` leaves room for its rounded end before the
// margin, but an editor held at its least width can push that end out as far as the group's edge.
void InputGroup::draw_search_box(RastPort& port) const {
    if (children().empty())
        return;
    const Rect area = inner_box();
    const Rect editor = children().front()->box();
    const int padding = desktop_scaled(m_vertical_margin) / 2;
    const int top = editor.y - padding;
    const int bottom = editor.bottom() + padding;
    // The rounded end must lie beyond the editor's square corner.
    const int right = std::min(area.right(), std::max(area.right() - margin(), editor.right() + (bottom - top) / 2));
    const Rect field = Rect::from_edges(area.x + margin(), top, right, bottom);
    draw_fill_round_rect(port, field, field.height / 2, Slot::field_bg);
}

// Needs a child, as do `underline` and `hint_line`. With a font height of 16 and a field at y =
// 50, the line runs from 26 to 42.
Rect InputGroup::label_line() const {
    const Rect field = children().front()->box();
    const int bottom = field.y - font().height() / 2;
    return Rect::from_edges(field.x + 1, bottom - font().height(), inner_box().right() - margin(), bottom);
}

Rect InputGroup::underline(int thickness) const {
    const Rect field = children().front()->box();
    // Under a box it spans the box, which reaches beyond the text by the inset.
    const int left =
        m_style == FieldStyle::filled ? std::min(field.x, inner_box().x + margin() + left_part()) : field.x;
    return {left, field.bottom() - 1 + font().height() / 3, inner_box().right() - margin() - left, thickness};
}

Rect InputGroup::hint_line() const {
    // Built on a thickness of 1, so the hint stays put when the floating label's underline grows
    // thicker.
    const Rect line = underline(1);
    const int left = children().front()->box().x + 1;
    return {left, line.y + font().height() / 2, line.right() - left, font().height()};
}

Rect InputGroup::hint_link_box() const {
    if (!m_hint_below || children().empty())
        return {};
    // Must split and measure as `draw_hint_below` draws, or the box would not lie on the link's
    // text.
    const RastPort port = measuring_port(font());
    const HintParts hint = split_hint(m_hint);
    const Rect line = hint_line();
    return {line.x + draw_text_width(port, hint.before), line.y, draw_text_width(port, hint.link), line.height};
}

void InputGroup::draw_label(RastPort& port) const {
    Rect line = label_line();
    const int baseline = line.y + font().baseline();
    if (!m_hint_below && !m_hint.empty()) {
        // The hint goes first, at the right end and in the plain weight it was measured in; the
        // label gets the rest. A line of 300 with a hint of 100 and a font height of 15 leaves it
        // 185.
        const std::string_view hint = draw_text_prefix(port, m_hint, line.width);
        line.width -= draw_text_width(port, hint);
        draw_text(port, {line.right(), baseline}, hint, m_hint_ok ? field_ok_ink() : field_error_ink());
        line.width -= font().height();
    }
    const FontScope weight(port, m_label_bold ? FSF_BOLD : FS_NORMAL);
    const Ink ink = m_error && !m_hint_below ? field_error_ink() : m_label_bold ? Slot::text : Slot::link;
    draw_text(port, {line.x, baseline}, draw_text_prefix(port, m_label, line.width), ink);
    draw_fill_rect(port, underline(1), m_error ? field_error_line_ink() : Slot::divider);
}

void InputGroup::draw_hint_below(RastPort& port) const {
    const HintParts hint = split_hint(m_hint);
    const Ink ink = m_hint_ok ? field_ok_ink() : m_error ? field_error_ink() : Slot::secondary;
    Point at = hint_line().origin() + Point{0, font().baseline()};
    at.x = draw_text(port, at, hint.before, ink);
    at.x = draw_text(port, at, hint.link, Slot::link);
    draw_text(port, at, hint.after, ink);
}

void InputGroup::draw_icons(RastPort& port) const {
    const Rect area = inner_box();
    // With a floating label the group holds more than the editor's line, so the left icon is
    // centred on the editor itself.
    const int middle = (m_floating_label && editor() ? editor()->box() : area).center().y;
    icon_draw_centered(port, m_left_icon, {area.x + margin() + scaled(left_icon_center), middle}, font().height(),
                       Slot::secondary);
    icon_draw_centered(port, m_right_icon, right_icon_box().center(), font().height(), Slot::secondary);
}

void InputGroup::draw_picture(RastPort& port) const {
    const Rect area = avatar_box();
    const auto kind = Flags<AvatarKind>(m_avatar_kind);
    // A topic's low bits hold its colour, which the fallback icon needs when there is no photo to
    // draw.
    if (kind.has(AvatarKind::topic)) {
        if (!img_draw_photo(port, area, keep_transparency, m_picture))
            draw_topic_icon(port, area, rgb_of(kind.bits()), m_avatar_name);
    } else if (!kind.has(AvatarKind::photo)) {
        draw_avatar_round(port, area.origin(), area.width, m_picture, m_avatar_name);
    } else if (!img_draw_avatar(port, area.origin(), area.width, m_picture)) {
        draw_smooth_round_rect(port, area, area.width / 2, Slot::link);
        icon_draw_centered(port, Icon::camera, area.center(), 2 * font().height(), Ink(rgb_white));
    }
}

void InputGroup::draw_over_editor(RastPort& port) const {
    if (m_floating_label)
        draw_floating_label(port);
}

void InputGroup::draw_floating_label(RastPort& port) const {
    if (!editor() || m_label.empty())
        return;
    const bool is_active = editor()->is_active();
    const auto ink = [&](Slot at_rest) { return m_error ? field_error_ink() : is_active ? Slot::link : at_rest; };
    draw_fill_rect(port, underline(is_active || m_error ? scaled(2) : 1), ink(Slot::divider));
    // At rest, the editor's placeholder stands for the label.
    if (m_label_position == 0 && !editor()->get(MUIA_TextEdit_Placeholder).empty())
        return;

    const Rect raised = label_line();
    const int rest = editor()->box().y + 1;
    // Multiplied before dividing, as integers would otherwise drop the fraction: halfway, at 500,
    // a label going from 60 to 30 stands at 60 - 30 * 500 / 1000 = 45.
    const int baseline = rest + (raised.y - rest) * m_label_position / label_raised + font().baseline();
    // Shrinks to nine tenths, rounded, only once it has arrived: 16 becomes 14.
    const int height = m_label_position == label_raised ? (9 * font().height() + 5) / 10 : font().height();
    const FontScope label_font(port, draw_font_size(font(), height), m_label_position > 0 ? FSF_BOLD : FS_NORMAL);
    draw_text(port, {raised.x, baseline}, draw_text_prefix(port, m_label, raised.width), ink(Slot::secondary));
}
