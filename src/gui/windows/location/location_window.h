#pragma once

// The "Send location" window: finds a place by its name, its address or typed coordinates, shows the chosen one on a
// map and hands it over for sending. The worker searches; an answer to any but the latest search is dropped. The
// window is built when first opened.

#include "worker/protocol/keys.h"

class PanelButton;
class Registry;

void register_location_window(Registry& app);

/// Starts afresh for `chat`.
void locwin_open(DialogIndex chat);
void locwin_close();
/// `no_dialog` while the window is closed.
DialogIndex locwin_current_chat();
/// Its "Send" and "Cancel"; null before the window is built.
PanelButton* locwin_buttons();

/// Hands the chosen place to the worker, answering `reply_to` (0 for none), and closes the window. Without a chosen
/// place it searches for what the field holds instead. False unless the place was handed over.
bool locwin_send(int32_t reply_to);
