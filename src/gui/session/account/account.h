#pragma once

// The life of the session as the GUI sees it: connecting, the way to the login page and back, the lock, logging out.

#include "core/time.h"
#include "gui/app/hook.h"
#include "platform/system/files.h"
#include "worker/protocol/login.h"

#include <string_view>

class Registry;
struct ChatListRow;
namespace mui {
class Window;
} // namespace mui

void register_session(Registry& app);

/// As the worker last reported it.
bool gui_is_connected();
/// Whether a session has come up in this run.
bool gui_has_connected();

/// The account as a user; null until the worker has sent it, and valid until `own_row_changed`.
const ChatListRow* gui_own_row();

bool gui_login_page_shown();
/// The login has ended and the chats are shown.
inline Hook<void()> login_finished;

/// How an attempt to start the session has ended.
enum class SessionStart {
    failed,
    up,              ///< The chat list asks for the archive's first page.
    up_with_archive, ///< The archive's first page is on its way, unasked.
};
/// An attempt to start the session has ended. The chat list resets its paging, and on success waits for the archive's
/// first page.
inline Hook<void(SessionStart start)> session_started;
/// Whether the chat list still waits for a page; the start window stays up for that long.
inline Hook<bool()> session_chats_pending;
/// The connection was lost, or has come back.
inline Hook<void(bool connected)> connection_changed;
inline Hook<void()> own_row_changed;

/// Asks `question` over `over` and logs out when the user agrees. While messages or edits wait to be sent, the box
/// says how many and that logging out drops them, and staying is the default. The main window waits for the answer.
void gui_ask_to_log_out(mui::Window* over, std::string_view question);

// The lock. The page itself is added by the feature that joins these hooks; without it nothing is ever locked.

bool gui_passcode_set();
/// True while the lock page hides the chats.
bool gui_is_locked();

/// Closes every other window and shows the lock page, if there is a passcode.
void gui_lock_now();

enum class LockKind {
    running,  ///< The session goes on behind the page.
    at_start, ///< The local key itself waits for the passcode.
};

enum class LockVerdict { not_mine, still_locked, unlocked };

inline Hook<void()> about_to_lock;
/// The lock page is to empty its field and give it the keyboard.
inline Hook<void(LockKind kind)> lock_page_reset;
inline Hook<void()> unlocked;
/// The user has chosen "Local passcode" from the lock button's menu.
inline Hook<void()> passcode_settings_wanted;

// The worker's answer about the passcode goes to the settings pages when they wait for it, else to the lock page, and
// after all to the settings pages when that has no use for it.
inline Hook<bool(PinOp operation)> passcode_reply_awaited;
inline Hook<LockVerdict(PinOp operation, PinResult result)> lock_page_reply;
/// `error` says why the key file could not be written, when it could not.
inline Hook<void(PinOp operation, PinResult result, IoError error)> passcode_reply;
/// After each such answer, and after each report of whether there is a passcode.
inline Hook<void()> passcode_state_changed;
