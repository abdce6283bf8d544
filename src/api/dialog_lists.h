#pragma once

// The vectors that every answer with dialogs ends with: their top messages, then chats, then users.

#include "api/dialogs.h"
#include "tl/updates.h"

/// Stores the summaries of the dialogs from `first_dialog` on, passing over messages that cannot be read.
/// `trailing_size` is what the answer has behind its users.
DialogsResult read_top_messages(MtpConnection& connection, TlReader& reader, size_t first_dialog, size_t trailing_size);

/// Puts the chats and users into their tables, and adds them to `peers`.
DialogsResult read_dialog_peers(MtpConnection& connection, TlReader& reader, TlAnswerPeers& peers);

/// Replaces the summary of the message's chat, or appends one.
void store_summary(MtpConnection& connection, const TlMessage& message);

/// The code that a service call gives where stage 8 would end with this result.
ApiResult as_api_result(DialogsResult result);
