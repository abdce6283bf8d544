/*
 * Paints the picture at the left of a row and at most one sign over its lower right corner.
 * draw_row_picture places the square, has ChatList_DrawRowAvatar fill it, and adds the sign last,
 * because the sign's ring has to cover a part of the picture. Both the picture and the sign are
 * chosen by a chain of tests in which the first match wins, so the order of the tests matters. The
 * online dot and the check badge can also be drawn alone on a given picture.
 */
#include "gui/chat/list/paint/row_picture.h"

#include "gui/chat/list/paint/row_canvas.h"
#include "gui/chat/list/status_texts.h"
#include "gui/draw/avatar.h"
#include "gui/draw/image_cache.h"
#include "gui/draw/pens.h"
#include "gui/draw/shapes.h"

namespace {

/// An icon on a disc, for a row that is no peer.
struct Emblem {
    Ink disc;
    Icon icon;
    int designed_size; ///< Of the disc on which the icon has the size that goes with a font of 13.
};

// The id alone does not make the archive row: the row must also have no peer kind and not be a
// user type row. Without an emblem the caller goes on to topics and avatars.
std::optional<Emblem> emblem_of(const ChatListRow& row) {
    if (row.id == archive_row_id && row.kind == PeerKind::none && !is_user_type_row(row))
        return Emblem{Slot::secondary, Icon::avatar_archive, 46};
    if (row.has(RowFlag2::mini_apps_row))
        return Emblem{Slot::avatar_pink, Icon::type_bots, 42};
    if (row.has(RowFlag2::premium_users_row))
        return Emblem{draw_rgb_ink(0x976FFF, Slot::link), Icon::header_star, 42};
    if (row.has(RowFlag2::my_notes))
        return Emblem{draw_rgb_ink(0x4E9CE4, Slot::accent_in), Icon::avatar_notes, 46};
    if (row.has(RowFlag2::author_hidden))
        return Emblem{draw_rgb_ink(0xA767FF, Slot::link), Icon::avatar_hidden_author, 46};
    return std::nullopt;
}

void draw_disc(RastPort& port, Rect square, Ink ink) {
    // Half the side, rounded up: a side of 11 gives a radius of 6, where 5 would fall short of
    // half.
    draw_smooth_round_rect(port, square, (square.width + 1) / 2, ink);
}

void draw_topic_picture(RastPort& port, const ChatListRow& topic, Rect square, Ink hash_ink) {
    // A key of 0 means that the topic has no icon of its own. If the picture cannot be drawn now,
    // the coloured icon or the hash takes its place.
    if (topic.topic_icon_key != 0 && img_draw_photo(port, square, keep_transparency, topic.topic_icon_key))
        return;
    draw_topic_icon_or_hash(port, square, topic.topic_icon_color, topic.title, topic.topic_id == general_topic_id,
                            hash_ink);
}

/// Draws a disc in the picture's corner and returns its square.
Rect draw_corner_disc(RastPort& port, Rect picture, int radius, Ink background, Ink color) {
    // An odd side gives the disc a middle pixel: a radius of 5 makes a square of 11.
    const int side = 2 * radius + 1;
    const Rect disc{picture.right() - side, picture.bottom() - side, side, side};
    // The negative inset makes this disc larger than the next one, which leaves a ring in the
    // background's colour. It has to come first, or it would cover the coloured disc. The returned
    // square does not include the ring.
    draw_disc(port, disc.inset(-desktop_scaled(1)), background);
    draw_disc(port, disc, color);
    return disc;
}

// A picture of 46 gives 9; below a width of 25 the radius stays at 5.
int choice_radius(Rect picture) {
    return std::max(picture.width / 5, 5);
}

// The circle is hollow because a smaller disc is drawn over a full one. With a text height of 16
// its line is 16 / 8 + 1 = 3 pixels thick.
void draw_empty_choice(RastPort& port, Rect picture, Ink background) {
    const Rect ring = draw_corner_disc(port, picture, choice_radius(picture), background, Slot::secondary);
    draw_disc(port, ring.inset(port.text_height() / 8 + 1), Slot::panel_bg);
}

void draw_corner_sign(const RowCanvas& canvas, Rect picture) {
    const ListState& list = canvas.list;
    const ChatListRow& row = canvas.row;
    const Slot background = canvas.colors.background;
    const bool lists_contacts = list.mode == ChatListMode::contacts;
    // Among contacts the empty circles appear once at least one row is selected, and just on the
    // user's own contacts.
    const bool offers_choice = lists_contacts && list.selected_count != 0 && list.is_own_contact(row);

    // The signs share one corner, so the marks of a choice go before the online dot. Outside the
    // contacts a chosen row gets its badge at once; among them it must also be open to choice. A
    // locked row among the contacts falls through to the dot.
    if (row.has(RowFlag::chosen) && (offers_choice || !lists_contacts))
        ChatList_DrawCheckBadge(canvas.port, picture, background, Slot::link);
    else if (offers_choice)
        draw_empty_choice(canvas.port, picture, background);
    else if (row.has(RowFlag::locked_choice) && !lists_contacts)
        ChatList_DrawCheckBadge(canvas.port, picture, background, Slot::secondary);
    else if (has_online_dot(row))
        ChatList_DrawOnlineDot(canvas.port, picture, background);
}

} // namespace

void ChatList_DrawRowAvatar(RastPort& port, const ChatListRow& row, Rect square, Ink hash_ink) {
    const int size = square.width;
    // The initials of a header's large picture grow with it.
    const FontScope letters(port, draw_font_size(*port.font, std::max(port.text_height(), size * 2 / 5)));
    if (const std::optional<Emblem> emblem = emblem_of(row)) {
        draw_disc(port, square, emblem->disc);
        // The icon grows in step with the disc: for an emblem designed for 46, a square of 92 asks
        // for twice design_font_height.
        icon_draw_centered(port, emblem->icon, square.center(), size * design_font_height / emblem->designed_size,
                           draw_rgb_ink(rgb_white, Slot::on_accent));
    } else if (row.has(RowFlag2::topic)) {
        draw_topic_picture(port, row, square, hash_ink);
    } else if (row.has(RowFlag2::forum)) {
        draw_avatar(port, square.origin(), size, rounded_square_radius(size), row.peer_key, row.title);
    } else if (row.has(RowFlag::saved_messages) && !row.has(RowFlag::self)) {
        // A row that is flagged as both saved messages and self gets no bookmark and goes on to
        // the avatars below.
        draw_bookmark_badge(port, square.origin(), size);
    } else if (!row.has(RowFlag::direct_messages)
               || !img_draw_avatar_bubble(port, square.origin(), size, row.peer_key)) {
        // Direct messages also end here when their bubble could not be drawn.
        draw_avatar_round(port, square.origin(), size, row.peer_key, row.title);
    }
}

// The answer depends on the clock as well as on the row, so it has to be asked again at each
// drawing.
bool has_online_dot(const ChatListRow& row) {
    return row.is_user() && is_online(row, time_now()) && !row.flags.has_any({RowFlag::saved_messages, RowFlag::bot})
           && !row.flags2.has_any({RowFlag2::my_notes, RowFlag2::author_hidden});
}

void ChatList_DrawOnlineDot(RastPort& port, Rect picture, Ink background) {
    // A picture of 49 gives a radius of 7; one of 14 would give 2 and is raised to 3.
    draw_corner_disc(port, picture, std::max(picture.width / 7, 3), background, Slot::online);
}

void ChatList_DrawCheckBadge(RastPort& port, Rect picture, Ink background, Ink color) {
    // The radius is that of the empty circle, so the sign keeps its place and size when a row
    // becomes chosen.
    const Rect disc = draw_corner_disc(port, picture, choice_radius(picture), background, color);
    icon_draw_centered(port, Icon::check_mark, disc.center(), disc.width, Slot::selection_text);
}

void draw_row_picture(const RowCanvas& canvas) {
    const ListMetrics& metrics = canvas.metrics();
    // A list of topics puts the picture at the top of the first of two lines. Elsewhere it is
    // centred: an avatar of 46 in a row of 60 starts 7 pixels down.
    const int top = canvas.list.lists_topics() ? metrics.line_top(canvas.area, 0, 2)
                                               : canvas.area.y + (canvas.area.height - metrics.avatar) / 2;
    const Rect picture{canvas.area.x + metrics.pad, top, metrics.avatar, metrics.avatar};
    // On a selected row the hash takes the selection's text colour, like the rest of the row.
    ChatList_DrawRowAvatar(canvas.port, canvas.row, picture, canvas.colors(Slot::secondary));
    draw_corner_sign(canvas, picture);
}
