/*
 * Keeps the main window's parts in one shared record and registers the groups of message actions.
 * The pointers are null until the window's callback fills them, so handlers must not use
 * action_parts() before that.
 */
#include "gui/app/registry.h"
#include "gui/features/message_actions/parts.h"
#include "gui/session/shell/on_main_window.h"

namespace {

ActionParts parts;

} // namespace

const ActionParts& action_parts() {
    return parts;
}

void register_message_actions(Registry& app) {
    app.owns(parts);
    on_main_window(app, [](const MainWindow& window) {
        parts = {.chat_view = window.chat_view,
                 .message_field = window.message_field,
                 .compose_pages = window.compose_pages};
    });

    register_everyday_actions();
    register_pin_actions();
    register_poll_actions();
    register_bot_buttons(app);
    register_share_actions(app);
    register_message_events(app);
    register_edit_waits(app);
    register_stash_actions();
    register_media_actions(app);
}
