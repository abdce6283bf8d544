#pragma once

#include "platform/system/task.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

class RawWindow;

namespace host {
struct MenuColors;
}

/// Texts are Latin-1, and paths are spelled as everywhere in the program.
struct FileRequest {
    std::string title;
    std::string initial_drawer;
    std::string initial_file;
    std::vector<std::string> extensions; ///< Such as "jpg", in any case; none admits every file.
    bool multi_select = false;
    bool drawers_only = false;
    RawWindow* window = nullptr; ///< The window to open over.
};

/// Runs the desktop's own file dialog. Gives the full paths chosen, none when it was cancelled.
std::vector<std::string> AslRequest(const FileRequest& request);

/// Where the file dialog takes the program's colours from, as they are when it opens; without it the dialog keeps the
/// desktop's look.
void set_file_requester_colors(host::MenuColors (*colors)());

/// Asked again and again while the desktop's file dialog is open, with a way to cancel it: does the program's work that
/// has come meanwhile, and returns what to wait for beside the dialog, or nothing to cancel it, as when the program
/// locks. The dialog is asked again at the latest after `file_requester_beside_period`.
using FileRequesterBeside = std::function<std::optional<SignalMask>(const std::function<void()>& cancel)>;
inline constexpr Duration file_requester_beside_period = std::chrono::seconds(2);

/// Makes the work beside each file dialog as it opens, for the window it opens over (which may be null); an empty
/// function ends it. Without any, the dialog holds the program until it closes.
void set_file_requester_beside(std::function<FileRequesterBeside(const RawWindow* window)> make);
