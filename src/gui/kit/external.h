#pragma once

// Hands things to the rest of the desktop. Texts and paths are the program's own. Each says whether it worked.

#include <string>
#include <string_view>

class ListPanel;

namespace mui {
class Window;
}

/// Opens the whole address in the browser, or the program for its scheme.
bool open_url(std::string_view url);

/// Whether a link may go to the desktop without a question: an address for the web or for mail that is what the
/// link shows, or that shows nothing else (`shown` empty). Any other scheme is handed to a program that may act on it.
bool gui_link_opens_unasked(std::string_view address, std::string_view shown = {});

/// The address as a question shows it. A long one keeps its host, which says where it leads, and cuts what follows; of
/// a host that is longer still, the end shows, where the name that the host belongs to stands.
std::string gui_shown_address(std::string_view address);

/// Shows the address (cut when long) and asks whether to open it; opens it on "Open". True when it was opened.
bool gui_offer_link(mui::Window* over, std::string_view address);

/// Shows a file or a folder; it is never run.
bool show_file(std::string_view path);
bool gui_open_with_default_tool(std::string_view path);

/// An empty text leaves the clipboard alone.
bool gui_copy_message_text(std::string_view text);

/// Copies a link, and says so over `list`.
bool gui_copy_link(std::string_view link, ListPanel& list);
