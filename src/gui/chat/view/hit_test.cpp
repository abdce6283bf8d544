/*
 * Tells what lies under a point in the laid out messages. `at` picks the item, and the constructor
 * makes the point relative to the left edge of its bubble and the top of the item, which is what
 * the item's boxes are measured in. Each query then tests that point against boxes from the layout
 * and changes nothing. The answers can overlap, so the order in which a caller asks decides which
 * one wins.
 */
#include "gui/chat/view/hit_test.h"

ItemHit::ItemHit(const LayoutContext& context, const LayoutItem& item, Point point)
    : m_context(context), m_metrics(context.metrics), m_item(item),
      m_point(point - Point{context.bubble_left(item), item.y}) {}

// Side buttons are tried first, among items down to `overhang` below the point, because a button
// may reach up beside the item before its own. Only then does the item at the point's height
// count; where there is none, the result is empty.
std::optional<ItemHit> ItemHit::at(const MessageLayout& layout, Point point) {
    // A side button can be higher than its bubble.
    for (const LayoutItem& item : layout.items_between(point.y, point.y + layout.context().metrics.overhang)) {
        const ItemHit hit(layout.context(), item, point);
        if (item.side_button_box(hit.m_metrics).contains(hit.m_point))
            return hit;
    }
    const LayoutItem* item = layout.item_at(point.y);
    return item ? std::optional(ItemHit(layout.context(), *item, point)) : std::nullopt;
}

bool ItemHit::on_name_line() const {
    return !m_item.name.empty() && m_item.padded(m_metrics, m_metrics.pad_y, m_metrics.font_h).contains(m_point);
}

bool ItemHit::on_reply_box() const {
    return m_item.padded(m_metrics, m_item.reply_y, m_item.reply_h).contains(m_point);
}

bool ItemHit::on_file_row() const {
    return m_item.file && m_item.file->box.contains(m_point);
}

bool ItemHit::on_link_preview() const {
    return m_item.preview && m_item.card_box(m_metrics).contains(m_point);
}

// The area spans the whole width of the bubble, so a point beside a short line counts as well.
// Placeholder text and messages without a positive id are left out.
bool ItemHit::hit_text_area() const {
    return hit_bubble() && !m_item.placeholder_text && message().id > 0
           && Rect{0, m_item.text_y, m_item.width, m_item.text.height()}.contains(m_point);
}

const StyleRun* ItemHit::hit_text_run() const {
    const LayoutLine* line = m_item.text.line_at(m_metrics, m_point.y - m_item.text_y);
    // The line's own origin is subtracted, as lines need not all start at the same x.
    return line ? m_item.text.run_at(m_metrics, *line, m_point.x - m_item.line_origin(m_metrics, *line).x) : nullptr;
}

size_t ItemHit::char_index_at() const {
    return m_item.text.char_index_at(m_metrics, m_point - Point{m_metrics.pad_x, m_item.text_y});
}

const TextBlock* ItemHit::code_header() const {
    for (const TextBlock& block : m_item.text.blocks()) {
        // Block tops count from the start of the text, hence `text_y`. The header includes the
        // padding above it.
        const Rect header =
            m_item.padded(m_metrics, m_item.text_y + block.top, m_metrics.block_pad_top + m_metrics.pre_header_h);
        if (block.kind == LineBlock::code && header.contains(m_point))
            return &block;
    }
    return nullptr;
}

MetaPart ItemHit::hit_meta() const {
    if (m_context.avatar_box(m_item).contains(m_point))
        return MetaPart::avatar;
    if (const Rect box = m_item.meta_box(m_metrics); box.contains(m_point)) {
        // The box holds the pin, the views and the time from left to right. With a pin of 10 and
        // views of 30, x from 10 to 39 is the views; the pin itself answers as the time.
        const int after_pin = m_point.x - box.x - m_item.meta.pin_w;
        return after_pin >= 0 && after_pin < m_item.meta.views_w ? MetaPart::views : MetaPart::time;
    }
    const bool on_forwarded_line = !m_item.forwarded_line.empty()
                                   && m_item.padded(m_metrics, m_item.forwarded_y, m_metrics.font_h).contains(m_point);
    return on_forwarded_line ? MetaPart::forwarded_line : MetaPart::none;
}

PollPart ItemHit::hit_poll() const {
    if (!m_item.poll || !m_item.poll->box.contains(m_point))
        return {};
    const PollLayout& poll = *m_item.poll;
    const int y = m_point.y - poll.box.y;
    if (y >= poll.bottom_y)
        return {PollPart::Kind::bottom_line};
    // A row starts a little above its text.
    const int lead = 3 * m_metrics.font_h / 8;
    // An `add_row_y` of 0 means that the poll has no such row.
    if (poll.add_row_y != 0 && y >= poll.add_row_y - lead)
        return {PollPart::Kind::add_option};
    // Going from the last option up, the first one that starts at or above the point is the hit,
    // so each row reaches down to the next and no heights are needed. With a font of 13 the lead
    // is 4, and an option at 60 begins at 56. Above the first option nothing is hit.
    for (int option = static_cast<int>(poll.options.size()) - 1; option >= 0; --option) {
        if (y >= poll.options[option].y - lead)
            return {PollPart::Kind::option, option};
    }
    return {};
}

std::string_view ItemHit::hit_media_link() const {
    if (m_item.shows_place() && m_item.picture_box().contains(m_point))
        return message().link;
    if (!m_item.contact || !m_item.card_box(m_metrics).contains(m_point))
        return {};
    const std::vector<ContactCard::Button>& buttons = m_item.contact->buttons;
    for (size_t i = 0; i < buttons.size(); ++i) {
        if (m_item.contact_button_box(m_metrics, i).contains(m_point))
            return buttons[i].link;
    }
    // The rest of the card acts as its first button, but only for a contact that can be messaged.
    // An empty view means no link.
    return message().contact_state.has(ContactFlag::can_message) && !buttons.empty() ? buttons.front().link
                                                                                     : std::string_view();
}

const CVChatMsg* ItemHit::hit_album() const {
    for (const AlbumTile& tile : m_item.tiles) {
        // Tiles are placed relative to the picture, not the bubble, so the point is shifted once
        // more.
        if (tile.box.contains(m_point - m_item.picture_box().origin()))
            return tile.member;
    }
    return nullptr;
}

const KeyboardCell* ItemHit::hit_keyboard() const {
    for (const KeyboardCell& cell : m_item.kb_cells) {
        if (cell.box.contains(m_point))
            return &cell;
    }
    return nullptr;
}

// The result is optional because 0 is a real answer, the first chip.
std::optional<int> ItemHit::hit_reaction() const {
    for (size_t i = 0; i < m_item.chips.size(); ++i) {
        if (m_item.chips[i].box.contains(m_point))
            return static_cast<int>(i);
    }
    return std::nullopt;
}

// A point inside a box is taken as proof that the part exists: both boxes must be empty for an
// item without it, as `comments` and `side_button` are followed without a test.
std::optional<PostButton> ItemHit::hit_side_button() const {
    if (m_item.comments_box(m_metrics).contains(m_point))
        return m_item.comments->button;
    if (m_item.side_button_box(m_metrics).contains(m_point))
        return m_item.side_button->button;
    return std::nullopt;
}
