/*
 * Deletes messages of a dialog and the account's call history, and tells the GUI the id of each
 * message that went. The commands for one message and for a list meet in wk_dlg_delete_messages,
 * which sends the ids in batches and stops at the first failure. Calls are deleted in rounds until
 * the service reports the end. After either, rows whose newest message is gone are refreshed.
 */
#include "worker/dialogs/deleting.h"

#include "api/call.h"
#include "api/message_actions.h"
#include "base/latin1.h"
#include "worker/dialogs/rows.h"
#include "worker/not_sent.h"
#include "worker/request.h"

#include <algorithm>

namespace {

constexpr int most_call_rounds = 64;
constexpr size_t most_calls_per_round = 1024;

bool is_among(int32_t id, std::span<const int32_t> ids) {
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

// Here first_kept is the first id that was not deleted; those before it in the list are gone. With
// asked false no request was sent, which worker_failure_rc takes into account.
void deletion_failed(DialogIndex dialog, int32_t first_kept, const ApiStatus& status, bool asked = true) {
    worker_report("Löschen fehlgeschlagen: %s"_l1, error_or_no_answer(status));
    worker_post_event(WEVT_DELETE_FAILED,
                      {.a = dialog, .b = first_kept, .rc = worker_failure_rc(status, asked), .text = status.error});
}

/// Returns how many of them, from the first on, are gone; a failure is told.
size_t delete_in_batches(DialogIndex dialog, const RawInputPeer& peer, std::span<const int32_t> ids, bool revoke) {
    size_t deleted = 0;
    // The deleted ids are always an unbroken run from the front. If the limit were 100, 250 ids
    // would go as 100, 100 and 50, and a failure of the second batch would return 100.
    while (deleted < ids.size()) {
        const auto batch = first_of(ids.subspan(deleted), delete_messages_max);
        if (const ApiStatus status = api_messages_delete_messages(main_connection(), peer, batch, revoke);
            !status.ok()) {
            deletion_failed(dialog, batch.front(), status);
            break;
        }
        deleted += batch.size();
    }
    return deleted;
}

void delete_message(WorkerMsg& command) {
    // The id takes up b, so the wish to delete for everyone comes as the text "1"; in
    // delete_listed b is free for it. The array lives until the call returns, which is long enough
    // for the span.
    wk_dlg_delete_messages(command.a, std::array{command.b}, command.text == "1");
}

void delete_listed(WorkerMsg& command) {
    if (const auto* list = command.data.get<MessageIdList>())
        wk_dlg_delete_messages(command.a, list->ids, command.b != 0);
}

// The ids come without their dialogs, so the events carry no_dialog and the rows are searched for
// the ids.
void announce_deleted_calls(std::span<const int32_t> ids) {
    for (const int32_t id : ids)
        worker_post_event(WEVT_MSG_DELETED, {.a = no_dialog, .rc = id});
    for (DialogIndex dialog = 0; dialog < worker_dialog_count(); ++dialog) {
        const DialogEntry& row = *worker_dialog(dialog);
        // Outside channels an id is unique within the account, so it is enough to find the row.
        // Each channel numbers its own messages, and an equal id there is another message.
        if (!row.hidden && row.peer.kind != PeerKind::channel && is_among(row.top_message, ids))
            wk_dlg_refresh(dialog);
    }
}

ApiStatus delete_call_history(bool revoke) {
    if (!worker_connected())
        return API_ERR_TRANSPORT;
    // The limit on rounds keeps a service that never reports an offset of 0 from holding up the
    // worker for ever. Calls deleted until then have already been announced, also when a later
    // round fails.
    for (int round = 0; round < most_call_rounds; ++round) {
        const auto deleted = api_messages_delete_phone_call_history(main_connection(), revoke, most_calls_per_round);
        if (!deleted.ok())
            return deleted;
        announce_deleted_calls(deleted.value.ids);
        if (deleted.value.offset == 0)
            return API_OK;
    }
    return API_ERR_UNFINISHED;
}

void wk_dlg_delete_calls(WorkerMsg& command) {
    const ApiStatus status = delete_call_history(command.a != 0);
    if (status.ok())
        return worker_post_event(WEVT_CALLS_DELETED);
    worker_report("Anrufe löschen: %s"_l1, error_or(status, "fehlgeschlagen"));
    worker_post_event(WEVT_CALLS_DELETED, {.rc = status.rc, .text = error_or_unknown(status)});
}

} // namespace

void wk_dlg_delete_messages(DialogIndex dialog, std::span<const int32_t> ids, bool revoke) {
    if (ids.empty())
        return;
    const auto peer = request_peer(dialog);
    if (!peer)
        return deletion_failed(dialog, ids.front(), worker_unusable_result(), false);
    // Just the ids that went are announced, even when a later batch failed; the failure itself has
    // been posted by then.
    const auto deleted = ids.first(delete_in_batches(dialog, *peer, ids, revoke));
    for (const int32_t id : deleted)
        worker_post_event(WEVT_MSG_DELETED, {.a = dialog, .rc = id});
    // Searches the deleted ids, not all the requested ones: a newest message that was kept needs
    // no refresh.
    if (is_among(worker_dialog(dialog)->top_message, deleted))
        wk_dlg_refresh(dialog);
}

void register_deleting(WorkerRegistry& registry) {
    registry.on_command(WCMD_DELETE_MESSAGES, delete_message);
    registry.on_command(WCMD_DELETE_LISTED, delete_listed);
    registry.on_command(WCMD_DELETE_CALLS, wk_dlg_delete_calls);
}
