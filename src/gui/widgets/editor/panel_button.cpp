/*
 * Draws and runs a panel that is one MUI object but can look like several: a row of buttons or
 * chips, a bar with an icon, two lines of text and a closing icon, or a single field. Attributes
 * set what it shows and redraw it. The same geometry methods serve drawing and hit testing, so a
 * click lands on what is seen. A press is only remembered; its release on the same part goes
 * through `act`, as keys and the default button do, and comes out as an attribute.
 */
#include "gui/widgets/editor/panel_button.h"

#include "gui/draw/icons.h"
#include "gui/draw/image_cache.h"
#include "gui/draw/scale.h"
#include "gui/draw/shapes.h"
#include "gui/draw/text.h"
#include "platform/desktop/mui/window.h"

#include <algorithm>

namespace {

constexpr int edge_margin = 10;
constexpr int button_gap = 5;
constexpr int chip_gap = 10;
constexpr int chip_radius = 4;
constexpr int icon_gap = 5;
constexpr int default_width = 200;
constexpr int event_priority = 1;

std::string on_one_line(std::string_view text) {
    std::string line(text);
    std::replace(line.begin(), line.end(), '\n', ' ');
    return line;
}

/// Calls `on_text(piece)` and `on_icon(icon)` for the parts of a label, from left to right.
void walk_label(std::string_view label, auto on_text, auto on_icon) {
    // Ends in a zero, since `find_first_of` reads the array as a C string.
    constexpr char icon_bytes[] = {label_star, label_gram, 0};
    for (size_t icon_at; (icon_at = label.find_first_of(icon_bytes)) != std::string_view::npos;) {
        // A piece can be empty: a label made of a star and "50" gives an empty text, the star and
        // then "50".
        on_text(label.substr(0, icon_at));
        on_icon(label[icon_at] == label_star ? Icon::star : Icon::gram);
        label.remove_prefix(icon_at + 1);
    }
    on_text(label);
}

/// After a currency icon, so that the amount that follows it does not touch it.
int amount_gap(const RastPort& port) {
    return FontScale{port.text_height()}(2);
}

int label_width(const RastPort& port, std::string_view label) {
    // Has to add up what `PanelButton_DrawLabel` advances by, the gap after a last icon included,
    // or labels would sit off centre.
    int width = 0;
    walk_label(
        label, [&](std::string_view text) { width += draw_text_width(port, text); },
        [&](Icon icon) { width += icon_width(icon, port.text_height()) + amount_gap(port); });
    return width;
}

/// In the middle of `area`.
void PanelButton_DrawLabel(RastPort& port, Rect area, std::string_view label, Ink ink) {
    const int size = port.text_height();
    int x = area.x + (area.width - label_width(port, label)) / 2;
    const auto draw_piece = [&](std::string_view text) {
        x = draw_text(port, {x, centered_baseline(port, area)}, text, ink);
    };
    const auto draw_icon = [&](Icon icon) {
        icon_draw(port, icon, {x, area.y + (area.height - icon_height(icon, size)) / 2}, size, ink);
        x += icon_width(icon, size) + amount_gap(port);
    };
    walk_label(label, draw_piece, draw_icon);
}

Icon leading_icon(PanelKind kind) {
    switch (kind) {
    case PanelKind::reply:
        return Icon::bar_reply;
    case PanelKind::add:
        return Icon::plus;
    case PanelKind::forward:
        return Icon::bar_forward;
    default:
        return Icon::bar_edit;
    }
}

} // namespace

PanelButton::PanelButton() {
    paint_own_background();
    listen(IDCMP_MOUSEBUTTONS | IDCMP_RAWKEY, event_priority);
}

void PanelButton::dispatch(mui::Request& request) {
    const auto update = [this] { redraw(); };
    const auto one_line = [&](mui::Attribute<std::string_view> attribute, auto& member) {
        request.getter(attribute, [&] { return member.view(); });
        request.setter(attribute, [&](std::string_view text) {
            if (const auto old = std::exchange(member, on_one_line(text)); !(old == member))
                redraw();
        });
    };
    one_line(MUIA_PanelButton_Text, m_text);
    one_line(MUIA_PanelButton_SubText, m_sub_text);
    request.watched(MUIA_PanelButton_Kind, m_kind, update);
    request.watched(MUIA_PanelButton_Picture, m_picture, update);
    request.watched(MUIA_PanelButton_DisabledMask, m_disabled_mask, update);
    request.watched(MUIA_PanelButton_WarningMask, m_warning_mask, update);
    request.watched(MUIA_PanelButton_AltIcon, m_alt_icon, update);
    request.watched(MUIA_PanelButton_LeftCount, m_left_count, update);
    request.watched(MUIA_PanelButton_Inactive, m_inactive, update);
    request.watched(MUIA_PanelButton_Wide, m_wide, update);
    request.field(MUIA_PanelButton_Value, m_value);
    request.field(MUIA_PanelButton_Default, m_default);
    request.setter(MUIA_PanelButton_Labels, [this](const PanelLabels& labels) { set_labels(labels); });
    request.getter(MUIA_PanelButton_ContextClicks, [this] { return m_context_clicks; });
    // Setting and getting differ here: the number set is that of a segment, counted from 1, whose
    // context clicks are wanted, while a get returns how many there were. So 3 picks index 2, and
    // 0 or less picks none.
    request.setter(MUIA_PanelButton_ContextClicks, [this](int32_t number) {
        m_context_segment = number >= 1 ? std::optional<size_t>(number - 1) : std::nullopt;
        set_quietly(MUIA_ContextMenu, m_context_segment.has_value());
    });
    ThemedArea::dispatch(request);
}

void PanelButton::set_labels(const PanelLabels& labels) {
    std::vector<Label> copies;
    for (size_t index = 0; index < std::min(labels.size(), most_labels); ++index)
        copies.emplace_back(on_one_line(labels[index]));
    if (copies == m_labels)
        return;
    m_labels = std::move(copies);
    // A new layout is asked for only when the row no longer fits; shorter labels leave the size as
    // it is.
    if (is_shown() && least_width() > inner_box().width)
        relayout();
    else
        redraw();
}

// Geometry

int PanelButton::least_width() const {
    const int size = font().height();
    const int margins = 2 * scaled(edge_margin);
    const int bar_width = icon_width(Icon::bar_reply, size) + margins + icon_width(Icon::close, size);
    if (m_kind != PanelKind::buttons)
        return bar_width;
    // Starts one gap short, as the loop adds one after each label. With margins of 10, a gap of 5
    // and widths of 40, 50 and 60 this comes to 20 - 5 + 45 + 55 + 65 = 180. Buttons kept at the
    // left get another margin between them and the rest.
    int row_width = margins - scaled(button_gap) + (m_left_count > 0 ? scaled(edge_margin) : 0);
    for (const Label& label : m_labels)
        row_width += segment_width(label) + scaled(button_gap);
    return std::max(bar_width, row_width);
}

void PanelButton::ask_min_max(mui::MinMax& size) {
    size.width.add(least_width(), std::max(least_width(), scaled(default_width)), MUI_MAXMAX);
    if (m_kind == PanelKind::field)
        size.height.add_stretching(font().height() + scaled(2));
    else
        size.height.add_fixed(2 * font().height() + scaled(12));
}

int PanelButton::segment_width(const Label& label) const {
    const bool is_chip = m_kind == PanelKind::chips;
    const int padding = is_chip ? font().height() : 3 * font().height() / 4;
    // Measured in the weight it is drawn in, which for chips is bold. At a font height of 16 a
    // label 40 pixels wide makes a button of 40 + 1 + 24 = 65 pixels and a chip of 73.
    return label_width(measuring_port(font(), is_chip ? FSF_BOLD : FS_NORMAL), label) + 1 + 2 * padding;
}

size_t PanelButton::segments_at_left() const {
    // The last of several chips goes to the right end: of three, two stay at the left, while a
    // single one stays there too.
    if (m_kind == PanelKind::chips)
        return m_labels.size() > 1 ? m_labels.size() - 1 : m_labels.size();
    return std::min<size_t>(std::max(m_left_count, 0), m_labels.size());
}

std::vector<Rect> PanelButton::segment_boxes() const {
    const Size row_size{inner_box().width - 2 * scaled(edge_margin), 3 * font().height() / 2 + scaled(8)};
    const Rect row = centered_in(inner_box(), row_size);
    if (is_wide_button())
        return {row};

    const int gap = scaled(m_kind == PanelKind::chips ? chip_gap : button_gap);
    std::vector<Rect> boxes;
    int x = row.x;
    for (const Label& label : m_labels) {
        boxes.push_back({x, row.y, segment_width(label), row.height});
        x = boxes.back().right() + gap;
    }
    // After the loop above, `x` lies one gap past the last box, so this moves the rest until the
    // last box ends with the row. In a row that ends at 300, boxes up to 180 with a gap of 5 leave
    // `x` at 185, and the shift is 300 + 5 - 185 = 120.
    for (size_t index = segments_at_left(); index < boxes.size(); ++index)
        boxes[index].x += row.right() + gap - x;
    return boxes;
}

std::optional<size_t> PanelButton::segment_at(Point point) const {
    const std::vector<Rect> boxes = segment_boxes();
    for (size_t index = 0; index < boxes.size(); ++index) {
        // A disabled segment counts as a gap, for presses and context clicks alike.
        if (boxes[index].contains(point) && !is_disabled_segment(index))
            return index;
    }
    return std::nullopt;
}

Rect PanelButton::trailing_icon_box() const {
    const Rect area = inner_box();
    const int side = icon_width(Icon::close, font().height());
    return {area.right() - side - scaled(icon_gap), area.y + (area.height - side) / 2, side, side};
}

// Input

void PanelButton::setup() {
    // The window holds the notifications, so they are made here, where it is known, and taken back
    // in `cleanup`. The weak pointer guards the call should the object be gone.
    ThemedArea::setup();
    // A window that loses the pointer may never hear the release.
    m_on_activation = window()->on(MUIA_Window_Activate, false, [self = mui::Weak<PanelButton>(this)] {
        if (self)
            self->drop_press();
    });
    m_on_return = window()->on(MUIA_Window_InputEvent, [self = mui::Weak<PanelButton>(this)] {
        if (self)
            self->press_default();
    });
}

void PanelButton::cleanup() {
    m_press.reset();
    m_focus.reset();
    // The window is asked while the object still belongs to it, before the base class cleans up.
    window()->off(std::exchange(m_on_activation, mui::NotifyId::none));
    window()->off(std::exchange(m_on_return, mui::NotifyId::none));
    ThemedArea::cleanup();
}

void PanelButton::hide() {
    // Reset directly, for `drop_press` could ask for a redraw of an object on its way out of
    // sight.
    m_press.reset();
    ThemedArea::hide();
}

mui::EventResult PanelButton::handle_event(const IntuiMessage& message) {
    if (message.kind == IDCMP_RAWKEY)
        return handle_key(message) ? mui::EventResult::eat : mui::EventResult::pass;
    if (message.is_button(SELECTDOWN) || message.is_button(MENUDOWN)) {
        // Either button going down ends a press still held; the menu button is then left to
        // others.
        drop_press();
        if (!message.is_button(SELECTDOWN) || !box().contains(message.mouse))
            return mui::EventResult::pass;
        m_press = part_at(message.mouse);
        if (m_press && m_press->segment)
            redraw();
        return mui::EventResult::eat;
    }
    if (!message.is_button(SELECTUP) || !m_press)
        return mui::EventResult::pass;
    const Part pressed = *m_press;
    drop_press();
    // A sleeping window takes no clicks; it hears the release only so that nothing stays held.
    if (window()->is_asleep() || !box().contains(message.mouse) || part_at(message.mouse) != pressed)
        return mui::EventResult::pass;
    act(pressed);
    return mui::EventResult::eat;
}

std::optional<PanelButton::Part> PanelButton::part_at(Point mouse) const {
    if (has_segments()) {
        const std::optional<size_t> index = segment_at(mouse);
        return index ? std::optional<Part>({.segment = index}) : std::nullopt;
    }
    // Only the x counts, so the closing icon reacts over the whole height of the bar.
    if (m_kind != PanelKind::field)
        return Part{.is_icon = mouse.x >= trailing_icon_box().x && mouse.x < trailing_icon_box().right()};
    if (m_inactive)
        return std::nullopt;
    // Reaches one margin past the icon, which `draw_field` puts one margin in from the edge.
    const int icon_end = inner_box().x + icon_width(Icon::discuss, font().height()) + 2 * scaled(edge_margin);
    return Part{.is_icon = m_alt_icon && mouse.x < icon_end};
}

void PanelButton::drop_press() {
    const std::optional<Part> dropped = std::exchange(m_press, std::nullopt);
    if (dropped && dropped->segment)
        redraw();
}

void PanelButton::act(Part part) {
    if (part.segment)
        set(MUIA_PanelButton_Value, static_cast<int32_t>(*part.segment));
    else
        announce(part.is_icon ? MUIA_PanelButton_IconClicked : MUIA_PanelButton_Clicked, true);
}

// Keys

bool PanelButton::handle_key(const IntuiMessage& message) {
    if (!message.is_key_down())
        return false;
    // Noted even while inactive, because the Tab that brings the keyboard here can be seen before
    // `go_active`, which picks the first or the last button by it.
    if (message.is_key(RAWKEY_TAB))
        m_backwards = message.holds(IEQUALIFIER_SHIFT);
    // `go_active` sets a focus for buttons alone, so the other kinds let keys pass.
    if (!is_active() || !m_focus || message.holds(IEQUALIFIER_CONTROL | IEQUALIFIER_ALT | IEQUALIFIER_COMMAND))
        return false;
    const auto move = [this](int direction) {
        // At either end the focus stays where it is and the result is false, which lets Tab pass
        // to the window.
        const std::optional<size_t> next = next_enabled(direction);
        if (next)
            m_focus = next;
        redraw();
        return next.has_value();
    };
    // Tab goes from button to button, and on to the window's next object from the last one.
    if (message.is_key(RAWKEY_TAB))
        return move(message.holds(IEQUALIFIER_SHIFT) ? -1 : 1);
    if (message.is_key(RAWKEY_LEFT) || message.is_key(RAWKEY_RIGHT)) {
        // Arrows are eaten even at the end of the row, so they do not leave the object.
        move(message.is_key(RAWKEY_LEFT) ? -1 : 1);
        return true;
    }
    const bool presses = message.is_key(RAWKEY_SPACE) || message.is_key(RAWKEY_RETURN) || message.is_key(RAWKEY_ENTER);
    // The keys that press are eaten even when they repeat or the window sleeps, so holding one
    // down presses once.
    if (!presses || message.holds(IEQUALIFIER_REPEAT) || window()->is_asleep())
        return presses;
    if (!is_disabled_segment(*m_focus))
        act({.segment = m_focus});
    return true;
}

std::optional<size_t> PanelButton::next_enabled(int direction) const {
    const auto count = static_cast<ptrdiff_t>(m_labels.size());
    // Signed, so that a step below 0 ends the loop. With index 1 of three disabled, going forward
    // from 0 gives 2, and from there nothing. Without a focus the search starts at the end it
    // comes from.
    ptrdiff_t index = m_focus ? static_cast<ptrdiff_t>(*m_focus) + direction : direction > 0 ? 0 : count - 1;
    for (; index >= 0 && index < count; index += direction) {
        if (!is_disabled_segment(index))
            return static_cast<size_t>(index);
    }
    return std::nullopt;
}

void PanelButton::go_active() {
    m_focus.reset();
    if (m_kind == PanelKind::buttons)
        m_focus = next_enabled(m_backwards ? -1 : 1);
    redraw();
}

void PanelButton::go_inactive() {
    m_focus.reset();
    redraw();
}

void PanelButton::press_default() {
    // The range is checked first, as the next test uses the index; a negative default stands for
    // none.
    const bool can_press = m_default >= 0 && static_cast<size_t>(m_default) < m_labels.size()
                           && !is_disabled_segment(m_default) && is_shown() && !is_disabled() && !window()->is_asleep();
    if (can_press)
        act({.segment = static_cast<size_t>(m_default)});
}

void PanelButton::context_menu_build(Point mouse) {
    if (has_segments() && m_context_segment && segment_at(mouse) == m_context_segment)
        announce(MUIA_PanelButton_ContextClicks, ++m_context_clicks);
}

// Drawing

void PanelButton::draw(mui::DrawKind) {
    RastPort& port = rast_port();
    const Rect area = inner_box();
    draw_fill_rect(port, box(), m_kind == PanelKind::field && m_inactive ? Slot::field_bg : Slot::panel_bg);
    if (m_kind != PanelKind::chips)
        draw_fill_rect(port, {area.x, area.y, area.width, 1}, Slot::divider);
    if (m_kind == PanelKind::chips || m_kind == PanelKind::pinned)
        draw_fill_rect(port, {area.x, area.bottom() - 1, area.width, 1}, Slot::divider);

    if (m_kind == PanelKind::chips)
        draw_chips(port);
    else if (m_kind == PanelKind::buttons)
        draw_buttons(port);
    else if (m_kind == PanelKind::field)
        draw_field(port);
    else
        draw_bar(port);
}

/// Returns the x at which the bar's contents start.
int PanelButton::draw_bar_icon(RastPort& port) const {
    const int size = font().height();
    const Rect area = inner_box();
    // As wide as one given icon whatever the kind, so the texts of the kinds that have an icon
    // start at the same x.
    const Rect column{area.x + scaled(icon_gap), area.y, icon_width(Icon::bar_reply, size), area.height};
    if (m_kind == PanelKind::pinned) {
        draw_fill_rect(port, centered_in(column, {scaled(2), 2 * size}), Slot::accent_in);
        return column.center().x + scaled(icon_gap + 1);
    }
    icon_draw_centered(port, leading_icon(m_kind), column.center(), size, Slot::accent_in);
    return column.right() + scaled(icon_gap);
}

void PanelButton::draw_bar(RastPort& port) {
    const int size = font().height();
    const Rect closing_icon = trailing_icon_box();
    icon_draw(port, m_alt_icon ? Icon::pinned_list : Icon::close, closing_icon.origin(), size, Slot::secondary);

    Point at{draw_bar_icon(port), inner_box().y + (inner_box().height - 2 * size) / 2};
    const PictureTarget target(*this);
    // The picture is left out when it would come within a margin of the closing icon; the text
    // then takes its place, as it does when nothing could be drawn.
    const bool has_room_for_picture = at.x + 2 * size + scaled(edge_margin) < closing_icon.x;
    if (has_room_for_picture && img_draw_photo(port, Rect::at(at, {2 * size, 2 * size}), scaled(2), m_picture))
        at.x += 2 * size + scaled(icon_gap);

    const int room = closing_icon.x - at.x;
    at.y += font().baseline();
    // The second line is drawn first, because the bold scope below lasts to the end of the method.
    draw_text(port, {at.x, at.y + size}, draw_text_prefix(port, m_sub_text, room), Slot::text);
    const FontScope bold(port, FSF_BOLD);
    draw_text(port, at, draw_text_prefix(port, m_text, room), Slot::accent_in);
}

void PanelButton::draw_chips(RastPort& port) const {
    const FontScope bold(port, FSF_BOLD);
    const std::vector<Rect> boxes = segment_boxes();
    for (size_t index = 0; index < boxes.size(); ++index) {
        const bool is_filled = index < segments_at_left();
        if (is_filled)
            draw_fill_round_rect(port, boxes[index], scaled(chip_radius), Slot::accent_in);
        PanelButton_DrawLabel(port, boxes[index], m_labels[index], is_filled ? Slot::selection_text : Slot::accent_in);
    }
}

Slot PanelButton::button_text_slot(size_t index) const {
    if (is_wide_button())
        return Slot::selection_text;
    // The order decides: a disabled button is not shown as a warning even with its bit set.
    if (is_disabled_segment(index))
        return Slot::secondary;
    if (m_warning_mask >> index & 1)
        return Slot::danger;
    return draw_theme_is_dark() ? Slot::text : Slot::link;
}

void PanelButton::draw_buttons(RastPort& port) const {
    const FontScope weight(port, is_wide_button() ? FSF_BOLD : FS_NORMAL);
    const int radius = font().height() / 4 + scaled(2);
    const std::vector<Rect> boxes = segment_boxes();
    for (size_t index = 0; index < boxes.size(); ++index) {
        const bool is_held = m_press && m_press->segment == index;
        const Slot fill = is_wide_button() ? Slot::accent_in : is_held ? Slot::divider : Slot::field_bg;
        if (m_focus == index && !is_wide_button()) {
            // The button that the keyboard is on has a ring in the accent colour.
            draw_fill_round_rect(port, boxes[index], radius, Slot::accent_in);
            // The smaller box leaves a ring of 2 scaled pixels, and taking the same from the
            // radius keeps it even round the corners.
            draw_fill_round_rect(port, boxes[index].inset(scaled(2)), std::max(radius - scaled(2), 1), fill);
        } else if (m_focus == index) {
            draw_fill_round_rect(port, boxes[index], radius, fill);
            // This button is already in the accent colour, so the focus shows as a frame inside
            // it.
            draw_frame(port, boxes[index].inset(scaled(3)), Slot::selection_text);
        } else {
            draw_fill_round_rect(port, boxes[index], radius, fill);
        }
        PanelButton_DrawLabel(port, boxes[index], m_labels[index], button_text_slot(index));
    }
}

void PanelButton::draw_field(RastPort& port) const {
    const Rect area = inner_box().inset(scaled(edge_margin), 0);
    // An inactive field is a plain notice; `part_at` finds nothing to click on it either.
    if (m_inactive)
        return draw_text_centered(port, area, draw_text_prefix(port, m_text, area.width), Slot::secondary);
    if (m_alt_icon) {
        const int size = font().height();
        const Point at{area.x, area.y + (area.height - icon_height(Icon::discuss, size)) / 2};
        icon_draw(port, Icon::discuss, at, size, Slot::link);
    }
    const FontScope bold(port, FSF_BOLD);
    draw_text_centered(port, area, draw_text_prefix(port, m_text, area.width), Slot::link);
}
