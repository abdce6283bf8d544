#pragma once

// The chat folders as their tabs show them, for the features beside the one that keeps them, which joins these.
// Without it there are no folders, and the first tab is the one selected.

#include "gui/app/hook.h"
#include "worker/protocol/folders.h"

#include <span>

/// In tab order, with the archive and Saved Messages among them.
inline Hook<std::span<const ChatFolder>()> folder_tabs;
/// The place of the selected tab among them.
inline Hook<int32_t()> selected_folder_tab;
