/*
 * Keeps the painted pixels of simple bubbles, so that they can be copied when the same message
 * shows again. inside() decides whether a bubble qualifies and own_parts() which of its pixels
 * belong to it alone; find() then looks for a copy, and keep_shown() or keep() stores a new one.
 * Entries are known by message and by place in the content, so rows_changed() has to shift or drop
 * them when rows change. end_paint() advances the paint counter that dates each use, and discards
 * the longest unused entries beyond the budget.
 */
#include "gui/chat/view/kept_bubbles.h"

#include "gui/chat/view/bubble_colors.h"
#include "gui/chat/view/measure.h"
#include "gui/chat/view/paint_text.h"
#include "gui/draw/ink.h"

#include <algorithm>

namespace {

/// Whatever the bubble shows is drawn at once from what the item holds.
bool is_self_contained(const LayoutItem& item) {
    if (item.kind != ItemKind::bubble || item.skeleton || item.file || !item.picture.empty() || !item.tiles.empty()
        || item.preview || item.contact || item.poll || !item.chips.empty() || item.comments || item.reply_h != 0)
        return false;
    // Custom emoji disqualify a text even when all else about the bubble is plain.
    return std::ranges::none_of(item.text.runs(), [](const StyleRun& run) { return run.custom_emoji != 0; });
}

// Widens before multiplying, so that large areas do not overflow an int.
int64_t pixels_of(Rect area) {
    return area.empty() ? 0 : static_cast<int64_t>(area.width) * area.height;
}

} // namespace

bool KeptBubbles::shows_all_of(const RastPort& port, Rect area) {
    if (!port.bitmap || !port.bitmap->bounds().contains(area))
        return false;
    if (!port.layer || !port.layer->clip)
        return true;
    // Adds up what each clip rectangle shows of the area. This equals the full area only if
    // nothing is hidden, and it counts on the rectangles not overlapping.
    int64_t shown = 0;
    for (const Rect part : port.layer->clip->rects())
        shown += pixels_of(part.intersected(area));
    return shown == pixels_of(area);
}

bool KeptBubbles::shows_any_of(const RastPort& port, std::span<const Rect> areas) {
    return std::ranges::any_of(areas, [&](Rect area) { return clip_shows(port, area); });
}

Rect KeptBubbles::inside(const RastPort& port, const LayoutContext& context, const LayoutItem& item, Point at) {
    if (!port.bitmap || !port.is_true_color() || !item.is_message() || !is_self_contained(item))
        return {};
    // A translucent fill would mix in whatever lies below, and such pixels could not be reused
    // elsewhere.
    if (Ink(bubble_colors(item.is_outgoing()).bubble).alpha() != 255)
        return {};
    // The bubble must be larger than its corners both ways, or own_parts() would produce strips
    // without any size.
    const Rect body = item.body().translated(at);
    return body.inset(context.metrics.bubble_radius).empty() ? Rect{} : body;
}

// With a radius of 10, a bubble of 100 by 60 at the origin gives a top strip of 80 by 10 at (10,
// 0), a middle of 100 by 40 at (0, 10) and a bottom strip of 80 by 10 at (10, 50).
std::array<Rect, 3> KeptBubbles::own_parts(const LayoutContext& context, Rect inside) {
    const int radius = context.metrics.bubble_radius;
    const Rect top_edge{inside.x + radius, inside.y, inside.width - 2 * radius, radius};
    return {top_edge, inside.inset(0, radius), top_edge.translated({0, inside.height - radius})};
}

// A hit counts as a use in the current paint, which delays its removal. The pointer leads into the
// vector, so it holds only until entries are added or removed.
const BitMap* KeptBubbles::find(const LayoutItem& item, Rect inside) {
    const auto found = std::ranges::find_if(
        m_kept, [&](const Kept& kept) { return kept.message == item.msg && kept.inside == inside; });
    if (found == m_kept.end())
        return nullptr;
    found->last_used = m_paint;
    return &found->pixels;
}

// Reads the port's bitmap without testing for one, so call it only after shows_all_of() has
// accepted `shown`.
void KeptBubbles::keep_shown(const LayoutItem& item, Rect inside, const RastPort& port, Rect shown) {
    BitMap pixels(shown.size(), port.bitmap->depth());
    BltBitMap(*port.bitmap, shown, pixels, {});
    keep(item, inside, std::move(pixels));
}

// Drops any older copy of the message first, so there is at most one per message. The reference
// lasts until the entries next change.
const BitMap& KeptBubbles::keep(const LayoutItem& item, Rect inside, BitMap pixels) {
    std::erase_if(m_kept, [&](const Kept& kept) { return kept.message == item.msg; });
    return m_kept.emplace_back(Kept{item.msg, inside, std::move(pixels), m_paint}).pixels;
}

// Both ends are exclusive. For rows 100 to 200 that moved by 30, a copy ending at 100 stays, one
// at 150 is dropped, and one starting at 200 goes to 230.
void KeptBubbles::rows_changed(int top, int old_bottom, int moved) {
    std::erase_if(m_kept, [&](const Kept& kept) { return kept.inside.bottom() > top && kept.inside.y < old_bottom; });
    for (Kept& kept : m_kept) {
        if (kept.inside.y >= old_bottom)
            kept.inside.y += moved;
    }
}

int64_t KeptBubbles::pixels() const {
    int64_t total = 0;
    for (const Kept& kept : m_kept)
        total += pixels_of(kept.pixels.bounds());
    return total;
}

void KeptBubbles::end_paint(Size view) {
    ++m_paint;
    const int64_t most_pixels = pixels_of(Rect::at({}, view));
    int64_t total = pixels();
    if (total <= most_pixels)
        return;
    // Few go at a time, so each is looked for rather than all of them sorted, which would move every bitmap.
    while (!m_kept.empty() && total > most_pixels) {
        const auto oldest = std::ranges::min_element(m_kept, {}, &Kept::last_used);
        total -= pixels_of(oldest->pixels.bounds());
        // Only the last entry can go without shifting the others, so the oldest trades places with
        // it, unless it is the last already.
        if (oldest != std::prev(m_kept.end()))
            std::swap(*oldest, m_kept.back());
        m_kept.pop_back();
    }
}
