// The lock, its button, and logging out.

#include "gui/app/ahead_list.h"
#include "gui/app/worker_link.h"
#include "gui/kit/disk_trouble.h"
#include "gui/kit/refusals.h"
#include "gui/kit/window_kit.h"
#include "gui/session/account/account.h"
#include "gui/session/account/parts.h"
#include "gui/session/shell/main_window_access.h"
#include "gui/session/shell/shell.h"
#include "gui/widgets/popups/popup_menu.h"
#include "gui/widgets/requesters/requesters.h"
#include "platform/desktop/clipboard.h"
#include "platform/desktop/mui/application.h"
#include "texts/session.h"
#include "worker/protocol/published.h"

#include <utility>

namespace {

struct {
    bool passcode_set = false;
    bool log_out_pending = false; ///< The worker has been asked to log out and has not answered.
    std::optional<LockKind> lock;
    RootPage saved_page = RootPage::chats;
} state;

void gui_show_lock_page(LockKind kind) {
    if (!main_window_has_page(RootPage::lock))
        return;
    if (main_window_page() != RootPage::lock)
        state.saved_page = main_window_page();
    state.lock = kind;
    lock_page_reset(kind);
    main_window_show_page(RootPage::lock);
    main_window().menu_strip->set(MUIA_Menustrip_Enabled, false);
    lock_page_reset(kind); // Only a field that is shown can take the keyboard.
}

void unlock() {
    if (!std::exchange(state.lock, std::nullopt))
        return;
    main_window_show_page(gui_login_page_shown() ? RootPage::login : state.saved_page);
    main_window().menu_strip->set(MUIA_Menustrip_Enabled, true);
    unlocked();
}

void close_other_windows() {
    const std::vector<mui::Window*> all = mui::application().windows();
    // A window's own way of closing may destroy it, or another.
    for (const auto& window : std::vector<mui::Weak<mui::Window>>(all.begin(), all.end())) {
        if (window.get() == main_window().win_main || !is_open(window.get()))
            continue;
        window->announce(MUIA_Window_CloseRequest, true);
        close_dialog(window.get());
    }
}

void open_lock_menu() {
    if (gui_is_locked() || !passcode_settings_wanted)
        return;
    const PopupMenuItem entries[] = {menu_item(cat_text(Text::local_passcode), Icon::lock, 1)};
    if (PopupMenu_Open(*main_window().lock_button, entries) != 0)
        passcode_settings_wanted();
}

/// With messages waiting to be sent the box says how many, and that they go with the log-out; staying is then the
/// default.
bool confirm_log_out(mui::Window* over, std::string_view question, int32_t unsent) {
    if (unsent <= 0)
        return Requester_Message(over, RequesterFlag::warning, cat_text(Text::log_out_title),
                                 cat_text(Text::log_out_buttons), "%s", question)
               == 1;
    const std::string count =
        unsent == 1 ? std::string(cat_text(Text::log_out_unsent_one)) : cat_format(Text::log_out_unsent_many, unsent);
    return Requester_Message(over, RequesterFlag::warning, cat_text(Text::log_out_title),
                             cat_text(Text::log_out_unsent_buttons), "%s\n\n%s", question, count)
           == 1;
}

void show_log_out_pending(bool pending) {
    if (std::exchange(state.log_out_pending, pending) == pending)
        return;
    const TextId title = pending || gui_is_connected() ? Text::program_name : Text::connecting;
    gui_show_pending(main_window().win_main, cat_text(title), pending);
}

void log_out(LogOutMode mode) {
    if (gui_send_cmd(WCMD_LOGOUT, mode))
        show_log_out_pending(true);
}

void ask_to_log_out() {
    if (state.lock == LockKind::at_start) {
        // Without its key the session cannot be ended at the service, nor what waits to be sent be read; it can only
        // be deleted here.
        if (confirm_log_out(main_window().win_main, cat_text(Text::log_out_question), 0))
            gui_send_cmd(WCMD_LOCAL_PASSCODE, PinOp::reset);
        return;
    }
    gui_ask_to_log_out(main_window().win_main, cat_text(Text::log_out_question));
}

void deliver_passcode_reply(PinOp operation, PinResult result, IoError error) {
    if (passcode_reply_awaited(operation))
        return passcode_reply(operation, result, error);
    const LockVerdict verdict = lock_page_reply(operation, result);
    const bool login_deleted = operation == PinOp::reset && result == PinResult::done;
    if (verdict == LockVerdict::unlocked || (verdict == LockVerdict::not_mine && login_deleted))
        unlock();
    else if (verdict == LockVerdict::not_mine)
        passcode_reply(operation, result, error);
}

void take_passcode_reply(WorkerMsg& event) {
    const auto operation = static_cast<PinOp>(event.a);
    const auto result = static_cast<PinResult>(event.rc);
    const auto error = static_cast<IoError>(event.b);
    // The log-out of a locked start has deleted the account's files, but the disk kept the key from being replaced.
    if (operation == PinOp::reset && result == PinResult::failed)
        gui_tell_not_saved(main_window().win_main, cat_text(Text::log_out_passcode_kept), error);
    deliver_passcode_reply(operation, result, error);
    passcode_state_changed();
}

void take_key_state(WorkerMsg& event) {
    const bool key_is_locked = event.b != 0;
    state.passcode_set = event.a != 0;
    if (state.passcode_set)
        ahead_drop_lists();
    else
        ahead_keep_lists();
    show_object(main_window().lock_button, state.passcode_set);
    if (key_is_locked) {
        gui_show_lock_page(LockKind::at_start);
        if (show_main_window())
            gui_raise_main_window();
    } else if (!state.passcode_set) {
        unlock();
    }
    passcode_state_changed();
}

void listen_to_lock_button() {
    main_window().lock_button->on(MUIA_Pressed, false, raises(RID_LOCK_BUTTON));
    main_window().lock_button->on(MUIA_GlyphButton_RightClicks, raises(RID_LOCK_MENU));
}

} // namespace

void gui_ask_to_log_out(mui::Window* over, std::string_view question) {
    if (state.log_out_pending)
        return;
    const int32_t unsent = worker_unsent_count();
    if (confirm_log_out(over, question, unsent))
        log_out(unsent > 0 ? LogOutMode::drop_unsent : LogOutMode::keep_unsent);
}

bool log_out_answered(int32_t unsent) {
    show_log_out_pending(false);
    if (unsent <= 0)
        return true;
    // Messages came to wait after the question was asked: they are asked about before anything goes.
    if (confirm_log_out(main_window().win_main, cat_text(Text::log_out_question), unsent))
        log_out(LogOutMode::drop_unsent);
    return false;
}

bool gui_passcode_set() {
    return state.passcode_set;
}

bool gui_is_locked() {
    return state.lock.has_value();
}

void gui_lock_now() {
    if (!state.passcode_set || gui_is_locked())
        return;
    about_to_lock();
    close_other_windows();
    clipboard_forget_own();
    gui_show_lock_page(LockKind::running);
}

void register_lock(Registry& app) {
    app.owns(state);
    app.on_build(Rank::main_window_parts, listen_to_lock_button);
    app.on_id(RID_LOCK_BUTTON, gui_lock_now);
    app.on_id(RID_LOCK_MENU, open_lock_menu);
    app.on_id(RID_LOG_OUT, ask_to_log_out);
    app.on_event(WEVT_LOCAL_PASSCODE_DONE, take_passcode_reply);
    app.on_event(WEVT_LOCAL_KEY_STATE, take_key_state);
}
