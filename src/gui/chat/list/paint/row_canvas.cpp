/*
 * Gathers what is needed to draw or measure one row. The canvas holds references to the list, the
 * port and the row, so it must not outlive them or a change of the shown rows.
 */
#include "gui/chat/list/paint/row_canvas.h"

namespace {

Slot background_of(const ListState& list, int index, bool is_hovered) {
    // Selection wins over the pointer and the cursor, and these over the chosen mark.
    if (list.is_selected(index))
        return list.mode == ChatListMode::short_list ? Slot::field_bg : Slot::selection_bg;
    if (is_hovered || list.is_under_cursor(index))
        return Slot::field_bg;
    const bool is_marked = list.shown.row(index)->has(RowFlag::chosen) && list.mode != ChatListMode::contacts;
    return is_marked ? Slot::message_selected : Slot::panel_bg;
}

} // namespace

int RowCanvas::text_left() const {
    // With an avatar of 40, a pad of 8 and a font height of 16, texts start at 56, in the chat
    // list at 61 and in the info panel at 64.
    const int after_picture = area.x + metrics().avatar + 2 * metrics().pad;
    if (list.mode == ChatListMode::chats)
        return after_picture + metrics().font_height / 3;
    return list.mode == ChatListMode::info_panel ? after_picture + metrics().font_height / 2 : after_picture;
}

RowCanvas row_canvas(const ListState& list, RastPort& port, int index, Point origin) {
    const bool is_hovered = list.hover && list.hover->index == index;
    return {.list = list,
            .port = port,
            .row = *list.shown.row(index),
            .area = list.row_box(index).translated(origin),
            .colors = {background_of(list, index, is_hovered)},
            .hover = is_hovered ? list.hover : std::nullopt};
}
