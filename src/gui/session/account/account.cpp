#include "gui/session/account/account.h"

#include "core/service_results.h"
#include "core/service_settings.h"
#include "gui/app/ahead_list.h"
#include "gui/app/app.h"
#include "gui/app/preferences.h"
#include "gui/app/worker_link.h"
#include "gui/kit/confirmations.h"
#include "gui/kit/disk_trouble.h"
#include "gui/session/account/parts.h"
#include "gui/session/shell/main_window_access.h"
#include "gui/session/shell/shell.h"
#include "gui/widgets/editor/panel_button.h"
#include "platform/desktop/screen.h"
#include "platform/system/paths.h"
#include "texts/session.h"
#include "worker/protocol/chat_row.h"
#include "worker/protocol/published.h"

#include <algorithm>
#include <utility>

namespace {

constexpr int32_t progress_connecting = 10;
constexpr int32_t progress_done = 100;

struct {
    bool session_asked_for = false;
    bool connected = false;
    bool reconnecting = false; ///< The worker tries to bring the connection up, at start or after a loss.
    bool reported_online = false;
    UnixTime connect_time = 0;
    std::unique_ptr<ChatListRow> own_row;
} state;

/// As soon as the worker runs, before any window is made: the connection comes up meanwhile.
void ask_for_session() {
    gui_send_cmd(WCMD_PING);
    gui_send_cmd1(WCMD_SET_DOWNLOAD_DIR, 0, gui_prefs_get("downloads"));
    if (const std::string_view name = gui_prefs_get("devicename"); !name.empty())
        gui_send_cmd1(WCMD_SET_DEVICE_NAME, 0, name);
    state.session_asked_for = gui_send_cmd(WCMD_SESSION_START);
}

void start_session() {
    gui_log(gui_has_worker() ? "Worker gestartet" : "Worker-Start fehlgeschlagen");
    if (state.session_asked_for)
        gui_splash_status(progress_connecting, Text::connecting);
    else
        show_main_window();
}

enum class OnlineReport { if_changed, for_new_session };

/// The user counts as online while one of the program's windows has the keyboard. A new session starts offline.
void gui_report_online_status(OnlineReport when) {
    const bool online = screen().has_active_window();
    const bool changed = std::exchange(state.reported_online, online) != online;
    if (when == OnlineReport::for_new_session ? online : changed)
        gui_send_cmd1(WCMD_SET_ONLINE, online);
}

std::string settings_advice() {
    const std::string path = absolute_path(service_settings_path);
    std::string problems;
    for (const std::string& problem : read_service_settings().problems)
        problems += '\n' + problem;
    return problems.empty() ? cat_format(Text::no_application_id, path)
                            : cat_format(Text::bad_service_settings, path, problems);
}

/// While the connection is down and the worker tries to bring it back, the main window says so: what is written
/// meanwhile waits.
void show_connection_state() {
    const MainWindow& window = main_window();
    const bool down = state.reconnecting && !state.connected;
    if (window.win_main)
        window.win_main->set(MUIA_Window_Title, cat_text(down ? Text::connecting : Text::program_name));
    if (window.connection_notice)
        window.connection_notice->set(MUIA_ShowMe(down));
}

void session_came_up(SessionArchive archive) {
    state.connect_time = std::max(worker_server_time(), UnixTime{1});
    // First what the start window waits for: the main window opens once the chat lists are in.
    session_started(archive == SessionArchive::follows ? SessionStart::up_with_archive : SessionStart::up);
    gui_send_cmd(WCMD_REFRESH_SELF);
    gui_send_cmd(WCMD_TOP_PEERS);
    gui_report_online_status(OnlineReport::for_new_session);
}

void session_failed(SessionFailure failure) {
    session_started(SessionStart::failed);
    if (!show_main_window())
        return;
    if (failure == SessionFailure::chat_list_unreadable)
        gui_notice(gui_front_window(), cat_text(Text::chat_list_unreadable));
    else if (failure == SessionFailure::no_application_id)
        gui_notice(gui_front_window(), settings_advice());
}

void take_connect_result(WorkerMsg& event) {
    const auto failure = static_cast<SessionFailure>(event.rc);
    if (failure == SessionFailure::key_file_unreadable) {
        gui_notice(gui_front_window(), cat_text(Text::local_key_unreadable));
        return app_end(Ending::quit);
    }
    if (gui_login_page_shown() && !finish_login(event.rc))
        return; // The login page shows the error.
    if (event.rc != 0 && static_cast<StoredLogin>(event.a) == StoredLogin::none) {
        // There is no account to show: the login page waits for the user, who tries again through it.
        state.reconnecting = false;
        show_connection_state();
        session_started(SessionStart::failed);
        show_login_page_unreached(event.rc);
        return gui_log(format_text("Connect fertig (rc=%ld)", event.rc));
    }
    state.reconnecting = event.rc != 0 && session_failure_passes(failure);
    show_connection_state();
    if (event.rc == 0) {
        send_signup_photo(); // held while a login's first chat list was on its way again
        session_came_up(static_cast<SessionArchive>(event.a));
    } else
        session_failed(failure);
    gui_log(format_text("Connect fertig (rc=%ld)", event.rc));
}

void leave_start_window_when_loaded() {
    if (!gui_start_window_up() || !gui_has_connected() || session_chats_pending())
        return;
    gui_splash_status(progress_done);
    show_main_window();
}

void take_connection_state(WorkerMsg& event) {
    const bool connected = event.a != 0;
    if (std::exchange(state.connected, connected) == connected)
        return;
    state.reconnecting = !connected;
    show_connection_state();
    connection_changed(connected);
}

void take_own_row(WorkerMsg& event) {
    if (auto row = event.data.take<ChatListRow>()) {
        state.own_row = std::move(row);
        own_row_changed();
    }
}

} // namespace

bool gui_is_connected() {
    return state.connected;
}

bool gui_has_connected() {
    return state.connect_time != 0;
}

const ChatListRow* gui_own_row() {
    return state.own_row.get();
}

void register_session(Registry& app) {
    app.owns(state);
    app.on_worker_up(Rank::session_start, ask_for_session);
    app.on_worker_start(Rank::session_start, start_session);
    app.on_event(WEVT_CONNECTED, take_connect_result);
    app.on_event(WEVT_CONNECTION, take_connection_state);
    app.on_event(WEVT_SELF, take_own_row);
    app.on_event(WEVT_LOGGED_OUT, [](WorkerMsg& event) {
        if (!log_out_answered(event.a))
            return;
        // The login is gone here either way; without the service's word its session may still be valid there.
        if (event.rc == API_ERR_TRANSPORT)
            gui_notice(main_window().win_main, cat_text(Text::log_out_unanswered));
        // The account's files are gone, but a full disk may keep the key file from losing its passcode.
        if (const auto kept = static_cast<IoError>(event.b); kept != IoError::none)
            gui_tell_not_saved(main_window().win_main, cat_text(Text::log_out_passcode_kept), kept);
        ahead_drop_lists(); // the next start, on the login page, writes its own
        app_end(Ending::restart);
    });
    app.on_batch_end(Rank::leave_start_window, leave_start_window_when_loaded);
    app.on_id(RID_WINDOW_ACTIVATION, [] { gui_report_online_status(OnlineReport::if_changed); });
    register_login_page(app);
    register_lock(app);
    register_lock_page(app);
    register_lock_settings(app);
}
