/*
 * Runs the recipient chips of a token field, from the calls that rebuild them to clicks and keys.
 * A change of the row leads to a relayout: the group is measured for the last known width, then
 * the chips are arranged for the real one and the editor gets the space they leave. Clicks and
 * keys share one selection, and both remove a chip through `remove_chip`, which also announces its
 * id.
 */
#include "gui/widgets/editor/input_group.h"

#include <algorithm>

void InputGroup::dispatch_chips(mui::Request& request) {
    request.field(MUIA_InputGroup_Tokens, m_token_mode, [this] { listen_to_mouse(); });
    request.field(MUIA_InputGroup_RemovedToken, m_removed_token);
    request.method(MUIM_InputGroup_BeginTokens, [this] { m_chips.begin_rebuild(); });
    request.method(MUIM_InputGroup_AddToken,
                   [this](int32_t id, uint32_t peer, std::string_view name, bool saved_messages) {
                       if (m_chips.add(id, peer, name, saved_messages))
                           relayout();
                   });
    request.method(MUIM_InputGroup_EndTokens, [this] {
        if (m_chips.end_rebuild())
            relayout();
    });
    request.method(MUIM_InputGroup_Key, [this](uint16_t key, bool at_start) { return handle_chip_key(key, at_start); });
}

void InputGroup::measure_chips(mui::MinMax& size) {
    constexpr int beside_field = 52;
    size.width.add_stretching(scaled(beside_field) + (editor() ? editor()->min_max().width.min : 0));
    // The wrap width starts at `MUI_MAXMAX` and later holds the width of the last layout, so this
    // height is a guess until `layout_chips` has seen the real width.
    size.height.add_fixed(m_chips.arrange(font(), m_wrap_width));
}

void InputGroup::layout_chips(Size inner) {
    // The height follows from the width, which was not known when the group was measured.
    const bool has_new_width = std::exchange(m_wrap_width, inner.width) != inner.width;
    // The chips must be arranged in any case, as `field_box` is read below, so that call comes
    // first in the condition. Asking again only at a new width keeps this from going round in
    // circles: a second pass with the same width accepts the height it gets.
    if (m_chips.arrange(font(), inner.width) != inner.height && has_new_width)
        relayout();
    if (!editor())
        return;
    const auto [width, height] = editor()->min_max();
    Rect room = m_chips.field_box();
    if (m_chips.empty()) {
        // The search box's rounded end keeps the margin of its start, and the text stays inside it.
        const int box_height = height.min + 2 * (desktop_scaled(m_vertical_margin) / 2);
        // With an inner width of 300, a margin of 10, a box height of 30 and the room starting at
        // 40, the editor gets at most 300 - 10 - 15 - 40 = 235 pixels.
        room.width = std::min(room.width, inner.width - margin() - box_height / 2 - room.x);
    }
    MUI_Layout(*editor(),
               {room.x, room.y + (room.height - height.min) / 2, std::max(room.width, width.min), height.min});
}

bool InputGroup::handle_chip_mouse(const IntuiMessage& message) {
    const bool is_inside = draw_point_in_object(*this, message.mouse);
    const Point point = message.mouse - inner_box().origin();
    const std::optional<size_t> chip = is_inside ? m_chips.chip_at(point) : std::nullopt;
    if (message.is_move() && std::exchange(m_chips.hovered, chip) != chip)
        redraw();
    if (message.is_button(SELECTUP) && m_chip_pressed) {
        const size_t pressed = *std::exchange(m_chip_pressed, std::nullopt);
        if (chip == pressed && m_chips.is_on_circle(pressed, point))
            remove_chip(pressed);
        // Eaten even off the circle, for the press was taken here.
        return true;
    }
    if (!message.is_button(SELECTDOWN) || !is_inside)
        return false;

    focus_editor();
    // A chip goes when the button comes up on its circle again, as a push button acts.
    m_chip_pressed.reset();
    if (chip && m_chips.is_on_circle(*chip, point))
        m_chip_pressed = chip;
    else
        select_chip(chip);
    return true;
}

bool InputGroup::handle_chip_key(uint16_t key, bool cursor_at_start) {
    if (!m_chips.selected) {
        // The first Backspace at the start of the text picks the last chip, and a second one
        // removes it.
        const bool enters = cursor_at_start && !m_chips.empty() && (key == RAWKEY_BACKSPACE || key == RAWKEY_LEFT);
        if (enters)
            select_chip(m_chips.size() - 1);
        return enters;
    }
    const size_t current = *m_chips.selected;
    const std::optional<size_t> following = current + 1 < m_chips.size() ? std::optional(current + 1) : std::nullopt;
    switch (key) {
    case RAWKEY_BACKSPACE:
    case RAWKEY_DEL:
        m_chips.selected = following;
        remove_chip(current);
        return true;
    case RAWKEY_LEFT:
        select_chip(current > 0 ? current - 1 : 0);
        return true;
    case RAWKEY_RIGHT:
        select_chip(following);
        return true;
    default:
        select_chip(std::nullopt);
        // The key that ends the selection still reaches the editor, so typing goes on; Escape is
        // used up here.
        return key == RAWKEY_ESC;
    }
}

void InputGroup::select_chip(std::optional<size_t> index) {
    if (std::exchange(m_chips.selected, index) != index)
        redraw();
}

void InputGroup::remove_chip(size_t index) {
    // The row has let go of the chip before its id is announced, so a listener finds it gone.
    const int32_t id = m_chips.remove(index);
    relayout();
    set(MUIA_InputGroup_RemovedToken, id);
}
