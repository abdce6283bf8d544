#pragma once

// Loading the chat list into the connection's tables. What was stored before a failure stays.

#include "mtproto/answer_intake.h"
#include "mtproto/result.h"
#include "tl/peer.h"

struct MtpConnection;

/// Of each pair of "unknown" and "unreadable" the first is for an unknown constructor: see `tl_last_unknown_ctor`.
enum class DialogsResult {
    failed = -1,
    ok = 0,
    transport_error = 80,
    decrypt_failed = 81,
    rpc_error = 82, ///< See `api_dialogs_error_code`.
    unexpected = 83,
    packed_unreadable = 84,
    inflate_failed = 85,
    unpacked_short = 86,
    dialog_unreadable = 89, ///< See `api_dialogs_decode_position`.
    messages_missing = 90,
    message_unknown = 91,
    message_unreadable = 92,
    chats_missing = 93,
    chat_unknown = 94,
    chat_unreadable = 95,
    users_missing = 96,
    user_unknown = 97,
    user_unreadable = 98,
};

/// Stage 8: empties the tables and loads the first page. Selects the dialog at that index, or else the first.
DialogsResult stage_get_dialogs(MtpConnection& connection, int32_t selected_index = 0);

// How the last stage 8 went.

struct DialogsPosition {
    int32_t index = 0; ///< The dialog that was being decoded.
    int32_t count = 0;
};

DialogsPosition api_dialogs_decode_position();
/// The code of its `rpc_error`, such as 401; zero for none.
int32_t api_dialogs_error_code();
SkippedMessages api_dialogs_skipped_messages();

// Beside the usual codes, the next two calls give 89 to 97 as stage 8 does, "unknown" standing for its pair.

inline constexpr int32_t main_folder = 0;
inline constexpr int32_t archive_folder = 1;

/// Appends the next page of a list, unless that is complete, and gives the number of new rows.
ApiValue<size_t> api_messages_get_dialogs(MtpConnection& connection, int32_t folder, int32_t page_size);

/// Appends the dialogs of the first 100 of these peers, and gives the number of new rows.
ApiValue<size_t> api_messages_get_peer_dialogs_folder(MtpConnection& connection, std::span<const InputPeerEntry> peers);

/// Refreshes a main row and its summary. The value is false, and the row unchanged, when the service has no such
/// dialog.
ApiValue<bool> api_messages_get_peer_dialogs(MtpConnection& connection, size_t dialog_index);
