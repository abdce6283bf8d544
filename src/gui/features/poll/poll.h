#pragma once

// The "New poll" window, with its deadline and allowed-countries windows.

#include "worker/protocol/keys.h"

#include <string>

class Registry;

void register_poll_window(Registry& app);

/// Starts a new poll for `chat`; a channel's poll has channel settings.
void pollwin_open(DialogIndex chat, bool is_channel);

/// The chat that the open window makes a poll for; none while it is closed.
DialogIndex pollwin_current_chat();

/// "For 3 hours", "For 1 day" and the like.
std::string pollwin_duration_text(int32_t seconds);
