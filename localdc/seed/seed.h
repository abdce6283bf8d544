#pragma once

#include "localdc/world/world.h"

namespace localdc {

/// The bot that sells Stars: every Stars invoice names it.
inline constexpr std::string_view payments_bot_username = "stars_shop_bot";

/// Adds the three accounts of accounts.h.
void add_accounts(World& world);

/// Gives the accounts people to know, chats and a past. `World::named` finds them:
///
/// | name | what it is |
/// |---|---|
/// | "Maya Lindqvist" | types and answers; photo, voice message, sticker, replies, reactions; pinned |
/// | "Jonas Weber" | 1,500 messages |
/// | "Elena Petrova" | every text style, a file, a contact card, a link preview, a draft |
/// | "Weekend Hikers" | a supergroup of ours: album, poll, place, pin, forward, mention, service lines |
/// | "Family" | a basic group |
/// | "Field Notes" | a public channel with comments in "Field Notes Chat"; its pictures are on data centre 4 |
/// | "Open Workshop" | a forum |
/// | "Weather Bot" | a keyboard and inline buttons |
/// | "Flat 4B", "Tom Becker" | archived |
/// | "Night Sky" | a public channel that we have not joined |
///
/// The bot "@gif", which the configuration names for GIF searches, finds four seeded loops by their file names.
/// "Stars Shop" (`payments_bot_username`) sells Stars.
void seed_world(World& world);

/// For a first look at everything: the first account has Premium, so that it can wear the gifts it buys, and a few
/// Stars to start with; Jonas's last two messages are in German, for the Translate entry.
void seed_tryout(World& world);

/// Adds people with a short chat each until the first account's main list has `total` chats.
void add_filler_chats(World& world, int total);

} // namespace localdc
