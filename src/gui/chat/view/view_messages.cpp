// The list of records, and the selection among them.

#include "gui/chat/view/view_data.h"

namespace {

constexpr int64_t editable_seconds = 2 * seconds_per_day;

bool is_real(const CVChatMsg& message) {
    return message.id > 0 && !message.is_service();
}

} // namespace

/// The first message at the top of the view, and how far below its top the view begins.
std::optional<std::pair<int32_t, int>> ChatViewData::top_anchor() const {
    if (!layout || layout_is_stale)
        return std::nullopt;
    for (const LayoutItem& item : layout->items_between(scroll_top, layout->content_height())) {
        if (item.is_message() && item.msg && item.msg->id != 0)
            return std::pair{item.msg->id, scroll_top - item.y};
    }
    return std::nullopt;
}

void ChatViewData::set_messages(std::vector<const CVChatMsg*> messages, ListChange change) {
    const std::optional<std::pair<int32_t, int>> anchor =
        change == ListChange::older_prepended ? top_anchor() : std::nullopt;
    msgs = std::move(messages);
    std::erase(msgs, nullptr);
    visible_to = 0;
    marks.hover = {};
    invalidate_layout();
    if (change == ListChange::new_chat) {
        marks = {.selected_ids = std::move(marks.selected_ids),
                 .text = {},
                 .hover = {},
                 .poll = {},
                 .revealed_spoilers = {},
                 .read_max_id = marks.read_max_id};
        visible_from = 0;
        scroll_top = 0;
        at_end = true;
    } else if (has_newer) {
        at_end = false;
    }

    if (object.is_shown()) {
        if (change == ListChange::older_prepended && layout) {
            // Records may have gone at either end: the message at the top stays where it is, or else the distance
            // from the bottom.
            const Rect area = message_area();
            const int from_bottom = std::max(layout->content_height(), area.height) - scroll_top;
            lay_out(area.width);
            const LayoutItem* kept = anchor ? layout->find(anchor->first) : nullptr;
            scroll_top =
                kept ? kept->y + anchor->second : std::max(layout->content_height(), area.height) - from_bottom;
        }
        ensure_layout();
    }

    const auto is_gone = [&](int32_t id) {
        return change == ListChange::new_chat
               || std::none_of(msgs.begin(), msgs.end(), [id](const CVChatMsg* message) { return message->id == id; });
    };
    if (std::erase_if(marks.selected_ids, is_gone) != 0)
        announce_selection();
}

void ChatViewData::add_message(const CVChatMsg* message) {
    if (!message)
        return;
    msgs.push_back(message);
    if (layout_is_stale || !object.is_shown() || preview_width != 0 || layout->items().empty())
        return invalidate_layout();
    invalidate({.content_from = layout->append(*message)});
    set_expiry_timer();
    update_scroll_range();
}

bool ChatViewData::drop_oldest(const CVChatMsg* oldest) {
    if (!oldest || msgs.empty() || msgs.front() != oldest)
        return false;
    msgs.erase(msgs.begin());
    visible_to = 0;
    marks.hover = {};
    if (has_newer)
        at_end = false;
    const bool is_laid_out = object.is_shown() && layout && !layout_is_stale && preview_width == 0;
    if (const std::optional<int> moved = is_laid_out ? layout->drop_oldest(*oldest) : std::nullopt) {
        if (!at_end)
            scroll_top = std::max(0, scroll_top - *moved);
        invalidate_all();
        set_expiry_timer();
        update_scroll_range();
    } else {
        invalidate_layout();
        if (object.is_shown())
            ensure_layout();
    }
    if (std::erase(marks.selected_ids, oldest->id) != 0)
        announce_selection();
    return true;
}

void ChatViewData::relayout_message(const CVChatMsg* message) {
    const bool is_laid_out = object.is_shown() && layout && !layout_is_stale && preview_width == 0;
    const std::optional<ChangedRows> rows = is_laid_out && message ? layout->relayout(*message) : std::nullopt;
    if (!rows)
        return invalidate_layout();
    forget_stale_poll_choice();
    invalidate({.changed_rows = rows});
    set_expiry_timer();
    update_scroll_range();
}

void ChatViewData::clear() {
    end_hover();
    header_msg = nullptr;
    set_messages({}, ListChange::new_chat);
}

int32_t ChatViewData::neighbour_id(int32_t id, int step) const {
    VERIFY(step != 0, "A neighbour lies in some direction");
    const auto start =
        id == 0 ? msgs.end()
                : std::find_if(msgs.begin(), msgs.end(), [id](const CVChatMsg* message) { return message->id == id; });
    if (id != 0 && start == msgs.end())
        return 0;
    for (ptrdiff_t i = start - msgs.begin() + step; i >= 0 && i < std::ssize(msgs); i += step) {
        if (is_real(*msgs[i]))
            return msgs[i]->id;
    }
    return 0;
}

bool ChatViewData::is_editable(const CVChatMsg& message) const {
    return is_real(message) && message.is_outgoing() && !message.flags.has(MessageFlag::sticker)
           && (flags.has(ChatViewFlag::edit_any_time) || time_now() < message.date + editable_seconds);
}

int32_t ChatViewData::last_editable() const {
    const auto found =
        std::find_if(msgs.rbegin(), msgs.rend(), [this](const CVChatMsg* message) { return is_editable(*message); });
    return found == msgs.rend() ? 0 : (*found)->id;
}

void ChatViewData::toggle_selection(int32_t id) {
    std::vector<int32_t>& ids = marks.selected_ids;
    if (std::erase(ids, id) == 0) {
        if (ids.size() == ViewMarks::most_selected)
            return;
        ids.insert(std::lower_bound(ids.begin(), ids.end(), id), id);
    }
    announce_selection();
}

void ChatViewData::clear_selection() {
    if (!std::exchange(marks.selected_ids, {}).empty())
        announce_selection();
}

void ChatViewData::announce_selection() {
    invalidate_all();
    object.announce(MUIA_ChatView_SelectionCount, static_cast<int32_t>(marks.selected_ids.size()));
}

ByteRange ChatViewData::selected_source_text() {
    const ByteRange shown = marks.text.bytes;
    if (shown.empty() || !object.is_shown())
        return {};
    ensure_layout();
    const LayoutItem* item = layout->find(marks.text.msg_id);
    return item ? ByteRange{item->text.source_offset(shown.start), item->text.source_offset(shown.end)} : ByteRange{};
}
