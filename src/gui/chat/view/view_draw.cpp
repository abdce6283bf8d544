// Painting as little as keeps the window true.

#include "core/peer_colors.h"
#include "gui/chat/view/item_painter.h"
#include "gui/chat/view/view_data.h"
#include "gui/draw/image_cache.h"
#include "gui/draw/wallpaper.h"

#include <algorithm>
#include <array>

namespace {

constexpr Duration frame_time = 20ms;
constexpr Duration plain_notice_time = 2500ms;
constexpr Duration clickable_notice_time = 4000ms;
constexpr int far_from_end = 480; ///< For a font of 13.

std::optional<Slot> row_background(const ViewMarks& marks, const LayoutItem& item) {
    if (!item.is_message())
        return std::nullopt;
    if (marks.is_selected(item.msg->id))
        return Slot::message_selected;
    if (marks.highlight_id != 0 && item.shows(marks.highlight_id))
        return slot_after(Slot::message_selected, marks.highlight_ticks);
    return std::nullopt;
}

} // namespace

void ChatViewData::invalidate(Damage added) {
    // Two changes before a paint, or a change and something else: all below the higher one is painted again.
    if (added.changed_rows && (damage.content_from || damage.changed_rows)) {
        added.content_from = added.changed_rows->top;
        added.changed_rows.reset();
    }
    if (added.content_from && damage.changed_rows) {
        added.content_from = std::min(*added.content_from, damage.changed_rows->top);
        damage.changed_rows.reset();
    }
    if (added.everything || (added.content_from && !added.changed_rows)) {
        kept_bubbles.forget();
    } else if (const std::optional<ChangedRows>& rows = added.changed_rows) {
        kept_bubbles.rows_changed(rows->top, rows->bottom - rows->moved, rows->moved);
        if (added.content_from)
            kept_bubbles.rows_changed(*added.content_from, INT32_MAX, 0);
    }
    damage.everything |= added.everything;
    damage.top_bars |= added.top_bars;
    if (added.content_from)
        damage.content_from = std::min(*added.content_from, damage.content_from.value_or(INT32_MAX));
    if (added.changed_rows)
        damage.changed_rows = added.changed_rows;
    if (object.is_shown() && !std::exchange(paint_is_pushed, true))
        object.push([this] { paint_damage(); });
}

void ChatViewData::paint_damage() {
    paint_is_pushed = false;
    next_notice_button.clear();
    next_notice_ms = 0;
    if (preview_width != 0 && object.is_shown()) {
        ensure_layout();
        if (layout->content_height() != object.inner_box().height)
            object.relayout();
    }
    painting_damage = true;
    object.redraw(MADF_DRAWUPDATE);
    painting_damage = false;
}

bool ChatViewData::offers_scroll_down() const {
    const int to_end = scroll_limit() - scroll_top;
    return has_newer || to_end >= metrics->scale(far_from_end) || (to_end > 0 && buttons.unread_count > 0);
}

void ChatViewData::advance_animations() {
    const bool bars_move = bars.advance(*metrics);
    const bool buttons_move = buttons.advance(offers_scroll_down());
    if (bars_move || buttons_move)
        animation_timer.start_once(frame_time, [this] { invalidate({.top_bars = true}); });
}

void ChatViewData::draw(mui::DrawKind kind) {
    const Rect box = object.inner_box();
    if (box.empty())
        return;
    ensure_layout();
    advance_animations();
    announce_visible_range();

    const PictureTarget target(object);
    if (colour_peer != 0)
        peercolor_set_override(colour_peer, colour_source);
    RastPort& port = object.rast_port();
    const Damage changes = std::exchange(damage, {});
    const bool is_damage = kind == MADF_DRAWUPDATE && painting_damage;
    if (!is_damage)
        kept_bubbles.forget(); // whatever has changed, it was not told to the view
    if (!(is_damage && paint_changes(port, changes))) {
        draw_buffered(port, box, buffer, use_buffer, [this](RastPort& into, Rect at) { paint(into, at); });
        draw_buffer_free(buffer); // shown now; the next whole paint draws every pixel again
    }
    kept_bubbles.end_paint(box.size());
    if (colour_peer != 0)
        peercolor_set_override(0, 0);
    painted = Painted{message_area(), content_origin().y, buttons.bounds(*metrics, message_area())};
}

/// Moves the pixels that are still good, and paints the rest. False when that is not possible or not worth it.
bool ChatViewData::paint_changes(RastPort& port, const Damage& changes) {
    const Rect box = object.inner_box();
    const Rect area = message_area();
    if (changes.everything || !painted || painted->area != area || !port.clip_bounds().contains(area))
        return false;
    const int top = content_origin().y;
    const int shift = top - painted->content_top;

    // The content falls into rows that moved together on the screen, and rows that are to be painted anew.
    struct Part {
        Rect rows;
        int moved = 0;
    };
    std::array<Part, 2> parts{Part{area, shift}};
    std::optional<int> content_from = changes.content_from;
    Region stale;
    if (const std::optional<ChangedRows>& rows = changes.changed_rows) {
        // What an item draws reaches at most the overhang beyond its rows, so the rows around stay as they were.
        const int changed_top = top + rows->top - metrics->overhang;
        const int changed_bottom = top + rows->bottom + metrics->overhang;
        if (shift == 0 || shift + rows->moved == 0) {
            parts = {Part{Rect::from_edges(area.x, area.y, area.right(), changed_top).intersected(area), shift},
                     Part{Rect::from_edges(area.x, changed_bottom, area.right(), area.bottom()).intersected(area),
                          shift + rows->moved}};
            stale.add(Rect::from_edges(area.x, changed_top, area.right(), changed_bottom).intersected(area));
        } else {
            content_from = rows->top; // rows that move both ways at once
        }
    }
    for (const Part& part : parts) {
        if (part.moved != 0 && !part.rows.empty()
            && (!notice.text.empty() || std::abs(part.moved) >= 3 * area.height / 4))
            return false;
    }

    // Over a wallpaper, the rows that moved are painted again as one region, which the insides of bubbles that are
    // left out cut into many pieces. The few other stale parts join it at the end.
    std::optional<Region> around_insides;
    for (const Part& part : parts) {
        if (part.moved == 0 || part.rows.empty())
            continue;
        if (img_wallpaper_loaded()) {
            // The picture behind stands still, so these rows are painted again in place, all but the insides of
            // bubbles, which move on the screen as they were painted.
            Region rest(part.rows);
            const Region moved = move_insides(port, part.rows, part.moved);
            for (const Rect inside : moved.rects())
                rest.remove(inside);
            if (!around_insides) {
                around_insides = std::move(rest);
                continue;
            }
            for (const Rect piece : rest.rects())
                around_insides->add(piece);
            continue;
        }
        // Only one part moves: the rows outside it that the move reads or leaves behind are the changed ones, which
        // are painted anew.
        ScrollRaster(port, part.rows.united(part.rows.translated({0, -part.moved})).intersected(area), 0, -part.moved);
        Region uncovered(part.rows);
        uncovered.remove(area.translated({0, part.moved}));
        for (const Rect strip : uncovered.rects())
            stale.add(strip);
    }
    if (content_from) {
        const int from = top + *content_from - metrics->overhang;
        stale.add(Rect::from_edges(area.x, from, area.right(), area.bottom()).intersected(area));
    }
    for (const Part& part : parts)
        stale.add(painted->buttons.translated({0, part.moved}).intersected(part.rows));
    stale.add(buttons.bounds(*metrics, area).intersected(area));
    if (changes.top_bars)
        stale.add(Rect::from_edges(box.x, box.y, box.right(), area.y));

    if (around_insides) {
        for (const Rect part : stale.rects())
            around_insides->add(part);
        // All of the area changes: noted at once, each of the many pieces painted below is found in it at once.
        if (port.layer)
            port.layer->damage.add(area);
        const ClipScope clipped(port, *around_insides);
        paint(port, box);
        return true;
    }
    for (const Rect part : stale.rects()) {
        const ClipScope clipped(port, part);
        paint(port, box);
    }
    return true;
}

Region ChatViewData::move_insides(RastPort& port, Rect rows, int moved) {
    const Rect area = message_area();
    Region insides;
    if (!KeptBubbles::shows_all_of(port, area))
        return insides;
    // Pixels that came from outside the area stay out. So do those under the floating buttons, where they lay before
    // and where they lie now: those are painted again anyway.
    const Rect came_from_area = rows.intersected(area.translated({0, moved}));
    const Point origin = content_origin();
    const LayoutContext& context = layout->context();
    for (const LayoutItem& item : layout->items_between(rows.y - origin.y, rows.bottom() - origin.y)) {
        const Rect inside = KeptBubbles::inside(port, context, item, origin + item_offset(item));
        if (inside.empty())
            continue;
        for (const Rect part : KeptBubbles::own_parts(context, inside))
            insides.add(part.intersected(came_from_area));
    }
    insides.remove(painted->buttons.translated({0, moved}));
    insides.remove(buttons.bounds(*metrics, area));
    // Those on the side that the pixels move to go first: none overwrites pixels that a later one has yet to read.
    std::vector<Rect> parts = insides.rects();
    std::ranges::sort(parts, [moved](Rect one, Rect other) { return moved > 0 ? one.y > other.y : one.y < other.y; });
    for (const Rect part : parts)
        BltBitMapRastPort(*port.bitmap, part.translated({0, -moved}), port, part.origin());
    return insides;
}

void ChatViewData::paint(RastPort& port, Rect box) {
    const Point offset = box.origin() - object.inner_box().origin();
    const Rect area = message_area().translated(offset);
    if (port.clip_bounds().y < area.y)
        bars.draw(port, *metrics, box);
    if (!port.clip_bounds().intersects(area))
        return;

    const ClipScope clipped(port, area);
    const Point origin = content_origin() + offset;
    {
        // Nothing of the background shows through the insides of bubbles. Its edges between the corners are left to
        // the background too, and so are insides that clipping hides already: fewer and larger pieces paint faster.
        Region behind(area);
        for (const LayoutItem& item : items_in_reach(port, origin)) {
            const Rect inside = KeptBubbles::inside(port, layout->context(), item, origin + item_offset(item));
            const Rect middle = inside.inset(0, metrics->bubble_radius);
            if (!inside.empty() && clip_shows(port, middle))
                behind.remove(middle);
        }
        const ClipScope around(port, behind);
        if (!img_wallpaper_draw_part(port, wallpaper_box().translated(offset), area))
            draw_fill_rect(port, area, Slot::chat_bg);
    }
    paint_messages(port, area, origin);
    if (layout->items().empty())
        draw_empty_view(port, *metrics, area, empty_text, log_mode ? EmptyCard::plain : EmptyCard::with_icon);
    if (preview_width != 0 && !txt_link_account.empty())
        draw_link_account_pill(port, *layout, content_origin() + offset, txt_link_account);
    buttons.draw(port, *metrics, area);
    notice.draw(port, *metrics, area);
}

bool ChatViewData::paint_scroll_bar_backdrop(RastPort& port, Rect strip) const {
    if (!object.is_shown())
        return false;
    const Rect picture = wallpaper_box();
    const Rect beside = strip.intersected(picture);
    if (beside.empty() || !img_wallpaper_draw_part(port, picture, beside))
        return false;
    // Above the messages the bar's header band covers the strip, and below them there is nothing.
    Region rest(strip);
    rest.remove(beside);
    for (const Rect piece : rest.rects())
        draw_fill_rect(port, piece, Slot::chat_bg);
    return true;
}

ItemRange ChatViewData::items_in_reach(const RastPort& port, Point origin) const {
    const Rect reach = port.clip_bounds().inset(0, -metrics->overhang).translated(-origin);
    return layout->items_between(reach.y, reach.bottom());
}

Point ChatViewData::item_offset(const LayoutItem& item) const {
    return {layout->context().bubble_left(item), item.y};
}

void ChatViewData::paint_messages(RastPort& port, Rect area, Point origin) {
    const ItemRange items = items_in_reach(port, origin);
    for (const LayoutItem& item : items) {
        const Rect row{area.x, origin.y + item.y, area.width, item.bottom() - item.y};
        if (const std::optional<Slot> background = row_background(marks, item))
            draw_fill_rect(port, row.inset(0, -metrics->run_gap), *background);
    }
    for (const LayoutItem& item : items) {
        const LayoutContext& context = layout->context();
        const Point at = origin + item_offset(item);
        // As far as it can reach: each piece of clipping costs every drawing call a test.
        const ClipScope reach(port, Rect::from_edges(area.x, origin.y + item.y - metrics->overhang, area.right(),
                                                     origin.y + item.bottom() + metrics->overhang));
        const Rect inside = KeptBubbles::inside(port, context, item, at);
        if (inside.empty()) {
            ItemPainter(port, context, marks, item, at).paint();
            continue;
        }
        const std::array<Rect, 3> own = KeptBubbles::own_parts(context, inside);
        const int radius = context.metrics.bubble_radius;
        const std::array<Rect, 2> covered{inside.inset(radius, 0), inside.inset(0, radius)};
        if (!KeptBubbles::shows_any_of(port, own)) {
            // Its own pixels are in place already, moved there as they were.
            ItemPainter(port, context, marks, item, at, covered).paint();
            continue;
        }
        const Rect kept_at = inside.translated(-origin);
        const BitMap* kept = kept_bubbles.find(item, kept_at);
        if (!kept && KeptBubbles::shows_all_of(port, inside)) {
            ItemPainter(port, context, marks, item, at).paint();
            kept_bubbles.keep_shown(item, kept_at, port, inside);
            continue;
        }
        if (!kept) {
            // Partly in sight: its inside is painted on its own, as the fill covers whatever lay there.
            BitMap pixels(inside.size(), port.bitmap->depth());
            RastPort into = port;
            into.bitmap = &pixels;
            into.layer = nullptr;
            ItemPainter(into, context, marks, item, at - inside.origin()).paint();
            kept = &kept_bubbles.keep(item, kept_at, std::move(pixels));
        }
        // Copied first, so that a text that lies partly outside keeps the part that is drawn there.
        Region around(port.clip_bounds());
        for (const Rect part : own) {
            BltBitMapRastPort(*kept, part.translated(-inside.origin()), port, part.origin());
            around.remove(part);
        }
        const ClipScope clipped(port, around);
        ItemPainter(port, context, marks, item, at, covered).paint();
    }
}

void ChatViewData::show_notice(std::string_view text) {
    const ViewNotice shown{text, std::exchange(next_notice_button, {})};
    const int32_t milliseconds = std::exchange(next_notice_ms, 0);
    if (!object.is_shown() || text.empty())
        return clear_notice();
    notice = shown;
    const bool is_clickable = !notice.button.empty() || text.find('\x02') != std::string_view::npos;
    const Duration usual_time = is_clickable ? clickable_notice_time : plain_notice_time;
    notice_timer.start_once(milliseconds > 0 ? milliseconds * 1ms : usual_time, [this] { clear_notice(); });
    invalidate_all();
}

void ChatViewData::clear_notice() {
    notice_timer.stop();
    notice = {};
    invalidate_all();
}

void ChatViewData::go_out_of_sight() {
    for (mui::Timer* timer : {&animation_timer, &highlight_timer, &notice_timer, &expiry_timer})
        timer->stop();
    end_hover();
    bars.stop();
    buttons.stop();
    notice = {};
    marks.highlight_id = 0;
    painted.reset();
    kept_bubbles.forget();
    draw_buffer_free(buffer);
}
