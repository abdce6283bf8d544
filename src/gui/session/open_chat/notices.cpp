/*
 * Passes notices to the message view and keeps the action of the latest one, which a newer notice
 * replaces even when it has none.
 */
#include "gui/app/registry.h"
#include "gui/chat/view/chat_view.h"
#include "gui/session/open_chat/parts.h"
#include "gui/session/shell/main_window_access.h"

namespace {

struct {
    std::function<void()> action; ///< Of the latest notice.
} state;

} // namespace

void register_notices(Registry& app) {
    app.owns(state);
}

void gui_chatview_show_notice(ChatNotice notice) {
    state.action = std::move(notice.action);
    main_window().chat_view->set(MUIA_ChatView_NoticeArg(notice.action_label),
                                 MUIA_ChatView_NoticeTime(notice.milliseconds), MUIA_ChatView_Notice(notice.text));
}

void gui_chatview_notice(std::string_view text) {
    gui_chatview_show_notice({.text = text});
}

void gui_chatview_notice_action() {
    // Taken out before it runs, so it runs once and may itself show a notice with a new action.
    if (const auto action = std::exchange(state.action, nullptr))
        action();
}
