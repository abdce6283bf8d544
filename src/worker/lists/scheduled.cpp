/*
 * Lists the scheduled messages of a chat and carries out orders on single ones: a new time,
 * discarding or sending now. After an order the list is loaded again whether it worked or not, so
 * the GUI ends up with what the service holds. A refused order is reported through the same event
 * as the list, with an error and no data, and comes before the reloaded list.
 */
#include "api/history.h"
#include "api/message_actions.h"
#include "base/ascii.h"
#include "worker/lists/digests.h"
#include "worker/lists/message_lists.h"
#include "worker/request.h"

namespace {

// The first letter decides: "r1700000000" moves the message to that time and "d" discards it. Any
// other order, an empty one too, sends the message now.
ApiStatus change(const RawInputPeer& peer, int32_t message_id, std::string_view order) {
    if (order.starts_with('r'))
        return api_messages_edit_message_schedule(main_connection(), peer, message_id,
                                                  leading_integer(order.substr(1)));
    const ScheduledFate fate = order.starts_with('d') ? ScheduledFate::discard : ScheduledFate::send_now;
    return api_messages_send_scheduled_messages(main_connection(), peer, std::array{message_id}, fate);
}

void change_scheduled(WorkerMsg& command) {
    const auto peer = request_peer(command.a);
    if (const ApiStatus status = peer ? change(*peer, command.b, command.text) : worker_unusable_result(); !status.ok())
        worker_post_event(WEVT_SCHEDULED_LIST, {.a = command.a, .rc = status.rc, .text = error_or_no_answer(status)});
    // Also runs after a failure, since the message may have been sent or changed meanwhile.
    wk_hist_scheduled(command.a);
}

} // namespace

void wk_hist_scheduled(DialogIndex dialog) {
    const auto peer = request_peer(dialog);
    if (!peer)
        return;
    auto messages = api_messages_get_scheduled_history(main_connection(), *peer, ScheduledList::most_messages);
    // Nothing is posted on failure, so the GUI keeps the list it has.
    if (!messages.ok())
        return;

    ScheduledList list;
    // Sorted before the digests are made, because these are appended in the order of the loop.
    wk_hist_sort_oldest_first(messages.value);
    for (const TlMessage& message : messages.value) {
        if (!message.is_service)
            list.messages.push_back(wk_hist_digest(message));
    }
    wk_hist_name_own_sender(list.own_key, list.own_name);
    worker_post_event(WEVT_SCHEDULED_LIST, {.a = dialog, .data = attach(std::move(list))});
}

void register_scheduled_messages(WorkerRegistry& registry) {
    registry.on_command(WCMD_SCHEDULED_LIST, [](WorkerMsg& command) { wk_hist_scheduled(command.a); });
    // Despite its name this command carries all three orders, told apart by its text.
    registry.on_command(WCMD_SCHEDULED_DELETE, change_scheduled);
}
