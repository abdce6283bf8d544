#include "api/chat_creation.h"

#include "api/call.h"
#include "api/joining.h"
#include "mtproto/answer_intake.h"
#include "mtproto/update_intake.h"

#include <algorithm>

namespace {

constexpr size_t most_missing_invitees = 200;

TlWriter input_users(std::span<const RawInputPeer> peers) {
    TlWriter users;
    users.vector(static_cast<size_t>(std::ranges::count_if(peers, &RawInputPeer::is_user)));
    for (const RawInputPeer& peer : peers) {
        if (peer.is_user())
            users.append(input_user(peer));
    }
    return users;
}

/// Applies the updates of a `messages.invitedUsers`, and counts those who are missing.
ApiValue<size_t> take_invited_users(MtpConnection& connection, const RpcAnswer& answer) {
    if (const ApiStatus status = check_answer(answer, {tl_id::messages_invited_users}); !status.ok())
        return status;
    const size_t missing_count = rpc_find_missing_invitees(answer.bytes);
    if (rpc_is_updates_ctor(answer.fields().u32()))
        rpc_handle_updates(connection, ByteView(answer.bytes).subspan(sizeof answer.ctor));
    return missing_count;
}

ApiValue<CreatedChat> created(const std::optional<TlChat>& chat, size_t missing_count) {
    if (!chat)
        return API_ERR_UNEXPECTED;
    return CreatedChat{*chat, missing_count};
}

} // namespace

ApiValue<CreatedChat> api_messages_create_chat(MtpConnection& connection, std::span<const RawInputPeer> users,
                                               std::string_view title, int32_t ttl_period) {
    TlWriter request{tl_id::messages_create_chat};
    request.u32(tl_flag::messages_create_chat::ttl_period).append(input_users(users)).string(title).i32(ttl_period);
    const RpcAnswer answer = rpc_invoke(connection, request);
    const ApiValue<size_t> missing = take_invited_users(connection, answer);
    if (!missing.ok())
        return ApiStatus(missing);
    return created(take_new_chat(connection, answer, PeerKind::chat), missing.value);
}

ApiValue<CreatedChat> api_channels_create_channel(MtpConnection& connection, const NewChannel& channel) {
    namespace bit = tl_flag::channels_create_channel;
    TlWriter request{tl_id::channels_create_channel};
    request.u32(channel.is_group ? bit::megagroup | bit::ttl_period : bit::broadcast);
    request.string(channel.title).string(channel.about);
    if (channel.is_group)
        request.i32(channel.ttl_period);
    const RpcAnswer answer = rpc_invoke(connection, request);
    if (const ApiStatus status = answer.status(); !status.ok())
        return status;
    if (!rpc_is_updates_ctor(answer.ctor))
        return API_ERR_UNEXPECTED;
    return created(take_new_chat(connection, answer, PeerKind::channel), 0);
}

ApiValue<size_t> api_channels_invite_to_channel(MtpConnection& connection, const RawInputPeer& channel,
                                                std::span<const RawInputPeer> users) {
    if (channel.is_channel() && std::ranges::none_of(users, &RawInputPeer::is_user))
        return API_OK;
    TlWriter request{tl_id::channels_invite_to_channel};
    request.append(input_channel(channel)).append(input_users(users));
    return take_invited_users(connection, rpc_invoke(connection, request));
}

ApiStatus api_messages_add_chat_user(MtpConnection& connection, const RawInputPeer& chat, const RawInputPeer& user,
                                     int32_t forward_limit) {
    if (!user.is_user())
        return API_ERR_BAD_ARG;
    if (!chat.is_chat())
        return api_channels_invite_to_channel(connection, chat, {&user, 1});
    TlWriter request{tl_id::messages_add_chat_user};
    request.u64(chat.id()).append(input_user(user)).i32(forward_limit);
    return take_invited_users(connection, rpc_invoke(connection, request));
}

ApiStatus api_channels_join_channel(MtpConnection& connection, const RawInputPeer& channel) {
    return rpc_invoke_updates2(connection, TlWriter{tl_id::channels_join_channel}.append(input_channel(channel)));
}

void api_missing_invitees_add(uint64_t user_id) {
    MissingInvitees& missing = missing_invitees();
    if (missing.size() < most_missing_invitees
        && std::ranges::find(missing, user_id, &MissingInvitee::user_id) == missing.end())
        missing.push_back({.user_id = user_id});
}
