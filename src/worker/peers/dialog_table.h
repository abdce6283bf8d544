#pragma once

// The rows of the dialog table, which the GUI names by their index, and the peers of requests about them.
//
// Rows are only appended, until the next load of the chat list. One that the worker adds is hidden until the service
// has confirmed it.

#include "mtproto/dialog_entry.h"
#include "mtproto/input_peer.h"
#include "worker/peers/peers.h"

// Thread ids of sub-rows that are no threads.
inline constexpr int32_t pending_topic_thread = 0x7FFFFFF0; ///< A topic that its first message will create.
inline constexpr int32_t saved_subchat_thread = 0x7FFFFFE0;

/// A comment thread or a forum topic.
inline bool wk_dlg_is_thread(const DialogEntry& row) {
    return !row.is_main_row() && row.thread_id != saved_subchat_thread;
}

/// Null for an index outside the table. The row stays where it is when others are appended.
DialogEntry* worker_dialog(DialogIndex dialog);
DialogIndex worker_dialog_count();

// These give `no_dialog` when there is no such row, or none can be added.

/// The peer's main row.
DialogIndex worker_dialog_index(PeerRef peer);
DialogIndex worker_dialog_index_topic(PeerRef peer, int32_t thread_id);
DialogIndex worker_dialog_index_saved(PeerRef subchat_peer);

/// The rows of the peer's topics, comment threads and saved sub-chats, oldest first.
std::vector<DialogIndex> worker_dialog_sub_rows(PeerRef peer);

/// Appends a hidden row, without looking for one that exists.
DialogIndex wk_dlg_append(PeerRef peer, int32_t thread_id = 0);

/// The user's main row, which is added for a user known with an access hash.
DialogIndex wk_dlg_index_for_user(uint64_t user_id);

/// Stores the record and gives the chat's main row, which is added unless it is a channel without an access hash.
DialogIndex wk_dlg_add_chat(const TlChat& chat);

/// The shown main row of a group or channel, else `wk_dlg_add_chat` of what is known of it. Not for a left group.
DialogIndex wk_dlg_index_for_chat(PeerRef peer);

/// `wk_dlg_index_for_user` or `wk_dlg_index_for_chat`, as the peer asks.
DialogIndex wk_dlg_index_for_known_peer(PeerRef peer);

/// The main row of any peer, which is added for one that the tables or the last updates know.
DialogIndex wk_dlg_index_for_peer(PeerRef peer);

enum class PeerProblem : int32_t {
    none = 0,
    no_such_dialog = -1, ///< Also the row of a topic that does not exist yet.
    user_unknown = -2,
    chat_unknown = -3, ///< A channel without an access hash, or a saved sub-chat's peer.
    no_kind = -4,
};

struct DialogPeer {
    PeerProblem rc = PeerProblem::none;
    RawInputPeer peer = {};

    bool ok() const { return rc == PeerProblem::none; }
};

/// Also sets the thread context, so that the next requests go into the row's topic, thread or saved sub-chat.
DialogPeer wk_peer_input_peer(DialogIndex dialog);

// For peers without a row. The result is invalid when too little is known.

RawInputPeer wk_peer_input_user(uint64_t user_id);
RawInputPeer wk_peer_input_chat(PeerRef peer);
RawInputPeer wk_peer_input_saved(PeerRef peer);

/// The peers of the saved sub-chats, kept because their records may leave the caches.
struct SavedInputPeer {
    PeerRef peer;
    RawInputPeer input;
};

void wk_peer_remember_saved_input(PeerRef peer, const RawInputPeer& input);
std::span<const SavedInputPeer> wk_peer_saved_inputs();
void wk_peer_forget_saved_inputs();

/// Called when the table is emptied.
void wk_dlg_forget_sub_rows();
