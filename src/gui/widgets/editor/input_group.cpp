/*
 * Lays out a row of children, the first of them usually a TextEdit, beside an optional avatar or
 * icon, with room for a floating label and a hint, and handles the clicks on these parts.
 * ask_min_max() and layout() share the same helper measures, so a change to a helper affects both.
 * With m_token_mode set, measuring, layout and mouse input go to the chip methods instead. Changes
 * of the editor's text or focus come in through editor_changed() and editor_focus_changed(), which
 * set a timer going that moves the label step by step.
 */
#include "gui/widgets/editor/input_group.h"

#include "gui/draw/text.h"
#include "platform/desktop/mui/window.h"

#include <algorithm>

namespace {

constexpr int right_icon_side = 24;
constexpr int left_icon_font_heights = 3;
constexpr Duration label_tick = std::chrono::milliseconds(20);
/// Eight ticks for the whole way.
constexpr int label_step = 133;

} // namespace

InputGroup::InputGroup() {
    paint_own_background();
    set_quietly(MUIA_Group_Horiz, true);
    set_quietly(MUIA_Group_Spacing, 0);
    // Chooses the events by m_token_mode as it is now, so it has to be called again when the mode
    // changes.
    listen_to_mouse();
}

void InputGroup::dispatch(mui::Request& request) {
    request.field(MUIA_InputGroup_Style, m_style);
    request.field(MUIA_InputGroup_Margin, m_margin);
    request.field(MUIA_InputGroup_VMargin, m_vertical_margin);
    request.field(MUIA_InputGroup_Inset, m_inset);
    request.field(MUIA_InputGroup_MinLines, m_min_lines);
    request.field(MUIA_InputGroup_AvatarSize, m_avatar_size);
    request.field(MUIA_InputGroup_LeftIcon, m_left_icon);
    request.field(MUIA_InputGroup_LabelBold, m_label_bold);
    request.field(MUIA_InputGroup_HintBelow, m_hint_below);
    request.field(MUIA_InputGroup_FloatingLabel, m_floating_label);
    request.field(MUIA_InputGroup_PhotoHook, m_avatar_hook);
    request.field(MUIA_InputGroup_IconHook, m_icon_hook);
    dispatch_look(request);
    dispatch_chips(request);
    Themed::dispatch(request);
}

void InputGroup::dispatch_look(mui::Request& request) {
    const auto update = [this] { redraw(); };
    request.watched(MUIA_InputGroup_Underline, m_underline_x, update);
    // The same picture is set again when its file has arrived.
    request.field(MUIA_InputGroup_Picture, m_picture, update);
    request.watched(MUIA_InputGroup_AvatarName, m_avatar_name, update);
    request.watched(MUIA_InputGroup_AvatarKind, m_avatar_kind, update);
    request.watched(MUIA_InputGroup_Label, m_label, update);
    request.watched(MUIA_InputGroup_ErrorFrame, m_error, update);
    request.watched(MUIA_InputGroup_HintText, m_hint, update);
    request.watched(MUIA_InputGroup_HintOk, m_hint_ok, update);
    request.setter(MUIA_InputGroup_RightIcon, [this](Icon icon) {
        // Once the group is created, one icon may replace another, but none may appear or vanish:
        // right_part() reserves room for an icon, and a redraw alone would not lay the children
        // out again.
        if (m_created && (icon == Icon::none || m_right_icon == Icon::none))
            return;
        m_right_icon = icon;
        redraw();
    });
}

void InputGroup::cleanup() {
    // The timer's callback holds `this` and redraws, so it must be stopped before the base class
    // cleans up.
    m_label_timer.stop();
    Themed::cleanup();
}

TextEdit* InputGroup::editor() const {
    // Null when there is no child or the first is not a TextEdit, so callers have to check.
    return children().empty() ? nullptr : dynamic_cast<TextEdit*>(children().front().get());
}

// Layout

std::vector<mui::Area*> InputGroup::visible_children() const {
    std::vector<mui::Area*> visible;
    for (const auto& child : children()) {
        if (child->takes_room())
            visible.push_back(child.get());
    }
    return visible;
}

int InputGroup::margin() const {
    // The sign chooses the scale: -6 means scaled(6), while 6 means desktop_scaled(6).
    return m_margin < 0 ? scaled(-m_margin) : desktop_scaled(m_margin);
}

int InputGroup::avatar_size() const {
    return m_avatar_size * font().height() / design_font_height;
}

int InputGroup::left_part() const {
    // A left icon takes precedence over the avatar, and its three font heights already include the
    // space around it.
    if (m_left_icon != Icon::none)
        return left_icon_font_heights * font().height();
    return m_avatar_size > 0 ? avatar_size() + margin() : 0;
}

int InputGroup::right_part() const {
    return m_right_icon != Icon::none ? scaled(right_icon_side) + margin() : 0;
}

int InputGroup::label_room() const {
    return m_floating_label ? 3 * font().height() / 2 : 0;
}

int InputGroup::hint_room() const {
    return m_hint_below ? 3 * font().height() / 2 : 0;
}

int InputGroup::inset() const {
    // A box whose text began at its very end would have the editor's square corners poke out of the rounding, and
    // the first letter touch its edge: such a field keeps half a line's height clear at each end.
    if (m_inset == 0 && m_style == FieldStyle::filled && !m_token_mode)
        return font().height() / 2;
    return desktop_scaled(m_inset);
}

// Everything in the width that is not a child. layout() subtracts it from the inner width, so it
// must count the same margins, insets and gaps that layout() steps over.
int InputGroup::width_beside_children() const {
    // Without visible children the count would be -1, which would make the group too narrow.
    const int gaps = std::max(static_cast<int>(visible_children().size()) - 1, 0);
    return 2 * (margin() + inset()) + left_part() + right_part() + gaps * spacing();
}

int InputGroup::children_height() const {
    int height = 0;
    for (const mui::Area* child : visible_children())
        height = std::max(height, child->min_max().height.min);
    return height;
}

Rect InputGroup::avatar_box() const {
    const Rect area = inner_box();
    return {area.x + margin(), area.y + (area.height - avatar_size()) / 2, avatar_size(), avatar_size()};
}

Rect InputGroup::right_icon_box() const {
    const Rect area = inner_box();
    const int side = m_right_icon != Icon::none ? scaled(right_icon_side) : 0;
    return {area.right() - margin() - side, area.y + (area.height - side) / 2, side, side};
}

void InputGroup::ask_min_max(mui::MinMax& size) {
    if (m_token_mode)
        return measure_chips(size);
    size.width.add_stretching(width_beside_children());
    int least = 0; // of the children
    int usual = 0;
    for (const mui::Area* child : visible_children()) {
        size.width.add(child->min_max().width.min, child->min_max().width.def, 0);
        least += child->min_max().width.min;
        usual += child->min_max().width.def;
    }
    // The label over the field is not cut short: the field is at least as wide as the label in bold.
    if (!m_label.empty()) {
        const int label = draw_text_width(measuring_port(font(), FSF_BOLD), m_label) + 2;
        // Adds just what the children lack: with a label of 120 and children of at least 80 and
        // usually 150, the minimum grows by 40 and the default by nothing.
        size.width.add(std::max(0, label - least), std::max(0, label - usual), 0);
    }

    const int margins = 2 * desktop_scaled(m_vertical_margin);
    const int least_height = m_min_lines > 0 ? m_min_lines * font().height() + 1 : 0;
    // The line minimum competes with the children and their margins, while label and hint come on
    // top. With a font height of 16, children of 20, margins of 12 and three lines, max(32, 49)
    // plus 24 for the label gives 73.
    const int field_height = std::max(children_height() + margins, least_height) + hint_room() + label_room();
    size.height.add_fixed(std::max(field_height, avatar_size() + margins));
}

void InputGroup::layout(Size inner) {
    if (m_token_mode)
        return layout_chips(inner);
    const auto stretches = [](const mui::Area* child) {
        return child->min_max().width.max > child->min_max().width.min;
    };
    const std::vector<mui::Area*> row = visible_children();
    auto stretching = static_cast<int>(std::count_if(row.begin(), row.end(), stretches));
    // What is left once every child has its minimum width; it is negative when the group is too
    // narrow, and the children then stay at their minimum.
    int spare = inner.width - width_beside_children();
    for (const mui::Area* child : row)
        spare -= child->min_max().width.min;

    const int room = inner.height - hint_room() - label_room();
    // A button as high as the group would paint its background outside the rounded box.
    const int most_height = m_style == FieldStyle::filled ? children_height() : inner.height;
    int x = margin() + inset() + left_part();
    for (mui::Area* child : row) {
        const mui::MinMax& limits = child->min_max();
        // Divides what is left among the stretching children still to come, so that rounding and
        // limits even out. A spare of 101 for two gives 50 and 51; if the first can take only 20,
        // the second is offered 81. The divisor is not zero here, since the same test counted the
        // children.
        const int share = stretches(child) ? spare / stretching-- : 0;
        const Size size{limits.width.clamped(limits.width.min + share), limits.height.clamped(most_height)};
        MUI_Layout(*child, Rect::at({x, label_room() + (room - size.height) / 2}, size));
        // Subtracts what the child really took, which its maximum may have held below its share.
        spare -= size.width - limits.width.min;
        x += size.width + spacing();
    }
}

// Clicks

void InputGroup::listen_to_mouse() {
    if (m_token_mode)
        listen(IDCMP_MOUSEBUTTONS | IDCMP_MOUSEMOVE, 1);
    else
        listen(IDCMP_MOUSEBUTTONS);
}

mui::EventResult InputGroup::handle_event(const IntuiMessage& message) {
    if (m_token_mode)
        return handle_chip_mouse(message) ? mui::EventResult::eat : mui::EventResult::pass;
    const bool is_inside = draw_point_in_object(*this, message.mouse);
    if (message.is_button(SELECTDOWN)) {
        // Remembered until the release, which acts only if it comes over the same part.
        m_pressed = is_inside ? part_at(message.mouse) : Part::none;
        if (m_pressed != Part::none)
            return mui::EventResult::eat;
        // To the user, the padding round the text is part of the field.
        const auto is_hit = [&](const auto& child) { return draw_point_in_object(*child, message.mouse); };
        if (is_inside && std::none_of(children().begin(), children().end(), is_hit))
            focus_editor();
        return mui::EventResult::pass;
    }
    // The link and the icons act when the button comes up over what it went down on, as a push button does, so that
    // what they open does not get the release.
    if (!message.is_button(SELECTUP) || m_pressed == Part::none)
        return mui::EventResult::pass;
    // Cleared before act(), whose hook may destroy the group. For the same reason nothing after
    // act() touches a member. A release elsewhere is still eaten, since its press was.
    const Part pressed = std::exchange(m_pressed, Part::none);
    if (is_inside && part_at(message.mouse) == pressed)
        act(pressed);
    return mui::EventResult::eat;
}

// Where boxes overlap, the order of the tests decides: the link comes before the right icon, and
// that before the avatar.
InputGroup::Part InputGroup::part_at(Point mouse) const {
    if (hint_link_box().contains(mouse))
        return Part::hint_link;
    if (right_icon_box().contains(mouse))
        return Part::right_icon;
    if (avatar_box().contains(mouse))
        return Part::avatar;
    return Part::none;
}

void InputGroup::act(Part part) {
    // A hook runs as a copy, since it may destroy the group.
    FieldHook hook;
    if (part == Part::hint_link) {
        // The counter gives every announcement a new value, so that two clicks in a row differ.
        announce(MUIA_InputGroup_HintClicked, ++m_hint_clicks);
    } else if (part == Part::right_icon) {
        hook = m_icon_hook;
    } else if (part == Part::avatar) {
        // Copied before the announcement, so that the hook to run is settled before others hear of
        // the click.
        hook = m_avatar_hook;
        announce(MUIA_InputGroup_AvatarClicked, ++m_avatar_clicks);
    }
    // Comes last, since the group may be gone when the hook returns.
    if (hook)
        hook();
}

void InputGroup::focus_editor() {
    TextEdit* field = editor();
    // An editor that is already active is left alone, so a click on the padding does not activate
    // it a second time.
    if (field && field->is_shown() && !field->is_disabled() && !field->is_active())
        window()->set(MUIA_Window_ActiveObject, field);
}

// The floating label

void InputGroup::editor_changed() {
    // A change by the user answers the error, so its frame goes. It is cleared through the
    // attribute, whose handler also redraws.
    if (marks_editor_wrong())
        set(MUIA_InputGroup_ErrorFrame, false);
    aim_label();
}

// Unlike editor_changed(), this leaves the error frame alone and does not start the label's timer.
void InputGroup::editor_text_replaced() {
    if (m_floating_label)
        redraw();
}

void InputGroup::editor_focus_changed() {
    aim_label();
    if (m_floating_label)
        redraw();
}

bool InputGroup::hides_placeholder() const {
    // With a floating label, the placeholder gives way as soon as the label has left position 0,
    // not just when it has arrived.
    return !m_chips.empty() || (m_floating_label && m_label_position != 0);
}

int InputGroup::wanted_label_position() const {
    // An editor that has the focus or holds text raises the label; without an editor it stays
    // down.
    return editor() && (editor()->is_active() || !editor()->text().empty()) ? label_raised : 0;
}

void InputGroup::aim_label() {
    // A running timer needs no restart: step_label() asks for the target at every tick, so a label
    // turns round midway when the focus changes again.
    if (m_floating_label && is_shown() && m_label_position != wanted_label_position() && !m_label_timer.is_running())
        m_label_timer.start(label_tick, [this] { step_label(); });
}

void InputGroup::step_label() {
    const int target = wanted_label_position();
    // Moves by at most one step and lands exactly on the target. From 200 down to 0, with a step
    // of 133, it passes 67 and then stops at 0, not at -66.
    m_label_position = std::clamp(target, m_label_position - label_step, m_label_position + label_step);
    if (m_label_position == target)
        m_label_timer.stop();
    redraw();
}
