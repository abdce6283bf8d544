#include "api/call.h"
#include "api/sending.h"
#include "base/ascii.h"
#include "worker/not_sent.h"
#include "worker/protocol/sending.h"
#include "worker/request.h"
#include "worker/sending/sending.h"

namespace {

constexpr ApiResult nothing_forwarded{-1};

/// A forward whose request never left has `API_ERR_NOT_SENT`: it is certain not to have been made.
ApiStatus forward(const RawInputPeer& from, std::span<const int32_t> ids, const RawInputPeer& to) {
    ApiStatus status = api_messages_forward_messages(main_connection(), from, first_of(ids, forward_messages_max), to);
    if (!status.ok())
        worker_report("Weiterleiten fehlgeschlagen: %s", error_or_no_answer(status));
    status.rc = worker_failure_rc(status);
    return status;
}

/// What was not tried has no error name, unless the chat could not be named to the service; without a connection it
/// was not sent.
ApiStatus forward_status(DialogIndex source, std::span<const int32_t> ids, DialogIndex target) {
    // The target comes last, so that the thread context is its.
    const auto from = request_peer(source);
    const auto to = request_peer(target);
    if (ids.empty())
        return ApiStatus{nothing_forwarded};
    if (!from || !to) {
        ApiStatus unusable = worker_unusable_result();
        worker_report("Weiterleiten fehlgeschlagen: %s", error_or_no_answer(unusable));
        unusable.rc = worker_failure_rc(unusable, false);
        return unusable;
    }
    return forward(*from, ids, *to);
}

ApiStatus forward_to_saved_messages(DialogIndex source, std::span<const int32_t> ids) {
    const auto from = request_peer(source);
    if (!from)
        return ApiStatus{nothing_forwarded};
    api_set_reply_to(0); // The source may be a topic.
    return forward(*from, ids, RawInputPeer::self());
}

void forward_one(WorkerMsg& command) {
    wk_send_forward(command.a, std::array{command.b}, parse_integer(command.text).value_or(no_dialog));
}

void forward_listed(WorkerMsg& command) {
    if (const auto* list = command.data.get<MessageIdList>())
        wk_send_forward(command.a, list->ids, command.b);
}

void forward_to_several(WorkerMsg& command) {
    const auto* request = command.data.get<ForwardRequest>();
    if (!request)
        return;
    int32_t failed = 0;
    for (const DialogIndex target : first_of<DialogIndex>(request->targets, ForwardRequest::most_targets)) {
        const ApiStatus status = forward_status(request->source, request->ids, target);
        if (status.ok())
            continue;
        ++failed;
        worker_post_event(WEVT_FORWARD_FAILED, {.a = target, .rc = status.rc, .text = status.error});
    }
    worker_post_event(WEVT_FORWARD_DONE, {.a = failed});
}

void forward_later(WorkerMsg& command) {
    const auto [target_text, date_text] = split_once(command.text, ' ');
    const DialogIndex target = leading_integer(target_text);
    const int32_t date = leading_integer(date_text);
    const std::array ids{command.b};

    ApiStatus result{nothing_forwarded};
    if (date > 0) {
        api_set_send_options(false, static_cast<uint32_t>(date));
        result =
            target == no_dialog ? forward_to_saved_messages(command.a, ids) : forward_status(command.a, ids, target);
    }
    api_set_send_options(false, 0);
    worker_post_event(WEVT_FORWARDED, {.a = target, .rc = result.rc, .text = result.error});
}

} // namespace

int32_t wk_send_forward(DialogIndex source, std::span<const int32_t> ids, DialogIndex target) {
    return forward_status(source, ids, target).rc;
}

void register_forwarding(WorkerRegistry& registry) {
    registry.on_command(WCMD_FORWARD, forward_one);
    registry.on_command(WCMD_FORWARD_LISTED, forward_listed);
    registry.on_command(WCMD_FORWARD_BLOCK, forward_to_several);
    registry.on_command(WCMD_SCHEDULED_FORWARD, forward_later);
}
