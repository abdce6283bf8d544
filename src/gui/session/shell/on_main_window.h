#pragma once

// How a feature gets the parts of the main window that it uses: when they are built, rather than whenever it needs
// one.
//
//     on_main_window(app, [](const MainWindow& parts) { state.view = parts.chat_view; });

#include "gui/session/shell/main_window.h"

#include <functional>

class Registry;

/// `build` runs at `Rank::main_window_parts` of the build phase, when the parts all exist; it may keep them.
void on_main_window(Registry& app, std::function<void(const MainWindow& parts)> build);
