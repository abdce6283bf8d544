/*
 * Lays out messages from top to bottom through append, which opens a new day where needed and then
 * puts the message into the album above, a service line or a bubble. Changes go through append
 * too: a scratch MessageLayout, or the shortened column itself, lays out the affected messages
 * again, and items kept below them are only shifted in y. That works because an item depends on no
 * more than its neighbours, so drop_oldest, relayout and replace_front check that old items still
 * meet the same neighbour. Items refer to message records by address, so a record must stay in
 * place while it is shown.
 */
#include "gui/chat/view/message_layout.h"

#include "gui/chat/view/album.h"

namespace {

// The limit is inclusive: a pause of 899 seconds still continues the run, and one of 900 seconds
// starts a new one.
constexpr int64_t longest_pause_in_run = 15 * seconds_per_minute - 1;

bool have_same_sender(const CVChatMsg& a, const CVChatMsg& b) {
    return a.sender == b.sender && a.is_outgoing() == b.is_outgoing();
}

bool were_sent_together(const CVChatMsg& a, const CVChatMsg& b) {
    // A key of 0 means no album, so two messages without a key do not count as sent together.
    return a.album_key != 0 && a.album_key == b.album_key && have_same_sender(a, b);
}

bool fits_in_album(const CVChatMsg& message) {
    return has_picture(message) && !message.flags.has_any({MessageFlag::service, MessageFlag::sticker});
}

bool continues_album(const LayoutItem& last, const CVChatMsg& message) {
    // When the album is full, the next picture fails here and gets a bubble of its own, where
    // later ones with the same key can gather again.
    return last.is_message() && last.members.size() < most_album_members && were_sent_together(*last.msg, message)
           && fits_in_album(*last.msg) && fits_in_album(message);
}

bool continues_run(const LayoutItem& last, const CVChatMsg& message) {
    // For an album, msg is its first member or the first one with a text, so the pause is not
    // counted from its newest picture. A message dated before msg gives a negative pause and still
    // continues the run.
    return last.is_message() && have_same_sender(*last.msg, message)
           && int64_t{message.date} - last.msg->date <= longest_pause_in_run;
}

bool continues_files(const LayoutItem& last, const CVChatMsg& message) {
    // A keyboard under the last item keeps the next file out of its bubble. The kind of the item
    // is not tested, since add_bubble asks only after continues_run has done so.
    return last.kb_height == 0 && were_sent_together(*last.msg, message) && last.file && has_file_row(message);
}

/// How an item looks depends only on the item above it, and appending it changes that one only when it shares its
/// bubble, or ends its run (which is not measured).
bool can_follow_anew(const LayoutItem& item) {
    return item.kind == ItemKind::day_separator || !item.joined_above;
}

bool shows_the_same(const LayoutItem& a, const LayoutItem& b) {
    return a.kind == b.kind && a.msg == b.msg && a.members == b.members;
}

/// Whether an item that was measured again took the same place among its neighbours.
bool is_grouped_alike(const LayoutItem& a, const LayoutItem& b) {
    return shows_the_same(a, b) && a.starts_run == b.starts_run && a.ends_run == b.ends_run
           && a.joined_above == b.joined_above && a.joined_below == b.joined_below;
}

/// Of two times when a text is outdated, where 0 stands for never.
UnixTime earlier_expiry(UnixTime a, UnixTime b) {
    // With 0 and 5 this gives 5, with 5 and 0 also 5, with 5 and 3 it gives 3, and two zeros stay
    // 0.
    return a == 0 || (b != 0 && b < a) ? b : a;
}

template <std::ranges::input_range Items>
UnixTime expiry_of(const Items& items) {
    UnixTime earliest = 0;
    for (const LayoutItem& item : items)
        earliest = earlier_expiry(earliest, item.text.expiry_time());
    return earliest;
}

} // namespace

MessageLayout::MessageLayout(const LayoutContext& context, const CVChatMsg* header, int top)
    : m_context(context), m_has_header(header != nullptr), m_bottom(top) {
    // The header leaves m_last_day empty, so the first message after it still counts as a new day.
    if (header)
        add_service_line(*header);
}

int MessageLayout::append(const CVChatMsg& message) {
    const int old_bottom = m_bottom;
    const DayNumber day = time_local_day(message.date);
    // An empty m_last_day differs from every day, so the first message never reaches
    // m_items.back() on an empty column. A new day also splits an album when separators are not
    // shown.
    const bool is_new_day = std::exchange(m_last_day, day) != day;
    if (!is_new_day && continues_album(m_items.back(), message))
        return join_album(message);

    if (is_new_day && m_context.show_days) {
        LayoutItem& separator = add_item(message, m_context.metrics.item_gap);
        // The separator keeps msg for its date but holds no members. Otherwise the message would
        // be counted twice when messages are dropped, and appended twice when items are laid out
        // again.
        separator.members.clear();
        measure_day_separator(m_context, separator);
        m_bottom = separator.bottom();
    }
    // The smaller value covers a changed item above as well as a new separator. With an old bottom
    // of 100, a new run at 108 gives 100, while a bubble that changes the item at 60 gives 60.
    if (!message.is_service() || message.flags.has(MessageFlag::has_media))
        return std::min(add_bubble(message), old_bottom);
    add_service_line(message);
    return old_bottom;
}

// Tries ever longer stretches of old items: the first `cut` ones are laid out again without the
// message until the rest can follow the result unchanged.
std::optional<int> MessageLayout::drop_oldest(const CVChatMsg& oldest) {
    if (m_has_header)
        return std::nullopt;
    std::vector<const CVChatMsg*> kept;
    for (size_t cut = 1; cut <= m_items.size(); ++cut) {
        for (const CVChatMsg* member : m_items[cut - 1].members) {
            if (member != &oldest)
                kept.push_back(member);
        }
        const bool is_last = cut == m_items.size();
        if (kept.empty() && is_last)
            return std::nullopt;
        // An empty stretch offers no item for the rest to follow, and a cut before a joined item
        // would split a bubble whose rows share one width.
        if (kept.empty() || (!is_last && !can_follow_anew(m_items[cut])))
            continue;
        // The first item lies one gap below the top of the column, so taking off the gap gives
        // back that top.
        MessageLayout front(m_context, nullptr, m_items.front().y - m_context.metrics.item_gap);
        for (const CVChatMsg* message : kept)
            front.append(*message);
        // What follows was appended to the item above it: that must still be the same one.
        if (!is_last && !shows_the_same(front.m_items.back(), m_items[cut - 1]))
            continue;
        // The next old item is not appended again, so what add_bubble would have done to the item
        // above it is done here.
        if (!is_last && m_items[cut].is_message() && !m_items[cut].starts_run)
            front.m_items.back().ends_run = false;

        // If the stretch ended at 100 and now ends at 40, the shift is -60 and the caller is told
        // 60.
        const int shift = front.m_bottom - m_items[cut - 1].bottom();
        take_front(std::move(front), cut, shift);
        return -shift;
    }
    return std::nullopt;
}

std::optional<ChangedRows> MessageLayout::relayout(const CVChatMsg& changed) {
    // Changes come mostly to the newest messages.
    const auto found = std::find_if(m_items.rbegin(), m_items.rend(), [&changed](const LayoutItem& item) {
        return std::find(item.members.begin(), item.members.end(), &changed) != item.members.end();
    });
    if (found == m_items.rend() || (m_has_header && found == std::prev(m_items.rend())))
        return std::nullopt;
    const size_t index = m_items.rend() - found - 1;
    size_t start = index;
    // Rows of files in one bubble share a width, so a change to one of them means measuring the
    // bubble from its first row.
    while (start > 0 && m_items[start].joined_above)
        --start;
    const size_t changed_end = end_of_bubble(index);
    size_t end = changed_end;
    // A day separator does not depend on the bubble above it, so nothing below it needs measuring.
    if (end < m_items.size() && m_items[end].is_message())
        end = end_of_bubble(end);

    // The items are appended again after a copy of the one above them, as they were when the column was laid out.
    MessageLayout part(m_context, nullptr, 0);
    if (start == 0) {
        part.m_bottom = m_items.front().y - m_context.metrics.item_gap;
    } else {
        const LayoutItem& above = m_items[start - 1];
        const bool is_header = m_has_header && start == 1;
        part.m_items.push_back(above);
        part.m_bottom = above.bottom() + (is_header ? m_top_pad : 0);
        // With the day known, append does not put in a second separator. After a header the day
        // stays empty, as it was when the column was first laid out.
        if (!is_header)
            part.m_last_day = time_local_day(above.msg->date);
    }
    const auto at = [this](size_t index) { return m_items.begin() + static_cast<ptrdiff_t>(index); };
    const size_t first = part.m_items.size();
    for (const LayoutItem& item : std::ranges::subrange(at(start), at(end))) {
        for (const CVChatMsg* member : item.members)
            part.append(*member);
    }
    if (part.m_items.size() - first != end - start)
        return std::nullopt;
    // What lies below the last one was appended to it, and may have ended its run.
    part.m_items.back().ends_run = m_items[end - 1].ends_run;
    // Appending may have changed the copy of the item above, for instance by taking the message
    // into its album. The real item is not replaced, so such a change can't be kept.
    if (first == 1 && !is_grouped_alike(part.m_items.front(), m_items[start - 1]))
        return std::nullopt;
    for (size_t i = 0; i < end - start; ++i) {
        if (!is_grouped_alike(part.m_items[first + i], m_items[start + i]))
            return std::nullopt;
    }

    const int shift = part.m_bottom - m_items[end - 1].bottom();
    // The bubble below was measured again only to see that it stays as it was; where it did, it merely moved.
    int changed_bottom = part.m_items[first + changed_end - start - 1].bottom();
    // If the changed bubble grows by 20 and the next one just moves down by 20, the changed rows
    // end with the first. If the next one also differs in size or place, they reach down to its
    // end.
    for (size_t i = changed_end; i < end; ++i) {
        const LayoutItem& now = part.m_items[first + i - start];
        const LayoutItem& before = m_items[i];
        if (now.y != before.y + shift || now.width != before.width || now.body_height != before.body_height
            || now.kb_height != before.kb_height)
            changed_bottom = part.m_bottom;
    }
    // This has to be read before the old items are overwritten on the next line.
    const UnixTime expiry_before = expiry_of(std::ranges::subrange(at(start), at(end)));
    std::move(part.m_items.begin() + static_cast<ptrdiff_t>(first), part.m_items.end(), at(start));
    for (LayoutItem& item : std::ranges::subrange(at(end), m_items.end()))
        item.y += shift;
    // The other items are looked at only when the one that was due first may be gone.
    const UnixTime expiry_now = expiry_of(std::ranges::subrange(at(start), at(end)));
    m_expiry_time = expiry_before != 0 && expiry_before == m_expiry_time ? expiry_of(m_items)
                                                                         : earlier_expiry(m_expiry_time, expiry_now);
    m_bottom += shift;
    return ChangedRows{m_items[start].y, changed_bottom, shift};
}

std::optional<ChangedRows> MessageLayout::replace_front(const CVChatMsg* header, size_t dropped,
                                                        std::span<const CVChatMsg* const> added) {
    const size_t first_message = m_has_header ? 1 : 0;
    if (m_items.size() <= first_message)
        return std::nullopt;
    // This places the new header and messages at the old top without padding, so the shift worked
    // out below also takes out the old padding.
    MessageLayout front(m_context, header, m_items.front().y - m_context.metrics.item_gap);
    for (const CVChatMsg* message : added)
        front.append(*message);
    const size_t front_start = front.m_items.size();
    // The old items follow, measured again until one comes whose item above is the same as before.
    size_t to_drop = dropped;
    for (size_t cut = first_message; cut < m_items.size();) {
        for (const CVChatMsg* member : m_items[cut].members) {
            if (to_drop > 0)
                --to_drop;
            else
                front.append(*member);
        }
        ++cut;
        const bool is_last = cut == m_items.size();
        if (to_drop > 0 || front.m_items.size() == (header ? 1U : 0U))
            continue;
        // At least one old message has to be laid out again first: the next old item may stay only
        // if the one above it shows the same messages as before.
        if (!is_last
            && (front.m_items.size() == front_start || !can_follow_anew(m_items[cut])
                || !shows_the_same(front.m_items.back(), m_items[cut - 1])))
            continue;
        if (!is_last && m_items[cut].is_message() && !m_items[cut].starts_run)
            front.m_items.back().ends_run = false;

        const int shift = front.m_bottom - m_items[cut - 1].bottom();
        // The count is taken now because take_front empties `front`.
        const size_t changed = front.m_items.size();
        const std::optional<DayNumber> front_last_day = front.m_last_day;
        take_front(std::move(front), cut, shift);
        m_has_header = header != nullptr;
        m_top_pad = 0;
        // When old items remain at the end, the last day is still theirs. Here all were replaced,
        // and the last message may be an added one.
        if (is_last)
            m_last_day = front_last_day;
        return ChangedRows{0, m_items[changed - 1].bottom(), shift};
    }
    return std::nullopt;
}

std::optional<int> MessageLayout::replace_back(size_t dropped, std::span<const CVChatMsg* const> added) {
    const size_t first_message = m_has_header ? 1 : 0;
    // From the item that holds the first message to go; those of its members that stay are appended again.
    size_t start = m_items.size();
    size_t kept = 0;
    // Nothing is changed until the count is known to suffice. For 5 messages to drop from an album
    // of 4 followed by one of 3, the last gives 3 and the other 2, so kept ends as 2. Separators
    // count as 0.
    for (size_t left = dropped; left > 0;) {
        if (start == first_message)
            return std::nullopt;
        const size_t count = m_items[--start].members.size();
        kept = count - std::min(count, left);
        left -= count - kept;
    }
    std::vector<const CVChatMsg*> again;
    if (start < m_items.size()) {
        const std::vector<const CVChatMsg*>& members = m_items[start].members;
        again.assign(members.begin(), members.begin() + static_cast<ptrdiff_t>(kept));
        // Files sent together share one width, and a day's separator comes with its first message.
        while (start > first_message && m_items[start].joined_above) {
            const std::vector<const CVChatMsg*>& above = m_items[--start].members;
            again.insert(again.begin(), above.begin(), above.end());
        }
        if (start > first_message && m_items[start - 1].kind == ItemKind::day_separator)
            --start;
    }

    int from = m_bottom;
    if (start < m_items.size()) {
        // The top is read before erasing, since the first item may be among those that go.
        const int top = m_items.front().y - m_context.metrics.item_gap;
        m_items.erase(m_items.begin() + static_cast<ptrdiff_t>(start), m_items.end());
        if (m_items.size() > first_message) {
            // It may have ended its run only now.
            LayoutItem& last = m_items.back();
            last.ends_run = true;
            m_bottom = last.bottom();
            // The last item left has members, because a separator directly above the erased part
            // was erased with it.
            m_last_day = time_local_day(last.members.back()->date);
            from = last.y;
        } else {
            m_bottom = m_has_header ? m_items.front().bottom() + m_top_pad : top;
            // With no messages left, the next one has to open its day again, and must not be
            // compared with the header or an empty column.
            m_last_day.reset();
            from = m_bottom;
        }
        m_expiry_time = expiry_of(m_items);
    }
    for (const CVChatMsg* message : again)
        from = std::min(from, append(*message));
    for (const CVChatMsg* message : added)
        from = std::min(from, append(*message));
    return from;
}

// The shift must be the new end of `front` less the old end of item cut - 1, so that m_bottom
// comes out right even when no old item is left. The caller sets m_last_day and m_has_header where
// they change.
void MessageLayout::take_front(MessageLayout&& front, size_t cut, int shift) {
    UnixTime expiry = front.m_expiry_time;
    m_items.erase(m_items.begin(), m_items.begin() + static_cast<ptrdiff_t>(cut));
    for (LayoutItem& item : m_items) {
        item.y += shift;
        expiry = earlier_expiry(expiry, item.text.expiry_time());
    }
    // One item after another, from the last: none of those already there is moved.
    while (!front.m_items.empty()) {
        m_items.push_front(std::move(front.m_items.back()));
        front.m_items.pop_back();
    }
    m_expiry_time = expiry;
    m_bottom += shift;
}

size_t MessageLayout::end_of_bubble(size_t index) const {
    size_t end = index + 1;
    while (end < m_items.size() && m_items[end].joined_above)
        ++end;
    return end;
}

// Leaves m_bottom as it is: the caller measures the item and then moves m_bottom to its end, or
// the next item would overlap it.
LayoutItem& MessageLayout::add_item(const CVChatMsg& message, int gap) {
    LayoutItem& item = m_items.emplace_back();
    item.msg = &message;
    item.members = {&message};
    item.y = m_bottom + gap;
    return item;
}

void MessageLayout::add_service_line(const CVChatMsg& message) {
    LayoutItem& item = add_item(message, m_context.metrics.item_gap);
    measure_service_line(m_context, item);
    m_bottom = item.bottom();
}

int MessageLayout::add_bubble(const CVChatMsg& message) {
    if (m_items.empty() || !continues_run(m_items.back(), message)) {
        const int top = add_item(message, m_context.metrics.item_gap).y;
        measure_last();
        return top;
    }

    LayoutItem& previous = m_items.back();
    const int previous_top = previous.y;
    const bool joins = continues_files(previous, message);
    previous.ends_run = false;
    previous.joined_below = joins;
    // The previous item is measured again while it is still the last, so that m_bottom is right
    // before the next row is placed against it.
    if (joins)
        measure_last();

    LayoutItem& item = add_item(message, joins ? 0 : m_context.metrics.run_gap);
    item.starts_run = false;
    item.joined_above = joins;
    measure_last();
    return joins ? share_width_of_joined() : previous_top;
}

int MessageLayout::join_album(const CVChatMsg& message) {
    LayoutItem& album = m_items.back();
    album.members.push_back(&message);
    // The first member with a text becomes msg and stays so: with texts on the second and third
    // pictures, the second is kept.
    if (album.msg->text.empty() && !message.text.empty())
        album.msg = &message;
    measure_last();
    return album.y;
}

/// Returns the top of their common bubble.
int MessageLayout::share_width_of_joined() {
    // The first row of a bubble is not joined above, so the search finds one. Rows 200, 260 and
    // 240 wide all become 260.
    const auto last_start =
        std::find_if(m_items.rbegin(), m_items.rend(), [](const LayoutItem& item) { return !item.joined_above; });
    const std::ranges::subrange joined(std::prev(last_start.base()), m_items.end());
    int width = 0;
    for (const LayoutItem& item : joined)
        width = std::max(width, item.width);
    for (LayoutItem& item : joined)
        item.width = width;
    return joined.front().y;
}

void MessageLayout::measure_last() {
    LayoutItem& item = m_items.back();
    ChatView_Measure(m_context, item);
    m_bottom = item.bottom();
    const UnixTime expiry = item.text.expiry_time();
    if (expiry != 0 && (m_expiry_time == 0 || expiry < m_expiry_time))
        m_expiry_time = expiry;
}

bool MessageLayout::pad_for_header(int visible_height) {
    if (!m_has_header || visible_height <= 0)
        return false;
    const LayoutItem& header = m_items.front();
    const int below_header_top = content_height() - m_top_pad - header.y;
    // In a view 600 high, a header of 100 should have 250 above it, so 350 must lie from its top
    // to the end of the content. If 180 are there, the padding is 170; from 350 on it is 0. The
    // old padding was left out of the count, so a second call with the same height moves nothing.
    const int pad = std::max(0, visible_height - (visible_height - header.body_height) / 2 - below_header_top);
    const int shift = pad - std::exchange(m_top_pad, pad);
    if (shift == 0)
        return false;
    for (LayoutItem& item : std::ranges::subrange(std::next(m_items.begin()), m_items.end()))
        item.y += shift;
    m_bottom += shift;
    return true;
}

// The binary searches rely on items lying in order without overlap. An item that ends exactly at
// `top` or starts at `bottom` is left out.
ItemRange MessageLayout::items_between(int top, int bottom) const {
    const auto first = std::partition_point(m_items.begin(), m_items.end(),
                                            [top](const LayoutItem& item) { return item.bottom() <= top; });
    return {first, std::partition_point(first, m_items.end(), [=](const LayoutItem& item) { return item.y < bottom; })};
}

// A y in a gap between items gives null.
const LayoutItem* MessageLayout::item_at(int y) const {
    const ItemRange found = items_between(y, y + 1);
    return found.empty() ? nullptr : &found.front();
}

const LayoutItem* MessageLayout::find(int32_t id) const {
    const auto found = std::find_if(m_items.begin(), m_items.end(),
                                    [id](const LayoutItem& item) { return item.is_message() && item.shows(id); });
    return found == m_items.end() ? nullptr : &*found;
}
