#pragma once

// All that the handler of a command usually needs. session/logout.cpp shows a domain at its smallest; a handler for a
// dialog reads:
//
//     void mute_dialog(WorkerMsg& command) {
//         const auto peer = request_peer(command.a);
//         if (!peer)
//             return;
//         const ApiStatus status = api_...(main_connection(), *peer, ...);
//         if (!status.ok())
//             return worker_report("Stummschalten fehlgeschlagen: %s", error_or_no_answer(status));
//         worker_post_event(WEVT_MUTE_CHANGED, {.a = command.a, .b = ...});
//     }

#include "mtproto/result.h"
#include "worker/events.h"
#include "worker/peers/dialog_table.h"
#include "worker/registry.h"
#include "worker/session/session.h"

/// A dialog's peer, with the thread context set for it; nothing while not connected or when the dialog is unusable.
std::optional<RawInputPeer> request_peer(DialogIndex dialog);
/// Why that gave nothing: `API_ERR_TRANSPORT` while not connected, else `API_ERR_BAD_ARG`.
ApiResult worker_unusable_result();

/// A command's text, long or not, cut to `longest_command_text`.
std::string_view command_text(const WorkerMsg& command);

// What stands in for the service's error name when there is none.

std::string_view error_or(const ApiStatus& status, std::string_view fallback);
std::string_view error_or_no_answer(const ApiStatus& status); ///< "keine Antwort"
std::string_view error_or_unknown(const ApiStatus& status);   ///< "?"
std::string error_or_code(const ApiStatus& status);           ///< "rc=200"; empty after a success

/// Reports "`what` rc=203 ERROR_NAME".
void worker_report_result(std::string_view what, const ApiStatus& status);

/// The same after a failure only. Returns whether it was one.
bool worker_report_failure(std::string_view what, const ApiStatus& status);

/// Tells the GUI that a change to a whole chat was refused or got no answer (WEVT_CHAT_CHANGE_FAILED), with
/// `API_ERR_NOT_SENT` for a call whose request never left.
void worker_chat_change_failed(const WorkerMsg& command, const ApiStatus& status);
/// The same for a change that was not asked for, as the chat could not be reached (`worker_unusable_result`):
/// without a connection, it is one whose request never left.
void worker_chat_change_failed(const WorkerMsg& command, ApiResult unusable);
