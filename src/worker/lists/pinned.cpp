/*
 * Changes the pins of a chat and loads the list of its pinned messages page by page. A successful
 * change leads straight to a fresh first page, so the GUI needs no second command. A failed change
 * posts its own event and leaves the list alone. The list loader can also be called directly, and
 * it stays silent when the chat cannot be resolved or the page does not come.
 */
#include "api/message_actions.h"
#include "api/search.h"
#include "base/ascii.h"
#include "worker/lists/digests.h"
#include "worker/lists/message_lists.h"
#include "worker/not_sent.h"
#include "worker/peers/message_facts.h"
#include "worker/request.h"
#include "worker/updates/pump.h"

namespace {

ApiStatus change_pins(const RawInputPeer& peer, int32_t message_id, std::string_view letters) {
    // "a" outranks the other letters and ignores the message id. Otherwise the letters combine:
    // "us" unpins one message silently, and an empty text pins it with no option set.
    if (contains(letters, "a"))
        return api_messages_unpin_all_messages(main_connection(), peer);
    const PinOptions options{
        .unpin = contains(letters, "u"), .silent = contains(letters, "s"), .one_side = contains(letters, "o")};
    return api_messages_update_pinned_message(main_connection(), peer, message_id, options);
}

/// The log names a missing answer in its words; the GUI is told only the service's.
void pin_message(WorkerMsg& command) {
    const auto peer = request_peer(command.a);
    if (const ApiStatus status = peer ? change_pins(*peer, command.b, command.text) : worker_unusable_result();
        !status.ok()) {
        worker_report("Anheften fehlgeschlagen: %s", error_or_no_answer(status));
        if (status.rc == API_ERR_TRANSPORT)
            worker_fetch_missed(command.a); // the pin may have been made: its update comes with the difference
        return worker_post_event(
            WEVT_PIN_FAILED, {.a = command.a, .rc = worker_failure_rc(status, peer.has_value()), .text = status.error});
    }
    // Offset 0 asks for the first page, which shows the change just made.
    wk_hist_search_filter(command.a, 0);
}

} // namespace

void wk_hist_search_filter(DialogIndex dialog, int32_t offset_id) {
    const auto peer = request_peer(dialog);
    if (!peer)
        return;
    const auto page = api_messages_search_pinned(main_connection(), *peer, offset_id, SearchResultList::most_messages);
    if (!page.ok())
        return;

    // Total and last id are taken from the page as received, not from the filtered list. With 20
    // messages of which 2 are service messages, 18 are listed while both numbers still describe
    // the page.
    SearchResultList list{{}, page.value.total, page.value.last_id};
    for (const TlMessage& message : page.value.messages) {
        if (!message.is_service)
            list.messages.push_back({wk_hist_digest(message), wk_msg_sender_key(message), wk_msg_sender_name(message)});
    }
    // The offset goes back in `b`, so a first page (0) can be told from a later one.
    worker_post_event(WEVT_SEARCH_RESULTS, {.a = dialog, .b = offset_id, .data = attach(std::move(list))});
}

void register_pinned_messages(WorkerRegistry& registry) {
    registry.on_command(WCMD_SEARCH_FILTER, [](WorkerMsg& command) { wk_hist_search_filter(command.a, command.b); });
    registry.on_command(WCMD_PIN_MESSAGE, pin_message);
}
