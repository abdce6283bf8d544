#pragma once

// The main window's parts whenever they are wanted, for the session layer itself and for tests. A feature takes the
// parts that it uses when the window is built, through on_main_window(), and may not include this header.

#include "gui/session/shell/main_window.h"

/// Empty parts until `Rank::main_window` of the build phase.
const MainWindow& main_window();
