/*
 * Turns a user into the row that a list of people shows, and adds the user's role in a chat where
 * one is known. The member row is built on the plain one: the user's own fields come first, then
 * the roles of the last parsed member list are searched for that user. Those roles are shared
 * state, so rows have to be built before another member list replaces them. Users and promoters
 * named by a row have their access hash stored on the way, if they carry one.
 */
#include "worker/info/member_rows.h"

#include "base/format.h"
#include "tl/participants.h"
#include "worker/peers/names.h"
#include "worker/peers/records.h"
#include "worker/text/formats.h"

#include <algorithm>

namespace {

/// The GUI may come back to any user whom a row names.
void remember(const TlUser& user) {
    if (user.has_access_hash)
        worker_remember_access_hash(user);
}

void fill_promoter(ChatListRow& row, const ParticipantRole& role) {
    // The date is kept even when nobody is named as the actor. A promoter who is not among the
    // known users leaves just the id text, without a name.
    row.member_date = static_cast<UnixTime>(role.date);
    if (role.actor_id == 0)
        return;
    row.promoter_id_text = worker_i64_to_dec(role.actor_id);
    if (const TlUser* promoter = wk_peer_find_user(role.actor_id)) {
        row.promoter = wk_text_one_line(wk_text_display_name(promoter));
        remember(*promoter);
    }
}

bool is_own_basic_group(PeerRef peer) {
    const TlChat* chat = wk_peer_find_chat(peer);
    // The chat may be unknown, hence the null check before its creator flag is read.
    return peer.kind == PeerKind::chat && chat && chat->is_creator;
}

void fill_role(ChatListRow& row, const ParticipantRole& role, PeerRef chat) {
    row.rank = wk_text_one_line(role.rank);
    // A kicked member gets rank, date and actor but no rights; the rights and end date are read
    // for a restricted one.
    if (role.role == MemberRole::kicked)
        return fill_promoter(row, role);
    if (role.role == MemberRole::restricted) {
        row.flags.set(RowFlag::member_restricted);
        row.member_banned_rights = Flags<BannedRight>::from_bits(role.rights);
        row.restricted_until = static_cast<UnixTime>(role.until);
        return fill_promoter(row, role);
    }
    // Creators, admins and the remaining roles arrive here. The creator of a basic group may edit
    // its admins even where `can_edit` is not set.
    row.admin_rights = Flags<AdminRight>::from_bits(role.rights);
    row.flags.set(RowFlag::creator, role.role == MemberRole::creator);
    if (role.role == MemberRole::admin) {
        row.flags.set(RowFlag::member_is_admin);
        row.flags.set(RowFlag::member_editable, role.can_edit || is_own_basic_group(chat));
        fill_promoter(row, role);
    }
}

} // namespace

std::unique_ptr<ChatListRow> wk_chat_listed_user_row(const TlUser& user, int32_t position) {
    auto row = worker_new_row();
    wk_peer_fill_user_row(*row, user);
    // `id` is the place in the list; the user's own id travels as decimal text.
    row->id = position;
    row->id_text = worker_i64_to_dec(user.id);
    row->username = txt_from_utf8(user.username);
    row->flags.set(RowFlag::self, user.is_self);
    // A nameless user with id 42 is shown as "User 42". The test has to follow the filling of the
    // row.
    if (row->title.empty())
        row->title = format_text("User %s", row->id_text);
    remember(user);
    return row;
}

std::unique_ptr<ChatListRow> wk_chat_member_row(const TlUser& user, int32_t position, PeerRef chat) {
    auto row = wk_chat_listed_user_row(user, position);
    const std::span<const ParticipantRole> roles = tl_last_participant_roles();
    // A user without an entry in the last list keeps the plain row, with no role flags.
    if (const auto role = std::ranges::find(roles, user.id, &ParticipantRole::user_id); role != roles.end())
        fill_role(*row, *role, chat);
    return row;
}
