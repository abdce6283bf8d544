#pragma once

// The text of a desktop notification, which shows no emoji pictures: each emoji is written as its short name.

#include <cstddef>
#include <string>
#include <string_view>

/// Program text with each emoji as ":name:" by its short name, or left out when it has none. What would take the
/// text to `size` bytes or more is left out, unit by unit, so that a later plain character that fits still comes.
std::string gui_notify_text(std::string_view text, size_t size);
