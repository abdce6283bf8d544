// The scroll position, its mirror in the scroll bar, and what is announced about it.

#include "gui/chat/view/view_data.h"
#include "gui/widgets/scroll/scroll_bar.h"

namespace {

// Keeps scroll_top, in pixels, and at_end in agreement with the content, the scroll bar and the
// listeners. Changes of content or size end in update_scroll_range(), which brings the position
// into range, mirrors it in the bar and announces whether the end is reached. Scrolling by the
// user or to a message goes through scroll_to(), which does the same and also repaints. Most
// announcements are pushed, so they run later than the change, and repeats of the same value are
// held back.
constexpr Duration highlight_time = 1000ms;
constexpr Duration highlight_fade_step = 150ms;
constexpr unsigned highlight_fade_steps = 2;

/// Sets the values that differ, since every set repaints the scroll bar.
void update(mui::Area& bar, mui::Attribute<int32_t> attribute, int32_t value) {
    if (bar.get(attribute) != value)
        bar.set(attribute, value);
}

} // namespace

int ChatViewData::scroll_limit() const {
    return std::max(0, layout->content_height() - message_area().height);
}

void ChatViewData::update_scroll_range() {
    if (layout->pad_for_header(message_area().height))
        damage.everything = true;
    // Overshooting the limit counts as reaching the end, but not while newer messages are still to
    // be loaded.
    if (scroll_top > scroll_limit() && !has_newer)
        at_end = true;
    // While at_end holds, the position follows the limit, so the view stays at the bottom as
    // messages arrive.
    scroll_top = at_end ? scroll_limit() : std::clamp(scroll_top, 0, scroll_limit());
    sync_scroll_bar();
    announce_at_end();
}

void ChatViewData::sync_scroll_bar() {
    if (!scroll_bar || syncing_scroll_bar)
        return;
    const int unit = metrics->scroll_unit;
    const int visible = std::max(1, message_area().height / unit);
    // Rounded up so that the last partial unit can be reached. With a unit of 16, an area of 400
    // and a limit of 1000, visible is 25 and entries are 25 + 63 = 88.
    const int entries = visible + (scroll_limit() + unit - 1) / unit;
    mui::Area& bar = *scroll_bar.get();
    // Setting the bar may make it report a position back; the flag has scroll_to_unit() ignore
    // that.
    syncing_scroll_bar = true;
    update(bar, MUIA_ScrollBar_HeaderHeight, bars.height(*metrics));
    update(bar, MUIA_ScrollBar_Divider, bars.top_banner.empty() ? 0 : bars.pinned_height(*metrics) - 1);
    update(bar, MUIA_Prop_Entries, entries);
    update(bar, MUIA_Prop_Visible, visible);
    // At the very bottom the bar gets its last position, 63 in that example, where 1000 / 16 would
    // give 62 and leave it short of its end.
    update(bar, MUIA_Prop_First, scroll_top == scroll_limit() ? entries - visible : scroll_top / unit);
    syncing_scroll_bar = false;
}

void ChatViewData::scroll_to(int top) {
    // A hidden view has no position to keep and will show the end once it appears.
    if (!object.is_shown()) {
        scroll_top = 0;
        at_end = true;
        return;
    }
    ensure_layout();
    scroll_top = std::clamp(top, 0, scroll_limit());
    at_end = scroll_top == scroll_limit();
    update_scroll_range();
    invalidate_position();
}

void ChatViewData::scroll_to_unit(int32_t first) {
    if (syncing_scroll_bar || !object.is_shown())
        return;
    // The bar is where the user put it, and is not to be told otherwise in the middle of its report.
    syncing_scroll_bar = true;
    scroll_to(first * metrics->scroll_unit);
    syncing_scroll_bar = false;
    announce_need_older();
}

bool ChatViewData::scroll_to_message(int32_t id) {
    if (!object.is_shown())
        return false;
    ensure_layout();
    const LayoutItem* item = layout->find(id);
    if (!item)
        return false;
    // Places the message a third of the way down: at 900 in an area of 600, the view goes to 700,
    // as far as the range allows.
    scroll_to(item->y - message_area().height / 3);
    announce_need_older();
    marks.highlight_id = id;
    marks.highlight_ticks = 0;
    highlight_timer.start_once(highlight_time, [this] { fade_highlight(); });
    invalidate_all();
    return true;
}

// After the first second the highlight takes two fading steps of 150 ms each, and the call after
// those clears it, 1300 ms in all.
void ChatViewData::fade_highlight() {
    if (marks.highlight_ticks < highlight_fade_steps) {
        ++marks.highlight_ticks;
        highlight_timer.start_once(highlight_fade_step, [this] { fade_highlight(); });
    } else {
        marks.highlight_id = 0;
    }
    invalidate_all();
}

void ChatViewData::announce_at_end() {
    if (std::exchange(at_end_announced, at_end) != at_end)
        object.push([this, value = at_end] { object.announce(MUIA_ChatView_AtEnd, value); });
}

void ChatViewData::announce_need_older() {
    // Told later, and only if still so: older messages that came meanwhile have moved the top away.
    const auto at_top = [this] { return scroll_top == 0 && !msgs.empty(); };
    if (at_top())
        object.push([this, at_top] {
            if (at_top())
                object.set(MUIA_ChatView_NeedOlder, true);
        });
}

void ChatViewData::announce_visible_range() {
    int32_t smallest = 0;
    int32_t largest = 0;
    for (const LayoutItem& item : layout->items_between(scroll_top, scroll_top + message_area().height)) {
        for (const CVChatMsg* member : item.members) {
            // Ids that are not positive do not count, and INT32_MAX is left out because largest +
            // 1 would overflow.
            if (member->id <= 0 || member->id == INT32_MAX)
                continue;
            smallest = smallest == 0 ? member->id : std::min(smallest, member->id);
            largest = std::max(largest, member->id);
        }
    }
    if (largest == 0)
        return;
    // The end is exclusive: messages 40 to 55 give 56. The pushed call reads the field when it
    // runs, so it reports the latest value.
    if (std::exchange(visible_to, largest + 1) != largest + 1)
        object.push([this] { object.announce(MUIA_ChatView_VisibleTo, visible_to); });
    if (std::exchange(visible_from, smallest) != smallest)
        object.push([this] { object.announce(MUIA_ChatView_VisibleFrom, visible_from); });
}
