/*
 * Saves and restores the world as JSON through conversions that the library's macros generate from
 * lists of field names. A record's conversion calls those of the records it holds, so converting
 * the World reaches the rest. Members that are not listed, such as uploads, the outbox and timers,
 * are not saved.
 */
#include "localdc/world/world.h"

namespace localdc {

// With this macro a missing key throws on reading, while the variant with defaults tolerates it. A
// new field must be added to its list by hand, or it is silently lost on saving.
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE(Reaction, user, reaction, date)
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE(Message, from, to, content, date, reply_to, quote, thread, saved_from, comments,
                                   quiz, key, ids, reactions, votes, mentioned, unopened)
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE(Event, update, message)
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE(Box, last_id, pts, messages, histories, log, changed, log_start)
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE(Bookmark, read_inbox, read_outbox, draft, notify_settings)
// A world saved before a field was added reads it as its default.
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE_WITH_DEFAULT(Dialog, read_inbox, read_outbox, draft, notify_settings, folder,
                                                unread_mark, view_forum_as_messages, translations_disabled, threads,
                                                channel_read, channel_read_date)
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE_WITH_DEFAULT(Password, algorithm, verifier, hint, email, unconfirmed_email,
                                                login_email, unconfirmed_login_email, reset_date, reset_declined)
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE_WITH_DEFAULT(User, id, home_dc, profile, full, photo, behaviour, password, box, seq,
                                                qts, dialogs, pinned, pinned_saved, filters, contacts, blocked,
                                                settings)
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE(Member, inviter, date, admin_rights, banned_rights, rank)
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE(Chat, id, kind, creator, profile, full, photo, members, box, topics, settings)
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE(File, object)
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE(StickerSet, set, documents)
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE_WITH_DEFAULT(Login, dc, user, awaiting_password, connection, layer, date, pending)
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE(World, users, chats, messages, scheduled, files, sticker_sets, logins, last_id)

Json world_to_json(const World& world) {
    // The implicit conversion calls the generated to_json.
    return world;
}

void world_from_json(World& world, const Json& saved) {
    // Fills the given object because a World cannot be built without a clock. Unlisted members
    // keep their values, and if a key is missing, the fields read before it have already been
    // replaced.
    from_json(saved, world);
}

} // namespace localdc
