#pragma once

// The life of the session as the GUI sees it: connecting, the way to the login page and back, the lock, logging out.

#include "core/time.h"
#include "gui/app/hook.h"

class Registry;

void register_session(Registry& app);

/// As the worker last reported it.
bool gui_is_connected();
/// Whether a session has come up in this run.
bool gui_has_connected();
/// The service's time when the latest session came up; 0 before the first, and 1 when the time was not known.
UnixTime gui_connect_time();

bool gui_login_page_shown();
/// True while the lock page hides the chats.
bool gui_is_locked();

/// An attempt to start the session has ended. The chat list resets its paging, and asks for the archive on success.
inline Hook<void(bool connected)> session_started;
/// Whether the chat list still waits for a page; the start window stays up for that long.
inline Hook<bool()> session_chats_pending;
/// The connection was lost, or has come back.
inline Hook<void(bool connected)> connection_changed;
