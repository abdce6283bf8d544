#pragma once

#include "gui/chat/list/matching.h"
#include "gui/features/folders/folders.h"

void register_folder_bars(Registry& app);
void register_folder_editing(Registry& app);

/// Null beyond the table.
const ChatFolder* folder_at(int32_t index);

/// Makes the chat list show the folder, and loads what it lacks.
void select_folder(int32_t index);

/// Gives both bars the tabs of the table.
void fill_folder_bars();

void register_folders_window(Registry& app);

/// "Chat folders" while it is open; null otherwise.
mui::Window* gui_folders_window_shown();
void register_folder_editor(Registry& app);

/// The folder's own icon, or -1 when it has none.
int32_t folder_icon_index(const ChatFolder& folder);

/// Nothing for a new folder.
void gui_open_folder_editor(std::optional<int32_t> index);

/// The service answered a save or a deletion of a folder. When the editor waited for it, it wakes, and closes after
/// a success; returns the editor when it is still open to be told of a failure.
mui::Window* gui_folder_editor_answered(bool saved);

/// Says so over `over`, in a box titled `title`, when the folder cannot be saved whole.
bool gui_folder_fits(const ChatFolder& before, const FolderChats& after, mui::Window* over, std::string_view title);
