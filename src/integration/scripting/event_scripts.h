#pragma once

// Start, service and end of the program's scripting port, and the scripts that the user has set for its events.

#include "integration/scripting/host_hooks.h"
#include "platform/system/task.h"

#include <optional>
#include <string>
#include <vector>

/// The name that the first program publishes with ".1", the second with ".2", and so on.
inline constexpr std::string_view rexx_base_name = "CORVALEN";

enum class RexxEvent : int32_t { start = 0, quit = 1, connect = 2, disconnect = 3, new_message = 4 };

/// Keeps the hooks and opens the port; false when there is none.
bool rexx_init(RexxHostHooks hooks);
/// 0 while the port is closed.
SignalMask rexx_signal_mask();
/// Serves the commands that have arrived.
void rexx_handle_port();
/// The same while the program waits for the user's answer to a question (`rexx_dispatch_while_busy`).
void rexx_handle_port_while_busy();

/// Asks the program behind the port to come to the front, as a second start of the program on its profile does.
/// False when it could not be reached, or did not come.
bool rexx_bring_to_front(std::string_view port);
/// Empty while the port is closed.
std::string rexx_port_name();

/// Starts the event's script, if the user has set one, with the arguments after those of the setting.
void rexx_run_event(int32_t event, const std::vector<std::string>& arguments = {});
/// For a new message that the user did not send: the script gets the chat's id, the message's id, the chat's title,
/// the text and whether the chat is muted, each as an argument of its own.
void rexx_event_newmsg(DialogIndex dialog, int32_t message_id, std::string_view text);

/// The words of a setting: blanks divide them, except inside double quotes.
std::vector<std::string> rexx_command_words(std::string_view command);

/// Answers the waiting commands and closes the port.
void rexx_shutdown();
