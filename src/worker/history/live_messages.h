#pragma once

// New and changed messages from the update stream, on their way to every row that shows them.

struct TlMessage;

/// To the chat's main row, which is added or refreshed if need be, and to its sub-rows. May make service calls.
void wk_hist_emit_new(const TlMessage& message);

/// Only to the open topic or comment thread that the message belongs to. Returns whether there was one.
bool wk_hist_emit_thread_rows(const TlMessage& message);

enum class MessageChange { added, edited };
/// Does nothing for a message outside the account's own chat.
void wk_hist_emit_saved_sub(const TlMessage& message, MessageChange change);

enum class ThreadUpdate { whole_message, reactions_only };
/// An edit, for the thread rows of the message's chat.
void wk_hist_update_thread_msg(const TlMessage& message, ThreadUpdate update);
