#include "worker/peers/dialog_table.h"

#include "mtproto/send_options.h"
#include "tl/decoder_state.h"
#include "worker/protocol/chat_row.h"
#include "worker/session/session.h"

namespace {

constexpr size_t most_saved_inputs = 200;

/// The thread context in which a forum's general topic is read as a thread and written to as the chat.
constexpr int32_t general_topic_context = -1;

struct DialogTableState {
    /// The table indexes only main rows. Sub-rows are few, and all come from `wk_dlg_append`.
    std::vector<DialogIndex> sub_rows;
    std::vector<SavedInputPeer> saved_inputs;
};

thread_local DialogTableState state;

template <typename Predicate>
DialogIndex find_sub_row(Predicate matches) {
    for (const DialogIndex index : state.sub_rows) {
        if (const DialogEntry* row = worker_dialog(index); row && matches(*row))
            return index;
    }
    return no_dialog;
}

DialogIndex find_or_append(PeerRef peer) {
    const DialogIndex found = worker_dialog_index(peer);
    return found != no_dialog ? found : wk_dlg_append(peer);
}

bool is_addressable(const TlChat& chat) {
    return chat.kind == PeerKind::chat || (chat.kind == PeerKind::channel && chat.has_access_hash);
}

void store_chat(const TlChat& chat) {
    TlChat* stored = worker_find_dialog_chat(peer_of(chat));
    if (!stored)
        main_connection().chats.append(chat);
    else if (stored != &chat && (chat.has_access_hash || !stored->has_access_hash))
        rpc_put_chat(main_connection(), chat);
}

std::optional<uint64_t> channel_access_hash(uint64_t id) {
    if (const TlChat* chat = worker_find_dialog_chat(channel_ref(id)); chat && chat->has_access_hash)
        return chat->access_hash;
    const TlChat* cached = main_connection().peer_cache.chats.find(channel_ref(id));
    return cached && cached->has_access_hash && !cached->is_min ? std::optional(cached->access_hash) : std::nullopt;
}

bool set_thread_context(const DialogEntry& row) {
    if (row.thread_id != saved_subchat_thread) {
        api_set_reply_to(row.topic_id == general_topic_id ? general_topic_context : row.thread_id);
        return true;
    }
    api_set_reply_to(0);
    const RawInputPeer subchat = wk_peer_input_saved(row.saved_peer);
    api_set_saved_peer(subchat);
    return subchat.valid();
}

DialogPeer input_peer_of(const DialogEntry& row) {
    if (row.peer.kind == PeerKind::none)
        return {PeerProblem::no_kind};
    if (row.peer.kind == PeerKind::user) {
        const TlUser* user = main_connection().users.find(row.peer.id);
        if (!user || !user->has_access_hash)
            return {PeerProblem::user_unknown};
        return {.peer = RawInputPeer::user(user->id, user->access_hash)};
    }
    if (const RawInputPeer chat = wk_peer_input_chat(row.peer); chat.valid())
        return {.peer = chat};
    if (row.has_access_hash)
        return {.peer = RawInputPeer::channel(row.peer.id, row.access_hash)};
    return {PeerProblem::chat_unknown};
}

const SavedInputPeer* find_saved_input(PeerRef peer) {
    for (const SavedInputPeer& saved : state.saved_inputs) {
        if (saved.peer == peer)
            return &saved;
    }
    return nullptr;
}

} // namespace

DialogEntry* worker_dialog(DialogIndex dialog) {
    auto& dialogs = main_connection().dialogs;
    return dialogs.has_index(dialog) ? &dialogs[static_cast<size_t>(dialog)] : nullptr;
}

DialogIndex worker_dialog_count() {
    return static_cast<DialogIndex>(main_connection().dialogs.size());
}

DialogIndex worker_dialog_index(PeerRef peer) {
    const auto index = main_connection().dialogs.index_of(peer);
    return index && peer.kind != PeerKind::none ? static_cast<DialogIndex>(*index) : no_dialog;
}

DialogIndex worker_dialog_index_topic(PeerRef peer, int32_t thread_id) {
    return find_sub_row([&](const DialogEntry& row) { return row.peer == peer && row.thread_id == thread_id; });
}

DialogIndex worker_dialog_index_saved(PeerRef subchat_peer) {
    return find_sub_row([&](const DialogEntry& row) {
        return row.thread_id == saved_subchat_thread && row.saved_peer == subchat_peer;
    });
}

std::vector<DialogIndex> worker_dialog_sub_rows(PeerRef peer) {
    std::vector<DialogIndex> rows;
    for (const DialogIndex index : state.sub_rows) {
        if (const DialogEntry* row = worker_dialog(index); row && row->peer == peer)
            rows.push_back(index);
    }
    return rows;
}

DialogIndex wk_dlg_append(PeerRef peer, int32_t thread_id) {
    DialogEntry row;
    row.peer = peer;
    row.thread_id = thread_id;
    row.hidden = true;
    row.locally_changed = true;

    const DialogIndex index = worker_dialog_count();
    main_connection().dialogs.append(row);
    if (!row.is_main_row())
        state.sub_rows.push_back(index);
    return index;
}

DialogIndex wk_dlg_index_for_user(uint64_t user_id) {
    if (const DialogIndex found = worker_dialog_index(user_ref(user_id)); found != no_dialog)
        return found;
    const TlUser* user = wk_peer_find_user(user_id);
    if (!user || !user->has_access_hash)
        return no_dialog;
    if (auto& users = main_connection().users; !users.find(user_id))
        users.append(*user);
    return wk_dlg_append(user_ref(user_id));
}

DialogIndex wk_dlg_add_chat(const TlChat& chat) {
    const PeerRef peer = peer_of(chat);
    store_chat(chat);
    return is_addressable(*worker_find_dialog_chat(peer)) ? find_or_append(peer) : worker_dialog_index(peer);
}

DialogIndex wk_dlg_index_for_chat(PeerRef peer) {
    if (const DialogIndex found = worker_dialog_index(peer); found != no_dialog && !worker_dialog(found)->hidden)
        return found;
    const TlChat* chat = wk_peer_find_chat(peer);
    if (!chat || chat->title.empty() || (chat->is_left && chat->kind != PeerKind::channel))
        return no_dialog;
    return wk_dlg_add_chat(*chat);
}

DialogIndex wk_dlg_index_for_known_peer(PeerRef peer) {
    return peer.kind == PeerKind::user ? wk_dlg_index_for_user(peer.id) : wk_dlg_index_for_chat(peer);
}

DialogIndex wk_dlg_index_for_peer(PeerRef peer) {
    if (peer.kind == PeerKind::none)
        return no_dialog;
    if (peer.kind == PeerKind::user) {
        if (const TlUser* recent = tl_find_user(peer.id); recent && !wk_peer_find_user(peer.id))
            main_connection().users.append(*recent);
        return wk_dlg_index_for_user(peer.id);
    }
    if (worker_find_dialog_chat(peer))
        return find_or_append(peer);
    const TlChat* recent = wk_peer_find_chat(peer);
    if (!recent || recent->is_left || !is_addressable(*recent))
        return worker_dialog_index(peer);
    return wk_dlg_add_chat(*recent);
}

DialogPeer wk_peer_input_peer(DialogIndex dialog) {
    const DialogEntry* row = worker_dialog(dialog);
    if (!row || row->thread_id == pending_topic_thread)
        return {PeerProblem::no_such_dialog};
    if (!set_thread_context(*row))
        return {PeerProblem::chat_unknown};
    return input_peer_of(*row);
}

RawInputPeer wk_peer_input_user(uint64_t user_id) {
    const TlUser* user = wk_peer_find_user(user_id);
    const auto access_hash = user && user->has_access_hash ? user->access_hash : worker_user_access_hash(user_id);
    return access_hash ? RawInputPeer::user(user_id, *access_hash) : RawInputPeer();
}

RawInputPeer wk_peer_input_chat(PeerRef peer) {
    if (peer.kind == PeerKind::chat)
        return RawInputPeer::chat(peer.id);
    const auto access_hash = peer.kind == PeerKind::channel ? channel_access_hash(peer.id) : std::nullopt;
    return access_hash ? RawInputPeer::channel(peer.id, *access_hash) : RawInputPeer();
}

RawInputPeer wk_peer_input_saved(PeerRef peer) {
    if (const SavedInputPeer* saved = find_saved_input(peer))
        return saved->input;
    if (peer.kind != PeerKind::user)
        return wk_peer_input_chat(peer);
    const TlUser* user = wk_peer_find_user(peer.id);
    if (!user)
        return {};
    return user->is_self ? RawInputPeer::self() : RawInputPeer::user(user->id, user->access_hash);
}

void wk_peer_remember_saved_input(PeerRef peer, const RawInputPeer& input) {
    if (input.valid() && !find_saved_input(peer) && state.saved_inputs.size() < most_saved_inputs)
        state.saved_inputs.push_back({peer, input});
}

std::span<const SavedInputPeer> wk_peer_saved_inputs() {
    return state.saved_inputs;
}

void wk_peer_forget_saved_inputs() {
    state.saved_inputs.clear();
}

void wk_dlg_forget_sub_rows() {
    state.sub_rows.clear();
}
