/*
 * Shows a logo band above a column of centred text rows that scrolls, and reports when a link row
 * is chosen by mouse or key. The first draw after a change wraps the rows into `m_layout`, whose
 * line positions count from the top of the text. Painting, hit testing and keyboard focus all
 * subtract `m_scroll` from those positions, so they agree on where a link lies. A new row or a
 * hide discards the layout, and until the next draw there are no link boxes.
 */
#include "gui/features/about/about_panel.h"

#include "gui/draw/logo.h"
#include "gui/draw/shapes.h"
#include "gui/draw/text.h"

#include <algorithm>

namespace {

constexpr size_t most_rows = 40;
constexpr size_t most_lines = 80;
constexpr int side_margin = 24;
constexpr int above_logo = 16;
constexpr int around_logo = 28;
constexpr int narrowest_column = 16;
constexpr int lines_per_notch = 3;
constexpr char escape = '\033';

Slot slot_of(AboutRowKind kind) {
    if (kind == AboutRowKind::link || kind == AboutRowKind::heading)
        return Slot::link;
    return kind == AboutRowKind::note ? Slot::secondary : Slot::text;
}

} // namespace

AboutPanel::AboutPanel() {
    paint_own_background();
    listen(IDCMP_MOUSEBUTTONS | IDCMP_RAWKEY);
    set_quietly(MUIA_CycleChain, true);
}

void AboutPanel::dispatch(mui::Request& request) {
    request.setter(MUIA_AboutPanel_Scroll, [this](int32_t scroll) { scroll_to(scroll); });
    request.getter(MUIA_AboutPanel_Scroll, [this] { return m_scroll; });
    request.getter(MUIA_AboutPanel_LinkClicks, [this] { return m_link_clicks; });
    request.getter(MUIA_AboutPanel_LinkIndex, [this] { return m_link_index; });
    request.getter(MUIA_AboutPanel_RowsTop, [this] { return rows_top(); });
    request.setter(MUIA_AboutPanel_Scroller, [this](mui::Object* scroller) { attach_scroller(scroller); });
    request.method(MUIM_AboutPanel_AddRow, [this](AboutRowKind kind, std::string_view text) { add_row(kind, text); });
    ThemedArea::dispatch(request);
}

// Measured from the top of the panel's box, not of the window.
int AboutPanel::rows_top() const {
    return logo_size().height + scaled(around_logo);
}

// Rows past the limit are dropped silently. Leading pairs of escape and letter are stripped, and
// only "i" has an effect: a title that begins with escape and "i" becomes bold italic. An escape
// further on stays in the text.
void AboutPanel::add_row(AboutRowKind kind, std::string_view text) {
    if (m_rows.size() == most_rows)
        return;
    FontStyle style = kind == AboutRowKind::title ? FSF_BOLD : FS_NORMAL;
    for (; text.size() >= 2 && text[0] == escape; text.remove_prefix(2)) {
        if (text[1] == 'i')
            style |= FSF_ITALIC;
    }
    m_rows.push_back({kind, style, text});
    m_layout.reset();
}

// The smallest height leaves four font heights of text below the logo band.
void AboutPanel::ask_min_max(mui::MinMax& size) {
    const Size logo = logo_size();
    size.width.add(logo.width + 2 * scaled(side_margin), logo.width + 4 * scaled(side_margin), MUI_MAXMAX);
    size.height.add(logo.height + scaled(around_logo) + 4 * font().height(),
                    logo.height + 2 * scaled(around_logo) + 14 * font().height(), MUI_MAXMAX);
}

void AboutPanel::hide() {
    draw_buffer_free(m_buffer);
    m_layout.reset(); // a new width always comes with a hide
}

Rect AboutPanel::text_area() const {
    const Rect area = box();
    return Rect::from_edges(area.x, area.y + rows_top(), area.right(), area.bottom());
}

int AboutPanel::line_step() const {
    return font().height() + scaled(2);
}

// Headings are not wrapped. At a font height of 13 a heading first adds 3 * 6 + 1 = 19 pixels;
// `draw_rows` paints its rule 7 pixels above the text, which leaves 12 blank above the rule and 6
// below it.
AboutPanel::Layout AboutPanel::lay_out(int width) const {
    const int half_line = font().height() / 2;
    // Keeps the wrapping width positive in a narrow panel: at a font height of 13, a width of 40
    // would give 40 - 48 = -8.
    const int column = std::max(width - 2 * scaled(side_margin), narrowest_column);
    Layout layout;
    const auto add_line = [&](size_t row, std::string_view text) {
        // The height reached so far is the line's top. It also grows for a line past the limit,
        // which is not stored.
        if (layout.lines.size() < most_lines)
            layout.lines.push_back({row, std::string(text), layout.height});
        layout.height += line_step();
    };

    for (size_t index = 0; index < m_rows.size(); ++index) {
        const Row& row = m_rows[index];
        if (row.kind == AboutRowKind::space) {
            layout.height += half_line;
        } else if (row.kind == AboutRowKind::heading) {
            layout.height += 3 * half_line + scaled(1);
            add_line(index, row.text);
        } else {
            for (const std::string_view line : draw_text_wrap(measuring_port(font(), row.style), row.text, column))
                add_line(index, line);
        }
    }
    layout.height += font().height();
    return layout;
}

// Without a layout only the lower bound is known, so `draw` clamps again. The lower bound comes
// last because a short text makes the upper one negative: 100 pixels of text in an area of 300
// give -200, and then 0.
int AboutPanel::clamped_scroll(int scroll) const {
    if (is_shown() && m_layout)
        scroll = std::min(scroll, m_layout->height - text_area().height);
    return std::max(scroll, 0);
}

void AboutPanel::scroll_to(int scroll) {
    scroll = clamped_scroll(scroll);
    // An unchanged position ends here, which stops the scroller and the panel from setting each
    // other without end.
    if (std::exchange(m_scroll, scroll) != scroll) {
        update_scroller();
        redraw(MADF_DRAWUPDATE);
    }
}

void AboutPanel::attach_scroller(mui::Object* scroller) {
    m_scroller = scroller;
    if (scroller)
        scroller->forward(MUIA_Prop_First, *this, MUIA_AboutPanel_Scroll);
}

/// In pixels, as the panel scrolls.
void AboutPanel::update_scroller() {
    if (!m_scroller || !m_layout || !is_shown())
        return;
    const Rect area = text_area();
    // At least 1, and the entries are never fewer than this, so a short text fills the scroller.
    const int32_t visible = std::max(area.height, 1);
    m_scroller->set(MUIA_Prop_Entries(std::max(m_layout->height, visible)), MUIA_Prop_Visible(visible),
                    MUIA_Prop_First(m_scroll));
}

void AboutPanel::draw(mui::DrawKind kind) {
    const Rect area = text_area();
    if (area.empty())
        return;
    // Scrolling and focus changes redraw with MADF_DRAWUPDATE and leave the band alone.
    if (kind == MADF_DRAWOBJECT)
        logo_draw_band(rast_port(), Rect::from_edges(area.x, box().y, area.right(), area.y), scaled(above_logo));
    if (!m_layout)
        m_layout = lay_out(area.width);
    // Must follow the layout, whose height bounds the scroll, and precede `update_scroller`, so
    // that a position sent back by the scroller is no change.
    m_scroll = clamped_scroll(m_scroll);
    update_scroller();
    draw_buffered(rast_port(), area, m_buffer, automatic_buffering,
                  [this](RastPort& port, Rect rows) { draw_rows(port, rows); });
}

// Needs a layout. Positions come from the given area, as in `link_boxes`, so the key ring fits the
// text drawn here.
void AboutPanel::draw_rows(RastPort& port, Rect area) const {
    draw_fill_rect(port, area, Slot::panel_bg);
    const Rect column = area.inset(scaled(side_margin), 0);
    for (const Line& line : m_layout->lines) {
        const Row& row = m_rows[line.row];
        const int y = area.y + line.y - m_scroll;
        if (row.kind == AboutRowKind::heading)
            draw_fill_rect(port, {column.x, y - font().height() / 2 - scaled(1), column.width, scaled(1)},
                           Slot::divider);
        const FontScope styled(port, row.style);
        draw_text_centered(port, {area.x, y, area.width, font().height()}, line.text, slot_of(row.kind));
    }
    if (const std::optional<size_t> keyed = is_active() ? m_focus.index(link_count()) : std::nullopt) {
        const std::vector<Rect> links = link_boxes(area);
        if (*keyed < links.size())
            draw_key_ring(port, links[*keyed], scaled(2), scaled(2));
    }
}

size_t AboutPanel::link_count() const {
    return static_cast<size_t>(
        std::ranges::count_if(m_rows, [](const Row& row) { return row.kind == AboutRowKind::link; }));
}

std::vector<Rect> AboutPanel::link_boxes(Rect area) const {
    std::vector<Rect> boxes;
    if (!m_layout)
        return boxes;
    std::optional<size_t> last_row;
    for (const Line& line : m_layout->lines) {
        const Row& row = m_rows[line.row];
        if (row.kind != AboutRowKind::link)
            continue;
        const int width = draw_text_width(measuring_port(font(), row.style), line.text);
        const Rect text{area.x + (area.width - width) / 2, area.y + line.y - m_scroll, width, line_step()};
        if (last_row == line.row)
            boxes.back() = boxes.back().united(text); // a link that wraps onto a second line
        else
            boxes.push_back(text);
        last_row = line.row;
    }
    return boxes;
}

std::optional<int> AboutPanel::link_at(Point mouse) const {
    // A link scrolled up beneath the logo band still has a box there, which must not be hit.
    if (!text_area().contains(mouse))
        return std::nullopt;
    const std::vector<Rect> links = link_boxes(text_area());
    const auto found = std::ranges::find_if(links, [&](const Rect& link) { return link.contains(mouse); });
    if (found == links.end())
        return std::nullopt;
    return static_cast<int>(found - links.begin());
}

void AboutPanel::show_keyed_link() {
    const std::optional<size_t> keyed = m_focus.index(link_count());
    const std::vector<Rect> links = link_boxes(text_area());
    if (!keyed || *keyed >= links.size())
        return;
    const Rect area = text_area();
    // Grown above and below to leave room for the key ring. If the area ends at 400 and the grown
    // link at 414, the scroll grows by 14.
    const Rect link = links[*keyed].inset(0, -scaled(4));
    if (link.y < area.y)
        set(MUIA_AboutPanel_Scroll, m_scroll - (area.y - link.y));
    else if (link.bottom() > area.bottom())
        set(MUIA_AboutPanel_Scroll, m_scroll + (link.bottom() - area.bottom()));
}

void AboutPanel::open_link(int index) {
    // Stored before the announcement, so that a listener can read which link it was. The count
    // changes even when the same link is opened twice.
    m_link_index = index;
    announce(MUIA_AboutPanel_LinkClicks, ++m_link_clicks);
}

void AboutPanel::go_active() {
    m_focus.enter(link_count());
    show_keyed_link();
    redraw(MADF_DRAWUPDATE);
}

void AboutPanel::go_inactive() {
    m_focus.leave();
    redraw(MADF_DRAWUPDATE);
}

mui::EventResult AboutPanel::handle_event(const IntuiMessage& message) {
    // The wheel arrives as a raw key too, and is handled further down.
    if (message.kind == IDCMP_RAWKEY && message.wheel() == 0) {
        const auto chosen = m_focus.take_key(message, is_active(), link_count());
        if (!chosen)
            return mui::EventResult::pass;
        // An inner value is the link to open; without one, the key was taken but opens nothing,
        // and the focused link is brought into view.
        if (*chosen) {
            open_link(static_cast<int>(**chosen));
        } else {
            show_keyed_link();
            redraw(MADF_DRAWUPDATE);
        }
        return mui::EventResult::eat;
    }
    // A link opens when the button comes up over the link that it went down on, so that the browser does not come up
    // under a held button, and a press that is dragged off the link opens nothing.
    if (message.is_button(SELECTUP) && m_pressed) {
        // Cleared wherever the button comes up, hence before the test for the text area below.
        const int pressed = *std::exchange(m_pressed, std::nullopt);
        // The layout may have gone since the press. Over no link `link_at` is empty, which equals
        // no index.
        if (m_layout && link_at(message.mouse) == pressed) {
            if (is_active())
                m_focus.focus(static_cast<size_t>(pressed));
            open_link(pressed);
            redraw(MADF_DRAWUPDATE);
        }
        return mui::EventResult::eat;
    }
    if (!m_layout || !text_area().contains(message.mouse))
        return mui::EventResult::pass;
    // Three lines a notch, 45 pixels at a font height of 13; `scroll_to` stops it at the ends.
    if (message.wheel() != 0) {
        set(MUIA_AboutPanel_Scroll, m_scroll + message.wheel() * lines_per_notch * line_step());
        return mui::EventResult::eat;
    }
    if (!message.is_button(SELECTDOWN))
        return mui::EventResult::pass;
    m_pressed = link_at(message.mouse);
    return m_pressed ? mui::EventResult::eat : mui::EventResult::pass;
}
