#pragma once

#include "gui/app/hook.h"
#include "platform/system/files.h"

/// A setting that `gui_prefs_store` keeps at once could not be written: it holds until the program ends. Called once,
/// until a setting is written again.
inline Hook<void(IoError error)> setting_store_failed;
