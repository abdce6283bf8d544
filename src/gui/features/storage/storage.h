#pragma once

// What the program could not keep on disk, or found damaged there, told to the user.

#include "platform/system/files.h"

#include <string_view>

class Registry;

void register_storage(Registry& app);

/// A download that the disk did not take.
void gui_tell_download_not_saved(IoError error);

/// Why a write failed, in words.
std::string_view gui_write_failure_text(IoError error);
