/*
 * Paints a whole list in layers: background, head, rows, section titles and foot note, with a
 * separate notice box for the caller to put on top. Header mode leaves early for its own bar, and
 * a list without rows or sections shows its empty text instead. Rows, sections and foot note are
 * placed relative to one top edge and skipped when they miss the port's clipping. The foot note is
 * wrapped by the same helper for measuring and for painting, which keeps its reserved height in
 * step with its lines.
 */
#include "gui/chat/list/paint/frame.h"

#include "gui/chat/list/paint/header_bar.h"
#include "gui/chat/list/paint/row.h"
#include "gui/chat/list/paint/row_canvas.h"
#include "gui/chat/list/paint/scope_card.h"
#include "gui/chat/list/panel/panel_painter.h"
#include "gui/draw/shapes.h"
#include "texts/chat_list.h"

namespace {

constexpr size_t most_notice_lines = 6;
constexpr size_t most_foot_note_lines = 4;

/// A search that is waiting or has failed before a page came has found nothing yet, rather than no messages: its note
/// stands in place of that.
std::string found_messages_title(const ListState& list) {
    const int32_t count = list.found_message_count();
    if (count > 0)
        return cat_format(count == 1 ? Text::found_one_message : Text::found_n_messages, count);
    return std::string(list.search_note.empty() ? cat_text(Text::no_messages_found) : list.search_note);
}

void draw_title_between_lines(RastPort& port, Rect area, int pad, TextId title) {
    const std::string text = in_capitals(cat_text(title));
    const Rect inside = area.inset(2 * pad, 0);
    // With a width of 300, a pad of 10 and a text 80 wide, the inside is 260 and each line (260 -
    // 80) / 2 - 10 = 80 long, which leaves one pad between line and text on either side.
    const int line_length = (inside.width - draw_text_width(port, text)) / 2 - pad;
    draw_fill_rect(port, {inside.x, area.center().y, line_length, 1}, Slot::divider);
    draw_fill_rect(port, {inside.right() - line_length, area.center().y, line_length, 1}, Slot::divider);
    draw_text_clipped_centered(port, inside, text, Slot::secondary);
}

// Fills the band and returns the line on it, so that callers can write their text in the same
// expression.
TextLine draw_band(RastPort& port, Rect area, int margin) {
    draw_fill_rect(port, area, Slot::field_bg);
    return centered_line(port, area.inset(margin, 0));
}

/// The count, and under it the search's note when it has a line of its own.
void draw_found_messages(const ListState& list, RastPort& port, Rect area) {
    const ListMetrics& metrics = list.metrics;
    // Without a line of its own the note isn't lost: found_messages_title() shows it in place of
    // the count when nothing was found.
    if (!list.has_note_under_count())
        return draw_band(port, area, metrics.pad).write(found_messages_title(list), Slot::secondary);
    draw_fill_rect(port, area, Slot::field_bg);
    const Rect lines = area.inset(metrics.pad, metrics.pad / 2);
    centered_line(port, {lines.x, lines.y, lines.width, metrics.font_height})
        .write(found_messages_title(list), Slot::secondary);
    centered_line(port, {lines.x, lines.y + metrics.font_height, lines.width, metrics.font_height})
        .write(list.search_note, Slot::secondary);
}

void draw_section(const ListState& list, RastPort& port, Rect area, const Section& section) {
    const ListMetrics& metrics = list.metrics;
    switch (section.kind) {
    case SectionKind::pinned:
        return draw_title_between_lines(port, area, metrics.pad, Text::section_pinned);
    case SectionKind::chats:
        return draw_title_between_lines(port, area, metrics.pad, Text::section_chats);
    case SectionKind::found_messages:
        return draw_found_messages(list, port, area);
    case SectionKind::global_results:
        return draw_band(port, area, metrics.pad).write(cat_text(Text::global_search_results), Slot::secondary);
    case SectionKind::letter:
        // The view covers exactly one character inside the section, so no terminator is needed.
        return centered_line(port, area.inset(metrics.scaled(16), 0)).write({&section.letter, 1}, Slot::secondary);
    case SectionKind::user_types:
        return draw_band(port, area, metrics.scaled(22))
            .write_bold(cat_text(Text::section_user_types), Slot::secondary);
    case SectionKind::users_and_groups:
        return draw_band(port, area, metrics.scaled(22))
            .write_bold(cat_text(Text::section_users_and_groups), Slot::secondary);
    }
}

// At most one head is painted, and the scope card goes before the title row and the profile. The
// origin is already moved up by the scrolling, so the head scrolls away with the rows.
void draw_head(const ListState& list, RastPort& port, Point origin) {
    if (list.has_scope_card())
        draw_scope_card(list, port, origin);
    else if (list.has_title_row())
        draw_title_row(list, port, origin);
    else if (list.panel)
        ChatList_DrawProfile(list, port, origin);
}

void draw_empty_text(const ListState& list, RastPort& port, Rect area) {
    const ListMetrics& metrics = list.metrics;
    // At least one font height, so that a very narrow list still wraps to a positive width.
    const int width = std::max(area.width - 2 * metrics.pad, metrics.font_height);
    const std::vector<std::string_view> lines = wrap_lines(port, list.empty_text, width, SIZE_MAX);
    const int height = static_cast<int>(lines.size()) * metrics.font_height;
    // Below a head the text starts one pad under it; without one it is centered. Two lines of 16
    // in an area 400 high start at (400 - 32) / 2 = 184.
    const int top = list.head_height > 0 ? list.rows_top() + metrics.pad : (area.height - height) / 2;
    Rect box{area.x, area.y + top, area.width, metrics.font_height};
    for (const std::string_view line : lines) {
        draw_text_centered(port, box, line, Slot::secondary);
        box.y = box.bottom();
    }
}

bool has_rows(const ListState& list) {
    // A section alone is enough: the band that tells of no found messages must be painted although
    // there are no entries.
    return !list.shown.entries.empty() || !list.shown.sections.empty();
}

std::vector<std::string_view> foot_note_lines(const RastPort& port, const ListState& list) {
    const ListMetrics& metrics = list.metrics;
    // Leaves out the index bar, as the foot's box in ChatList_DrawRows() does. The width comes
    // from the list and not from an area, because the height is also asked for when nothing is
    // being painted.
    const int width = std::max(list.size.width - list.index_bar_width() - 2 * metrics.pad, metrics.font_height);
    return wrap_lines(port, list.foot_note, width, most_foot_note_lines);
}

void draw_foot_note(const ListState& list, RastPort& port, Rect area) {
    const ListMetrics& metrics = list.metrics;
    Rect line{area.x, area.y + metrics.pad, area.width, metrics.font_height};
    for (const std::string_view text : foot_note_lines(port, list)) {
        draw_text_centered(port, line, text, Slot::secondary);
        line.y = line.bottom();
    }
}

} // namespace

int foot_note_height(const ListState& list) {
    // Without a font there is nothing to measure with, so the height is 0.
    if (list.foot_note.empty() || !list.font || !has_rows(list))
        return 0;
    const auto lines = static_cast<int>(foot_note_lines(measuring_port(*list.font), list).size());
    // One pad above and one below the lines: three lines of 16 with a pad of 8 make 64.
    // draw_foot_note() starts its first line after the upper pad.
    return lines == 0 ? 0 : lines * list.metrics.font_height + 2 * list.metrics.pad;
}

void ChatList_DrawRows(const ListState& list, RastPort& port, Rect area) {
    // Everything below is tested against this part of the area, so a small repaint touches only
    // the rows it crosses.
    const Rect wanted = area.intersected(port.clip_bounds());
    draw_fill_rect(port, wanted, Slot::panel_bg);
    if (list.mode == ChatListMode::header)
        return draw_header_bar(list, port, area);

    const int rows_top = area.y + list.rows_top();
    if (wanted.y < rows_top)
        draw_head(list, port, {area.x, area.y - list.scroll});
    const ShownRows& shown = list.shown;
    if (!has_rows(list))
        return draw_empty_text(list, port, area);

    // Relies on the entries being ordered by their top. The clip's top is converted to the rows'
    // own coordinates to find the start, and the loop ends at the first row that begins at or
    // under the clip's bottom. With the rows starting at 40 and a clip ending at 230, an entry
    // with top 180 is painted and one with top 240 ends the loop.
    for (int index = shown.first_below(wanted.y - rows_top);
         index < shown.count() && rows_top + shown.entries[index].top < wanted.bottom(); ++index)
        ChatList_DrawChatRow(row_canvas(list, port, index, area.origin()));
    // Sections take their place from their own top and height and leave the index bar's width
    // free.
    for (const Section& section : shown.sections) {
        const Rect box{area.x, rows_top + section.top, area.width - list.index_bar_width(), section.height};
        if (box.intersects(wanted))
            draw_section(list, port, box, section);
    }
    // The height is the one stored in the list, not measured again here; while it is 0 no foot
    // note is painted.
    const Rect foot{area.x, rows_top + shown.height, area.width - list.index_bar_width(), list.foot_height};
    if (list.foot_height > 0 && foot.intersects(wanted))
        draw_foot_note(list, port, foot);
}

void draw_notice(const ListState& list, RastPort& port, Rect area) {
    const ListMetrics& metrics = list.metrics;
    const int margin = metrics.rounded(13);
    const int side_padding = metrics.rounded(19);
    // The box is limited both by a fixed width and by the area less its margins, and the side
    // padding comes off after that. If the sizes stay unscaled, an area of 400 leaves 374 - 38 =
    // 336 for the text and one of 900 leaves 480 - 38 = 442. When not even one font height is
    // left, no box is drawn.
    const int text_limit = std::min(metrics.rounded(480), area.width - 2 * margin) - 2 * side_padding;
    if (list.notice.empty() || text_limit < metrics.font_height)
        return;

    const std::vector<std::string_view> lines = wrap_lines(port, list.notice, text_limit, most_notice_lines);
    // The box shrinks to its widest wrapped line, so a short notice gets a small box.
    int widest = 0;
    for (const std::string_view line : lines)
        widest = std::max(widest, draw_text_width(port, line));
    const int height = margin + static_cast<int>(lines.size()) * metrics.font_height + metrics.rounded(12);
    const Rect box = centered_in(area, {widest + 2 * side_padding, height});
    draw_fill_round_rect(port, box, metrics.rounded(8), Slot::service_bg);

    // draw_text() is given a baseline rather than a top edge, hence the added baseline offset.
    Point at{box.x + side_padding, box.y + margin + port.text_baseline()};
    for (const std::string_view line : lines) {
        draw_text(port, at, line, Slot::service_text);
        at.y += metrics.font_height;
    }
}
