/*
 * Draws one glyph control: an icon, a thin divider, or a pill with a caption or three bars,
 * depending on its kind. Attribute requests come in through `dispatch`, which stores the kind,
 * text and compact flag that layout and drawing later read. Layout runs `ask_min_max` and drawing
 * runs `draw`, and both branch on the kind in the same way, so a new kind with its own shape needs
 * a branch in each. The measuring helpers and the drawing helpers share the scaled constants
 * below, and must agree on them for the contents to fit.
 */
#include "gui/draw/glyph_button.h"

#include "gui/draw/icons.h"
#include "gui/draw/shapes.h"
#include "gui/draw/text.h"
#include "platform/desktop/mui/group.h"

#include <algorithm>

namespace {

constexpr int pill_height = 30;
constexpr int pill_padding = 24;
constexpr int compact_pill_width = 36;
constexpr int widest_pill = 160;

constexpr std::pair<GlyphKind, Icon> glyph_icons[] = {
    {GlyphKind::send, Icon::send},
    {GlyphKind::attach, Icon::attach},
    {GlyphKind::older, Icon::chevron_up},
    {GlyphKind::newer, Icon::chevron_down},
    {GlyphKind::close, Icon::close},
    {GlyphKind::scheduled, Icon::scheduled},
    {GlyphKind::side_menu, Icon::menu},
    {GlyphKind::keyboard_show, Icon::keyboard_show},
    {GlyphKind::keyboard_hide, Icon::keyboard_hide},
    {GlyphKind::back, Icon::back},
    {GlyphKind::jump_to_date, Icon::jump_to_date},
    {GlyphKind::choose_sender, Icon::choose_sender},
    {GlyphKind::clear, Icon::clear},
    {GlyphKind::lock, Icon::lock_application},
    {GlyphKind::auto_delete, Icon::auto_delete_period},
};

// Kinds without a row in the table end up as the emoji icon. That is how `GlyphKind::emoji` gets
// its picture; the divider and the bot menu have no row either, but `draw` and `ask_min_max`
// branch off before they get here.
Icon icon_of(GlyphKind wanted) {
    for (const auto& [kind, icon] : glyph_icons) {
        if (kind == wanted)
            return icon;
    }
    return Icon::emoji;
}

} // namespace

void GlyphButton::dispatch(mui::Request& request) {
    request.field(MUIA_GlyphButton_Kind, m_kind);
    request.field(MUIA_GlyphButton_State, m_compact);
    // A new text is redrawn at once for the timer alone, whose size does not depend on it. The bot
    // menu's pill is as wide as its caption, so a new caption there needs a new layout.
    request.watched(MUIA_GlyphButton_Text, m_text, [this] {
        if (m_kind == GlyphKind::auto_delete)
            redraw();
    });
    // Setting and getting mean different things here: a set switches the context menu on or off
    // and leaves the count alone, while a get reads the count.
    request.setter(MUIA_GlyphButton_RightClicks, [this](int32_t wanted) { set(MUIA_ContextMenu, wanted != 0); });
    request.getter(MUIA_GlyphButton_RightClicks, [this] { return m_right_clicks; });
    ThemedArea::dispatch(request);
}

// Counts a right click instead of building a menu. The count goes up before it is announced, so
// each announcement carries a new number and a get made in response already agrees with it.
void GlyphButton::context_menu_build(Point mouse) {
    if (box().contains(mouse))
        announce(MUIA_GlyphButton_RightClicks, ++m_right_clicks);
}

int GlyphButton::glyph_size() const {
    // The timer shares its place in the compose bar with the calendar, so it takes that one's size.
    const Icon icon = icon_of(m_kind == GlyphKind::auto_delete ? GlyphKind::scheduled : m_kind);
    // The larger side counts, so that wide and tall icons get equally large buttons.
    const int side = std::max(icon_width(icon, font().height()), icon_height(icon, font().height()));
    const bool has_padding = m_kind != GlyphKind::older && m_kind != GlyphKind::newer;
    // The box takes five eighths of the icon's side, 16 of 26 pixels for example, while
    // `draw_icon` still draws the icon at full size around the box's centre. The two arrows keep
    // their whole side.
    return has_padding ? 5 * side / 8 : side;
}

int GlyphButton::pill_width() const {
    if (m_compact)
        return scaled(compact_pill_width);
    // Measured in bold because `draw_pill` writes in bold; a plain measure would cut the caption
    // short. On an unscaled desktop a text of 100 pixels gives a pill of 125, and one of 150 stops
    // at 160, where drawing then cuts it to 136.
    const int text_width = draw_text_width(measuring_port(font(), FSF_BOLD), m_text);
    return std::min(scaled(widest_pill), scaled(pill_padding) + text_width + 1);
}

void GlyphButton::ask_min_max(mui::MinMax& size) {
    if (m_kind == GlyphKind::divider) {
        size.width.add_fixed(font().height() / 3 + 1);
        size.height.add_fixed(3 * font().height() / 2);
    } else if (m_kind == GlyphKind::bot_menu) {
        // Width is fixed but height stretches, so the object can end up taller than the pill.
        size.width.add_fixed(pill_width());
        size.height.add_stretching(scaled(pill_height));
    } else {
        size.width.add_fixed(glyph_size() + scaled(4));
        size.height.add_stretching(glyph_size());
    }
}

void GlyphButton::draw(mui::DrawKind) {
    // Soft edges drawn over their old selves would harden, so an update starts from the background too. In a field
    // that is the field's rounded box, whose ends would otherwise have the button's square corners on them.
    if (const auto* ground = dynamic_cast<const DrawnGround*>(parent()))
        ground->draw_beneath(rast_port());
    else
        ThemedArea::draw(MADF_DRAWOBJECT);
    const Rect area = inner_box();
    // Tested after the background is drawn, so an object with no inner room still has its ground
    // restored.
    if (area.empty())
        return;
    if (m_kind == GlyphKind::divider)
        draw_divider(rast_port(), area);
    else if (m_kind == GlyphKind::bot_menu)
        draw_pill(rast_port(), area);
    else
        draw_icon(rast_port(), area);
}

void GlyphButton::draw_divider(RastPort& port, Rect area) const {
    const int reach = 3 * font().height() / 4;
    // The odd number of rows puts the middle of the line exactly on the centre row: a font height
    // of 16 gives a reach of 12 and a line of 25 rows.
    draw_fill_rect(port, {area.x, area.center().y - reach, scaled(1), 2 * reach + 1}, Slot::secondary);
}

void GlyphButton::draw_pill(RastPort& port, Rect area) const {
    const int height = scaled(pill_height);
    // The pill keeps its own height and is centred in whatever height the layout gave.
    const Rect pill{area.x, area.y + (area.height - height) / 2, area.width, height};
    draw_smooth_round_rect(port, pill, height / 2, Slot::selection_bg);
    if (m_compact)
        return draw_bars(port, pill);
    const FontScope bold(port, FSF_BOLD);
    draw_text_centered(port, pill, draw_text_prefix(port, m_text, pill.width - scaled(pill_padding)),
                       Slot::selection_text);
}

void GlyphButton::draw_bars(RastPort& port, Rect pill) const {
    // Percentages of an 18 pixel symbol, rounded to the nearest pixel. Unscaled, the bars are 10
    // wide and 3 high.
    const auto percent_of_symbol = [side = scaled(18)](int percent) { return (percent * side + 50) / 100; };
    const Size bar{percent_of_symbol(56), std::max(2, percent_of_symbol(14))};
    // At least one clear row stays between two bars, however small the symbol: with bars 3 high
    // the step is 4.
    const int step = std::max(percent_of_symbol(22), bar.height + 1);
    for (const int row : {-1, 0, 1}) {
        const Point at{pill.x + (pill.width - bar.width) / 2, pill.center().y + row * step - bar.height / 2};
        draw_smooth_round_rect(port, Rect::at(at, bar), bar.height / 2, Slot::selection_text);
    }
}

void GlyphButton::draw_icon(RastPort& port, Rect area) const {
    const int size = font().height();
    icon_draw_centered(port, icon_of(m_kind), area.center(), size,
                       m_kind == GlyphKind::send ? Slot::link : Slot::secondary);
    // Drawn second and around the same centre, so that the dot lies on top of the calendar in its
    // own colour.
    if (m_kind == GlyphKind::scheduled)
        icon_draw_centered(port, Icon::scheduled_dot, area.center(), size, Slot::danger);
    if (m_kind == GlyphKind::auto_delete)
        draw_period(port, area);
}

void GlyphButton::draw_period(RastPort& port, Rect area) const {
    // The timer's corner is narrow: a period that is too wide for it moves left rather than losing its unit.
    const FontScope small(port, draw_font_size(font(), scaled(10)), FSF_BOLD);
    const std::string_view period = draw_text_prefix(port, m_text, area.width);
    // Normally the text starts just right of the centre. When it would pass the right edge, the
    // second value is the smaller one and the text ends at the edge instead; the prefix taken
    // above keeps it from starting left of the area.
    const int x = std::min(area.center().x + scaled(1), area.right() - draw_text_width(port, period));
    draw_text(port, {x, area.center().y + scaled(3) + port.text_baseline()}, period, Slot::secondary);
}
