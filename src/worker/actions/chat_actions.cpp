#include "api/dialog_actions.h"
#include "api/dialogs.h"
#include "api/membership.h"
#include "api/message_actions.h"
#include "base/ascii.h"
#include "base/latin1.h"
#include "tl/chat_full.h"
#include "worker/actions/actions.h"
#include "worker/dialogs/uncertain.h"
#include "worker/info/chat_info.h"
#include "worker/not_sent.h"
#include "worker/protocol/dialogs.h"
#include "worker/request.h"

#include <algorithm>

namespace {

ApiStatus leave_chat(const RawInputPeer& chat) {
    const ApiStatus status = api_channels_leave_channel(main_connection(), chat);
    if (!status.ok() && !contains(status.error, "USER_NOT_PARTICIPANT"))
        return status;
    return chat.is_chat() ? api_messages_clear_history(main_connection(), chat, false) : API_OK;
}

/// The basic group that a supergroup once was goes with it.
ApiStatus delete_channel(const RawInputPeer& channel) {
    if (const TlChatFull* full = wk_hist_loaded_chat_full(channel.peer()); full && full->migrated_from_chat_id != 0) {
        const RawInputPeer predecessor = RawInputPeer::chat(full->migrated_from_chat_id);
        api_channels_leave_channel(main_connection(), predecessor);
        api_messages_clear_history(main_connection(), predecessor, false);
    }
    return api_channels_delete_channel(main_connection(), channel);
}

ApiStatus delete_chat(const RawInputPeer& peer, DeleteChatMode mode) {
    if (peer.is_user())
        return api_messages_clear_history(main_connection(), peer, mode != DeleteChatMode::for_me);
    if (mode != DeleteChatMode::for_everyone)
        return leave_chat(peer);
    if (peer.is_channel())
        return delete_channel(peer);
    api_channels_leave_channel(main_connection(), peer);
    return api_messages_clear_history(main_connection(), peer, true);
}

void wk_chat_delete(WorkerMsg& command) {
    const auto peer = request_peer(command.a);
    if (!peer)
        return worker_chat_change_failed(command, worker_unusable_result());
    if (const ApiStatus status = delete_chat(*peer, static_cast<DeleteChatMode>(command.b)); !status.ok()) {
        worker_report("Chat löschen fehlgeschlagen: %s"_l1, error_or_no_answer(status));
        if (status.rc == API_ERR_TRANSPORT)
            wk_dlg_note_uncertain(command.a);
        return worker_chat_change_failed(command, status);
    }
    if (!std::exchange(worker_dialog(command.a)->hidden, true))
        worker_post_event(WEVT_DIALOG_GONE, {.a = command.a});
}

/// The GUI is told the service's error name, and `API_ERR_NOT_SENT` for a request that never left.
void clear_history(WorkerMsg& command) {
    const auto [first, last] = split_once(command.text, ' ');
    const auto peer = request_peer(command.a);
    const ApiStatus status = peer ? api_messages_delete_history(main_connection(), *peer, command.b != 0,
                                                                leading_integer(first), leading_integer(last))
                                  : ApiStatus(worker_unusable_result());
    if (!status.ok())
        worker_report("Verlauf leeren fehlgeschlagen: %s", error_or_no_answer(status));
    worker_post_event(WEVT_HISTORY_CLEARED, {.a = command.a,
                                             .rc = status.ok() ? API_OK : worker_failure_rc(status, peer.has_value()),
                                             .text = status.error});
}

ptrdiff_t pinned_beside(const DialogEntry& row) {
    const auto& rows = main_connection().dialogs;
    return std::count_if(rows.begin(), rows.end(), [&](const DialogEntry& other) {
        return other.is_pinned && !other.hidden
               && (other.folder_id == archive_folder) == (row.folder_id == archive_folder);
    });
}

/// The limit has a box of its own; any other failure is told as a change to the chat that was not made.
void wk_dlg_pin(WorkerMsg& command) {
    const auto peer = request_peer(command.a);
    if (!peer)
        return worker_chat_change_failed(command, worker_unusable_result());
    const bool pinned = command.b != 0;
    const ApiStatus status = api_messages_toggle_dialog_pin(main_connection(), *peer, pinned);
    DialogEntry& row = *worker_dialog(command.a);
    if (status.ok()) {
        row.is_pinned = pinned;
        return worker_post_event(WEVT_DIALOG_PINNED, {.a = command.a, .b = pinned});
    }
    worker_report("Anheften fehlgeschlagen: %s", error_or_no_answer(status));
    if (contains(status.error, "PINNED_DIALOGS_TOO_MUCH"))
        return worker_post_event(WEVT_PIN_LIMIT, {.a = pinned_beside(row)});
    if (status.rc == API_ERR_TRANSPORT)
        wk_dlg_note_uncertain(command.a);
    worker_chat_change_failed(command, status);
}

} // namespace

void register_chat_actions(WorkerRegistry& registry) {
    registry.on_command(WCMD_DELETE_CHAT, wk_chat_delete);
    registry.on_command(WCMD_CLEAR_HISTORY, clear_history);
    registry.on_command(WCMD_PIN_DIALOG, wk_dlg_pin);
}
