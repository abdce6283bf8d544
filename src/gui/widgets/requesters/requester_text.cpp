/*
 * Lays out, draws and handles the mouse for a requester's body. Wrapping the texts to a width
 * fixes their line counts, from which option_top() and check_top() derive each vertical position;
 * drawing and hit testing both use these, so what is seen and what is clicked agree. A press is
 * remembered as a Hit, and a release on the same Hit changes a tick box or the selection, or
 * reports the click through the Event attribute, on which a window can end.
 */
#include "gui/widgets/requesters/requester_text.h"

#include "gui/draw/shapes.h"
#include "gui/draw/text.h"
#include "gui/widgets/editor/choice_marks.h"
#include "gui/widgets/requesters/requesters.h"

#include <algorithm>

namespace {

// The margins, the gap and the waiting font's height go through scaled() where they are used; the
// column limits count widths of "0".
constexpr int side_margin = 22;
constexpr int top_margin = 18;
constexpr int below_text = 7;
constexpr int bottom_margin = 7;
constexpr int waiting_font_height = 14;
constexpr int fewest_columns = 28;
constexpr int most_columns = 46;
constexpr size_t most_text_lines = 40;
constexpr size_t most_description_lines = 4;

ChoiceMark mark_at_start_of(Rect row, int side, bool is_on) {
    constexpr int thick_from_side = 16;
    // Centred in the row: a side of 14 in a row of 24 starts 5 below its top.
    return {.box = {row.x, row.y + (row.height - side) / 2, side, side},
            .thickness = side < thick_from_side ? 1 : 2,
            .is_on = is_on};
}

void draw_row_label(RastPort& port, Rect row, int x, std::string_view label, Ink ink) {
    draw_text(port, {x, centered_baseline(port, row)}, label, ink);
}

} // namespace

RequesterText::RequesterText(RequesterBody body) : m_body(std::move(body)) {
    // Only ever shrinks the lists; entries past the limits are dropped, so callers must take
    // counts from body().
    m_body.options.resize(std::min(m_body.options.size(), RequesterBody::most_options));
    m_body.checks.resize(std::min(m_body.checks.size(), RequesterBody::most_checks));
    paint_own_background();
    listen(IDCMP_MOUSEBUTTONS | IDCMP_MOUSEMOVE);
}

void RequesterText::dispatch(mui::Request& request) {
    const auto update = [this] { redraw(); };
    request.field(MUIA_RequesterText_Event, m_events);
    request.getter(MUIA_RequesterText_Clicked, [this] { return m_clicked; });
    // Selected and Waiting change what draw() shows, so they come with a redraw; Event and Clicked
    // are not drawn.
    request.watched(MUIA_RequesterText_Selected, m_selected, update);
    request.watched(MUIA_RequesterText_Waiting, m_waiting_text, update);
    ThemedArea::dispatch(request);
}

// Layout

int RequesterText::radio_side() const {
    // Two more than the font height, rounded up to an even number: 13 and 14 both give 16.
    return (font().height() + 3) & ~1;
}

int RequesterText::labels_width() const {
    const RastPort port = measuring_port(font());
    // Room for a mark and its gap: at a font height of 12 they take 14 + 8 = 22 of these 24.
    const int mark_room = 2 * font().height();
    const int option_indent = m_body.look == RequesterBody::Look::rows ? 0 : mark_room;
    int widest = 0;
    for (const RequesterBody::Option& option : m_body.options)
        widest = std::max(widest, option_indent + draw_text_width(port, option.label));
    for (const RequesterBody::Check& check : m_body.checks)
        widest = std::max(widest, mark_room + draw_text_width(port, check.label));
    return widest;
}

int RequesterText::texts_width() const {
    int widest = std::max(m_body.text.natural_width(font()), m_body.footer.natural_width(font()));
    for (const RequesterBody::Option& option : m_body.options)
        widest = std::max(widest, radio_side() + label_gap() + option.description.natural_width(font()));
    const int column = font().width("0");
    // Long texts wrap instead of widening the window: if "0" is 8 wide, the result lies between
    // 224 and 368.
    return std::clamp(widest, fewest_columns * column, most_columns * column);
}

void RequesterText::wrap(int width) {
    m_wrap_width = width;
    m_body.text.wrap(font(), width, most_text_lines);
    m_body.footer.wrap(font(), width, most_description_lines);
    // Descriptions start at the label, right of the mark, and so have less width than the other
    // texts.
    for (RequesterBody::Option& option : m_body.options)
        option.description.wrap(font(), width - radio_side() - label_gap(), most_description_lines);
}

void RequesterText::ask_min_max(mui::MinMax& size) {
    const int margins = 2 * scaled(side_margin);
    if (is_compact()) {
        // A single option without a label needs only the left margin, the mark and the gap, and
        // does not stretch.
        const bool is_lone_mark = m_body.options.size() == 1 && m_body.options.front().label.empty();
        if (is_lone_mark)
            size.width.add_fixed(scaled(side_margin) + radio_side() + label_gap());
        else
            size.width.add_stretching(labels_width() + margins);
        size.height.add_fixed(option_top(m_body.options.size()));
        return;
    }
    // Must come before check_top(), which counts wrapped lines. Labels do not wrap, so they may
    // push the width past the limit of texts_width().
    wrap(std::max(texts_width(), labels_width()));
    size.width.add_stretching(m_wrap_width + margins);
    size.height.add_fixed(check_top(m_body.checks.size()) + scaled(bottom_margin));
}

void RequesterText::show() {
    // The width can stretch beyond the one asked for, so the texts are wrapped again once the real
    // one is known.
    if (band(0, 0).width != m_wrap_width)
        wrap(band(0, 0).width);
}

int RequesterText::option_top(size_t index) const {
    int top = 0;
    if (!m_body.text.empty())
        top = scaled(top_margin) + m_body.text.line_count() * line_pitch() + scaled(below_text);
    else if (!is_compact())
        top = scaled(top_margin / 2);
    for (size_t above = 0; above < index; ++above)
        top += row_height() + m_body.options[above].description.line_count() * line_pitch();
    return top;
}

int RequesterText::check_top(size_t index) const {
    // The half line above the footer has to match the offset at which draw() places it.
    const int footer_height = m_body.footer.empty() ? 0 : line_pitch() / 2 + m_body.footer.line_count() * line_pitch();
    return option_top(m_body.options.size()) + footer_height + static_cast<int>(index) * row_height();
}

/// A strip between the side margins.
Rect RequesterText::band(int top, int height) const {
    const Rect area = inner_box().inset(scaled(side_margin), 0);
    return {area.x, area.y + top, area.width, height};
}

Point RequesterText::text_origin() const {
    // Used for drawing the text and for finding its link, so both must go through here.
    return band(scaled(top_margin), 0).origin();
}

// Drawing

void RequesterText::draw(mui::DrawKind) {
    RastPort& port = rast_port();
    draw_fill_rect(port, box(), Slot::panel_bg);
    if (!m_waiting_text.empty())
        return draw_waiting_text(port);

    m_body.text.draw(port, text_origin(), Slot::text, m_link_hovered);
    for (size_t index = 0; index < m_body.options.size(); ++index)
        draw_option(port, index);
    m_body.footer.draw(port, band(option_top(m_body.options.size()) + line_pitch() / 2, 0).origin(), Slot::secondary);
    for (size_t index = 0; index < m_body.checks.size(); ++index)
        draw_check(port, index);
}

void RequesterText::draw_waiting_text(RastPort& port) const {
    const FontScope larger(port, draw_font_size(font(), scaled(waiting_font_height)));
    draw_text_centered(port, band(inner_box().height / 3, port.text_height()), m_waiting_text, Slot::secondary);
}

void RequesterText::draw_option(RastPort& port, size_t index) const {
    const RequesterBody::Option& option = m_body.options[index];
    const Rect row = band(option_top(index), row_height());
    if (m_body.look == RequesterBody::Look::rows) {
        draw_fill_rect(port, {row.x, row.y, row.width, 1}, Slot::divider);
        return draw_row_label(port, row, row.x, option.label, Slot::link);
    }
    const int x = row.x + radio_side() + label_gap();
    draw_radio_mark(port, mark_at_start_of(row, radio_side(), m_selected == static_cast<int32_t>(index)));
    draw_row_label(port, row, x, option.label, Slot::text);
    // Starts a third of a line above the row's end, in the space that the centred label leaves
    // free.
    option.description.draw(port, {x, row.bottom() - line_pitch() / 3}, Slot::secondary);
}

void RequesterText::draw_check(RastPort& port, size_t index) const {
    const Rect row = band(check_top(index), row_height());
    const int side = (font().height() + 2) & ~1;
    draw_check_mark(port, mark_at_start_of(row, side, m_body.checks[index].checked), side / 6 + 1);
    draw_row_label(port, row, row.x + side + label_gap(), m_body.checks[index].label, Slot::text);
}

// Input

mui::EventResult RequesterText::handle_event(const IntuiMessage& message) {
    if (!m_waiting_text.empty())
        return mui::EventResult::pass;
    // Redraws only when the pointer enters or leaves the link, not on each move.
    if (message.is_move() && m_link_hovered != is_on_link(message.mouse)) {
        m_link_hovered = !m_link_hovered;
        redraw();
    }
    // As a push button does, so that what a choice opens or closes does not get the release.
    if (message.is_button(SELECTDOWN)) {
        m_pressed = inner_box().contains(message.mouse) ? hit_at(message.mouse) : std::nullopt;
        return m_pressed ? mui::EventResult::eat : mui::EventResult::pass;
    }
    if (!message.is_button(SELECTUP) || !m_pressed)
        return mui::EventResult::pass;
    // Cleared before acting, so one press acts once at most. Pressing option 1 and releasing over
    // option 2 does nothing, yet the release is eaten like its press.
    const Hit pressed = *std::exchange(m_pressed, std::nullopt);
    if (inner_box().contains(message.mouse) && hit_at(message.mouse) == pressed)
        act(pressed);
    return mui::EventResult::eat;
}

bool RequesterText::is_on_link(Point mouse) const {
    return m_body.text.is_on_link(font(), mouse - text_origin());
}

std::optional<RequesterText::Hit> RequesterText::hit_at(Point mouse) const {
    if (is_on_link(mouse))
        return Hit{Hit::link};
    // Only the height counts from here on, so a row reacts over its full width, margins included;
    // callers check first that the point is in the inner box. A footer lies between the two loops'
    // ranges and hits nothing.
    const int y = mouse.y - inner_box().y;
    for (size_t index = 0; index < m_body.options.size(); ++index) {
        if (y >= option_top(index) && y < option_top(index + 1))
            return Hit{Hit::option, index};
    }
    for (size_t index = 0; index < m_body.checks.size(); ++index) {
        if (y >= check_top(index) && y < check_top(index + 1))
            return Hit{Hit::check, index};
    }
    return std::nullopt;
}

void RequesterText::act(Hit hit) {
    switch (hit.kind) {
    case Hit::link:
        return report(requester_link_clicked);
    case Hit::option:
        return click_option(static_cast<int32_t>(hit.index));
    case Hit::check:
        // Toggled in place without a report, so a tick does not end the requester; the caller
        // reads the state from body().
        m_body.checks[hit.index].checked = !m_body.checks[hit.index].checked;
        redraw();
        return;
    }
}

void RequesterText::click_option(int32_t index) {
    if (m_body.look != RequesterBody::Look::rows) {
        // A radio click reports only a change, whereas a row reports every click.
        if (index == m_selected)
            return;
        set(MUIA_RequesterText_Selected, index);
    }
    report(index);
}

void RequesterText::report(int32_t clicked) {
    // Stored before Event is set, so whoever is notified reads the new value. The counter makes a
    // second click on row 3 count as a change although Clicked stays 3.
    m_clicked = clicked;
    set(MUIA_RequesterText_Event, m_events + 1);
}
