/*
 * Paints the bars that stand in place of rows or above them, and tells what a click on them
 * reports. Each bar places its icons from both ends inwards and writes its texts in the span left
 * between them. The report functions see only an x and rebuild the icons' positions from the same
 * metrics, so moving an icon means changing both sides. Chat bars need a profile, and the two
 * entry points check for it before calling the helpers that use it.
 */
#include "gui/chat/list/paint/header_bar.h"

#include "gui/chat/list/model/list_state.h"
#include "gui/chat/list/paint/row_picture.h"
#include "gui/chat/list/status_texts.h"
#include "gui/draw/shapes.h"

namespace {

/// Draws the line in the bar's last row, and returns what is left above it.
Rect draw_bottom_line(RastPort& port, Rect bar) {
    draw_fill_rect(port, {bar.x, bar.bottom() - 1, bar.width, 1}, Slot::divider);
    return {bar.x, bar.y, bar.width, bar.height - 1};
}

/// Line `index` of `count` in the room that is left of `free`.
TextLine text_line(const ListState& list, const TextLine& free, Rect bar, int index, int count) {
    // The horizontal span comes from `free`, which the icons have narrowed, but the height from
    // the whole bar, so lines stay in place whatever icons there are.
    return {free.port, free.left, free.right, list.metrics.line_top(bar, index, count)};
}

Slot lit_if(bool lit) {
    return lit ? Slot::link : Slot::secondary;
}

/// Direct messages and threads are left by their own arrow.
bool has_parent_chat(const ChatListRow& chat) {
    // Used for the painting and for the click, so the arrow and its effect appear together.
    return chat.flags.has_any({RowFlag::direct_messages, RowFlag::thread_view}) && !chat.has(RowFlag2::saved_subchat);
}

void draw_title_bar(const ListState& list, RastPort& port, Rect area) {
    const int pad = list.metrics.pad;
    draw_fill_rect(port, area, Slot::header_bg);
    // Halving before doubling keeps the margins equal for an odd pad: 7 gives 3 on each side. The
    // height leaves out the last row of pixels, so the title sits as in the bars with a bottom
    // line.
    TextLine line = centered_line(port, {area.x + pad / 2, area.y, area.width - pad / 2 * 2, area.height - 1});
    line.put_icon_at_right(Icon::close, Slot::secondary, 0);
    if (list.header.back_button)
        line.put_icon(Icon::back, Slot::secondary);
    else
        line.left = area.x + pad;
    line.write_bold(list.header.title, Slot::text);
}

void draw_back_arrow_bar(const ListState& list, RastPort& port, Rect bar) {
    const int pad = list.metrics.pad;
    TextLine free = centered_line(port, Rect::from_edges(bar.x + pad / 2, bar.y, bar.right() - pad, bar.bottom()));
    free.put_icon_at_right(Icon::more, Slot::secondary, pad / 2);
    free.put_icon(Icon::back, Slot::secondary);
    free.left += pad / 2;
    // A title without a subtitle is centered alone in the bar; with one it moves up to the first
    // of two lines.
    text_line(list, free, bar, 0, list.header.subtitle.empty() ? 1 : 2).write_bold(list.header.title, Slot::text);
    text_line(list, free, bar, 1, 2).write(list.header.subtitle, Slot::secondary);
}

// A status set in the header wins over a running action, and both win over the status derived from
// the profile. An action is marked online so that it is written in the lit color. The profile must
// not be null.
PeerStatus chat_bar_status(const ListState& list) {
    if (!list.header.status_text.empty())
        return {list.header.status_text.str()};
    if (!list.header.action_text.empty())
        return {list.header.action_text.str(), true};
    return ChatList_StatusText(*list.profile);
}

void draw_way_back(const ListState& list, TextLine& free, Rect bar) {
    const int pad = list.metrics.pad;
    if (has_parent_chat(*list.profile) || list.header.back_button) {
        // The span starts a full pad from the edge, and stepping back by half of it puts the arrow
        // closer to the edge, like in the other bars.
        free.left -= pad / 2;
        free.put_icon(Icon::back, Slot::secondary);
        free.left += pad / 2;
    }
    if (!list.header.back_button)
        return;
    // The picture keeps a 42 to 54 proportion to the bar up to a fixed limit: a bar of 54 gets a
    // picture of 42 with 6 above and below it.
    const int size = std::min(bar.height * 42 / 54, desktop_scaled(64));
    ChatList_DrawRowAvatar(free.port, *list.profile, {free.left, bar.y + (bar.height - size) / 2, size, size});
    free.left += size + pad / 2;
}

void draw_chat_bar(const ListState& list, RastPort& port, Rect bar) {
    const int pad = list.metrics.pad;
    TextLine free = centered_line(port, Rect::from_edges(bar.x + pad, bar.y, bar.right() - pad / 2, bar.bottom()));
    // The info icon is placed first and so stands outermost, with the search icon to its left.
    // chat_bar_report() counts on this order and on there being no gap between them.
    if (!list.header.no_info_icon)
        free.put_icon_at_right(Icon::info_panel, lit_if(list.header.info_shown), 0);
    free.put_icon_at_right(Icon::search, lit_if(list.search_shown), 0);
    draw_way_back(list, free, bar);

    const PeerStatus status = chat_bar_status(list);
    text_line(list, free, bar, 1, 2).write(status.text, lit_if(status.online));
    TextLine name = text_line(list, free, bar, 0, status.text.empty() ? 1 : 2);
    // Set only after the status is written, which keeps that line in the regular weight.
    const FontScope bold(port, FSF_BOLD);
    write_name_with_badge(name, *list.profile, {});
}

ReportCounter chat_bar_report(const ListState& list, int x) {
    const ListMetrics& metrics = list.metrics;
    const int info_width = list.header.no_info_icon ? 0 : metrics.width_of(Icon::info_panel);
    // Retraces the icons from the right edge. With a width of 400, a pad of 10 and icons 20 wide,
    // the info icon covers 375 to 395 and the search icon 355 to 375. Without an info icon the
    // search icon moves right by its width.
    const int search_right = list.size.width - metrics.pad / 2 - info_width;
    const int search_left = search_right - metrics.width_of(Icon::search);
    // With a back button everything left of the search icon leads back, picture and name included.
    // A chat that only has a parent goes back from the arrow alone, and its name reports a menu
    // click.
    if (list.header.back_button && x < search_left)
        return MUIA_ChatList_BackClicked;
    if (has_parent_chat(*list.profile) && x < metrics.pad + metrics.width_of(Icon::back))
        return MUIA_ChatList_BackClicked;
    return x >= search_left && x < search_right ? MUIA_ChatList_SearchClicked : MUIA_ChatList_MenuClicked;
}

bool is_on_close_icon(const ListState& list, int x) {
    // The zone runs to the list's edge and begins a little before the icon, which makes it easier
    // to hit. With a width of 400, a pad of 10 and an icon 20 wide it starts at 370.
    return x >= list.size.width - list.metrics.pad - list.metrics.width_of(Icon::close);
}

bool is_on_back_icon(const ListState& list, int x) {
    return x < list.metrics.pad + list.metrics.width_of(Icon::back);
}

} // namespace

void draw_header_bar(const ListState& list, RastPort& port, Rect area) {
    // The title style fills its own background and has no bottom line, so it leaves before that
    // line is drawn.
    if (list.header.style == HeaderStyle::title)
        return draw_title_bar(list, port, area);
    const Rect bar = draw_bottom_line(port, area);
    if (list.header.style == HeaderStyle::back_arrow)
        draw_back_arrow_bar(list, port, bar);
    else if (list.profile)
        draw_chat_bar(list, port, bar);
}

std::optional<ReportCounter> header_bar_report(const ListState& list, int x) {
    if (list.header.style == HeaderStyle::chat)
        return list.profile ? std::optional(chat_bar_report(list, x)) : std::nullopt;
    // In the back arrow style only the arrow leads back. In the title style a back button makes
    // the whole bar do so, except for the close icon, which reports a menu click.
    const bool goes_back = list.header.style == HeaderStyle::back_arrow
                               ? is_on_back_icon(list, x)
                               : list.header.back_button && !is_on_close_icon(list, x);
    return goes_back ? MUIA_ChatList_BackClicked : MUIA_ChatList_MenuClicked;
}

int title_row_height(const ListState& list) {
    return 2 * (list.metrics.font_height + list.metrics.pad);
}

void draw_title_row(const ListState& list, RastPort& port, Point origin) {
    const int pad = list.metrics.pad;
    // The origin comes from the scrolled head, so this row moves with the list, unlike a bar in
    // header mode.
    const Rect bar = draw_bottom_line(port, Rect::at(origin, {list.size.width, title_row_height(list)}));
    TextLine line = centered_line(port, bar.inset(pad / 2, 0));
    line.put_icon_at_right(Icon::close, Slot::secondary, pad);
    line.put_icon(Icon::back, Slot::secondary);
    line.left += pad;
    line.write_bold(list.section_title, Slot::text);
}

std::optional<ReportCounter> title_row_report(const ListState& list, int x) {
    // Tested first, so closing wins where the two zones overlap in a very narrow list. A click
    // between them reports nothing.
    if (is_on_close_icon(list, x))
        return MUIA_ChatList_MenuClicked;
    return is_on_back_icon(list, x) ? std::optional(MUIA_ChatList_BackClicked) : std::nullopt;
}
