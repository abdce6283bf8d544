#include "api/membership.h"

#include "api/call.h"

namespace {

constexpr int32_t links_searched = 20;

RpcAnswer invoke_own_invites(MtpConnection& connection, const RawInputPeer& chat, int32_t limit) {
    TlWriter request{tl_id::messages_get_exported_chat_invites};
    request.u32(no_flags).append(input_peer(chat)).u32(tl_id::input_user_self).i32(limit);
    return rpc_invoke(connection, request);
}

std::string permanent_link(TlObject& answer) {
    namespace bit = tl_flag::chat_invite_exported;
    for (const InviteRecord& invite : answer.list(TlField::invites, tl_decode_chat_invite_exported)) {
        if ((invite.flags & (bit::permanent | bit::revoked)) == bit::permanent)
            return invite.link;
    }
    return {};
}

} // namespace

ApiStatus api_channels_leave_channel(MtpConnection& connection, const RawInputPeer& chat) {
    if (!chat.is_chat())
        return rpc_invoke_updates2(connection, TlWriter{tl_id::channels_leave_channel}.append(input_channel(chat)));
    TlWriter request{tl_id::messages_delete_chat_user};
    request.u32(no_flags).u64(chat.id()).u32(tl_id::input_user_self);
    return rpc_invoke_updates2(connection, request);
}

ApiStatus api_channels_delete_channel(MtpConnection& connection, const RawInputPeer& channel) {
    return rpc_invoke_updates2(connection, TlWriter{tl_id::channels_delete_channel}.append(input_channel(channel)));
}

ApiValue<std::string> api_messages_get_invite_link(MtpConnection& connection, const RawInputPeer& chat,
                                                   InviteLinkSource source) {
    if (source == InviteLinkSource::existing) {
        const Expected expected{.ctor = tl_id::messages_exported_chat_invites, .unreadable = API_OK};
        return read_answer(invoke_own_invites(connection, chat, links_searched), expected, permanent_link);
    }
    TlWriter request{tl_id::messages_export_chat_invite};
    request.u32(no_flags).append(input_peer(chat));
    const Expected expected{.ctor = tl_id::chat_invite_exported, .unreadable = API_ERR_UNEXPECTED};
    auto link = read_answer(rpc_invoke(connection, request), expected,
                            [](TlObject& invite) { return std::string(invite.string(TlField::link)); });
    if (link.ok() && link.value.empty())
        return API_ERR_UNEXPECTED;
    return link;
}

ApiValue<int32_t> api_messages_get_exported_chat_invites(MtpConnection& connection, const RawInputPeer& chat) {
    const Expected expected{
        .ctor = tl_id::messages_exported_chat_invites, .unreadable = API_ERR_UNEXPECTED, .error_form = ErrorForm::none};
    return read_answer(invoke_own_invites(connection, chat, 1), expected,
                       [](TlObject& answer) { return answer.i32(TlField::count); });
}
