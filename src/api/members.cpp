/*
 * Fetches the members of a channel or basic group into the connection, while the returned status
 * tells how the request went. Both list calls empty the stored list, read the answer through
 * `read_members` and end with `complete_members`. A channel's answer supplies the user records
 * directly, whereas a basic group's gives ids for which `member_record` finds the records. The
 * count of online members is a separate request that leaves the stored list alone.
 */
#include "api/members.h"

#include "api/call.h"
#include "mtproto/trace.h"
#include "tl/participants.h"

#include <algorithm>

namespace {

TlWriter participants_filter(ParticipantFilter filter, std::string_view query) {
    switch (filter) {
    case ParticipantFilter::admins:
        return TlWriter{tl_id::channel_participants_admins};
    case ParticipantFilter::search:
        return TlWriter{tl_id::channel_participants_search}.string(query);
    case ParticipantFilter::banned:
        return TlWriter{tl_id::channel_participants_banned}.string(query);
    case ParticipantFilter::kicked:
        return TlWriter{tl_id::channel_participants_kicked}.string(query);
    // Takes in `recent` and any value without a case of its own.
    default:
        return TlWriter{tl_id::channel_participants_recent};
    }
}

// Runs before the request, so a call that fails does not leave the members of the chat asked about
// before.
void forget_members(MtpConnection& connection) {
    connection.members.clear();
    connection.member_total = 0;
}

ApiValue<TlMemberList> read_members(const RpcAnswer& answer, uint32_t ctor, TlMemberList (*decode)(TlReader&)) {
    if (const ApiStatus status = answer.expect(ctor, API_ERR_MALFORMED, ErrorForm::code_and_name); !status.ok())
        return status;
    // Clears what an earlier decode left behind, so that an unknown constructor logged after a
    // failure comes from this answer.
    tl_clear_unknown_ctor();
    TlReader reader = answer.fields();
    TlMemberList list = decode(reader);
    if (!reader.ok())
        return ApiStatus{API_ERR_UNEXPECTED, parse_error_text()};
    return list;
}

// Prefers the record sent with the answer, then the one in the user table, and last makes one with
// only the id, so each id yields a member. A min record taken from the answer is replaced later by
// `complete_members`.
TlUser member_record(const MtpConnection& connection, std::span<const TlUser> answer_users, uint64_t id) {
    if (const auto sent = std::ranges::find(answer_users, id, &TlUser::id); sent != answer_users.end())
        return *sent;
    if (const TlUser* known = connection.users.find(id))
        return *known;
    TlUser unknown;
    unknown.id = id;
    return unknown;
}

/// A min record gives way to the full one that the user table has.
void complete_members(MtpConnection& connection) {
    for (TlUser& member : connection.members) {
        const TlUser* known = connection.users.find(member.id);
        // A known record that is itself min would add nothing, so the member then stays as it is.
        if (member.is_min && known && !known->is_min)
            member = *known;
    }
}

} // namespace

ApiStatus api_channels_get_participants(MtpConnection& connection, const RawInputPeer& channel,
                                        ParticipantFilter filter, std::string_view query, int32_t offset,
                                        int32_t limit) {
    forget_members(connection);
    TlWriter request{tl_id::channels_get_participants};
    request.append(input_channel(channel)).append(participants_filter(filter, query));
    request.i32(offset).i32(limit_or_max(limit, MtpConnection::members_max)).i64(no_hash);
    const RpcAnswer answer = rpc_invoke(connection, request);
    // Must come before `read_members`, which accepts a single constructor and would report this
    // answer as a failure.
    if (answer.ctor == tl_id::channels_channel_participants_not_modified)
        return API_OK;

    trace_rpc_error("getParticipants", answer);
    ApiValue<TlMemberList> list =
        read_members(answer, tl_id::channels_channel_participants, tl_decode_channel_participants);
    // `read_members` gives this code when the constructor was right but the fields could not be
    // decoded.
    if (list.rc == API_ERR_UNEXPECTED)
        mtp_log("   getParticipants parse failed, unknown_ctor=%08lx\n", tl_last_unknown_ctor());
    connection.members = std::move(list.value.users);
    connection.member_total = list.value.total;
    complete_members(connection);
    return list;
}

ApiStatus api_channels_get_participants_query(MtpConnection& connection, const RawInputPeer& channel,
                                              std::string_view query) {
    const ParticipantFilter filter = query.empty() ? ParticipantFilter::recent : ParticipantFilter::search;
    return api_channels_get_participants(connection, channel, filter, query, 0, MtpConnection::members_max);
}

ApiStatus api_channels_get_participants_default(MtpConnection& connection, const RawInputPeer& channel) {
    return api_channels_get_participants_query(connection, channel, {});
}

ApiStatus api_messages_get_full_chat(MtpConnection& connection, uint64_t chat_id) {
    forget_members(connection);
    const RpcAnswer answer = rpc_invoke(connection, TlWriter{tl_id::messages_get_full_chat}.u64(chat_id));
    const ApiValue<TlMemberList> list = read_members(answer, tl_id::messages_chat_full, tl_decode_messages_chat_full);
    // Keeps the order of the ids. For ids 5 and 9, with 5 among the sent users and 9 known
    // nowhere, the list has two members, the second with only its id.
    for (const uint64_t id : list.value.ids)
        connection.members.push_back(member_record(connection, list.value.users, id));
    connection.member_total = list.value.total;
    complete_members(connection);
    return list;
}

ApiStatus api_peer_get_members(MtpConnection& connection, const RawInputPeer& chat) {
    // A basic group is asked for by its bare id, a channel by the whole input peer.
    return chat.is_chat() ? api_messages_get_full_chat(connection, chat.id())
                          : api_channels_get_participants_default(connection, chat);
}

ApiValue<int32_t> api_messages_get_onlines(MtpConnection& connection, const RawInputPeer& peer) {
    TlWriter request{tl_id::messages_get_onlines};
    request.append(input_peer(peer));
    // A refusal and an unreadable answer share one code, so the code alone does not tell them
    // apart.
    const Expected expected{
        .ctor = tl_id::chat_onlines, .unreadable = API_ERR_UNEXPECTED, .refused = API_ERR_UNEXPECTED};
    return read_answer(rpc_invoke(connection, request), expected,
                       [](TlObject& answer) { return answer.i32(TlField::onlines); });
}
