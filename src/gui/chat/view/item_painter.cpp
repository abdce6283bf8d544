/*
 * Paints one layout item into the port, from measurements that were made beforehand. paint() lets
 * service lines and day separators take a path of their own; for a message it picks the body by
 * kind, then adds the meta line, keyboard, side button and avatar. Boxes are relative to the
 * item's body until placed() shifts them by the origin. The small helpers for labels, discs, icons
 * and faces are shared by the other painting methods and expect boxes that were shifted already.
 */
#include "gui/chat/view/item_painter.h"

#include "gui/draw/avatar.h"

ItemPainter::ItemPainter(RastPort& port, const LayoutContext& context, const ViewMarks& marks, const LayoutItem& item,
                         Point origin, std::span<const Rect> painted_over)
    : m_port(port), m_context(context), m_metrics(context.metrics), m_marks(marks), m_item(item), m_message(*item.msg),
      m_colors(bubble_colors(item.is_outgoing())), m_origin(origin), m_painted_over(painted_over) {}

void ItemPainter::paint() {
    if (!m_item.is_message())
        return draw_service_line();

    if (m_item.kind == ItemKind::sticker)
        draw_sticker();
    else if (m_item.kind == ItemKind::big_emoji)
        draw_big_emoji();
    else
        draw_bubble();
    // Comes after the body because the meta line can lie in a pill on top of the picture.
    draw_meta();
    for (const KeyboardCell& cell : m_item.kb_cells)
        draw_keyboard_cell(cell);
    if (m_item.side_button)
        draw_side_button();
    // avatar_box() answers with an empty box for items that show no avatar, which is tested here
    // after the shift.
    if (const Rect avatar = placed(m_context.avatar_box(m_item)); !avatar.empty())
        draw_avatar_round(m_port, avatar.origin(), avatar.width, m_message.sender, m_message.name);
}

// The font is set before the baseline and the cut are worked out, since both take the port as
// their measure.
int ItemPainter::draw_label(Rect box, std::string_view text, Ink ink, FontStyle style) {
    const FontScope styled(m_port, style);
    return draw_text(m_port, {box.x, centered_baseline(m_port, box)},
                     draw_text_ellipsized(m_port, text, box.width, cut_mark), ink);
}

void ItemPainter::draw_label_centered(Rect box, std::string_view text, Ink ink, FontStyle style) {
    const FontScope styled(m_port, style);
    draw_text_centered(m_port, box, draw_text_ellipsized(m_port, text, box.width, cut_mark), ink);
}

// The box is exactly as wide as the measured text, so the right end lands on `top_right`.
void ItemPainter::draw_label_before(Point top_right, std::string_view text, Ink ink, FontStyle style) {
    const int width = m_metrics.text_width(text, style);
    draw_label({top_right.x - width, top_right.y, width, m_metrics.font_h}, text, ink, style);
}

void ItemPainter::draw_disc(Rect box, Ink ink) {
    draw_smooth_round_rect(m_port, box, std::min(box.width, box.height) / 2, ink);
}

void ItemPainter::draw_icon(Icon icon, Rect box, Ink ink) {
    icon_draw_centered(m_port, icon, box.center(), m_metrics.font_h, ink);
}

// Goes from the last face to the first, so that each ring covers part of the face behind it. The
// initials take two thirds of a face's height, capped at the normal font: a face of 18 gets 12.
void ItemPainter::draw_faces(std::span<const PeerNameItem> peers, Rect first, int step, int ring) {
    const FontScope initials(m_port, draw_font_size(*m_metrics.font, std::min(m_metrics.font_h, first.height * 2 / 3)));
    for (int i = static_cast<int>(peers.size()) - 1; i >= 0; --i) {
        const Rect face = first.translated({i * step, 0});
        draw_disc(face.inset(-ring), m_colors.bubble);
        draw_avatar_round(m_port, face.origin(), face.width, peers[i].peer_key, peers[i].name.view().substr(0, 1));
    }
}
