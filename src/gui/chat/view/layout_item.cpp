/*
 * Derives the boxes of an item's parts from the sizes and offsets that measuring stored in it.
 * Nothing is cached or changed here, so each answer is only as good as the fields at that moment;
 * in particular, `width` must be final before a horizontal place is asked for.
 */
#include "gui/chat/view/layout_item.h"

// False for a day separator, which has no members.
bool LayoutItem::shows(int32_t id) const {
    return std::any_of(members.begin(), members.end(), [id](const CVChatMsg* member) { return member->id == id; });
}

bool LayoutItem::shows_place() const {
    return !tiles.empty()
           && (msg->special_kind == SpecialKind::place || msg->special_kind == SpecialKind::live_location);
}

// A bubble centres its picture; a free-standing one keeps to the side of its sender, even if the
// meta line makes the item wider.
Rect LayoutItem::picture_box() const {
    const int spare = width - picture.width;
    if (kind == ItemKind::bubble)
        return Rect::at({spare / 2, picture_y}, picture);
    return Rect::at({is_outgoing() ? spare : 0, picture_y}, picture);
}

// Neighbours share an edge computed by the same formula, so rounding leaves no gap: three buttons
// on a strip of 100 meet at 33 and 66. Needs a contact with at least one button.
Rect LayoutItem::contact_button_box(const ViewMetrics& metrics, size_t button) const {
    const Rect card = card_box(metrics);
    const auto edge = [&](size_t index) {
        const int strip_width = card.width - metrics.block_bar_w;
        return card.x + metrics.block_bar_w + static_cast<int>(index * strip_width / contact->buttons.size());
    };
    return Rect::from_edges(edge(button), card.bottom() - metrics.contact_btn_h, edge(button + 1), card.bottom());
}

// For a width of 200, a padding of 12, an inset of 2 and a meta width of 40, x is 148 in a plain
// bubble and 149 in a pill on a picture. Without a bubble it is 154 for outgoing items and 6 for
// others.
Rect LayoutItem::meta_box(const ViewMetrics& metrics) const {
    const int pill_padding = metrics.pad_x / 2;
    int x = width - metrics.pad_x - meta.width;
    if (kind != ItemKind::bubble)
        x = is_outgoing() ? x + pill_padding : pill_padding;
    else if (meta.in_pill)
        x += pill_padding - 2 * metrics.media_inset - 1;
    return {x, meta.y, meta.width, metrics.font_h};
}

Rect LayoutItem::comments_box(const ViewMetrics& metrics) const {
    return comments ? Rect{0, body_height - metrics.comment_h, width, metrics.comment_h} : Rect{};
}

Rect LayoutItem::side_button_box(const ViewMetrics& metrics) const {
    if (!side_button)
        return {};
    const Size size = side_button->size;
    // Centres the button on a low body, but lifts it by no more than `side_btn_dy` on a tall one.
    // If the body is lower than the button, the lift is 0 and the button sticks out at the top.
    const int lift = std::clamp((body_height - size.height) / 2, 0, metrics.side_btn_dy);
    const int x = is_outgoing() ? -metrics.side_btn_gap - size.width : width + metrics.side_btn_gap;
    return Rect::at({x, body_height - lift - size.height}, size);
}

Point LayoutItem::line_origin(const ViewMetrics& metrics, const LayoutLine& line) const {
    return {is_message() ? metrics.pad_x + line_indent(metrics, line) : (width - line.width) / 2, text_y + line.y};
}
