#pragma once

// What follows a name: an outlined warning, the premium star, an emoji status or the verified rosette.

#include "gui/chat/list/paint/row_colors.h"
#include "gui/chat/list/paint/text_line.h"

#include <optional>

struct ChatListRow;

enum class StatusSign { none, premium_star, emoji, collectible };

/// Where a name stands. The info panel's header has larger signs, and draws the status sign itself.
enum class BadgePlace { row, panel_header };

/// "SCAM", "FAKE" or "DIRECT"; empty for most rows.
std::string_view ChatList_BadgeLabel(const ChatListRow& row);

StatusSign ChatList_StatusSignKind(const ChatListRow& row);
StatusSign ChatList_HeaderSignKind(const ChatListRow& profile);

/// The picture of a peer's emoji status, once it is there.
void draw_emoji_status(RastPort& port, const ChatListRow& row, Rect square);

int ChatList_BadgeWidth(const RastPort& port, const ChatListRow& row, BadgePlace place);

/// Draws at the line's left end. `rosette` stands in for the theme's colour on a coloured header.
void ChatList_DrawNameBadge(TextLine& line, const ChatListRow& row, RowColors colors, BadgePlace place,
                            std::optional<Rgb> rosette = std::nullopt);

/// A badge is left out when the name would keep less than this.
inline int shortest_name(const RastPort& port) {
    return 3 * port.text_height();
}

/// Writes a row's title in the port's style, and its badge after it.
void write_name_with_badge(TextLine& line, const ChatListRow& row, RowColors colors, Slot name_color = Slot::text);
