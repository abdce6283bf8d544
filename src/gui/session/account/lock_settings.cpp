// The local passcode's settings: the security window as the lock button's menu opens it.

#include "gui/session/account/account.h"
#include "gui/session/account/parts.h"
#include "gui/session/open_hooks.h"
#include "gui/session/shell/shell.h"
#include "gui/windows/security/security_window.h"

#include <utility>

namespace {

bool reported_passcode = false;

} // namespace

void register_lock_settings(Registry& app) {
    app.owns(reported_passcode);
    app.on(passcode_settings_wanted, secwin_open_passcode);
    app.on(side_menu_passcode, secwin_open_passcode);
    app.on(passcode_reply_awaited, secwin_owns_reply);
    app.on(passcode_reply,
           [](PinOp operation, PinResult result, IoError error) { secwin_passcode_reply(operation, result, error); });
    // Only the worker's report of the key changes this; an answer may come before it.
    app.on(passcode_state_changed, [] {
        gui_follow_passcode_in_background(gui_passcode_set());
        if (std::exchange(reported_passcode, gui_passcode_set()) != gui_passcode_set())
            secwin_set_passcode_on(gui_passcode_set());
    });
    app.on(about_to_lock, secwin_close_passcode_pages);
    app.on_shutdown(Rank::main_window_parts, secwin_close);
}
