#pragma once

// What is done to a chat as a whole: marking, muting, archiving, pinning, and the timers that delete its messages.

#include "mtproto/input_peer.h"
#include "mtproto/result.h"

struct MtpConnection;

ApiStatus api_messages_mark_dialog_unread(MtpConnection& connection, const RawInputPeer& peer, bool unread);

/// Zero unmutes.
ApiStatus api_account_update_notify_settings(MtpConnection& connection, const RawInputPeer& peer, int32_t mute_until);

/// `folder` is 1 for the archive and 0 for the main list.
ApiStatus api_folders_edit_peer_folders(MtpConnection& connection, const RawInputPeer& peer, int32_t folder);

ApiStatus api_messages_toggle_dialog_pin(MtpConnection& connection, const RawInputPeer& peer, bool pinned);
ApiStatus api_messages_toggle_saved_dialog_pin(MtpConnection& connection, const RawInputPeer& peer, bool pinned);

/// In place of a folder: the sub-chats of the saved messages.
inline constexpr int32_t saved_dialogs_folder = -1;

/// Pins exactly these chats of a folder, in this order.
ApiStatus api_messages_reorder_pinned_dialogs(MtpConnection& connection, int32_t folder,
                                              std::span<const RawInputPeer> peers);

// Periods are in seconds; zero switches the timer off. The default is for new chats.

ApiValue<int32_t> api_messages_get_default_history_ttl(MtpConnection& connection);
ApiStatus api_messages_set_default_history_ttl(MtpConnection& connection, int32_t period);
/// Setting the period that the chat has already is a success.
ApiStatus api_messages_set_history_ttl(MtpConnection& connection, const RawInputPeer& peer, int32_t period);
