/*
 * Connects the program to its scripting port and to the event scripts. host_hooks gives the port
 * layer a table of functions through which commands read the chat list, send files or ask the
 * worker; start_port hands it over when the worker starts. Requests to the worker carry a tag,
 * with which script_reply passes the answer back. Opening a chat goes through the shared state and
 * a return id, so it happens in the program's own event loop. Messages, connection changes, start
 * and quit run event scripts.
 */
#include "gui/features/scripting/scripting.h"

#include "base/format.h"
#include "base/latin1.h"
#include "core/version.h"
#include "gui/app/app.h"
#include "gui/app/preferences.h"
#include "gui/app/profile_lock.h"
#include "gui/app/registry.h"
#include "gui/app/worker_link.h"
#include "gui/chat/list/chat_list.h"
#include "gui/session/account/account.h"
#include "gui/session/chats/chats.h"
#include "gui/session/messages/messages.h"
#include "gui/session/open_chat/open_chat.h"
#include "gui/session/session.h"
#include "gui/session/shared_hooks.h"
#include "gui/session/shell/on_main_window.h"
#include "gui/session/shell/shell.h"
#include "gui/widgets/requesters/requesters.h"
#include "integration/notifications/desktop_notifications.h"
#include "integration/scripting/commands.h"
#include "integration/scripting/event_scripts.h"
#include "integration/scripting/port_layer.h"
#include "platform/desktop/mui/application.h"
#include "platform/desktop/mui/window.h"
#include "worker/protocol/records/chat_settings.h"
#include "worker/protocol/records/scripts.h"
#include "worker/protocol/records/sending.h"

namespace {

struct {
    // The chat and message that gui_rexx_open_chat leaves for open_asked_chat. no_dialog means
    // that no request waits.
    DialogIndex open_chat = no_dialog;
    int32_t open_message = 0;
    bool told_no_port = false;
    ChatList* chat_list = nullptr; ///< The main window's, from when it is built.
} state;

// Positions count from 0 in the order of gui_chat_rows: with three rows, 0 to 2 give a row, while
// -1 and 3 give null.
const ChatListRow* gui_rexx_chat_by_index(int32_t position) {
    const std::vector<ChatListRow*> rows = gui_chat_rows();
    return position >= 0 && static_cast<size_t>(position) < rows.size() ? rows[position] : nullptr;
}

const ChatListRow* gui_rexx_chat_by_id(DialogIndex chat) {
    return gui_chat_row(chat);
}

/// Shows the program, or hides it as an icon.
void gui_rexx_show(bool show) {
    mui::application().set(MUIA_Application_Iconified, !show);
}

/// For a second start of the program: what it shows comes to the front, a question that waits for the user on top.
void gui_rexx_to_front() {
    mui::Window* main = gui_main_window();
    if (main && main->is_open())
        gui_raise_main_window();
    else if (mui::application().get(MUIA_Application_Iconified))
        mui::application().set(MUIA_Application_Iconified, false);
    // requester_raise comes after the main window was raised, so that an open question ends up on
    // top of it. It stands first in the condition and therefore runs in either case.
    if (requester_raise() || (main && main->is_open()))
        return;
    // Before the main window: the window of the start or of the login.
    for (mui::Window* window : mui::application().windows()) {
        if (window->is_open()) {
            window->call(MUIM_Window_ToFront);
            window->set(MUIA_Window_Activate, true);
        }
    }
}

void gui_rexx_quit() {
    // Queues the quit id for the event loop instead of ending here, so the caller's command
    // returns first.
    mui::application().call(MUIM_Application_ReturnID, MUIV_Application_ReturnID_Quit);
}

bool gui_rexx_locked() {
    return gui_is_locked();
}

int32_t gui_rexx_unread_total() {
    ChatList* list = state.chat_list;
    // The list exists from when the main window is built; until then the total is 0.
    return list ? list->call(MUIM_ChatList_TotalUnread).count : 0;
}

// Stores the wish and queues an id. Of two requests before the loop gets to them, the second
// replaces the first: the first id opens the newer chat, and the second finds no_dialog and merely
// raises the window.
void gui_rexx_open_chat(DialogIndex chat, int32_t message_id) {
    state.open_chat = chat;
    state.open_message = message_id;
    mui::application().call(MUIM_Application_ReturnID, RID_REXX_OPEN_CHAT);
}

/// Uncovers the program and brings the chat that a script or a notification asked for to the front.
void open_asked_chat() {
    // Taken out of the state at once, so a request is used one time. While the program is locked
    // the window is still raised, but the chat is not selected and the request is dropped.
    const DialogIndex chat = std::exchange(state.open_chat, no_dialog);
    gui_raise_main_window();
    if (chat != no_dialog && !gui_is_locked())
        gui_chatlist_select_chat(chat, std::exchange(state.open_message, 0));
}

// True means that the request went to the worker, not that the file arrived. The end of the upload
// is told later, through script_upload_ended.
bool gui_rexx_send_file(DialogIndex chat, std::string_view path, std::string_view caption, bool as_document) {
    if (!gui_has_worker())
        return false;
    SendFile file{.chat = chat, .flags = SendFileFlag::from_script, .path = std::string(path)};
    if (gui_prefs_get("photohd") == "1")
        file.flags.set(SendFileFlag::large_pictures);
    if (as_document)
        file.flags.set(SendFileFlag::as_file);
    file.caption = caption;
    return session.send(file);
}

void gui_rexx_set_read(DialogIndex chat) {
    // A chat with a row is marked through gui_read_chat, which gets that row; for one without a
    // row the worker is asked by its index alone.
    if (ChatListRow* row = gui_chat_row(chat))
        gui_read_chat(*row);
    else
        session.send(MarkChatRead{.chat = chat});
}

// Item names are compared exactly, in capitals. An unknown one gives nullopt, which the caller can
// tell from an empty text.
std::optional<std::string> application_info(std::string_view item) {
    mui::Application& application = mui::application();
    if (item == "TITLE")
        return std::string(application.get(MUIA_Application_Title));
    if (item == "AUTHOR")
        return std::string(application.get(MUIA_Application_Author));
    if (item == "COPYRIGHT")
        return std::string(application.get(MUIA_Application_Copyright));
    if (item == "DESCRIPTION")
        return std::string(application.get(MUIA_Application_Description));
    if (item == "VERSION")
        return std::string(application.get(MUIA_Application_Version));
    if (item == "BASE")
        return std::string(application.get(MUIA_Application_Base));
    return std::nullopt;
}

RexxHostHooks host_hooks() {
    return {
        .version_text = gui_rexx_version,
        .status_text = connection_status_name,
        .chat_by_index = gui_rexx_chat_by_index,
        .chat_by_dialog = gui_rexx_chat_by_id,
        .total_unread = gui_rexx_unread_total,
        .open_chat = gui_rexx_open_chat,
        .show = gui_rexx_show,
        .to_front = gui_rexx_to_front,
        .quit = gui_rexx_quit,
        .mark_read = gui_rexx_set_read,
        .send_file = gui_rexx_send_file,
        .event_command = [](std::string_view key) { return std::string(gui_prefs_get(key)); },
        .locked = gui_rexx_locked,
        .post_request =
            [](ScriptOp operation, uint32_t tag, const ScriptRequest& request) {
                return session.send(ScriptAsked{.operation = operation, .tag = tag, .request = request});
            },
        .server_time = time_now,
        .local_time = [](int64_t seconds) { return time_to_local(seconds); },
        .application_info = application_info,
        // The screen that the PUBSCREEN tool type names; this desktop's one screen is the default.
        .screen_name = [] { return app_tool_types().pubscreen_name.str(); },
    };
}

void start_port() {
    const bool opened = rexx_init(host_hooks());
    // Done before the test, so notifications are set up even when no port could be opened.
    notify_set_app(rexx_port_name(), "PROGDIR:Corvalen");
    if (!opened) {
        // The flag is set by the same step that reads it, so the message is logged once, however
        // often the start fails.
        if (!std::exchange(state.told_no_port, true))
            gui_log("Kein Skript-Port: kein freier Name oder kein privater Ordner für Ports"_l1);
        return;
    }
    gui_log(format_text("Skript-Port %s", rexx_port_name()));
    profile_name_port(rexx_port_name());
    // A script that asks while a question waits for the user is answered, so that it does not wait as long.
    requester_serve_meanwhile(rexx_signal_mask, rexx_handle_port_while_busy);
    // Set before the start event below, so that a failing start script is logged too.
    rexx_on_script_failed([](std::string_view script, int status) {
        gui_log(format_text("Skript %s endete mit Fehler %ld", script, status));
    });
    rexx_run_event(static_cast<int32_t>(RexxEvent::start));
}

void script_reply(ScriptAnswer& answer) {
    // The history and the users stay owned by `answer` and are lent as plain pointers for this
    // call.
    rexx_worker_answer(answer.tag, answer.rc, answer.text, answer.history.get(), answer.users.get());
}

// The user's own messages start no event, so a script that answers a message is not started again
// by its own answer.
void new_message(DialogIndex chat, const CVChatMsg& message, Seen) {
    if (message.is_outgoing())
        return;
    rexx_event_newmsg(chat, message.id, message.text);
}

} // namespace

std::string gui_rexx_version() {
    return format_text("%s %s (Build %s)", corvalen_name, corvalen_version, corvalen_build);
}

std::string connection_status_name() {
    // The order decides: a locked program is LOCKED even while connected, and the login page comes
    // before the connection.
    if (gui_is_locked())
        return "LOCKED";
    if (gui_login_page_shown())
        return "LOGIN";
    return gui_is_connected() ? "ONLINE" : "OFFLINE";
}

std::string gui_rexx_port_name() {
    return rexx_port_name();
}

void register_scripting(Registry& app) {
    app.owns(state);
    on_main_window(app, [](const MainWindow& parts) { state.chat_list = parts.chat_list; });
    app.on_worker_start(Rank::any, start_port);
    app.on_signal(rexx_signal_mask, rexx_handle_port);
    app.on_id(RID_REXX_OPEN_CHAT, open_asked_chat);
    app.on<ScriptAnswer>(script_reply);
    app.on(scripting_port_name, [] { return rexx_port_name(); });
    app.on(message_received, new_message);
    app.on(script_upload_ended, [](DialogIndex chat, bool sent) { rexx_upload_done(chat, sent); });
    app.on(connection_changed, [](bool connected) {
        rexx_run_event(static_cast<int32_t>(connected ? RexxEvent::connect : RexxEvent::disconnect));
    });
    app.on_shutdown(Rank::stop_scripts, [] {
        // The quit scripts run first, while the port is still there to take their commands. Then
        // requesters stop serving the port's signal, and last the port itself goes.
        rexx_run_event(static_cast<int32_t>(RexxEvent::quit));
        requester_serve_meanwhile({}, {});
        rexx_shutdown();
    });
}
