/*
 * Runs the GUI's commands that change a chat's settings or the default auto-delete period, and
 * stores changes learned in other ways. A mute, archive or unread command finds the chat's peer,
 * asks the service, and touches the row and posts an event only after success, so the GUI never
 * shows a value that was refused. If no answer came, the chat is also noted as uncertain, which
 * leads to a later fetch whose result comes back through the `worker_dialog_*_changed` functions.
 * The pinned order and the auto-delete commands store nothing here and only post what came of the
 * request.
 */
#include "worker/dialogs/settings.h"

#include "api/dialog_actions.h"
#include "api/dialogs.h"
#include "worker/dialogs/uncertain.h"
#include "worker/not_sent.h"
#include "worker/protocol/chat_row.h"
#include "worker/request.h"
#include "worker/updates/pump.h"

namespace {

// Upper bound for one reorder request: of 120 usable chats the first 100 are sent and the last 20
// are left out.
constexpr size_t most_pinned = 100;

/// Without an answer the change may have been made: the chat is asked for again once the service speaks.
void chat_change_failed(const WorkerMsg& command, const ApiStatus& status) {
    // Handlers that find no peer go straight to `worker_chat_change_failed`: nothing was sent, so
    // there is nothing uncertain to note.
    if (status.rc == API_ERR_TRANSPORT)
        wk_dlg_note_uncertain(command.a);
    worker_chat_change_failed(command, status);
}

// Writes one field in the given row, in the row looked up for its peer and in the peer's sub rows,
// with an event for each row that really changes. The given row may occur twice: for main row 7
// with sub rows 8 and 9 the list is 7, 7, 8, 9, and the second 7 already holds the value, so three
// events go out.
void store_in_all_rows(DialogIndex dialog, int32_t TlDialog::*field, int32_t value, WorkerCode code) {
    const DialogEntry* entry = worker_dialog(dialog);
    if (!entry)
        return;
    std::vector<DialogIndex> rows = worker_dialog_sub_rows(entry->peer);
    rows.insert(rows.begin(), {dialog, worker_dialog_index(entry->peer)});
    for (const DialogIndex index : rows) {
        // The exchange stores first and then compares the old value, which is what keeps
        // duplicates silent. An index without a row is skipped.
        if (DialogEntry* row = worker_dialog(index); row && std::exchange(row->*field, value) != value)
            worker_post_event(code, {.a = index, .b = value});
    }
}

void archive_dialog(WorkerMsg& command) {
    const auto peer = request_peer(command.a);
    if (!peer)
        return worker_chat_change_failed(command, worker_unusable_result());
    // Any nonzero `b` archives the chat, and 0 takes it back to the main list.
    const bool archived = command.b != 0;
    const ApiStatus status =
        api_folders_edit_peer_folders(main_connection(), *peer, archived ? archive_folder : main_folder);
    if (!status.ok()) {
        worker_report("Archivieren fehlgeschlagen: %s", error_or_no_answer(status));
        return chat_change_failed(command, status);
    }
    worker_dialog_flag_changed(command.a, archived);
}

void mute_dialog(WorkerMsg& command) {
    const auto peer = request_peer(command.a);
    if (!peer)
        return worker_chat_change_failed(command, worker_unusable_result());
    // The command carries only on or off: nonzero mutes without an end, and 0 lifts the mute.
    // Timed mutes reach the rows only through `worker_dialog_mute_changed`.
    const int32_t until = command.b != 0 ? static_cast<int32_t>(muted_forever) : 0;
    if (const ApiStatus status = api_account_update_notify_settings(main_connection(), *peer, until); !status.ok()) {
        worker_report("Stummschalten fehlgeschlagen: %s", error_or_no_answer(status));
        return chat_change_failed(command, status);
    }
    worker_dialog_mute_changed(command.a, until);
}

/// The mark shows once the service has it.
void mark_unread(WorkerMsg& command) {
    const auto peer = request_peer(command.a);
    if (!peer)
        return worker_chat_change_failed(command, worker_unusable_result());
    if (const ApiStatus status = api_messages_mark_dialog_unread(main_connection(), *peer, true); !status.ok()) {
        worker_report("Als ungelesen markieren fehlgeschlagen: %s", error_or_no_answer(status));
        return chat_change_failed(command, status);
    }
    // Set in this row alone, unlike the mute, and posted even if the mark was there before.
    worker_dialog(command.a)->unread_mark = true;
    worker_post_event(WEVT_MARKED_UNREAD, {.a = command.a, .b = true});
}

/// Each order is answered under the tag that it came with, as the list shows the order that the user made.
void reorder_pinned(WorkerMsg& command) {
    const auto* order = command.data.get<DialogIndexList>();
    if (!order)
        return;
    // `a` tells the archive (1) from the main list (0), and `b` hands back the tag. Every path
    // below ends in one such answer, also without a connection.
    const auto tell = [&](const ApiStatus& status) {
        worker_post_event(WEVT_PINNED_ORDER_SAVED,
                          {.a = command.a != 0, .b = command.b, .rc = status.rc, .text = status.error});
    };
    if (!worker_connected())
        return tell(worker_unusable_result());
    std::vector<RawInputPeer> peers;
    for (const DialogIndex dialog : order->dialogs) {
        // Chats without a usable peer are left out before the limit is applied, so they take up no
        // place; the others keep their order.
        if (const auto peer = request_peer(dialog); peer && peers.size() < most_pinned)
            peers.push_back(*peer);
    }
    const int32_t folder = command.a != 0 ? archive_folder : main_folder;
    const ApiStatus status = api_messages_reorder_pinned_dialogs(main_connection(), folder, peers);
    worker_report_failure("reorderPinnedDialogs", status);
    tell(status);
}

/// The new period comes back as an update; the answer is told in any case, so that the GUI counts the chats that took
/// it. Without an answer the period may have been set: the chat is asked for again once the service speaks, and what
/// came meanwhile (the period's service message) with its updates. One that never left was not set.
void set_chat_ttl(WorkerMsg& command) {
    const auto peer = request_peer(command.a);
    // Starts as a failure, so that a chat without a peer still gets its answer event below.
    ApiStatus status = worker_unusable_result();
    if (peer) {
        status = api_messages_set_history_ttl(main_connection(), *peer, command.b);
        worker_report_result("setHistoryTTL", status);
    }
    const ApiResult rc = worker_failure_rc(status, peer.has_value());
    if (rc == API_ERR_TRANSPORT) {
        wk_dlg_note_uncertain(command.a);
        worker_fetch_missed(command.a);
    }
    worker_post_event(WEVT_CHAT_TTL_SET, {.a = command.a, .b = command.b, .rc = rc, .text = status.error});
}

// The same line goes to the log, the status event and the answer's text. `get` with rc 0 and no
// error gives "getDefaultHistoryTTL rc=0 ".
void post_default_ttl(const WorkerMsg& command, std::string_view verb, const ApiStatus& status, int32_t period) {
    const std::string line = format_text("%sDefaultHistoryTTL rc=%d %s", verb, status.rc, status.error);
    worker_report_line(line);
    worker_post_event(WEVT_HISTORY_TTL, {.a = period, .b = command.b, .rc = status.rc, .text = line});
}

void get_default_ttl(WorkerMsg& command) {
    // Without a connection no request is made, and the answer carries the transport error.
    const auto period =
        worker_connected() ? api_messages_get_default_history_ttl(main_connection()) : API_ERR_TRANSPORT;
    post_default_ttl(command, "get", period, period.value);
}

void set_default_ttl(WorkerMsg& command) {
    const ApiStatus status =
        worker_connected() ? api_messages_set_default_history_ttl(main_connection(), command.a) : API_ERR_TRANSPORT;
    // The event repeats the period that was asked for, also after a failure; only `rc` tells
    // whether it took effect.
    post_default_ttl(command, "set", status, command.a);
}

} // namespace

void worker_dialog_mute_changed(DialogIndex dialog, int32_t mute_until) {
    store_in_all_rows(dialog, &TlDialog::mute_until, mute_until, WEVT_MUTE_CHANGED);
}

void worker_dialog_flag_changed(DialogIndex dialog, bool archived) {
    DialogEntry* row = worker_dialog(dialog);
    // Compares archived or not, rather than folder numbers, so any folder other than the archive
    // counts as the main list.
    if (!row || (row->folder_id == archive_folder) == archived)
        return;
    row->folder_id = archived ? archive_folder : TlDialog::main_list;
    // The pin does not move along to the other list. `show_as_fetched` relies on this when it
    // compares the pins afterwards.
    row->is_pinned = false;
    row->locally_changed = true;
    worker_post_event(WEVT_DIALOG_FLAGS, {.a = dialog, .b = archived});
}

void worker_dialog_field_changed(DialogIndex dialog, int32_t ttl_period) {
    store_in_all_rows(dialog, &TlDialog::ttl_period, ttl_period, WEVT_DIALOG_FIELD);
}

void register_dialog_settings(WorkerRegistry& registry) {
    registry.on_command(WCMD_ARCHIVE_DIALOG, archive_dialog);
    registry.on_command(WCMD_MUTE_DIALOG, mute_dialog);
    registry.on_command(WCMD_MARK_UNREAD, mark_unread);
    registry.on_command(WCMD_REORDER_PINNED, reorder_pinned);
    registry.on_command(WCMD_SET_CHAT_TTL, set_chat_ttl);
    registry.on_command(WCMD_GET_HISTORY_TTL, get_default_ttl);
    registry.on_command(WCMD_SET_HISTORY_TTL, set_default_ttl);
}
