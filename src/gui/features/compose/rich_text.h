#pragma once

#include <optional>
#include <string>

struct CVChatMsg;

/// A message's text as the input edits it: styles and links as marks, emoji as ":name:". Nothing when the input could
/// not hold all of it.
std::optional<std::string> gui_message_to_rich_text(const CVChatMsg& message);
