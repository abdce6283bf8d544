/*
 * Turns a dialog index, a command or an `ApiStatus` into what a command handler passes on: a peer
 * for its call, a text for a report, or the event for a refused change. A handler starts with
 * `request_peer`; when that gives nothing, `worker_unusable_result` supplies the reason, which can
 * go to the `worker_chat_change_failed` overload that takes an `ApiResult`. Both overloads end in
 * the same event and differ in whether a call was made.
 */
#include "worker/request.h"

#include "mtproto/last_call.h"
#include "worker/not_sent.h"
#include "worker/protocol/sending.h"

std::optional<RawInputPeer> request_peer(DialogIndex dialog) {
    if (!worker_connected())
        return std::nullopt;
    const DialogPeer resolved = wk_peer_input_peer(dialog);
    return resolved.ok() ? std::optional(resolved.peer) : std::nullopt;
}

ApiResult worker_unusable_result() {
    // The connection is looked at again here, so ask right after `request_peer`; a change in
    // between gives another reason.
    return worker_connected() ? API_ERR_BAD_ARG : API_ERR_TRANSPORT;
}

std::string_view command_text(const WorkerMsg& command) {
    return cut_text(command.long_text(), longest_command_text);
}

std::string_view error_or(const ApiStatus& status, std::string_view fallback) {
    // The view points into `status` or `fallback` and must not outlive them.
    return status.error.empty() ? fallback : std::string_view(status.error);
}

std::string_view error_or_no_answer(const ApiStatus& status) {
    return error_or(status, "keine Antwort");
}

std::string_view error_or_unknown(const ApiStatus& status) {
    return error_or(status, "?");
}

std::string error_or_code(const ApiStatus& status) {
    if (status.ok())
        return {};
    return status.error.empty() ? format_text("rc=%d", status.rc) : status.error;
}

void worker_report_result(std::string_view what, const ApiStatus& status) {
    worker_report("%s rc=%d %s", what, status.rc, status.error);
}

bool worker_report_failure(std::string_view what, const ApiStatus& status) {
    if (!status.ok())
        worker_report_result(what, status);
    return !status.ok();
}

namespace {

void post_chat_change_failed(const WorkerMsg& command, ApiResult rc, std::string_view error) {
    // With `command.b` 3 and no error name, the text is "3 " with its trailing space.
    worker_post_event(WEVT_CHAT_CHANGE_FAILED,
                      {.a = command.a, .b = command.code, .rc = rc, .text = format_text("%d %s", command.b, error)});
}

} // namespace

void worker_chat_change_failed(const WorkerMsg& command, const ApiStatus& status) {
    post_chat_change_failed(command, worker_failure_rc(status), status.error);
}

void worker_chat_change_failed(const WorkerMsg& command, ApiResult unusable) {
    // No call was made, so the state of the last call, which belongs to something earlier, must
    // not be consulted.
    post_chat_change_failed(command, worker_failure_rc(unusable, false), {});
}

ApiResult worker_failure_rc(const ApiStatus& status, bool asked) {
    // `rpc_last_call_unsent` tells of the latest call, so convert a status before making another
    // one.
    if (status.rc == API_ERR_TRANSPORT && (!asked || rpc_last_call_unsent()))
        return API_ERR_NOT_SENT;
    return status.rc;
}
