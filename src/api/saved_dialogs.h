#pragma once

// The sub-chats of the account's saved messages.

#include "mtproto/input_peer.h"
#include "mtproto/message_summary.h"
#include "mtproto/result.h"

struct MtpConnection;

struct SavedDialogsQuery {
    bool pinned = false; ///< The pinned ones, for which nothing else counts; else a page of the others.
    int32_t offset_date = 0;
    int32_t offset_id = 0;
    RawInputPeer offset_peer{}; ///< An invalid one starts at the top.
    int32_t page_size = 0;
};

struct TlSavedDialog {
    PeerEntry peer;
    int32_t top_message = 0;
    bool pinned = false;
};

struct SavedDialogsPage {
    std::vector<TlSavedDialog> dialogs;
    std::vector<MessageSummary> summaries;
    int32_t total = 0;
    bool complete = false;
};

/// Keeps `capacity` dialogs and summaries, and stores the answer's chats and users. Gives 91 to 97 like the pages of
/// the chat list.
ApiValue<SavedDialogsPage> api_messages_get_saved_dialogs(MtpConnection& connection, const SavedDialogsQuery& query,
                                                          size_t capacity);

MessageSummary api_copy_message_summary(const TlMessage& message);
