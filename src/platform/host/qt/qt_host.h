#pragma once

#include "platform/host/host.h"

#include <functional>
#include <span>
#include <string>

namespace host {

/// The user's desktop, through Qt on X11 or XWayland; null when the session has no display. Call it once, on the main
/// thread, before any other thread starts. `program_name` is what the desktop files the windows under.
/// Qt takes a while to start. Each of `beside` runs meanwhile on a thread of its own, and all have ended when this
/// returns; they may read the environment, which is set for Qt's start before they begin and set back after they end.
std::unique_ptr<Host> open_qt_host(std::string_view program_name, std::span<const std::function<void()>> beside = {});

/// Qt ends the process by itself when the X server goes away. While the host is open, `handler` then runs on the main
/// thread, and the process ends at once with status 0, without the destructors that other threads may still use.
void qt_host_on_abrupt_exit(std::function<void()> handler);
/// What then goes to standard error, in the program's language: a line and its line feed.
void qt_host_say_on_abrupt_exit(std::string line);

/// The whole of a process that `show_last_word` started: shows `text` under `title` (both UTF-8) in a message box of
/// its own and returns the process's exit status once it is closed.
int qt_show_last_word(std::string_view title, std::string_view text);

} // namespace host
