// Reactions, the comments bar, the side button and a bot's keyboard.

#include "gui/chat/view/item_painter.h"

namespace {

// Paints the controls around and under a message: reaction chips, the comments bar, the side
// button and single keyboard cells. Each method takes its box from the item's layout, moves it
// with placed() and puts a label or icon on a filled shape. Where labels follow one another, the
// end that draw_label() returns places what comes next, so the drawing order there is also the
// layout. The two lookups that turn a button's kind into an icon hold no state.
Icon corner_icon_of(ButtonKind kind) {
    constexpr std::pair<ButtonKind, Icon> icons[] = {
        {ButtonKind::url, Icon::key_link},
        {ButtonKind::url_auth, Icon::key_link},
        {ButtonKind::web_view, Icon::key_web_app},
        {ButtonKind::buy, Icon::key_payment},
        {ButtonKind::switch_inline, Icon::key_switch_inline},
        {ButtonKind::copy, Icon::key_copy},
    };
    for (const auto& [listed, icon] : icons) {
        if (listed == kind)
            return icon;
    }
    return Icon::none;
}

Icon side_icon_of(PostButton button) {
    if (button == PostButton::go_to_original)
        return Icon::side_go_to_original;
    // Anything that is neither of the two named buttons gets the comments icon.
    return button == PostButton::share ? Icon::side_share : Icon::side_comments;
}

} // namespace

void ItemPainter::draw_reactions() {
    for (const ReactionChip& chip : m_item.chips) {
        const bool chosen = chip.reaction.chosen;
        // Ink and fill switch together, so that a chosen chip's text keeps its contrast with the
        // darker or lighter disc under it.
        const Slot ink = chosen ? Slot::selection_text : m_colors.chip_text;
        draw_disc(placed(chip.box), chosen ? m_colors.control : m_colors.track);
        Rect label = placed(chip.box).inset(m_metrics.pad_x / 2 + m_metrics.hairline, 0);
        label.x = draw_label(label, chip.emoji(), ink) + m_metrics.font_h / 4;
        draw_label(label, chip.count_text, ink);
    }
}

void ItemPainter::draw_comments_bar() {
    const CommentsBar& comments = *m_item.comments;
    const Rect bar = placed(m_item.comments_box(m_metrics));
    draw_fill_rect(m_port, {bar.x, bar.y, bar.width, m_metrics.hairline}, m_colors.shadow);
    const int arrow_width = m_metrics.icon_size(Icon::comments_open).width;
    // The arrow's place is settled first because its left edge limits the label's room.
    const Rect arrow{bar.right() - m_metrics.comment_pad_r - arrow_width, bar.y, arrow_width, bar.height};
    draw_icon(Icon::comments_open, arrow, m_colors.accent);

    Rect lead{bar.x + m_metrics.comment_pad_l, bar.y, m_metrics.icon_size(Icon::comments).width, bar.height};
    // With no faces to show, an icon takes their place; this also keeps the count below from being
    // zero, where the width would lose a step.
    if (comments.commenters.empty()) {
        draw_icon(Icon::comments, lead, m_colors.accent);
    } else {
        const int side = m_metrics.comment_avatar;
        const int step = side - m_metrics.comment_avatar_step;
        draw_faces(comments.commenters, {lead.x, bar.center().y - side / 2, side, side}, step, m_metrics.comment_ring);
        // The first face takes its full side and each further one a step. With a side of 24 and a
        // step of 18, three faces are 60 wide.
        lead.width = side + step * (static_cast<int>(comments.commenters.size()) - 1);
    }

    const Rect label = Rect::from_edges(lead.right() + m_metrics.comment_gap, bar.y, arrow.x, bar.bottom());
    const int text_end = draw_label(label, comments.text, m_colors.accent, FSF_BOLD);
    if (comments.has_unread) {
        const int dot = m_metrics.comment_dot;
        draw_disc({text_end + m_metrics.comment_dot_gap, bar.center().y - dot / 2, dot, dot}, m_colors.accent);
    }
}

void ItemPainter::draw_side_button() {
    const Rect box = placed(m_item.side_button_box(m_metrics));
    const int side = m_metrics.side_btn_w;
    draw_smooth_round_rect(m_port, box, side / 2, Slot::service_bg);
    draw_icon(side_icon_of(m_item.side_button->button), {box.x, box.y, box.width, side}, Slot::service_text);
    // The text begins run_gap above the end of the icon's square, which draws the two closer
    // together.
    draw_label_centered({box.x, box.y + side - m_metrics.run_gap, box.width, m_metrics.font_h},
                        m_item.side_button->text, Slot::service_text, FSF_BOLD);
}

void ItemPainter::draw_keyboard_cell(const KeyboardCell& cell) {
    const int small = m_metrics.small_radius;
    // Cell boxes are in item coordinates, with the keyboard starting at body_height, so these
    // comparisons must use cell.box and not the placed box. With a body of 80 and a keyboard of
    // 70, cells that end at 150 form the last row. Their outer lower corners get the bubble's
    // radius, and a cell that fills the whole row gets it at both.
    const int lower = cell.box.bottom() == m_item.body_height + m_item.kb_height ? m_metrics.bubble_radius : small;
    const bool is_first = cell.box.x == 0;
    const bool is_last = cell.box.right() == m_item.width;
    const Rect box = placed(cell.box);
    draw_fill_round_rect(m_port, box, {small, small, is_first ? lower : small, is_last ? lower : small},
                         Slot::service_bg);

    const Icon icon = corner_icon_of(cell.button.kind);
    const Rect corner = box.inset(m_metrics.kb_icon_pad);
    icon_draw(m_port, icon, {corner.right() - m_metrics.icon_size(icon).width, corner.y}, m_metrics.font_h,
              Slot::service_text);
    draw_label_centered(box.inset(m_metrics.kb_pad, 0), cell.button.label, Slot::service_text, FSF_BOLD);
}
