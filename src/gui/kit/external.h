#pragma once

// Hands things to the rest of the desktop. Texts and paths are the program's own. Each says whether it worked.

#include <string_view>

class ListPanel;

/// Opens the whole address in the browser, or the program for its scheme.
bool open_url(std::string_view url);

/// Shows a file or a folder; it is never run.
bool show_file(std::string_view path);
bool gui_open_with_default_tool(std::string_view path);

/// An empty text leaves the clipboard alone.
bool gui_copy_message_text(std::string_view text);

/// Copies a link, and says so over `list`.
bool gui_copy_link(std::string_view link, ListPanel& list);
