/*
 * Decodes the participants of groups and channels into member lists and detailed roles. Each of
 * the three answer decoders first empties a thread-local pair of lists, then fills it member by
 * member through the helpers, and the two accessors at the end expose those lists as spans. A
 * channel participant passes through one decoder that builds two views of it, one for the lists
 * and one for admin log records. Basic group members have simpler objects and take a separate path
 * into the same lists.
 */
#include "tl/participants.h"

#include "base/flags.h"
#include "tl/object.h"

namespace {

constexpr size_t max_rank_size = 47;

// The vectors are not parallel: plain members without a rank appear in ids but not in roles, so
// entries must be matched by user id and not by index.
struct ParticipantLists {
    std::vector<uint64_t> ids;
    std::vector<ParticipantRole> roles;
};

// One instance per thread, so decoding on one thread does not disturb the lists of another. The
// spans handed out below point into it.
thread_local ParticipantLists last;

constexpr std::pair<uint32_t, ParticipantKind> participant_kinds[] = {
    {tl_id::channel_participant, ParticipantKind::member},
    {tl_id::channel_participant_self, ParticipantKind::member},
    {tl_id::channel_participant_creator, ParticipantKind::creator},
    {tl_id::channel_participant_admin, ParticipantKind::admin},
    {tl_id::channel_participant_banned, ParticipantKind::banned},
    {tl_id::channel_participant_left, ParticipantKind::left},
};

/// Every other form is a plain member.
constexpr std::pair<uint32_t, MemberRole> member_roles[] = {
    {tl_id::chat_participant_creator, MemberRole::creator},      {tl_id::chat_participant_admin, MemberRole::admin},
    {tl_id::channel_participant_creator, MemberRole::creator},   {tl_id::channel_participant_admin, MemberRole::admin},
    {tl_id::channel_participant_banned, MemberRole::restricted}, {tl_id::channel_participant_left, MemberRole::left},
};

/// A ChannelParticipant in both of the forms that are kept.
struct Participant {
    ParticipantInfo info;
    ParticipantRole role;
};

// Fills both views in one pass over the object, since the role needs facts from the info view,
// such as the peer id, the left flag and the ban.
Participant decode_participant(TlReader& reader) {
    TlObject source{reader, TlType::ChannelParticipant};
    Participant participant;
    // These names refer to the members of participant, so the assignments below write straight
    // into the returned object.
    auto& [info, role] = participant;
    info.kind = tl_value_for(participant_kinds, source.id());
    info.left = source.has(TlField::left);
    // Some forms name a full peer, which can also be a chat or channel. The others carry a bare
    // user id, which is wrapped as a user.
    info.peer = source.has(TlField::peer) ? source.read(TlField::peer, tl_decode_peer)
                                          : PeerEntry{PeerKind::user, source.u64(TlField::user_id)};
    // Who acted is stored under a different field for admins and for banned members. For the other
    // kinds actor_id and date keep their zeros.
    if (info.kind == ParticipantKind::admin || info.kind == ParticipantKind::banned) {
        role.actor_id = source.u64(info.kind == ParticipantKind::admin ? TlField::promoted_by : TlField::kicked_by);
        role.date = source.i32(TlField::date);
    }
    info.subscription_until = source.i32(TlField::subscription_until_date);
    info.admin_rights = source.read(TlField::admin_rights, tl_decode_admin_rights);
    const TlBannedRights ban = source.read(TlField::banned_rights, tl_decode_banned_rights_until);
    info.banned_rights = ban.flags;
    info.until = ban.until;

    // This test goes ahead of the role table. A banned participant who still may view messages and
    // has not left becomes restricted through the table; with the left flag or the view_messages
    // ban the same constructor gives kicked.
    const bool is_kicked = info.left || Flags<BannedRight>::from_bits(ban.flags).has(BannedRight::view_messages);
    role.user_id = info.peer.id;
    role.role = is_kicked ? MemberRole::kicked : tl_value_for(member_roles, source.id());
    role.can_edit = source.has(TlField::can_edit);
    // One field serves both meanings, so a reader of rights must look at the role first.
    role.rights = info.kind == ParticipantKind::banned ? ban.flags : info.admin_rights;
    role.until = ban.until;
    role.rank = source.text(TlField::rank, max_rank_size);
    return participant;
}

// Keeps only entries that say more than plain membership. Once 200 roles are held, further ones
// are dropped.
void tl_participant_roles_add(ParticipantRole role) {
    const bool is_plain = role.role == MemberRole::member && role.rank.empty();
    if (!is_plain && last.roles.size() < tl_max_participants)
        last.roles.push_back(std::move(role));
}

/// Reads a ChannelParticipant into the two lists.
MemberRole tl_decode_participant_item(TlReader& reader) {
    const auto [info, role] = decode_participant(reader);
    // The role is still returned in these cases, but nothing is listed. The peer check matters
    // because user_id was copied from the peer id whatever its kind, and the lists hold user ids
    // only.
    if (!reader.ok() || info.peer.kind != PeerKind::user || role.role == MemberRole::left)
        return role.role;
    tl_participant_roles_add(role); // A removed user's role tells who removed them.
    if (last.ids.size() < tl_max_participants)
        last.ids.push_back(role.user_id);
    return role.role;
}

void add_group_member(TlObject& member) {
    const MemberRole role = tl_value_for(member_roles, member.id());
    const uint64_t user_id = member.u64(TlField::user_id);
    tl_participant_roles_add({.user_id = user_id, .role = role, .rank = member.text(TlField::rank, max_rank_size)});
    // Puts the creator first wherever the answer has them: with ids 5 and 9 already listed,
    // creator 7 gives 7, 5, 9. Everyone else is appended in order.
    if (last.ids.size() < tl_max_participants)
        last.ids.insert(role == MemberRole::creator ? last.ids.begin() : last.ids.end(), user_id);
}

} // namespace

TlMemberList tl_decode_messages_chat_full(TlReader& reader) {
    last = {};
    TlMemberList members;
    // The answer is read through the attempt's reader, so that the outcome can be settled before
    // the whole answer has been read.
    TlAttempt attempt{reader};
    TlObject answer{attempt.reader(), tl_id::messages_chat_full};
    if (TlObject chat = answer.object(TlField::full_chat)) {
        // Another kind of full chat does not have the member list expected here, so it is reported
        // as an unknown constructor.
        if (!chat.is(tl_id::chat_full))
            chat.reader().fail_unknown(chat.id());
        TlObject participants = chat.object(TlField::participants);
        // The total counts the members walked over, not those kept: 250 members give a total of
        // 250 and 200 ids.
        members.total = participants.each(TlField::participants, add_group_member);
        // Must come after the members and before the users, because success is declared on the
        // strength of the members alone.
        attempt.succeed_if_ok();
    }
    members.ids = last.ids;
    if (!members.ids.empty())
        members.users = answer.list(TlField::users, tl_decode_user, tl_max_participants);
    return members;
}

TlMemberList tl_decode_channel_participants(TlReader& reader) {
    last = {};
    TlObject answer{reader, tl_id::channels_channel_participants};
    TlMemberList members;
    // Taken from the answer's own count, so it can differ from the number of participants listed
    // here.
    members.total = answer.i32(TlField::count);
    // The items are walked with the plain reader because the item decoder opens each object
    // itself. Its returned role is not needed here.
    if (answer.seek(TlField::participants))
        reader.each([&] { tl_decode_participant_item(reader); });
    members.ids = last.ids;
    members.users = answer.list(TlField::users, tl_decode_user, tl_max_participants);
    return members;
}

TlChannelParticipant tl_decode_channel_participant(TlReader& reader) {
    last = {};
    TlObject answer{reader, tl_id::channels_channel_participant};
    const MemberRole role = answer.read(TlField::participant, tl_decode_participant_item);
    // The lists were emptied above and one participant was read, so roles has at most one entry.
    // The role is returned separately because a departed or non-user participant leaves no entry.
    return {role, last.roles.empty() ? ParticipantRole{} : last.roles.front()};
}

// The span views the thread's list and owns nothing. Copy the ids if they must outlive the next
// answer decoded on this thread.
std::span<const uint64_t> tl_last_participants() {
    return last.ids;
}

std::span<const ParticipantRole> tl_last_participant_roles() {
    return last.roles;
}

// Leaves the thread's lists alone, so it can run without disturbing the members of the last
// answer.
ParticipantInfo tl_decode_participant_record(TlReader& reader) {
    return decode_participant(reader).info;
}
