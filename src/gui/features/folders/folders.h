#pragma once

// The chat folders and their two tab bars, of which one is shown.

#include "gui/app/hook.h"
#include "gui/session/open_hooks.h"
#include "worker/protocol/folders.h"

#include <optional>

class Registry;

void register_folders(Registry& app);

/// In tab order, with the archive and Saved Messages among them.
const FolderList& gui_folders();
int32_t gui_selected_folder();

/// Whether the selected tab is one of the user's own folders.
bool gui_folder_is_real();

/// The folder as it is, ready to be changed and saved; nothing unless it is one of the user's own.
std::optional<FolderEdit> gui_folder_request_for(int32_t index);
/// Returns whether it was sent.
bool gui_save_folder(FolderEdit folder);
/// The folder with the chat added, or taken out (and excluded, when the folder takes whole kinds of chats); nothing
/// unless it is one of the user's own. A peer of 0 leaves the folder as it is.
std::optional<FolderEdit> build_folder_request(int32_t index, PeerKey peer, bool add);

/// Adds a chat to a folder, or takes it out.
void gui_set_in_folder(int32_t index, PeerKey peer, bool included);
/// Pins or unpins a chat in the selected folder.
void gui_pin_in_folder(PeerKey peer, bool pinned);

/// Shows the bar that the setting "folders" asks for, or none with fewer than two folders.
void gui_place_folder_bar();
void refresh_folder_badges();

inline Hook<void()> folders_changed;
// The tabs' menus offer editing only when a feature has joined these, and `edit_folders` (gui/session/open_hooks.h).
inline Hook<void(int32_t index)> edit_folder;
