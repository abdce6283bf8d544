/*
 * Features put handlers into a table while they register, and the message view uses that table in
 * two ways. It is given `has_handler` as its test of an action, and a change of its action
 * attribute raises an id that leads to `carry_out_action`. `chat_view` is null until
 * `connect_view` has run for the main window, so handlers may be added before that but not run.
 */
#include "gui/session/open_chat/view_actions.h"

#include "gui/app/app.h"
#include "gui/app/registry.h"
#include "gui/session/messages/message_lists.h"
#include "gui/session/open_chat/open_chat.h"
#include "gui/session/shell/on_main_window.h"

#include <map>

namespace {

struct Handler {
    std::function<void()> run;
    std::function<bool()> offered; ///< Empty when always.
};

std::map<ChatViewAction, Handler> handlers;
ChatView* chat_view = nullptr;

bool has_handler(ChatViewAction action) {
    const auto handler = handlers.find(action);
    return handler != handlers.end() && (!handler->second.offered || handler->second.offered());
}

void carry_out_action() {
    const auto handler = handlers.find(chat_view->get(MUIA_ChatView_Action));
    // The reset comes after the lookup, which needs the old value, and is quiet so that it does
    // not raise the id again.
    chat_view->set_quietly(MUIA_ChatView_Action, ChatViewAction::none);
    if (handler != handlers.end())
        handler->second.run();
}

void connect_view(const MainWindow& window) {
    chat_view = window.chat_view;
    chat_view->set(MUIA_ChatView_ActionTest, has_handler);
    chat_view->on(MUIA_ChatView_Action, raises(RID_CHAT_VIEW_ACTION));
}

} // namespace

void register_view_actions(Registry& app) {
    app.owns(handlers);
    app.owns(chat_view);
    on_main_window(app, connect_view);
    app.on_id(RID_CHAT_VIEW_ACTION, carry_out_action);
}

void on_view_action(ChatViewAction action, std::function<void()> handler, std::function<bool()> offered) {
    const bool is_first = handlers.emplace(action, Handler{std::move(handler), std::move(offered)}).second;
    VERIFY(is_first, "Two features handle the same message action");
}

void on_message_action(ChatViewAction action, std::function<void(const ActionTarget&)> handler,
                       std::function<bool()> offered) {
    on_view_action(
        action,
        [handler = std::move(handler)] {
            // Chat and message are looked up as the action runs; with no open chat or no such
            // message in its list, the handler is not called.
            const DialogIndex chat = gui_current_chat();
            const int32_t id = chat_view->get(MUIA_ChatView_ActionMsgId);
            if (const CVChatMsg* message = chat != no_dialog ? gui_msglist_lookup(chat, id) : nullptr)
                handler({chat, *message, chat_view->get(MUIA_ChatView_ActionArg)});
        },
        std::move(offered));
}
