#pragma once

#include "platform/host/host.h"

namespace host {

/// The user's desktop, through Qt on X11 or XWayland; null when the session has no display. Call it once, on the main
/// thread, before any other thread starts. `program_name` is what the desktop files the windows under.
std::unique_ptr<Host> open_qt_host(std::string_view program_name);

} // namespace host
