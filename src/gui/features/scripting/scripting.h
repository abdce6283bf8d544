#pragma once

// The program's scripting port as the program offers it: the commands' view of the chat list and the session, the
// event scripts, and the answers of the worker. Also the locale services that other parts of the program call.

#include "worker/protocol/keys.h"

#include <string>
#include <string_view>

class Registry;
struct Locale;

void register_scripting(Registry& app);

/// "Corvalen 0.5 (Build 8)".
std::string gui_rexx_version();
/// "LOCKED", "LOGIN", "ONLINE" or "OFFLINE".
std::string connection_status_name();

/// The port's public name; empty while there is none.
std::string gui_rexx_port_name();

// Locale services

const Locale* gui_get_locale();
/// "." when the locale has none.
char gui_locale_group_separator();
/// "," when the locale has none.
char gui_locale_decimal_point();
/// Keeps the auto-lock period, in seconds, and stores it; nothing below 1.
void gui_autolock_set(int32_t period);
/// A period such as "1 week", for the security pages.
std::string gui_period_text(int32_t seconds);
