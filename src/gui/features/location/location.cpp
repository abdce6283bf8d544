#include "gui/features/location/location.h"

#include "gui/app/registry.h"
#include "gui/features/compose/compose.h"
#include "gui/features/scheduling/scheduling.h"
#include "gui/widgets/editor/panel_button.h"
#include "gui/windows/location/location_window.h"

namespace {

/// A place goes with the reply only into the chat of the reply.
void send_location() {
    gui_send_options_flush();
    const DialogIndex chat = locwin_current_chat();
    const int32_t reply_to = chat != no_dialog && gui_reply_chat() == chat ? gui_reply_target(chat) : 0;
    if (locwin_send(reply_to) && reply_to != 0)
        gui_reply_clear();
}

void offer_send_options() {
    if (PanelButton* buttons = locwin_buttons(); buttons && locwin_current_chat() != no_dialog)
        gui_offer_send_options(*buttons, locwin_current_chat(), SchedulePurpose::location, RID_LOCATION_SEND);
}

} // namespace

void register_location(Registry& app) {
    register_location_window(app);
    app.on_id(RID_LOCATION_SEND, send_location);
    app.on_id(RID_LOCATION_SEND_OPTIONS, offer_send_options);
    app.on(attach_location_requested, locwin_open);
    app.on(bot_wants_location, [](DialogIndex chat, int32_t) { locwin_open(chat); });
}
