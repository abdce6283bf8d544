#pragma once

// Files on their way out and in: the "Send a file" window with the files it is about to send, what the user drops,
// pastes or picks, the upload's progress, and the opening of downloaded files.

#include "gui/app/hook.h"
#include "gui/session/compose_hooks.h"
#include "worker/protocol/keys.h"

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

class Registry;
namespace mui {
class Window;
}

void register_files(Registry& app);

/// Opens "Send a file" with these files for `chat`, in place of those it had. `caption` is rich text; one that is
/// not empty is taken from the input, which is emptied once it is sent.
void gui_sendfile_window_open(std::span<const std::string> paths, DialogIndex chat, std::string_view caption,
                              SendAs as = SendAs::media, SendFor target = SendFor::chat);

/// Takes the files that the window holds for `chat`, and closes it without deleting any. Nothing when it is not open
/// for that chat, or serves the welcome message editor.
std::optional<PendingAttachments> gui_sendfile_take(DialogIndex chat);
/// Whether the window is open with files for `chat`.
bool gui_sendfile_showing(DialogIndex chat);
/// Whether the caption of the files that the window shows came from the message input.
bool gui_sendfile_caption_from_input();

/// The desktop's file dialog over `over`, with several files to choose. No paths when it was cancelled.
std::vector<std::string> gui_pick_files_to_send(mui::Window* over, FileChoice choice);
