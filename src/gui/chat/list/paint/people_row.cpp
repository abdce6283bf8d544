/*
 * Lays out and draws the two lines of a person's row, with a member's remove action and role tag
 * at the right. member_controls() works out the rectangles from the canvas alone, so drawing and
 * hit testing can share them. draw_person_texts() takes the room for these controls from the lines
 * first and writes the name and the status into what is left.
 */
#include "gui/chat/list/paint/people_row.h"

#include "gui/chat/list/matching.h"
#include "gui/chat/list/paint/name_badge.h"
#include "gui/chat/list/paint/preview.h"
#include "gui/chat/list/status_texts.h"
#include "gui/draw/shapes.h"
#include "texts/chat_list.h"

namespace {

using RoleKind = MemberRole::Kind;

/// The tag makes way for the action by moving to the second line.
void ChatList_RoleTagLayout(const RowCanvas& canvas, MemberControls& controls) {
    const TextLine line = canvas.line(controls.action.empty() ? 0 : 1, 2);
    controls.tag_editable = ChatList_CanTagMember(canvas.list, canvas.row);
    // A plain tag that can be edited is padded as well, so that the pill which appears under the
    // pointer does not shift its text.
    const bool is_boxed = controls.role.kind != RoleKind::plain || controls.tag_editable;
    controls.tag_padding = is_boxed ? canvas.metrics().scaled(5) : 0;
    // The text takes at most half of the line, and the padding comes on top: with room for 200 and
    // a padding of 5, a text of 130 is cut to 100 and the tag is 110 wide.
    const int text_width = std::min(draw_text_width(canvas.port, controls.role.text), line.room() / 2);
    const int width = text_width + 2 * controls.tag_padding;
    controls.tag = {line.right - width, line.top, width, line.height() + 1};
}

// Without a pill the text stands directly on the row's background.
struct TagColors {
    std::optional<Slot> pill;
    Slot text;
};

TagColors tag_colors(const RowCanvas& canvas, RoleKind kind) {
    if (kind == RoleKind::owner)
        return {Slot::owner_tag_bg, Slot::owner_tag};
    if (kind == RoleKind::admin)
        return {Slot::admin_tag_bg, Slot::admin_tag};
    // Owner and admin tags keep their colours under the pointer, as they are settled before this.
    // Only the last case passes through canvas.colors, because there the text stands on the row's
    // own background and not on a pill.
    if (canvas.hover && canvas.hover->over_tag)
        return {Slot::selection_bg, Slot::selection_text};
    return {std::nullopt, canvas.colors(kind == RoleKind::add_link ? Slot::link : Slot::secondary)};
}

void draw_tag(const RowCanvas& canvas, const MemberControls& controls) {
    const Rect tag = controls.tag;
    const TagColors colors = tag_colors(canvas, controls.role.kind);
    if (colors.pill)
        draw_smooth_round_rect(canvas.port, tag, tag.height / 2, *colors.pill);
    TextLine text{canvas.port, tag.x + controls.tag_padding, tag.right() - controls.tag_padding, tag.y};
    text.write(controls.role.text, colors.text);
}

void write_auto_delete_setting(const RowCanvas& canvas, TextLine& line) {
    const bool is_on = canvas.row.ttl != 0;
    const Slot color = canvas.colors(is_on ? Slot::link : Slot::secondary);
    line.put_icon(is_on ? Icon::timer_on : Icon::timer_off, color);
    line.left += canvas.metrics().scaled(4);
    line.write(canvas.row.preview, color);
}

std::string size_text(const ChatListRow& chat) {
    const bool is_channel = chat.has(RowFlag::broadcast);
    // A negative count means that the size is not known, and the kind of chat is named instead.
    // Zero is still written as a count.
    if (chat.member_count < 0)
        return std::string(cat_text(is_channel ? Text::peer_channel : Text::peer_group));
    return ChatList_CountText(chat.member_count, is_channel);
}

bool was_found_by_username(const ListState& list, const ChatListRow& row) {
    // The username replaces the status only for a chat found by the picker's search, and only if
    // the username itself matches the filter.
    return list.mode == ChatListMode::picker && !list.filter.empty() && list.is_found_chat(row)
           && username_matches(row, list.filter);
}

void write_status(const RowCanvas& canvas, TextLine& line) {
    const ChatListRow& row = canvas.row;
    // The first case that fits wins. The auto-delete row stands before the plain subtitles, where
    // it would lose its timer icon.
    if (row.has(RowFlag2::auto_delete_row))
        return write_auto_delete_setting(canvas, line);
    if (row.has(RowFlag2::plain_subtitle) || is_user_type_row(row))
        return line.write(row.preview, canvas.colors(Slot::secondary));
    if (was_found_by_username(canvas.list, row))
        return write_found_username(line, row, canvas.list.filter, canvas.colors);
    const PeerStatus status = row.is_user() ? ChatList_UserStatusText(row) : PeerStatus{size_text(row)};
    line.write(status.text, canvas.colors(status.online ? Slot::link : Slot::secondary));
}

} // namespace

MemberControls member_controls(const RowCanvas& canvas) {
    MemberControls controls;
    // The action must be settled before the tag, since ChatList_RoleTagLayout() picks the tag's
    // line by whether controls.action is empty.
    if (canvas.hover && ChatList_CanRemoveMember(canvas.list, canvas.row)) {
        const TextLine line = canvas.line(0, 2);
        const int reach = canvas.metrics().pad / 2;
        controls.action_text = cat_text(lists_sanctions(canvas.list) ? Text::list_row_delete : Text::member_row_remove);
        const int left = line.right - draw_text_width(canvas.port, controls.action_text);
        // The target is larger than the text: it fills the height of the row and reaches half a
        // pad to either side. With a pad of 10, a text from 250 to 300 gives 245 to 305.
        controls.action = Rect::from_edges(left - reach, canvas.area.y, line.right + reach, canvas.area.bottom());
    }
    if (canvas.list.mode == ChatListMode::info_panel)
        controls.role = ChatList_MemberRole(canvas.list, canvas.row);
    if (!controls.role.text.empty())
        ChatList_RoleTagLayout(canvas, controls);
    return controls;
}

void draw_person_texts(const RowCanvas& canvas) {
    const int pad = canvas.metrics().pad;
    const MemberControls controls = member_controls(canvas);
    TextLine name = canvas.line(0, 2);
    TextLine status = canvas.line(1, 2);
    if (!controls.action.empty())
        name.write_at_right(controls.action_text, Slot::link, pad);
    if (!controls.tag.empty()) {
        // Only the line that holds the tag is shortened; the other keeps its full width.
        draw_tag(canvas, controls);
        (controls.action.empty() ? name : status).right = controls.tag.x - pad;
    }
    write_name_with_badge(name, canvas.row, canvas.colors,
                          canvas.row.has(RowFlag::locked_choice) ? Slot::secondary : Slot::text);
    write_status(canvas, status);
}
