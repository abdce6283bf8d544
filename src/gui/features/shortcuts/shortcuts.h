#pragma once

// The keyboard shortcuts of the main window, and the window that lists them.

#include "gui/app/hook.h"

class Registry;

void register_shortcuts(Registry& app);
