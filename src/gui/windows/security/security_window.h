#pragma once

// The security window: the local passcode with its auto-lock period. It is built when it is first opened.

#include "worker/protocol/login.h"

#include <cstdint>
#include <string_view>

/// The auto-lock period until the user chooses one, in seconds.
inline constexpr int32_t secwin_default_autolock = 3'600;

enum class SecurityPageId {
    passcode, ///< Asks for the passcode first when there is one.
};

/// Opens the window at a page.
void secwin_open(SecurityPageId page);
void secwin_open_passcode();

/// Whether a passcode is set, as the worker last said.
void secwin_set_passcode_on(bool on);
/// Periods of 0 and below are ignored.
void secwin_set_autolock(int32_t seconds);
int32_t secwin_autolock();
/// "On" or "Off".
std::string_view secwin_passcode_summary();

/// Whether the answer to the passcode command is the window's.
bool secwin_owns_reply(PinOp operation);
/// False when the answer is not the window's.
bool secwin_passcode_reply(PinOp operation, PinResult result);
/// The program is about to lock: the passcode pages must not stay open behind the lock.
void secwin_close_passcode_pages();

/// After three failures each further try waits five seconds longer, up to thirty.
bool passcode_try_allowed();
void passcode_note_try(bool succeeded);

/// The period as a user reads it, such as "1h 30m".
std::string secwin_period_text(int32_t seconds);

/// When the program ends.
void secwin_forget();
