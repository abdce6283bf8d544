#pragma once

// The program's scripting port as the program offers it: the commands' view of the chat list and the session, the
// event scripts, and the answers of the worker.

#include "worker/protocol/keys.h"

#include <string>
#include <string_view>

class Registry;

void register_scripting(Registry& app);

/// "Corvalen 0.5 (Build 8)".
std::string gui_rexx_version();
/// "LOCKED", "LOGIN", "ONLINE" or "OFFLINE".
std::string connection_status_name();

/// The port's public name; empty while there is none.
std::string gui_rexx_port_name();
