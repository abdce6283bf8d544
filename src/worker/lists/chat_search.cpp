// Finding messages in one chat: by their words, their date or their sender.

#include "api/history.h"
#include "api/search.h"
#include "worker/lists/message_lists.h"
#include "worker/peers/dialog_table.h"
#include "worker/protocol/message_lists.h"
#include "worker/request.h"
#include "worker/text/formats.h"

namespace {

void search_dialog(WorkerMsg& command) {
    // This error stands unless the search below really runs, so a chat or sender that cannot be
    // resolved is still answered.
    ApiValue<FoundMessageIds> found = API_ERR_BAD_ARG;
    std::optional<RawInputPeer> sender;
    if (const DialogSearchSender* from = command.data.get<DialogSearchSender>())
        sender = wk_peer_input_user(from->user_id);
    // No sender attached means a search among all senders. A sender that was attached but is not
    // valid blocks the search, as dropping it would silently widen the results to everybody.
    if (const auto peer = request_peer(command.a); peer && (!sender || sender->valid()))
        found = api_messages_search(main_connection(), *peer, txt_to_utf8(command.text), command.b,
                                    DialogSearchResult::most_ids, sender);
    // Posted after success and failure alike. Chat, `b` and the words are echoed so that the GUI
    // can match the answer to its question.
    worker_post_event(WEVT_DIALOG_SEARCH,
                      {.a = command.a,
                       .b = command.b,
                       .rc = found.rc,
                       .text = command.text,
                       .data = attach(DialogSearchResult{std::move(found.value.ids), found.value.total, found.error})});
}

// The date comes in `b`, and the `b` of the answer holds the message id found for it. Read `rc`
// first: the value counts only after a success.
void find_by_date(WorkerMsg& command) {
    ApiValue<int32_t> found = worker_unusable_result();
    if (const auto peer = request_peer(command.a))
        found = api_messages_get_history(main_connection(), *peer, static_cast<uint32_t>(command.b));
    worker_post_event(WEVT_FOUND_BY_DATE, {.a = command.a, .b = found.value, .rc = found.rc});
}

// The user id arrives as decimal text and goes back unchanged with the count.
void count_user_messages(WorkerMsg& command) {
    const RawInputPeer sender = wk_peer_input_user(static_cast<uint64_t>(worker_scan_i64(command.text)));
    ApiValue<int32_t> count = API_ERR_BAD_ARG;
    if (const auto peer = request_peer(command.a); peer && sender.valid())
        count = api_messages_search_by_sender(main_connection(), *peer, sender);
    // No `rc` is posted here, so -1 marks a failure and 0 remains a true count of no messages.
    worker_post_event(WEVT_USER_MESSAGES, {.a = command.a, .b = count.ok() ? count.value : -1, .text = command.text});
}

} // namespace

void register_chat_search(WorkerRegistry& registry) {
    registry.on_command(WCMD_SEARCH_DIALOG, search_dialog);
    registry.on_command(WCMD_FIND_BY_DATE, find_by_date);
    registry.on_command(WCMD_USER_MESSAGES, count_user_messages);
}
