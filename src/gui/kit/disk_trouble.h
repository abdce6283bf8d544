#pragma once

// Telling the user that something could not be written, and why.

#include "platform/system/files.h"

#include <string_view>

namespace mui {
class Window;
} // namespace mui

/// Why a write failed, in words.
std::string_view gui_write_failure_text(IoError error);

/// A message box over `over`, which may be null: `format` with the reason in place of its "%s".
void gui_tell_not_saved(mui::Window* over, std::string_view format, IoError error);
