// Painting as little as keeps the window true.

#include "core/peer_colors.h"
#include "gui/chat/view/item_painter.h"
#include "gui/chat/view/view_data.h"
#include "gui/draw/image_cache.h"
#include "gui/draw/wallpaper.h"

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

    for (const Part& part : parts) {
        if (part.moved == 0 || part.rows.empty())
            continue;
        if (img_wallpaper_loaded()) {
            // The picture behind stands still, so these rows are painted again in place; the bubbles come from what
            // was kept of them.
            stale.add(part.rows);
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

    for (const Rect part : stale.rects()) {
        const ClipScope clipped(port, part);
        paint(port, box);
    }
    return true;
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
        // Nothing of the background shows through the insides of bubbles.
        Region behind(area);
        for (const LayoutItem& item : items_in_reach(port, origin)) {
            // Its edges between the corners are left to the background too: fewer and larger pieces paint faster.
            const Rect inside = KeptBubbles::inside(port, layout->context(), item, origin + item_offset(item));
            if (!inside.empty())
                behind.remove(inside.inset(0, metrics->bubble_radius));
        }
        const ClipScope around(port, behind);
        if (!img_wallpaper_draw(port, area))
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
        const Rect inside = KeptBubbles::inside(port, context, item, at);
        if (inside.empty()) {
            ItemPainter(port, context, marks, item, at).paint();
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
        const std::array<Rect, 3> own = KeptBubbles::own_parts(context, inside);
        Region around(port.clip_bounds());
        for (const Rect part : own) {
            BltBitMapRastPort(*kept, part.translated(-inside.origin()), port, part.origin());
            around.remove(part);
        }
        const ClipScope clipped(port, around);
        const int radius = context.metrics.bubble_radius;
        const std::array<Rect, 2> covered{inside.inset(radius, 0), inside.inset(0, radius)};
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
