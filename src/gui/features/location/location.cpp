/*
 * Both ways of opening the window rewrite `state` first, so a place chosen from the attach menu is
 * not counted as the answer to a keyboard that was left earlier. Sending then uses up the pending
 * reply and the keyboard's request together.
 */
#include "gui/features/location/location.h"

#include "gui/app/registry.h"
#include "gui/session/composing.h"
#include "gui/widgets/editor/panel_button.h"
#include "gui/windows/location/location_window.h"

namespace {

struct {
    // The bot keyboard that asked for the place that the window is choosing.
    DialogIndex keyboard_chat = no_dialog;
    int32_t keyboard_message = 0;
} state;

void open_for_attach_menu(DialogIndex chat) {
    state = {};
    locwin_open(chat);
}

void open_for_keyboard(DialogIndex chat, int32_t keyboard_message) {
    state = {chat, keyboard_message};
    locwin_open(chat);
}

/// A place goes with the reply only into the chat of the reply.
void send_location() {
    gui_send_options_flush();
    const DialogIndex chat = locwin_current_chat();
    const int32_t reply_to = chat != no_dialog && gui_reply_chat() == chat ? gui_reply_target(chat) : 0;
    // A send that fails leaves the reply and the keyboard's request as they are, for another try.
    if (!locwin_send(reply_to))
        return;
    if (reply_to != 0)
        gui_reply_clear();
    // The keyboard counts as answered only if the place went to its own chat.
    if (state.keyboard_chat == chat)
        bot_keyboard_answered(chat, state.keyboard_message);
    state = {};
}

void offer_send_options() {
    if (PanelButton* buttons = locwin_buttons(); buttons && locwin_current_chat() != no_dialog)
        send_menu_offered(*buttons, locwin_current_chat(), SchedulePurpose::location, RID_LOCATION_SEND, std::nullopt);
}

} // namespace

void register_location(Registry& app) {
    register_location_window(app);
    app.on_id(RID_LOCATION_SEND, send_location);
    app.on_id(RID_LOCATION_SEND_OPTIONS, offer_send_options);
    app.owns(state);
    app.on(attach_location_requested, open_for_attach_menu);
    app.on(bot_wants_location, open_for_keyboard);
}
