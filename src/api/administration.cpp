/*
 * Builds the requests for running groups and channels, sends them over the connection and reduces
 * the answers to a status or a decoded value. Arguments are written in the order the schema lays
 * down, since the wire format carries no field names. Basic groups and channels need different
 * methods for some operations, so removing a member and appointing an admin first look at the kind
 * of chat.
 */
#include "api/administration.h"

#include "api/call.h"

namespace {

TlWriter banned_rights(const TlBannedRights& rights) {
    return TlWriter{tl_id::chat_banned_rights}.u32(rights.flags).i32(rights.until);
}

// The flags word announces which optional parts follow, so the tests here and below must agree.
// With a filter and no admins, just the filter's bit is set and the search text is followed by the
// filter, then the ids and the limit. An admins list that is present but empty still sets its bit
// and goes out as a vector of length 0.
TlWriter admin_log_request(const RawInputPeer& channel, const AdminLogQuery& query) {
    namespace bit = tl_flag::channels_get_admin_log;
    TlWriter request{tl_id::channels_get_admin_log};
    request.u32(tl_bit_if(query.filter.has_value(), bit::events_filter)
                | tl_bit_if(query.admins.has_value(), bit::admins));
    request.append(input_channel(channel)).string(query.search);
    if (query.filter)
        request.u32(tl_id::channel_admin_log_events_filter).u32(*query.filter);
    if (query.admins) {
        request.vector(query.admins->size());
        for (const RawInputPeer& admin : *query.admins)
            request.append(input_user(admin));
    }
    return request.u64(query.max_id).u64(query.min_id).i32(query.limit);
}

} // namespace

ApiValue<AdminLogPage> api_channels_get_admin_log(MtpConnection& connection, const RawInputPeer& channel,
                                                  const AdminLogQuery& query) {
    const RpcAnswer answer = rpc_invoke(connection, admin_log_request(channel, query));
    auto page = read_answer(answer, {tl_id::channels_admin_log_results}, [&](TlObject& results) {
        AdminLogPage read;
        results.read(TlField::events, [&](TlReader& reader) {
            reader.each([&] {
                TlAdminLogEvent event = tl_decode_admin_log_event(reader);
                read.incomplete = !reader.ok();
                // Caps the page at the requested limit even if the answer holds more; the surplus
                // is decoded but not kept.
                if (reader.ok() && std::ssize(read.events) < query.limit)
                    read.events.push_back(std::move(event));
            });
        });
        cache_chats_users(connection, results);
        return read;
    });
    // An event that cannot be decoded does not cost the caller the ones read before it: the page
    // counts as a success, and the caller has to look at incomplete to learn that it was cut
    // short.
    if (page.value.incomplete)
        page.rc = API_OK;
    return page;
}

ApiValue<TlChannelParticipant> api_channels_get_participant(MtpConnection& connection, const RawInputPeer& channel,
                                                            const RawInputPeer& user) {
    TlWriter request{tl_id::channels_get_participant};
    const RpcAnswer answer = rpc_invoke(connection, request.append(input_channel(channel)).append(input_peer(user)));
    if (const ApiStatus status = check_answer(answer, {tl_id::channels_channel_participant}); !status.ok())
        return status;
    // Reads the participant, the first field of the answer, and leaves the rest unread.
    TlReader reader = answer.fields();
    TlChannelParticipant participant = tl_decode_channel_participant(reader);
    // The participant is handed over even when decoding failed, so the status must be checked
    // before it is used.
    return {reader.ok() ? API_OK : API_ERR_MALFORMED, std::move(participant)};
}

ApiStatus api_messages_edit_chat_default_banned_rights(MtpConnection& connection, const RawInputPeer& chat,
                                                       uint32_t rights) {
    TlWriter request{tl_id::messages_edit_chat_default_banned_rights};
    return rpc_invoke_updates(connection, request.append(input_group(chat)).append(banned_rights({.flags = rights})));
}

ApiStatus api_messages_delete_chat_user(MtpConnection& connection, const RawInputPeer& chat, const RawInputPeer& user) {
    // Channels have no such method here: a member is removed by taking away the right to view
    // messages.
    if (!chat.is_chat())
        return api_channels_edit_banned(connection, chat, user, {.flags = tl_flag::chat_banned_rights::view_messages});
    TlWriter request{tl_id::messages_delete_chat_user};
    return rpc_invoke_updates2(connection, request.u32(no_flags).u64(chat.id()).append(input_user(user)));
}

ApiStatus api_channels_edit_admin(MtpConnection& connection, const RawInputPeer& chat, const RawInputPeer& user,
                                  uint32_t rights, std::string_view rank) {
    // A basic group knows admins just as on or off, so any nonzero rights appoint, 0 dismisses,
    // and the rank is ignored.
    if (chat.is_chat()) {
        TlWriter request{tl_id::messages_edit_chat_admin};
        return rpc_invoke_updates2(connection, request.u64(chat.id()).append(input_user(user)).boolean(rights != 0));
    }
    TlWriter request{tl_id::channels_edit_admin};
    request.u32(tl_bit_if(!rank.empty(), tl_flag::channels_edit_admin::rank));
    request.append(input_channel(chat)).append(input_user(user)).u32(tl_id::chat_admin_rights).u32(rights);
    // Must match the test that set the flag above: an empty rank is left out altogether, not sent
    // as an empty string.
    if (!rank.empty())
        request.string(rank);
    return rpc_invoke_updates2(connection, request);
}

ApiStatus api_channels_edit_banned(MtpConnection& connection, const RawInputPeer& channel, const RawInputPeer& user,
                                   const TlBannedRights& rights) {
    TlWriter request{tl_id::channels_edit_banned};
    // The member goes out as a peer, not as a user as in the admin request, because a channel can
    // be banned too.
    request.append(input_channel(channel)).append(input_peer(user)).append(banned_rights(rights));
    return rpc_invoke_updates2(connection, request);
}

ApiStatus api_messages_edit_participant_rank(MtpConnection& connection, const RawInputPeer& chat,
                                             const RawInputPeer& user, std::string_view rank) {
    TlWriter request{tl_id::messages_edit_chat_participant_rank};
    // The rank has no flag here, so an empty one is still written.
    return rpc_invoke_updates2(connection, request.append(input_group(chat)).append(input_peer(user)).string(rank));
}

ApiStatus api_account_report_peer(MtpConnection& connection, const RawInputPeer& peer, uint32_t reason) {
    TlWriter request{tl_id::account_report_peer};
    // The reason is written as a bare constructor id, which suits reasons without fields of their
    // own. The closing text is mandatory in the layout and is sent empty.
    return rpc_invoke_bool_bytes(connection, request.append(input_peer(peer)).u32(reason).string(""));
}

ApiStatus api_channels_report_anti_spam_false_positive(MtpConnection& connection, const RawInputPeer& channel,
                                                       int32_t message_id) {
    // Message ids start at 1, so anything lower is refused before a request is sent.
    if (message_id <= 0)
        return API_ERR_BAD_ARG;
    TlWriter request{tl_id::channels_report_anti_spam_false_positive};
    return rpc_invoke_updates(connection, request.append(input_channel(channel)).i32(message_id));
}
