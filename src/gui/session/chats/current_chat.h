#pragma once

// How the open chat (open_chat/), which alone decides which chat is open, tells the list. No feature includes this.

#include "worker/protocol/keys.h"

/// The chat is the open one now, and its row the list's active one without a new selection.
void gui_mark_current_chat(DialogIndex chat);
