#include "api/dialog_actions.h"

#include "api/call.h"
#include "base/ascii.h"

ApiStatus api_messages_mark_dialog_unread(MtpConnection& connection, const RawInputPeer& peer, bool unread) {
    return rpc_invoke_dialog_flag(connection, tl_id::messages_mark_dialog_unread, peer, unread);
}

ApiStatus api_account_update_notify_settings(MtpConnection& connection, const RawInputPeer& peer, int32_t mute_until) {
    TlWriter request{tl_id::account_update_notify_settings};
    request.u32(tl_id::input_notify_peer).append(input_peer(peer));
    request.u32(tl_id::input_peer_notify_settings).u32(tl_flag::input_peer_notify_settings::mute_until).i32(mute_until);
    return rpc_invoke_bool_bytes(connection, request);
}

ApiStatus api_folders_edit_peer_folders(MtpConnection& connection, const RawInputPeer& peer, int32_t folder) {
    TlWriter request{tl_id::folders_edit_peer_folders};
    request.vector(1).u32(tl_id::input_folder_peer).append(input_peer(peer)).i32(folder);
    return rpc_invoke_updates2(connection, request);
}

ApiStatus api_messages_toggle_dialog_pin(MtpConnection& connection, const RawInputPeer& peer, bool pinned) {
    return rpc_invoke_dialog_flag(connection, tl_id::messages_toggle_dialog_pin, peer, pinned);
}

ApiStatus api_messages_toggle_saved_dialog_pin(MtpConnection& connection, const RawInputPeer& peer, bool pinned) {
    return rpc_invoke_dialog_flag(connection, tl_id::messages_toggle_saved_dialog_pin, peer, pinned);
}

ApiStatus api_messages_reorder_pinned_dialogs(MtpConnection& connection, int32_t folder,
                                              std::span<const RawInputPeer> peers) {
    TlWriter request;
    if (folder == saved_dialogs_folder)
        request.u32(tl_id::messages_reorder_pinned_saved_dialogs)
            .u32(tl_flag::messages_reorder_pinned_saved_dialogs::force);
    else
        request.u32(tl_id::messages_reorder_pinned_dialogs)
            .u32(tl_flag::messages_reorder_pinned_dialogs::force)
            .i32(folder);
    request.vector(peers.size());
    for (const RawInputPeer& peer : peers)
        request.append(input_dialog_peer(peer));
    return rpc_invoke_bool_bytes(connection, request);
}

ApiValue<int32_t> api_messages_get_default_history_ttl(MtpConnection& connection) {
    const Expected expected{.ctor = tl_id::default_history_ttl, .unreadable = API_ERR_UNEXPECTED};
    return read_answer(rpc_invoke(connection, TlWriter{tl_id::messages_get_default_history_ttl}), expected,
                       [](TlObject& answer) { return answer.i32(TlField::period); });
}

ApiStatus api_messages_set_default_history_ttl(MtpConnection& connection, int32_t period) {
    return rpc_invoke_bool_bytes(connection, TlWriter{tl_id::messages_set_default_history_ttl}.i32(period));
}

ApiStatus api_messages_set_history_ttl(MtpConnection& connection, const RawInputPeer& peer, int32_t period) {
    TlWriter request{tl_id::messages_set_history_ttl};
    request.append(input_peer(peer)).i32(period);
    const ApiStatus status = rpc_invoke_updates2(connection, request);
    return contains(status.error, "_NOT_MODIFIED") ? ApiStatus{} : status;
}
