#pragma once

#include "base/fixed_text.h"
#include "mtproto/indexed_table.h"
#include "mtproto/input_peer.h"
#include "mtproto/peer_cache.h"
#include "mtproto/session.h"
#include "mtproto/transport.h"
#include "mtproto/update_event.h"

/// All that we hold about one connection to one data centre. Only the worker touches it.
struct MtpConnection {
    static constexpr size_t history_max = 32;
    static constexpr size_t members_max = 200;

    Socket socket;
    MtpSession session;
    /// Differs for each socket that the program opens. Requests posted on an earlier one are forgotten.
    uint64_t socket_serial = 0;
    PostedRequests posted;
    std::vector<AheadRequest> ahead; ///< Of this socket, oldest first.

    // What the chat list is built from.
    IndexedTable<DialogEntry, KeyedByPeer> dialogs;
    IndexedTable<TlChat, KeyedByPeer> chats;
    IndexedTable<TlUser, KeyedById> users;
    IndexedTable<MessageSummary, KeyedByPeer> summaries; ///< The dialogs' top messages.
    bool list_complete = false;                          ///< The service has no further page of the main list.
    bool archive_complete = false;
    RawInputPeer selected_peer;
    FixedUtf8<192> selected_title = "(unbekannt)";

    // What the last answer of their kind brought.
    std::vector<TlMessage> history;
    std::vector<TlUser> members;
    int32_t member_total = 0;

    PeerCache peer_cache;
    UpdateEventRing events;

    // Where we stand in the account's update sequence.
    int32_t pts = 0;
    int32_t qts = 0;
    int32_t date = 0;
    int32_t seq = 0;
    bool state_valid = false; ///< The four above have been fetched.

    // How the update intake tells the worker what it could not deliver.
    bool need_difference = false;
    bool gap_pending = false;     ///< While a gap is open, `pts` is neither checked nor advanced.
    bool any_channel_gap = false; ///< Some row may have its `channel_gap` set.
    bool updates_lost = false;
    uint32_t unknown_update_ctor = 0;
};

enum class ConnectResult { hello_failed = -2, unreachable = -1, connected = 0 };

/// Starts the whole record afresh and connects. `net_last_error` says why it failed.
[[nodiscard]] ConnectResult mtp_connect(MtpConnection& connection, std::string_view host, uint16_t port);

/// Connects again, keeping the session and the tables.
[[nodiscard]] ConnectResult tg_reopen_socket(MtpConnection& connection, std::string_view host, uint16_t port);

void mtp_close(MtpConnection& connection);

// Storing peers. A record replaces the one with its id, except that a min record never replaces a full one and that a
// chat without a member count keeps the count it had.

void rpc_put_user(MtpConnection& connection, const TlUser& user);
void rpc_put_chat(MtpConnection& connection, const TlChat& chat);
void tl_cache_put_user(MtpConnection& connection, const TlUser& user);
void tl_cache_put_chat(MtpConnection& connection, const TlChat& chat);

/// Gives each main row from `first_dialog` on that has no summary a placeholder, dated so that the row keeps its place.
void rpc_link_dialog_messages(MtpConnection& connection, size_t first_dialog);

/// Invalid for a user or channel whose access hash the tables do not hold.
RawInputPeer tl_input_peer_from_dialog(const MtpConnection& connection, size_t dialog_index);

// Events. Those queued by the first two calls are never dropped.

void rpc_push_message_event(MtpConnection& connection, UpdateEventKind kind, const TlMessage& message);

/// As many events as the ids need. `channel_id` is nothing for the common message box.
void rpc_push_deleted_event(MtpConnection& connection, std::optional<uint64_t> channel_id,
                            std::span<const int32_t> ids);

/// Without room the oldest event gives way.
void rpc_push_event(MtpConnection& connection, UpdateEvent event);

std::optional<UpdateEvent> rpc_pop_event(MtpConnection& connection);

/// Has the worker fetch the channel's updates again.
void rpc_note_channel_gap(MtpConnection& connection, DialogEntry& channel);

// Each of these returns a flag and clears it.

bool rpc_clear_need_difference(MtpConnection& connection);
bool rpc_clear_updates_lost(MtpConnection& connection);
uint32_t rpc_clear_unknown_ctor(MtpConnection& connection);
