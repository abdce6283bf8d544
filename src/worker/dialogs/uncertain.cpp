/*
 * Remembers chats whose change got no answer, and fetches them again to bring the GUI in line with
 * the service. A note holds the connection's serial and its count of received messages; after each
 * command, chats whose connection has since moved on are asked for. The differences are posted
 * through the functions of the dialog settings, or the row is hidden when the chat is gone. The
 * list belongs to one thread and is emptied at logout.
 */
#include "worker/dialogs/uncertain.h"

#include "api/dialogs.h"
#include "base/scope_exit.h"
#include "worker/dialogs/settings.h"
#include "worker/request.h"
#include "worker/session/session.h"

#include <algorithm>
#include <vector>

namespace {

// Noting a 33rd chat drops the oldest note, and that chat is then not asked for again.
constexpr size_t most_uncertain = 32;

/// A chat whose change went unanswered on this connection after this many messages had come on it.
struct UncertainChat {
    DialogIndex dialog = no_dialog;
    uint64_t socket_serial = 0;
    uint32_t frames = 0;

    // Noted at serial 3 with 40 messages, a chat waits while both stay so. Message 41 makes it
    // due, and so does a new connection, whatever its count.
    bool waits_for_the_service() const {
        const MtpConnection& connection = main_connection();
        return socket_serial == connection.socket_serial && frames == connection.session.recv_count;
    }
};

struct UncertainState {
    std::vector<UncertainChat> chats; ///< Oldest first; one for each chat.
    bool asking = false;
};

thread_local UncertainState state;

UncertainChat noted_now(DialogIndex dialog) {
    return {dialog, main_connection().socket_serial, main_connection().session.recv_count};
}

/// What the GUI shows of the chat's settings, posted where the service's copy differs.
void show_as_fetched(DialogIndex dialog, const DialogEntry& before) {
    DialogEntry& row = *worker_dialog(dialog);
    const DialogEntry fetched = row;
    // The fetch has already overwritten the row. The old values are put back first, as the
    // functions below post only where the stored value differs.
    static_cast<TlDialog&>(row) = before;
    worker_dialog_mute_changed(dialog, fetched.mute_until);
    worker_dialog_flag_changed(dialog, fetched.folder_id == archive_folder);
    worker_dialog_field_changed(dialog, fetched.ttl_period);
    // After a move between lists the pin is already cleared, so a chat pinned before and after the
    // move gets its pin event again.
    if (std::exchange(row.is_pinned, fetched.is_pinned) != fetched.is_pinned)
        worker_post_event(WEVT_DIALOG_PINNED, {.a = dialog, .b = fetched.is_pinned});
    if (std::exchange(row.unread_mark, fetched.unread_mark) != fetched.unread_mark)
        worker_post_event(WEVT_MARKED_UNREAD, {.a = dialog, .b = fetched.unread_mark});
    // Brings back the fetched fields that have no event here and were reverted above.
    static_cast<TlDialog&>(row) = fetched;
}

/// Asks for each chat whose change is uncertain once the service has spoken since.
void learn_uncertain_chats() {
    if (state.asking || state.chats.empty() || !worker_connected() || !worker_logged_in())
        return;
    const ScopedValue asking(state.asking, true);
    // The index advances only past chats that still wait; erasing one moves the next into its
    // place.
    for (size_t index = 0; index < state.chats.size() && worker_connected();) {
        if (state.chats[index].waits_for_the_service()) {
            ++index;
            continue;
        }
        const DialogIndex dialog = state.chats[index].dialog;
        // Taken out before the request, so an error that the service answers ends the matter
        // without another try.
        state.chats.erase(state.chats.begin() + static_cast<ptrdiff_t>(index));
        const DialogEntry* row = worker_dialog(dialog);
        if (!row || row->hidden)
            continue;
        const DialogEntry before = *row;
        const ApiValue<bool> found = api_messages_get_peer_dialogs(main_connection(), static_cast<size_t>(dialog));
        if (found.rc == API_ERR_TRANSPORT) {
            // Noted with the present count, so it waits for new messages instead of being asked
            // for at once. The rest of the list stays for a later pass.
            state.chats.push_back(noted_now(dialog));
            return;
        }
        if (found.ok() && !found.value) {
            worker_dialog(dialog)->hidden = true;
            worker_post_event(WEVT_DIALOG_GONE, {.a = dialog});
        } else if (found.ok()) {
            worker_report("Chat %d: wie der Dienst ihn hat", dialog);
            show_as_fetched(dialog, before);
        }
    }
}

} // namespace

void wk_dlg_note_uncertain(DialogIndex dialog) {
    if (!worker_dialog(dialog))
        return;
    // A newer change replaces the earlier note and moves the chat to the end, with fresh counts to
    // wait on.
    std::erase_if(state.chats, [&](const UncertainChat& noted) { return noted.dialog == dialog; });
    if (state.chats.size() >= most_uncertain)
        state.chats.erase(state.chats.begin());
    state.chats.push_back(noted_now(dialog));
}

void register_uncertain_chats(WorkerRegistry& registry) {
    registry.on_after_command.add(learn_uncertain_chats);
    registry.on_logged_out.add([] { state = {}; });
}
