// Keeping the layout up to date, and where it lies in the window.

#include "gui/chat/view/view_data.h"
#include "platform/desktop/mui/window.h"
#include "platform/desktop/raw_window.h"

namespace {

/// The service's clock may be corrected in the meantime.
constexpr int64_t longest_expiry_wait = 60;

} // namespace

// Only marks the layout and asks for a repaint; the work waits for the next ensure_layout(), so
// several changes in a row cost one layout.
void ChatViewData::invalidate_layout() {
    layout_is_stale = true;
    invalidate_all();
}

// Builds all items anew from header_msg and msgs but leaves scroll_top alone, so a caller has to
// settle the position and call update_scroll_range() afterwards.
void ChatViewData::lay_out(int width) {
    kept_bubbles.forget();
    const bool is_preview = preview_width != 0;
    const int top = is_preview && !txt_link_account.empty() ? link_account_pill_room(*metrics) : 0;
    layout.emplace(LayoutContext{*metrics, width, show_names, !is_preview}, header_msg, top);
    for (const CVChatMsg* message : msgs)
        layout->append(*message);
    layout_is_stale = false;
    damage.everything = true;
    forget_stale_poll_choice();
    set_expiry_timer();
}

// A choice whose message is not in the layout is kept; it is dropped only when the message is
// found and its poll can no longer be voted in.
void ChatViewData::forget_stale_poll_choice() {
    const LayoutItem* voting = marks.poll.msg_id != 0 ? layout->find(marks.poll.msg_id) : nullptr;
    if (voting && !(voting->poll && voting->poll->can_choose))
        marks.poll = {};
}

void ChatViewData::forget_poll_choice(int32_t msg_id) {
    if (msg_id == 0 || marks.poll.msg_id != msg_id)
        return;
    marks.poll = {};
    invalidate_all();
}

// Has to run before the layout is read for a position. A stale layout is rebuilt with scroll_top
// merely brought into range, while a mere change of width also holds the item at the top.
void ChatViewData::ensure_layout() {
    const int width = object.inner_box().width;
    if (layout_is_stale) {
        lay_out(width);
    } else if (layout->context().width != width) {
        // Only the items' heights change with the width, so the one at the top can stay there.
        const ItemRange below = layout->items_between(scroll_top, layout->content_height());
        // The items below reach to the end of the list, so the index is counted from there: 40
        // items with 12 below give 28. With none below it equals the size, and the check after
        // lay_out() skips the anchor.
        const size_t anchor = layout->items().size() - below.size();
        const int offset = below.empty() ? 0 : scroll_top - below.front().y;
        lay_out(width);
        if (anchor < layout->items().size())
            scroll_top = std::min(layout->items()[anchor].y + offset, layout->items()[anchor].bottom());
    }
    update_scroll_range();
}

void ChatViewData::set_expiry_timer() {
    if (layout->expiry_time() == 0)
        return expiry_timer.stop();
    // An expiry 600 seconds away is looked at again after 60, and one already past fires after 1,
    // so the wait is never zero or negative.
    const int64_t wait = std::clamp<int64_t>(int64_t{layout->expiry_time()} - time_now(), 1, longest_expiry_wait);
    expiry_timer.start_once(std::chrono::seconds(wait), [this] {
        if (time_now() >= layout->expiry_time())
            invalidate_layout();
        else
            set_expiry_timer();
    });
}

Rect ChatViewData::message_area() const {
    const Rect box = object.inner_box();
    // Capped so that the area's height cannot turn negative: with bars of 48 in a box of 30, the
    // reserve is 30 and the height 0.
    const int reserve = std::min(bars.height(*metrics), box.height);
    return {box.x, box.y + reserve, box.width, box.height - reserve};
}

Rect ChatViewData::wallpaper_box() const {
    const Rect area = message_area();
    const mui::Area* bar = scroll_bar.get();
    // The wallpaper runs on beneath a bar that takes room of its own, but only if the bar starts
    // at the area's right edge or at most 4 scaled pixels beyond it.
    if (!bar || !bar->takes_room() || bar->box().x < area.right() || bar->box().x > area.right() + metrics->scale(4))
        return area;
    return Rect::from_edges(area.x, area.y, bar->box().right(), area.bottom());
}

Point ChatViewData::content_origin() const {
    const Rect area = message_area();
    // Content shorter than the area rests on its bottom: 150 in an area of 400 starts 250 down.
    return {area.x, area.y - scroll_top + std::max(0, area.height - layout->content_height())};
}

Point ChatViewData::to_screen(Point point) const {
    return object.window()->raw()->to_screen(point);
}

std::optional<ItemHit> ChatViewData::hit_at(Point point) const {
    return message_area().contains(point) ? ItemHit::at(*layout, point - content_origin()) : std::nullopt;
}

Rect ChatViewData::bubble_on_screen(int32_t id) {
    if (!object.is_shown() || id == 0)
        return {};
    ensure_layout();
    const LayoutItem* item = layout->find(id);
    if (!item)
        return {};
    const Point origin = content_origin() + Point{layout->context().bubble_left(*item), item->y};
    // Only the part inside the message area counts, so a bubble scrolled out of sight gives an
    // empty rectangle.
    const Rect seen = Rect::at(origin, {item->width, item->body_height}).intersected(message_area());
    return seen.empty() ? Rect{} : Rect::at(to_screen(seen.origin()), seen.size());
}

// A spoiler not yet revealed yields null, as if no run were there, so callers cannot act on text
// the user has not uncovered.
const StyleRun* ChatViewData::visible_run(const ItemHit& hit) const {
    const StyleRun* run = hit.hit_text_run();
    return run && run->style.has(RunStyle::spoiler) && !marks.is_revealed(hit.message().id) ? nullptr : run;
}
