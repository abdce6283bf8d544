/*
 * Decides what follows a name and draws or measures it. A text label comes first, then in rows a
 * status sign, then the verified rosette, and at most one of them is drawn. ChatList_BadgeWidth()
 * repeats the choices and measures of ChatList_DrawNameBadge(), so a change to one needs the same
 * change in the other, or names and badges would overlap or leave gaps. The drawing functions move
 * line.left past what they drew.
 */
#include "gui/chat/list/paint/name_badge.h"

#include "core/peer_colors.h"
#include "gui/chat/list/model/list_state.h"
#include "gui/draw/image_cache.h"
#include "gui/draw/shapes.h"
#include "texts/chat_list.h"

namespace {

using StatusKind = PeerEmojiStatus::Kind;

bool is_anonymous_view(const ChatListRow& row) {
    return row.flags.has_any({RowFlag::saved_messages, RowFlag::thread_view});
}

// A label takes the place of any status sign, and rows that stand for saved messages, a thread or
// a type of user have none.
bool can_have_sign(const ChatListRow& row) {
    return !is_anonymous_view(row) && ChatList_BadgeLabel(row).empty() && !is_user_type_row(row);
}

bool is_verified(const ChatListRow& row) {
    return row.badge == Badge::verified && !is_anonymous_view(row);
}

bool is_premium_user(const ChatListRow& row) {
    return row.is_user() && row.has(RowFlag::premium);
}

StatusKind status_kind_of(const ChatListRow& row) {
    const PeerAppearance* appearance = peercolor_find_peer(row.peer_key);
    return appearance ? appearance->status.kind : StatusKind::none;
}

/// Between a name and a star or a rosette.
int sign_gap(const RastPort& port, BadgePlace place) {
    return port.text_height() * (place == BadgePlace::row ? 2 : 4) / design_font_height;
}

int label_width(const RastPort& port, std::string_view label) {
    // Measured on a port made from the font, not on `port` itself, whose style at the time may
    // differ from the FS_NORMAL that draw_label() writes in. At a text height of 16 the padding
    // adds 4 on each side.
    return draw_text_width(measuring_port(*port.font), label) + 2 * (port.text_height() / 4);
}

void draw_label(TextLine& line, std::string_view label, Ink ink) {
    const int padding = line.height() / 4;
    // The gap of a third of the height is the same `size / 3` that ChatList_BadgeWidth() adds.
    const Rect box{line.left + line.height() / 3, line.top - 1, label_width(line.port, label), line.height() + 2};
    // The outline is a ring rather than two boxes, so that it may lie on a gradient.
    const SmoothShape outline{
        {2 * box.x, 2 * box.y, 2 * box.width, 2 * box.height}, 2 * padding, 2 * desktop_scaled(1), {}};
    if (line.port.is_true_color())
        draw_smooth_shape(line.port, outline, ink);
    else
        draw_frame(line.port, box, ink);
    const FontScope plain(line.port, FS_NORMAL);
    draw_text(line.port, {box.x + padding, line.baseline()}, label, ink);
    line.left = box.right();
}

void draw_status_sign(TextLine& line, const ChatListRow& row, StatusSign sign, RowColors colors) {
    line.left += sign_gap(line.port, BadgePlace::row);
    if (sign == StatusSign::premium_star)
        return line.put_icon(Icon::premium_star, colors(Slot::accent_in));
    // The emoji is centred in a place as wide as the star, so one width serves for both signs. The
    // line moves on even if no picture could be drawn.
    const Rect place{line.left, line.top, icon_width(Icon::premium_star, line.height()), line.height()};
    const int side = FontScale{line.height()}(18);
    draw_emoji_status(line.port, row, centered_in(place, {side, side}));
    line.left = place.right();
}

void draw_rosette(TextLine& line, BadgePlace place, Ink shape, Ink tick) {
    const bool is_large = place == BadgePlace::panel_header;
    line.left += sign_gap(line.port, place);
    // The shape is put on a copy of the line, which leaves `line` where it was, so the tick lands
    // on top of the shape and not beside it.
    TextLine(line).put_icon(is_large ? Icon::header_verified_badge : Icon::verified_badge, shape);
    line.put_icon(is_large ? Icon::header_verified_check : Icon::verified_check, tick);
}

} // namespace

std::string_view ChatList_BadgeLabel(const ChatListRow& row) {
    if (is_anonymous_view(row))
        return {};
    // Scam and fake win over direct messages, so a row with both shows the warning.
    if (row.badge == Badge::scam || row.badge == Badge::fake)
        return cat_text(row.badge == Badge::scam ? Text::label_scam : Text::label_fake);
    return row.has(RowFlag::direct_messages) ? cat_text(Text::label_direct) : std::string_view();
}

StatusSign ChatList_StatusSignKind(const ChatListRow& row) {
    // Of the rows that can have a sign, only premium users and channels get one here. An emoji
    // status wins even over a verified badge; without one, a verified premium user gets none and
    // so keeps the rosette.
    if (!can_have_sign(row) || (!is_premium_user(row) && row.kind != PeerKind::channel))
        return StatusSign::none;
    if (status_kind_of(row) != StatusKind::none)
        return StatusSign::emoji;
    return row.is_user() && !is_verified(row) ? StatusSign::premium_star : StatusSign::none;
}

StatusSign ChatList_HeaderSignKind(const ChatListRow& profile) {
    if (!can_have_sign(profile))
        return StatusSign::none;
    const StatusKind status = status_kind_of(profile);
    // A verified profile gives up any status but a collectible one. Unlike in rows, chats that are
    // neither users nor channels can have a status sign here.
    if (is_verified(profile))
        return status == StatusKind::collectible ? StatusSign::collectible : StatusSign::none;
    if (profile.is_user() && !is_premium_user(profile))
        return StatusSign::none;
    if (status != StatusKind::none)
        return status == StatusKind::collectible ? StatusSign::collectible : StatusSign::emoji;
    return profile.is_user() ? StatusSign::premium_star : StatusSign::none;
}

void draw_emoji_status(RastPort& port, const ChatListRow& row, Rect square) {
    // Draws nothing for a peer whose appearance is not known.
    if (const PeerAppearance* appearance = peercolor_find_peer(row.peer_key))
        img_draw_photo(port, square, keep_transparency, appearance->status.emoji);
}

int ChatList_BadgeWidth(const RastPort& port, const ChatListRow& row, BadgePlace place) {
    const int size = port.text_height();
    if (const std::string_view label = ChatList_BadgeLabel(row); !label.empty())
        return size / 3 + label_width(port, label);
    // The panel header's status sign is not counted, just as ChatList_DrawNameBadge() does not
    // draw it there.
    if (place == BadgePlace::row && ChatList_StatusSignKind(row) != StatusSign::none)
        return sign_gap(port, place) + icon_width(Icon::premium_star, size);
    if (!is_verified(row))
        return 0;
    return sign_gap(port, place)
           + icon_width(place == BadgePlace::row ? Icon::verified_badge : Icon::header_verified_badge, size);
}

void ChatList_DrawNameBadge(TextLine& line, const ChatListRow& row, RowColors colors, BadgePlace place,
                            std::optional<Rgb> rosette) {
    const StatusSign sign = place == BadgePlace::row ? ChatList_StatusSignKind(row) : StatusSign::none;
    // Decides only the colour: a direct messages label is drawn in the secondary one.
    const bool is_warning = row.badge == Badge::scam || row.badge == Badge::fake;
    if (const std::string_view label = ChatList_BadgeLabel(row); !label.empty())
        draw_label(line, label, colors(is_warning ? Slot::danger : Slot::secondary));
    else if (sign != StatusSign::none)
        draw_status_sign(line, row, sign, colors);
    else if (is_verified(row) && rosette)
        draw_rosette(line, place, Ink(*rosette), Ink(rgb_white));
    else if (is_verified(row))
        draw_rosette(line, place, colors(Slot::accent_in), colors.on_badge());
}

void write_name_with_badge(TextLine& line, const ChatListRow& row, RowColors colors, Slot name_color) {
    const int badge_width = ChatList_BadgeWidth(line.port, row, BadgePlace::row);
    // At a text height of 16 the name must keep 48. A badge of 30 is drawn on a line with room for
    // 100, but left out at 70, where only 40 would remain.
    if (badge_width == 0 || line.room() - badge_width < shortest_name(line.port))
        return line.write(row.title, colors(name_color));
    // The right end is drawn in only while the title is written, so that a long title stops before
    // the badge, and is then put back to give the badge its room.
    line.right -= badge_width;
    line.write(row.title, colors(name_color));
    line.right += badge_width;
    ChatList_DrawNameBadge(line, row, colors, BadgePlace::row);
}
