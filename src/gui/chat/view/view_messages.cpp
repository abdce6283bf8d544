// The list of records, and the selection among them.

#include "gui/chat/view/view_data.h"

namespace {

// Holds the chat's records in msgs and, in step with them, their addresses and ids in listed_msgs.
// When the list changes, the old and new lists are compared so that the layout is altered only at
// its ends if possible; otherwise it is marked stale and built again. The place on the screen is
// noted before such a change and restored after it, and update_scroll_range() then brings it into
// range. The selection is a sorted list of ids, pruned when records leave and announced whenever
// it changes.
constexpr int64_t editable_seconds = 2 * seconds_per_day;

bool is_real(const CVChatMsg& message) {
    return message.id > 0 && !message.is_service();
}

/// Whether a live record is the one that was listed, and not another one that took its place in memory.
bool is_listed_as(const CVChatMsg* message, const ListedRecord& listed) {
    // Only the live record is read. The listed one is compared as an address, since what it
    // pointed to may no longer exist, and the id catches an address that has been used again.
    return message == listed.msg && message->id == listed.id;
}

/// Where a record stands in a list, if it does.
std::optional<size_t> position_of(std::span<const CVChatMsg* const> list, const ListedRecord& listed) {
    const auto found =
        std::ranges::find_if(list, [&](const CVChatMsg* message) { return is_listed_as(message, listed); });
    return found == list.end() ? std::nullopt : std::optional<size_t>(found - list.begin());
}

std::optional<size_t> position_of(std::span<const ListedRecord> list, const CVChatMsg* message) {
    const auto found =
        std::ranges::find_if(list, [&](const ListedRecord& listed) { return is_listed_as(message, listed); });
    return found == list.end() ? std::nullopt : std::optional<size_t>(found - list.begin());
}

} // namespace

// Has to be called while the records are alive, because the ids are copied here for comparisons
// that may come after they are gone.
std::vector<ListedRecord> listed(std::span<const CVChatMsg* const> messages) {
    std::vector<ListedRecord> records;
    records.reserve(messages.size());
    for (const CVChatMsg* message : messages)
        records.push_back({message, message->id});
    return records;
}

// Finds how many records came or went at each end, or nothing if the change is of another kind.
// Example: before holds ids 10 to 19 and now holds 5 to 17. Id 10 stands at 5 in the new list, so
// added_top is 5; 19 is missing, but 17 stood at 7, so dropped_bottom is 10 - 1 - 7 = 2. Both
// lists then share 8 records.
std::optional<ListEnds> compare_ends(std::span<const ListedRecord> before, std::span<const CVChatMsg* const> now) {
    if (before.empty() || now.empty())
        return std::nullopt;
    ListEnds ends;
    // An end has either grown or shrunk, never both; if neither list's end record is in the other,
    // the comparison gives up.
    if (const std::optional<size_t> first = position_of(now, before.front()))
        ends.added_top = *first;
    else if (const std::optional<size_t> kept = position_of(before, now.front()))
        ends.dropped_top = *kept;
    else
        return std::nullopt;
    if (const std::optional<size_t> last = position_of(now, before.back()))
        ends.added_bottom = now.size() - 1 - *last;
    else if (const std::optional<size_t> kept = position_of(before, now.back()))
        ends.dropped_bottom = before.size() - 1 - *kept;
    else
        return std::nullopt;
    const size_t dropped = ends.dropped_top + ends.dropped_bottom;
    const size_t added = ends.added_top + ends.added_bottom;
    // At least one record must be shared. The first two tests also keep the unsigned subtractions
    // in the third from wrapping.
    if (dropped >= before.size() || added >= now.size() || before.size() - dropped != now.size() - added)
        return std::nullopt;
    const std::span<const ListedRecord> middle = before.subspan(ends.dropped_top, before.size() - dropped);
    // The shared stretch must match record by record, so an insertion, a swap or a changed id in
    // the middle leads to a full layout.
    if (!std::ranges::equal(now.subspan(ends.added_top, middle.size()), middle, is_listed_as))
        return std::nullopt;
    return ends;
}

/// The first message at the top of the view, and how far below its top the view begins.
std::optional<std::pair<int32_t, int>> ChatViewData::top_anchor() const {
    if (!layout || layout_is_stale)
        return std::nullopt;
    for (const LayoutItem& item : layout->items_between(scroll_top, layout->content_height())) {
        // The distance can be negative when a row without a message comes first: with scroll_top
        // at 300 and the message at 320 it is -20.
        if (item.is_message() && item.msg && item.msg->id != 0)
            return std::pair{item.msg->id, scroll_top - item.y};
    }
    return std::nullopt;
}

// msgs and listed_msgs are replaced together, since other methods count on both having the same
// records in the same order.
void ChatViewData::set_messages(std::vector<const CVChatMsg*> messages, ListChange change) {
    std::erase(messages, nullptr);
    // The records of the list before may be gone by now, and new ones may lie where they were.
    msgs = std::move(messages);
    const std::vector<ListedRecord> before = std::exchange(listed_msgs, listed(msgs));
    const std::optional<ScreenPlace> place =
        change == ListChange::older_prepended ? screen_place() : std::optional<ScreenPlace>{};
    // No announced range ends at 0, so the next announce_visible_range() that finds a message
    // reports the end again even if it is unchanged.
    visible_to = 0;
    marks.hover = {};
    if (change == ListChange::new_chat) {
        // A new chat clears the marks except for the read position and the selected ids. The ids
        // stay until the pruning at the end, which removes them all and can thereby tell whether
        // the selection has to be announced.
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
        // With newer messages still to load, the bottom of this list is not the end of the chat,
        // and update_scroll_range() must not pin the view to it.
        at_end = false;
    }

    if (place) {
        // Records came or went at either end: those are laid out, and what is on the screen stays where it is.
        if (!change_ends(before)) {
            // change_ends() may have altered one end before it failed, so nothing of the old
            // layout is kept. It is laid out at once because keep_place() needs the new positions.
            invalidate_layout();
            lay_out(message_area().width);
        }
        keep_place(*place);
    } else {
        invalidate_layout();
    }
    if (object.is_shown())
        ensure_layout();

    const auto is_gone = [&](int32_t id) {
        return change == ListChange::new_chat
               || std::none_of(msgs.begin(), msgs.end(), [id](const CVChatMsg* message) { return message->id == id; });
    };
    if (std::erase_if(marks.selected_ids, is_gone) != 0)
        announce_selection();
}

std::optional<ChatViewData::ScreenPlace> ChatViewData::screen_place() const {
    if (!object.is_shown() || !layout)
        return std::nullopt;
    // Short content is measured as if it filled the area, matching content_origin(), which rests
    // it on the bottom.
    const int from_bottom = std::max(layout->content_height(), message_area().height) - scroll_top;
    return ScreenPlace{top_anchor(), from_bottom};
}

void ChatViewData::keep_place(const ScreenPlace& place) {
    // The message at the top stays where it is, or else the distance from the bottom.
    const LayoutItem* kept = place.anchor ? layout->find(place.anchor->first) : nullptr;
    // Without an anchor, content of 1000 at scroll_top 600 is 400 from the bottom; grown to 1500,
    // it gives 1100. The result may lie out of range until update_scroll_range() runs.
    scroll_top = kept ? kept->y + place.anchor->second
                      : std::max(layout->content_height(), message_area().height) - place.from_bottom;
}

// Expects msgs to hold the new list already. After false the layout may be half changed, and the
// caller has to build it anew.
bool ChatViewData::change_ends(std::span<const ListedRecord> before) {
    if (!is_laid_out() || layout->context().width != object.inner_box().width)
        return false;
    const std::optional<ListEnds> ends = compare_ends(before, msgs);
    if (!ends)
        return false;
    const std::span<const CVChatMsg* const> now(msgs);
    const int old_height = layout->content_height();
    std::optional<int> bottom_from;
    if (ends->dropped_bottom != 0 || ends->added_bottom != 0) {
        // The bottom goes first, so bottom_from is in the positions from before the top changes;
        // top_rows->moved is added to it later on.
        bottom_from = layout->replace_back(ends->dropped_bottom, now.last(ends->added_bottom));
        if (!bottom_from)
            return false;
    }
    std::optional<ChangedRows> top_rows;
    if (ends->dropped_top != 0 || ends->added_top != 0) {
        top_rows = layout->replace_front(header_msg, ends->dropped_top, now.first(ends->added_top));
        if (!top_rows)
            return false;
    }
    // The rows that changed at the end are told apart from those at the top, so that what lies between stays.
    if (top_rows && bottom_from && *bottom_from + top_rows->moved < top_rows->bottom)
        invalidate({.content_from = 0});
    else if (top_rows)
        invalidate({.content_from = bottom_from ? std::optional(*bottom_from + top_rows->moved) : std::nullopt,
                    .changed_rows = top_rows});
    else if (bottom_from)
        invalidate({.changed_rows = ChangedRows{*bottom_from, std::max(old_height, layout->content_height()), 0}});
    invalidate_position(); // for a scroll position that may follow
    forget_stale_poll_choice();
    set_expiry_timer();
    return true;
}

void ChatViewData::set_header(const CVChatMsg* header) {
    if (std::exchange(header_msg, header) == header)
        return;
    const std::optional<ScreenPlace> place = screen_place();
    // Dropping no messages and adding none leaves the header as the only thing that changes at the
    // front.
    const std::optional<ChangedRows> rows =
        place && is_laid_out() ? layout->replace_front(header, 0, {}) : std::nullopt;
    if (!rows)
        return invalidate_layout();
    invalidate({.changed_rows = rows});
    keep_place(*place);
    update_scroll_range();
}

void ChatViewData::add_message(const CVChatMsg* message) {
    if (!message)
        return;
    msgs.push_back(message);
    listed_msgs.push_back({message, message->id});
    // Appending needs a current layout with items in it; in the other cases the message is picked
    // up by the next full layout.
    if (layout_is_stale || !object.is_shown() || preview_width != 0 || layout->items().empty())
        return invalidate_layout();
    // append() returns where the change begins, so what lies above that is not repainted.
    invalidate({.content_from = layout->append(*message)});
    set_expiry_timer();
    update_scroll_range();
}

// Takes only the record at the front of the list. It must still be alive during the call, as the
// layout and the selection both need it.
bool ChatViewData::drop_oldest(const CVChatMsg* oldest) {
    if (!oldest || msgs.empty() || msgs.front() != oldest)
        return false;
    msgs.erase(msgs.begin());
    listed_msgs.erase(listed_msgs.begin());
    visible_to = 0;
    marks.hover = {};
    if (has_newer)
        at_end = false;
    if (const std::optional<int> moved = is_laid_out() ? layout->drop_oldest(*oldest) : std::nullopt) {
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
    // No rows come back when there is nothing current to alter or the message cannot be laid out
    // alone; everything is then laid out later.
    const std::optional<ChangedRows> rows = is_laid_out() && message ? layout->relayout(*message) : std::nullopt;
    if (!rows)
        return invalidate_layout();
    forget_stale_poll_choice();
    invalidate({.changed_rows = rows});
    set_expiry_timer();
    update_scroll_range();
}

void ChatViewData::clear() {
    // Comes first because set_messages() resets marks.hover.
    end_hover();
    header_msg = nullptr;
    set_messages({}, ListChange::new_chat);
}

// Walks from the given message in strides of step, passing over service lines and records without
// a positive id. Id 0 starts just past the newest, so a step of -1 finds the newest real message
// and a step of 1 finds none. An unknown id gives 0, the same as no neighbour.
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
    // The time limit is two days from the message's date, and at exactly that moment it has
    // already run out, unless edit_any_time lifts it.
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
        // A full selection ignores further ids and announces nothing, while removing one still
        // works.
        if (ids.size() == ViewMarks::most_selected)
            return;
        // Inserted in its sorted place, because is_selected() does a binary search.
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

// Turns the selection's offsets in the shown text into offsets in the source text, which can
// differ. It is empty if the view is hidden or the message is no longer laid out.
ByteRange ChatViewData::selected_source_text() {
    const ByteRange shown = marks.text.bytes;
    if (shown.empty() || !object.is_shown())
        return {};
    ensure_layout();
    const LayoutItem* item = layout->find(marks.text.msg_id);
    return item ? ByteRange{item->text.source_offset(shown.start), item->text.source_offset(shown.end)} : ByteRange{};
}
