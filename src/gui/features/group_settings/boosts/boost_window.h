#pragma once

// What the boost window and the "Reassign boost" window share.

#include "core/catalog.h"
#include "worker/protocol/keys.h"

#include <string>
#include <string_view>
#include <vector>

class Registry;
namespace mui {
class Window;
}

/// The text with each "**" pair around a run turned into the marks of bold type.
std::string gui_bold_pairs_to_mui(std::string_view text);

/// The boost window, or nullptr before it is first shown.
mui::Window* gui_boost_window();
/// A passing line over the boost window's list while it is open, else in the message view.
void gui_boost_notice_set(std::string_view text);
/// A message box over the boost window while it is open, else over Edit group. Returns what Requester_Message does.
int gui_boost_message(TextId title, std::string_view text, std::string_view buttons = {});
/// The next status that the service sends for the chat shows this, once a reassignment went through.
void gui_boost_notice_after(std::string text);
/// Asks the service to spend boosts on `chat`: the free slot, or with `slots` these.
bool gui_boost_send(DialogIndex chat, std::vector<int32_t> slots);
/// The boost request has been answered.
void gui_boost_request_done();

void register_boost_reassign(Registry& app);
