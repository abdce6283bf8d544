#pragma once

#include "platform/host/host.h"

#include <functional>

namespace host {

/// The user's desktop, through Qt on X11 or XWayland; null when the session has no display. Call it once, on the main
/// thread, before any other thread starts. `program_name` is what the desktop files the windows under.
std::unique_ptr<Host> open_qt_host(std::string_view program_name);

/// Qt ends the process by itself when the X server goes away. While the host is open, `handler` then runs on the main
/// thread, and the process ends at once with status 0, without the destructors that other threads may still use.
void qt_host_on_abrupt_exit(std::function<void()> handler);

} // namespace host
