/*
 * Keeps a copy of the service's chat folders, turns it into the list the GUI shows, and sends the
 * GUI's edits back. A load replaces the stored folders, posts them, then fetches the folder chats
 * that have no row yet and posts those rows. An edit is laid over the stored folder, because the
 * service is sent the whole record, and after a success everything is loaded again. A change that
 * ended in a transport error leaves a mark, which the hook after each command uses to reload
 * later. All of this shares one per-thread state, emptied at teardown.
 */
#include "worker/dialogs/folders.h"

#include "api/call.h"
#include "api/dialogs.h"
#include "api/folders.h"
#include "api/users.h"
#include "worker/dialogs/folder_icons.h"
#include "worker/dialogs/rows.h"
#include "worker/request.h"
#include "worker/text/formats.h"

#include <algorithm>

namespace {

// The lowest id given to a new folder; the search for a free one counts up from here.
constexpr int32_t first_folder_id = 2;
// Bounds both the chats asked for in one request and the list of those remembered as unknown.
constexpr size_t most_missing_chats = 100;
constexpr size_t title_size = 64;

using FolderPeers = std::vector<InputPeerEntry>;

/// Where a connection stood when a change of the folders went unanswered: on which socket, after how many messages.
struct UnansweredAt {
    uint64_t socket_serial = 0;
    uint32_t frames = 0;

    static UnansweredAt now() { return {main_connection().socket_serial, main_connection().session.recv_count}; }
    // True while the socket is the same and no message has come in on it. Marked at socket 5 after
    // 40 messages, it turns false at message 41, or as soon as the socket is number 6.
    bool waits_for_the_service() const {
        const MtpConnection& connection = main_connection();
        return socket_serial == connection.socket_serial && frames == connection.session.recv_count;
    }
};

struct FoldersState {
    // Replaced only by a successful load, so a failed one leaves the last known folders in use.
    DialogFilters filters;
    // False makes the next save load the folders first, which it needs to pick a free id.
    bool loaded = false;
    FolderPeers unknown_chats; ///< The service has no dialog for these, so they are not asked for again.
    /// A change that the service did not answer, and may have made all the same: the folders are asked for again
    /// once it has spoken since.
    std::optional<UnansweredAt> unanswered;
};

thread_local FoldersState state;

template <typename Element>
bool holds(const std::vector<Element>& elements, const Element& wanted) {
    return std::find(elements.begin(), elements.end(), wanted) != elements.end();
}

// Points into the folder, so the folder has to outlive the result.
std::array<const FolderPeers*, 3> peer_lists_of(const FolderRecord& folder) {
    return {&folder.pinned, &folder.include, &folder.exclude};
}

// An entry for the own account is marked by `is_self` and may carry no id, as those made by
// `find_folder_peer` do, so the id is taken from the connection.
PeerRef peer_of(const InputPeerEntry& entry) {
    return entry.is_self ? user_ref(own_user_id(main_connection())) : PeerRef{entry.kind, entry.id};
}

PeerKey key_of(PeerRef peer) {
    return peer_key_of(peer.kind, static_cast<int64_t>(peer.id));
}

// Loading

std::vector<PeerKey> note_peers(const FolderPeers& peers) {
    // Keys keep the order of the entries, so pinned chats reach the GUI in their stored order.
    std::vector<PeerKey> keys;
    for (const InputPeerEntry& entry : peers)
        keys.push_back(worker_note_peer(peer_of(entry)));
    return keys;
}

ChatFolder chat_folder_of(const FolderRecord& folder) {
    // The folder of all chats is sent as an empty `ChatFolder`, the same value `post_folders`
    // inserts when the service lists none.
    if (folder.is_default)
        return {};
    return {.id = folder.id,
            .flags = Flags<FolderFlag>::from_bits(folder.include_flags),
            .title = wk_text_one_line(folder.title),
            .icon = folder_icon_of(folder),
            .chats = {note_peers(folder.pinned), note_peers(folder.include), note_peers(folder.exclude)},
            .cut = folder.is_cut};
}

void post_folders() {
    const std::vector<FolderRecord>& stored = state.filters.folders;
    FolderList list;
    const auto is_all_chats = [](const FolderRecord& folder) { return folder.is_default; };
    // A list without the folder of all chats gets one in front. An empty list stays empty.
    if (!stored.empty() && std::none_of(stored.begin(), stored.end(), is_all_chats))
        list.folders.emplace_back();
    for (const FolderRecord& folder : stored) {
        // The inserted folder counts towards the limit too, so with a full list from the service
        // the last folder is left out.
        if (list.folders.size() < FolderList::most_folders)
            list.folders.push_back(chat_folder_of(folder));
    }
    worker_report("Chat-Ordner: %ld", list.folders.size());
    worker_post_event(WEVT_FOLDERS, {.data = attach(std::move(list))});
}

bool lacks_row(const InputPeerEntry& entry) {
    return worker_dialog_index(peer_of(entry)) == no_dialog;
}

FolderPeers missing_chats() {
    FolderPeers missing;
    // Looks at `missing` while `copy_if` is still filling it. That drops a chat named by several
    // folders or lists after its first mention, and stops the collecting at the limit.
    const auto is_wanted = [&](const InputPeerEntry& entry) {
        return missing.size() < most_missing_chats && lacks_row(entry) && !holds(state.unknown_chats, entry)
               && !holds(missing, entry);
    };
    for (const FolderRecord& folder : state.filters.folders) {
        for (const FolderPeers* peers : peer_lists_of(folder))
            std::copy_if(peers->begin(), peers->end(), std::back_inserter(missing), is_wanted);
    }
    return missing;
}

void fetch_missing_chats() {
    const FolderPeers missing = missing_chats();
    if (missing.empty())
        return;
    // Taken before the request, since the rows it adds come after the existing ones and are posted
    // from this index on.
    const DialogIndex first_new = worker_dialog_count();
    const ApiValue<size_t> added = api_messages_get_peer_dialogs_folder(main_connection(), missing);
    worker_report("Ordner: %d Chats nicht geladen, %d geholt (rc=%ld)", missing.size(), added.value, added.rc);
    wk_dlg_post_rows(first_new);

    // Goes by the rows rather than by the result, so chats missing from a partial answer are found
    // as well.
    for (const InputPeerEntry& entry : missing) {
        if (!lacks_row(entry))
            continue;
        worker_report("Ordner-Chat %ld/%lld unbekannt", entry.kind, entry.id);
        // After a transport error nothing is known about the chat, so it stays eligible for the
        // next load. After any other outcome it is remembered and skipped until teardown.
        if (added.rc != API_ERR_TRANSPORT && state.unknown_chats.size() < most_missing_chats)
            state.unknown_chats.push_back(entry);
    }
}

ApiStatus load_filters() {
    if (!worker_connected())
        return API_ERR_TRANSPORT;
    auto filters = api_messages_get_dialog_filters(main_connection(), FolderList::most_folders);
    if (filters.ok()) {
        state.filters = std::move(filters.value);
        state.loaded = true;
    }
    return filters;
}

// Saving

FolderRecord stored_or_new_folder(int32_t id) {
    // The folder of all chats is passed over, so an edit can't pick it as its base whatever id it
    // carries.
    for (const FolderRecord& folder : state.filters.folders) {
        if (!folder.is_default && folder.id == id)
            return folder;
    }
    FolderRecord folder;
    folder.id = first_folder_id;
    // Takes the first gap: with 2, 3 and 5 in use the new folder gets 4. An id that is no longer
    // stored ends up here too and is saved as a new folder.
    while (holds(state.filters.used_ids, folder.id))
        ++folder.id;
    return folder;
}

/// A folder may name chats that have no row, so what it held before is looked at first.
std::optional<InputPeerEntry> find_folder_peer(PeerKey key, const FolderRecord& before) {
    // The own account is matched first and written as `is_self`, without id or access hash. The
    // test for 0 keeps an unknown own id from matching anything.
    if (const uint64_t own_id = own_user_id(main_connection()); own_id != 0 && key == key_of(user_ref(own_id)))
        return InputPeerEntry{.kind = PeerKind::user, .is_self = true};

    for (const FolderPeers* peers : peer_lists_of(before)) {
        for (const InputPeerEntry& entry : *peers) {
            // Basic groups are addressed by id alone; users and channels need an access hash as
            // well, so an entry without one is passed over and the rows are tried instead.
            const bool is_addressable = entry.kind == PeerKind::chat || entry.access_hash != 0;
            if (!entry.is_self && is_addressable && key_of(peer_of(entry)) == key)
                return entry;
        }
    }

    for (const DialogEntry& row : main_connection().dialogs) {
        if (key_of(row.peer) != key)
            continue;
        // A row whose input peer can't be built is skipped, and the search goes on.
        if (const DialogPeer input = wk_peer_input_peer(worker_dialog_index(row.peer)); input.ok())
            return InputPeerEntry{row.peer.kind, row.peer.id, input.peer.access_hash()};
    }
    return std::nullopt;
}

// Keeps the order of the keys. A key that neither the old folder nor a row can resolve is left
// out, and the rest of the folder is still saved.
FolderPeers folder_peers(std::span<const PeerKey> keys, const FolderRecord& before) {
    FolderPeers peers;
    for (const PeerKey key : first_of(keys, FolderChats::most_per_list)) {
        if (const auto entry = find_folder_peer(key, before))
            peers.push_back(*entry);
    }
    return peers;
}

FolderRecord edited_folder(const FolderEdit& edit) {
    const FolderRecord before = stored_or_new_folder(edit.id);
    // Starts from the stored record so that whatever the edit doesn't carry survives the save.
    FolderRecord folder = before;
    // A chat list folder is sent without include flags and, below, without excluded chats,
    // whatever the edit says.
    folder.include_flags = folder.is_chatlist ? 0 : edit.flags.bits();
    folder.title = txt_to_utf8(edit.title, title_size);
    // An icon without an emoji leaves the stored one as it was.
    if (const std::string emoticon = folder_icon_emoticon(edit.icon); !emoticon.empty())
        folder.emoticon = emoticon;
    folder.pinned = folder_peers(edit.chats.pinned, before);
    folder.include = folder_peers(edit.chats.included, before);
    folder.exclude = folder.is_chatlist ? FolderPeers() : folder_peers(edit.chats.excluded, before);
    return folder;
}

ApiStatus save_folder(const FolderEdit& edit) {
    // A null folder tells the service to delete the id. Id 0 stands for a folder that was never
    // saved, so its removal succeeds without a request.
    if (edit.remove)
        return edit.id != 0 ? api_messages_update_dialog_filter(main_connection(), edit.id, nullptr) : API_OK;

    // Without the service's list a new folder could take the id of one that exists.
    if (const ApiStatus status = state.loaded ? API_OK : load_filters(); !status.ok())
        return status;
    const FolderRecord folder = edited_folder(edit);
    return api_messages_update_dialog_filter(main_connection(), folder.id, &folder);
}

void wk_dlg_update_filter(WorkerMsg& command) {
    const auto* edit = command.data.get<FolderEdit>();
    if (!edit)
        return;
    if (const ApiStatus status = worker_connected() ? save_folder(*edit) : API_ERR_TRANSPORT; !status.ok()) {
        worker_report_result("updateDialogFilter", status);
        // Only a transport error leaves the outcome open; after a refusal the service's folders
        // are as they were.
        if (status.rc == API_ERR_TRANSPORT)
            state.unanswered = UnansweredAt::now();
        const FolderChange change = edit->remove ? FolderChange::removed : FolderChange::saved;
        return worker_post_event(WEVT_FOLDER_SAVED, {.b = change, .rc = status.rc, .text = status.error});
    }
    // Cleared before the reload: should that fail, the next save must not choose an id from a list
    // that lacks this change.
    state.loaded = false;
    wk_dlg_get_filters();
    // Posted after the reload, so that the GUI has the new folders by the time it hears of the
    // success.
    worker_post_event(WEVT_FOLDER_SAVED);
}

void save_order(WorkerMsg& command) {
    const auto* order = command.data.get<FolderOrder>();
    if (!order)
        return;
    const auto ids = first_of<int32_t>(order->ids, FolderList::most_folders);
    const ApiStatus status = worker_connected() ? api_messages_update_dialog_filters_order(main_connection(), ids)
                                                : ApiStatus(API_ERR_TRANSPORT);
    // The folders are sent again as the service holds them, so that the list shows their real order.
    if (worker_report_failure("updateDialogFiltersOrder", status))
        worker_post_event(WEVT_FOLDER_SAVED, {.b = FolderChange::ordered, .rc = status.rc, .text = status.error});
    // Without an answer the reload is left to `learn_unanswered_change`. After a refusal it
    // happens at once, which undoes the order shown in the GUI.
    if (status.rc == API_ERR_TRANSPORT)
        state.unanswered = UnansweredAt::now();
    else if (worker_connected())
        wk_dlg_get_filters();
}

/// The folders as the service holds them, once it has spoken since a change went unanswered; asked for again if that
/// goes unanswered too.
void learn_unanswered_change() {
    if (!state.unanswered || state.unanswered->waits_for_the_service() || !worker_connected()
        || worker_login_state() != LOGIN_IDLE || !worker_logged_in())
        return;
    // Reset before the request, so one mark causes one reload. Only another transport error sets a
    // new mark, at the position reached by then; a refusal ends the matter.
    state.unanswered.reset();
    worker_report("Ordner: Aenderung ohne Antwort, werden neu geholt");
    if (const ApiStatus status = load_filters(); !status.ok()) {
        if (status.rc == API_ERR_TRANSPORT)
            state.unanswered = UnansweredAt::now();
        return;
    }
    post_folders();
    fetch_missing_chats();
}

} // namespace

void wk_dlg_get_filters() {
    // On failure nothing is posted, and the GUI keeps the folders it has.
    if (const ApiStatus status = load_filters(); !status.ok())
        return worker_report("getDialogFilters rc=%ld", status.rc);
    post_folders();
    fetch_missing_chats();
}

void register_folders(WorkerRegistry& registry) {
    registry.on_command(WCMD_FOLDER_UPDATE, wk_dlg_update_filter);
    registry.on_command(WCMD_FOLDER_ORDER, save_order);
    registry.on_logged_in.add(wk_dlg_get_filters);
    // Runs after every command, so the checks at the top of the hook have to be cheap while
    // nothing is unanswered.
    registry.on_after_command.add(learn_unanswered_change);
    registry.on_teardown.add([] { state = {}; });
}
