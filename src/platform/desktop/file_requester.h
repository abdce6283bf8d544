#pragma once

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
