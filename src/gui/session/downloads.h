#pragma once

// The files of messages as they come to the disk, and what the user wanted of the one clicked last. The media
// feature follows the downloads and calls the first; the features that open, show or play a file join them.

#include "gui/app/hook.h"
#include "worker/protocol/keys.h"

#include <string_view>

enum class FileWish {
    none,      ///< The user did not click this file last.
    fetch,     ///< It had to be downloaded first.
    open_again ///< It was there at once.
};

/// A message's file is on the disk.
inline Hook<void(DocumentKey file, std::string_view path, FileWish wish)> file_downloaded;
/// Pauses the voice player if it plays this file, and says whether it did.
inline Hook<bool(DocumentKey file)> playback_pauser;
/// The file that the user clicked is on the disk: true when the voice player has taken it, so that it is not opened.
inline Hook<bool(DocumentKey file, std::string_view path)> playback_starter;
/// Forgets that the user clicked this file, so that it does not open when the worker says where it is.
inline Hook<void(DocumentKey file)> forget_file_wish;
