/*
 * Loads the chat list page by page and keeps in mind which dialog the GUI shows. Loading a page
 * posts its new rows, then an event that closes the page; the first page that arrives also leads
 * to the list of available reactions. A page without an answer is noted in the thread's state, and
 * a hook that runs after commands asks for it again. When the dialogs are cleared, the shown
 * dialog and the noted pages are forgotten with them.
 */
#include "worker/dialogs/chat_list.h"

#include "api/dialogs.h"
#include "api/peer_lookup.h"
#include "api/reactions.h"
#include "worker/dialogs/rows.h"
#include "worker/protocol/reactions.h"
#include "worker/request.h"

namespace {

constexpr int32_t page_size = 20;
constexpr ApiResult not_connected{-1};

/// A folder's page that got no answer on this connection after this many messages had come on it. It is asked for
/// again once the service has spoken since.
struct UnansweredPage {
    int32_t folder = main_folder;
    uint64_t socket_serial = 0;
    uint32_t frames = 0;

    // True while nothing has come since the page was noted. A page noted at serial 3 with 40
    // messages waits while both stay so; it is due at 41 messages, or on serial 4 whatever the
    // count is there.
    bool waits_for_the_service() const {
        const MtpConnection& connection = main_connection();
        return socket_serial == connection.socket_serial && frames == connection.session.recv_count;
    }
};

struct ChatListState {
    DialogIndex shown = no_dialog;
    // Stays set when the dialogs are cleared, so the reactions are requested once in the life of
    // the thread, even if that request fails.
    bool reactions_asked_for = false;
    std::vector<UnansweredPage> unanswered; ///< One for each folder at most.
};

thread_local ChatListState state;

void load_available_reactions() {
    const auto emojis = api_messages_get_available_reactions(main_connection(), AvailableReactions::most);
    if (!emojis.ok())
        return worker_report("getAvailableReactions rc=%d", emojis.rc);

    AvailableReactions reactions;
    for (const std::string& emoji : emojis.value) {
        // An emoji too long for the fixed-size entry is left out whole, since a shortened one
        // would be a different or broken character.
        if (emoji.size() <= decltype(reactions.emojis)::value_type::capacity)
            reactions.emojis.emplace_back(emoji);
    }
    worker_post_event(WEVT_AVAILABLE_REACTIONS, {.data = attach(std::move(reactions))});
}

void more_dialogs(WorkerMsg& command) {
    worker_load_dialog_page(command.a != 0 ? archive_folder : main_folder);
}

void post_top_peers() {
    const auto found = worker_connected() ? api_contacts_get_top_peers(main_connection()) : API_ERR_TRANSPORT;
    TopPeers top{found.value.disabled, {}};
    for (const PeerRef& peer : found.value.peers) {
        const DialogIndex dialog = worker_dialog_index(peer);
        // The order of the tests matters: worker_dialog's result is used without a null check,
        // which relies on the index having been found.
        if (peer.kind == PeerKind::user && dialog != no_dialog && !worker_dialog(dialog)->hidden)
            top.dialogs.push_back(dialog);
    }
    worker_post_event(WEVT_TOP_PEERS, {.rc = found.rc, .data = attach(std::move(top))});
}

// Switching on is followed by a new list, or offline by an event with the transport error.
// Switching off posts no event.
void toggle_top_peers(WorkerMsg& command) {
    const bool enabled = command.a != 0;
    if (worker_connected())
        worker_report_failure("toggleTopPeers", api_contacts_toggle_top_peers(main_connection(), enabled));
    if (enabled)
        post_top_peers();
}

// Collects the due folders first and loads them afterwards, because worker_load_dialog_page
// changes state.unanswered itself and must not do so while erase_if walks through it. A page that
// fails again is noted with the new counters, so it waits for another message instead of being
// requested after every command.
void ask_unanswered_pages_again() {
    if (state.unanswered.empty() || !worker_connected() || !worker_logged_in())
        return;
    std::vector<int32_t> due;
    std::erase_if(state.unanswered, [&](const UnansweredPage& page) {
        if (page.waits_for_the_service())
            return false;
        due.push_back(page.folder);
        return true;
    });
    for (const int32_t folder : due)
        worker_load_dialog_page(folder);
}

} // namespace

void worker_load_dialog_page(int32_t folder) {
    MtpConnection& connection = main_connection();
    const bool of_archive = folder == archive_folder;
    // New dialogs are appended, so the old count is the index of the first new one: with 40
    // dialogs before the call, rows are posted from index 40 on.
    const DialogIndex first_new = worker_dialog_count();
    const ApiValue<size_t> added =
        worker_connected() ? api_messages_get_dialogs(connection, folder, page_size) : not_connected;
    wk_dlg_post_rows(first_new);
    // A page that did not come is not the end of the list. Without an answer it is asked for again once the service
    // answers; a refused one when the GUI asks again.
    const bool unanswered = !added.ok() && (added.rc == API_ERR_TRANSPORT || !worker_connected());
    // The folder's old entry goes whatever the outcome was. This keeps the list to one entry for
    // each folder and clears it after a success or a refusal.
    std::erase_if(state.unanswered, [folder](const UnansweredPage& page) { return page.folder == folder; });
    // The counters are read after the call, so messages that came while it ran do not count as a
    // new sign of life.
    if (unanswered)
        state.unanswered.push_back({folder, connection.socket_serial, connection.session.recv_count});
    if (!added.ok())
        worker_report("getDialogs (mehr) rc=%ld", added.rc);

    Flags<DialogPageFlag> flags;
    flags.set(DialogPageFlag::last_page,
              added.ok() && (of_archive ? connection.archive_complete : connection.list_complete));
    flags.set(DialogPageFlag::archive, of_archive);
    flags.set(DialogPageFlag::asked_again, unanswered);
    worker_post_event(WEVT_DIALOGS_MORE, {.a = added.value, .b = flags, .rc = added.rc});

    // The flag is set only once a page has come, as && skips the exchange otherwise; a failed
    // first page does not use up the one request.
    if (added.ok() && !std::exchange(state.reactions_asked_for, true))
        load_available_reactions();
}

// A main row is no thread, and a saved subchat is reported by worker_open_saved_subchat instead,
// so at most one of the two functions names a dialog.
DialogIndex worker_open_thread() {
    const DialogEntry* row = worker_dialog(state.shown);
    return row && !row->is_main_row() && row->thread_id != saved_subchat_thread ? state.shown : no_dialog;
}

DialogIndex worker_open_saved_subchat() {
    const DialogEntry* row = worker_dialog(state.shown);
    return row && row->thread_id == saved_subchat_thread ? state.shown : no_dialog;
}

void register_chat_list(WorkerRegistry& registry) {
    registry.on_command(WCMD_MORE_DIALOGS, more_dialogs);
    registry.on_command(WCMD_TOP_PEERS, post_top_peers);
    registry.on_command(WCMD_TOGGLE_TOP_PEERS, toggle_top_peers);
    // An index without a dialog is stored as no_dialog.
    registry.on_command(WCMD_SELECT_THREAD,
                        [](WorkerMsg& command) { state.shown = worker_dialog(command.a) ? command.a : no_dialog; });
    registry.on_logged_in.add([] { wk_dlg_post_rows(0); });
    registry.on_after_command.add(ask_unanswered_pages_again);
    registry.on_dialogs_cleared.add([] {
        state.shown = no_dialog;
        state.unanswered.clear();
    });
}
