#include "api/chat_lists.h"

#include "api/call.h"
#include "mtproto/update_intake.h"

ChatListAnswer api_channels_get_admined_public_channels(MtpConnection& connection, uint32_t flags, size_t capacity) {
    return rpc_invoke_chats(connection, TlWriter{tl_id::channels_get_admined_public_channels}.u32(flags),
                            ChatSelection::channels, capacity);
}

ChatListAnswer api_channels_get_admined_public_channels_personal(MtpConnection& connection, size_t capacity) {
    return api_channels_get_admined_public_channels(
        connection, tl_flag::channels_get_admined_public_channels::for_personal, capacity);
}

ChatListAnswer api_channels_get_groups_for_discussion(MtpConnection& connection, size_t capacity) {
    return rpc_invoke_chats(connection, TlWriter{tl_id::channels_get_groups_for_discussion},
                            ChatSelection::channels_and_groups, capacity);
}

ChatListAnswer api_get_chats_noargs(MtpConnection& connection, size_t capacity) {
    return rpc_invoke_chats(connection, TlWriter{tl_id::communities_get_joined_communities}, ChatSelection::communities,
                            capacity);
}

ApiStatus api_community_channel_op(MtpConnection& connection, const TlChat& community, const RawInputPeer& chat,
                                   CommunityLink link) {
    namespace bit = tl_flag::communities_toggle_peer_link;
    constexpr uint32_t link_flags[] = {bit::visible, bit::hidden, bit::deleted};
    TlWriter request{tl_id::communities_toggle_peer_link};
    request.u32(link_flags[static_cast<size_t>(link)]);
    request.append(input_channel(RawInputPeer::channel(community.id, community.access_hash))).append(input_peer(chat));
    return rpc_invoke_bool_bytes(connection, request);
}

ApiValue<TlChat> api_community_create(MtpConnection& connection, std::string_view title, const RawInputPeer& chat,
                                      bool hidden) {
    TlWriter request{tl_id::communities_create};
    request.u32(tl_bit_if(hidden, tl_flag::communities_create::hidden)).string(title).append(input_peer(chat));
    const RpcAnswer answer = rpc_invoke(connection, request);
    if (const ApiStatus status = answer.status(); !status.ok())
        return status;
    if (!rpc_is_updates_ctor(answer.ctor))
        return API_ERR_UNEXPECTED;
    rpc_handle_updates(connection, answer.bytes);

    ApiValue<TlChat> found = API_ERR_UNEXPECTED;
    tl_find_objects(answer.reader(), TlType::Chat, [&](TlReader reader) {
        TlChat candidate = tl_decode_chat(reader);
        const bool is_usable = reader.ok() && !candidate.title.empty() && candidate.has_access_hash;
        if (!found.ok() && is_usable && candidate.form == ChatForm::community)
            found = std::move(candidate);
    });
    return found;
}
