#pragma once

// Pictures and peer colours as they arrive, and clicks on the photos and files of messages.

#include "gui/app/hook.h"
#include "worker/protocol/keys.h"

#include <string_view>

class Registry;

void register_media(Registry& app);

/// Opens a photo in the viewer, after fetching it if need be.
void gui_show_photo(PictureKey photo);

enum class FileWish {
    none,      ///< The user did not click this file last.
    fetch,     ///< It had to be downloaded first.
    open_again ///< It was there at once.
};

/// Forgets that the user clicked this file, so that it does not open when the worker says where it is.
void gui_forget_file_wish(DocumentKey file);

/// A message's file is on the disk.
inline Hook<void(DocumentKey file, std::string_view path, FileWish wish)> file_downloaded;
/// Pauses the player if it plays this file, and says whether it did.
inline Hook<bool(DocumentKey file)> playback_pauser;
/// The file that the user clicked is on the disk: true when the player has taken it, so that it is not opened.
inline Hook<bool(DocumentKey file, std::string_view path)> playback_starter;
