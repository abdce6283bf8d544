/*
 * Measures, draws and hit-tests the card: a caption, an entry for the scope and, if sender_format
 * is not empty, a second entry for the sender. Drawing and scope_part_at take their heights from
 * the same two helpers, so a change of the layout belongs there, or clicks would miss what is
 * seen. The list's scope is read without a test and has to be set before the card is used.
 */
#include "gui/chat/list/paint/scope_card.h"

#include "gui/chat/list/model/list_state.h"
#include "gui/chat/list/paint/row_picture.h"
#include "gui/draw/avatar.h"
#include "gui/draw/shapes.h"

namespace {

struct ScopeEntry {
    std::string_view format; ///< The name stands for a "%s" in it.
    PeerKey peer = 0;
    std::string_view name;
    Icon icon = Icon::none;
    bool is_square = false;
};

int caption_height(const ListMetrics& metrics) {
    return metrics.font_height + metrics.pad;
}

/// With the line below it.
int entry_height(const ListMetrics& metrics) {
    return metrics.scaled(38) + 1;
}

// With the format "in %s now" and the name "Ann" this writes "in ", a bold "Ann" and " now". The
// first placeholder alone is replaced. A format without one is written bold as a whole, and the
// name is left out.
void write_entry_text(TextLine& line, const ScopeEntry& entry) {
    constexpr std::string_view placeholder = "%s";
    const size_t name_at = entry.format.find(placeholder);
    if (name_at == std::string_view::npos)
        return line.write_bold(entry.format, Slot::text);
    line.write(entry.format.substr(0, name_at), Slot::text);
    line.write_bold(entry.name, Slot::text);
    line.write(entry.format.substr(name_at + placeholder.size()), Slot::text);
}

void ChatList_DrawScopeEntry(const ListMetrics& metrics, RastPort& port, Rect area, const ScopeEntry& entry) {
    // Gives the last row of pixels to the divider: a height of 39 becomes 38, and bottom() is then
    // the divider's row. Picture and text are centred in what remains.
    --area.height;
    draw_fill_rect(port, {area.x, area.bottom(), area.width, 1}, Slot::divider);

    const int margin = metrics.scaled(10);
    const int size = metrics.scaled(28);
    const Rect picture{area.x + margin, area.y + (area.height - size) / 2, size, size};
    if (entry.icon != Icon::none)
        icon_draw_centered(port, entry.icon, picture.center(), metrics.font_height, Slot::secondary);
    else
        draw_avatar(port, picture.origin(), size, entry.is_square ? rounded_square_radius(size) : size / 2, entry.peer,
                    entry.name);

    const int gap = metrics.scaled(4);
    TextLine line = centered_line(
        port, Rect::from_edges(picture.right() + margin, area.y, area.right() - metrics.pad, area.bottom()));
    // The right end is taken before the text is written. The gap also holds room for the arrow, so
    // a long name is cut early enough for the arrow to follow it.
    line.put_icon_at_right(Icon::clear, Slot::secondary, gap + metrics.width_of(Icon::drop_down));
    write_entry_text(line, entry);
    line.left += gap;
    line.put_icon(Icon::drop_down, Slot::text);
}

} // namespace

int scope_card_height(const ListState& list) {
    // This has to be the same test as the one by which draw_scope_card adds the second entry.
    const int entries = list.scope->sender_format.empty() ? 1 : 2;
    return caption_height(list.metrics) + entries * entry_height(list.metrics);
}

void draw_scope_card(const ListState& list, RastPort& port, Point origin) {
    const SearchScopeRecord& card = *list.scope;
    const ListMetrics& metrics = list.metrics;
    const Rect caption = Rect::at(origin, {list.size.width, caption_height(metrics)});
    draw_fill_rect(port, caption, Slot::field_bg);
    centered_line(port, caption.inset(metrics.pad, 0)).write(card.label, Slot::secondary);

    const Rect first{caption.x, caption.bottom(), caption.width, entry_height(metrics)};
    ChatList_DrawScopeEntry(metrics, port, first,
                            {card.scope, card.chat_key, card.chat_title, card.icon, card.chat_shown});
    // Icon and shape keep their defaults here, so the sender is shown with a round avatar.
    if (!card.sender_format.empty())
        ChatList_DrawScopeEntry(metrics, port, first.translated({0, first.height}),
                                {card.sender_format, card.sender_key, card.sender_name});
}

// With a caption of 23 and entries of 39, y from 23 to 61 is the scope and from 62 to 100 the
// sender; anything else is no part. With one entry the card ends at 62, so the sender cannot be
// hit.
ScopePart scope_part_at(const ListState& list, Point point) {
    const ListMetrics& metrics = list.metrics;
    if (point.y < caption_height(metrics) || point.y >= scope_card_height(list))
        return ScopePart::none;
    // The clearing zone starts one pad before the icon and runs on to the right edge, which makes
    // the small icon easier to hit.
    const bool clears = point.x >= list.size.width - 2 * metrics.pad - metrics.width_of(Icon::clear);
    if (point.y < caption_height(metrics) + entry_height(metrics))
        return clears ? ScopePart::clear_scope : ScopePart::scope;
    return clears ? ScopePart::clear_sender : ScopePart::sender;
}
