// The main window gains or loses the keyboard, or is asked to close.

#include "gui/app/app.h"
#include "gui/app/registry.h"
#include "gui/chat/list/chat_list.h"
#include "gui/chat/view/chat_view.h"
#include "gui/session/account/account.h"
#include "gui/session/messages/messages.h"
#include "gui/session/open_chat/parts.h"
#include "gui/session/shell/main_window_access.h"
#include "gui/widgets/editor/text_edit.h"
#include "platform/desktop/mui/application.h"

namespace {

void read_what_is_in_sight() {
    if (main_window().chat_view->get(MUIA_ChatView_AtEnd))
        gui_read_chat_if_active(gui_current_chat());
    gui_request_view_counts();
    gui_mark_visible_mentions_read();
}

/// A click that opened a window took the keyboard from the message field; when the main window has the keyboard back
/// with nothing holding it, the field has it again, or the chat list where no chat is open.
void give_keyboard_a_place() {
    mui::Window& window = *main_window().win_main;
    if (window.active_object() || gui_is_locked())
        return;
    if (main_window().message_field->is_shown() && !main_window().message_field->is_disabled())
        window.set(MUIA_Window_ActiveObject, static_cast<mui::Area*>(main_window().message_field));
    else if (main_window().chat_list->is_shown())
        window.set(MUIA_Window_ActiveObject, static_cast<mui::Area*>(main_window().chat_list));
}

void answer_close_request() {
    if (main_window().win_main->get(MUIA_Window_CloseCause) == mui::CloseCause::close_gadget)
        mui::application().call(MUIM_Application_ReturnID, MUIV_Application_ReturnID_Quit);
    else if (main_window_page() == RootPage::chats)
        app_escape();
}

void listen_to_window() {
    mui::Window& window = *main_window().win_main;
    window.on(MUIA_Window_Activate, true, raises(RID_MAIN_ACTIVATED));
    window.on(MUIA_Window_Activate, false, raises(RID_MAIN_DEACTIVATED));
    window.on(MUIA_Window_CloseRequest, true, raises(RID_MAIN_CLOSE_REQUEST));
}

} // namespace

void register_window_requests(Registry& app) {
    app.on_build(Rank::main_window_parts, listen_to_window);
    app.on_id(RID_MAIN_ACTIVATED, [] {
        give_keyboard_a_place();
        read_what_is_in_sight();
    });
    app.on_id(RID_MAIN_DEACTIVATED, [] { main_window_deactivated(); });
    app.on_id(RID_MAIN_CLOSE_REQUEST, answer_close_request);
}
