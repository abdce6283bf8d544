#pragma once

// What the files of this feature ask of each other.

#include "gui/session/messages/messages.h"

void register_message_lists(Registry& app);
void register_history(Registry& app);
void register_jumps(Registry& app);
void register_arrivals(Registry& app);
void register_read_marks(Registry& app);
void register_message_updates(Registry& app);
void register_outbox_records(Registry& app);
void register_stale_histories(Registry& app);

void gui_msglist_set_detached(DialogIndex chat, bool detached);

/// Carries out the jump that was kept for this chat, if it is open and has its history.
void gui_jump_to_message_deferred(DialogIndex chat);
/// A jump that was kept for any other chat is no longer wanted.
void keep_only_jump_to(DialogIndex chat);

/// The main window is active, and shows the chats rather than the lock or the login page.
bool gui_user_is_looking();
/// The user is looking at the newest messages of this chat.
bool is_following(DialogIndex chat);
