#include "api/call.h"
#include "api/sending.h"
#include "base/ascii.h"
#include "worker/not_sent.h"
#include "worker/outbox/outbox.h"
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

/// A forward is kept in the outbox and shown in the target chat as it will look, as a text is: a kill before the
/// service has answered loses nothing, and the same random ids go again. False when it could not be kept.
bool keep_forward(DialogIndex source, std::span<const int32_t> ids, DialogIndex target) {
    return wk_send_prepare(target) && wk_outbox_keep_forward(source, ids, target);
}

void forward_one(WorkerMsg& command) {
    if (keep_forward(command.a, std::array{command.b}, parse_integer(command.text).value_or(no_dialog)))
        wk_outbox_send_kept();
}

void forward_listed(WorkerMsg& command) {
    const auto* list = command.data.get<MessageIdList>();
    if (list && keep_forward(command.a, list->ids, command.b))
        wk_outbox_send_kept();
}

/// Each chat gets a forward of its own in the outbox, which goes at once where it can. The answer tells of the chats
/// whose forward could not be kept or was refused meanwhile; a refusal that comes later has an answer of its own.
void forward_to_several(WorkerMsg& command) {
    const auto* request = command.data.get<ForwardRequest>();
    if (!request)
        return;
    int32_t failed = 0;
    for (const DialogIndex target : first_of<DialogIndex>(request->targets, ForwardRequest::most_targets)) {
        if (keep_forward(request->source, request->ids, target))
            continue;
        ++failed;
        worker_report("Weiterleiten fehlgeschlagen: nicht aufgenommen");
        worker_post_event(WEVT_FORWARD_FAILED, {.a = target, .rc = send_not_attempted});
    }
    failed += wk_outbox_send_kept_forwards();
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

void register_forwarding(WorkerRegistry& registry) {
    registry.on_command(WCMD_FORWARD, forward_one);
    registry.on_command(WCMD_FORWARD_LISTED, forward_listed);
    registry.on_command(WCMD_FORWARD_BLOCK, forward_to_several);
    // As a text, a forward is kept and shown at once while the service is slow; only a topic still to be made needs
    // the service first.
    const auto can_keep = [](DialogIndex target) {
        const DialogEntry* row = worker_dialog(target);
        return row && row->thread_id != pending_topic_thread;
    };
    registry.take_during_calls(WCMD_FORWARD_BLOCK, [can_keep](const WorkerMsg& command) {
        const auto* request = command.data.get<ForwardRequest>();
        return worker_logged_in() && request && worker_dialog(request->source)
               && std::ranges::all_of(request->targets, can_keep);
    });
    registry.on_command(WCMD_SCHEDULED_FORWARD, forward_later);
}
