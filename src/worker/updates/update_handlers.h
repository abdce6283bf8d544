#pragma once

// What each kind of update does to the tables, and what the GUI hears of it.

#include "mtproto/update_event.h"

void worker_apply_update(const UpdateEvent& event);

/// A message that is both pushed and part of a difference is applied only the first time.
void worker_apply_new_message(const TlMessage& message);

/// Called when the dialog table is emptied.
void worker_forget_applied_messages();

/// Whether the two are numbered in one sequence: they are of one channel, or neither is of any.
bool share_message_ids(const TlMessage& one, const TlMessage& other);
