#include "gui/features/translation/translation.h"

#include "gui/app/preferences.h"
#include "gui/app/registry.h"
#include "gui/features/translation/chat_translation.h"
#include "gui/features/translation/language_chooser.h"
#include "gui/features/translation/parts.h"
#include "gui/features/translation/translate_settings.h"
#include "gui/features/translation/translate_window.h"
#include "gui/session/chats/chats.h"
#include "gui/session/messages/message_lists.h"
#include "gui/session/open_chat/open_chat.h"
#include "gui/session/open_chat/view_actions.h"
#include "gui/session/settings_rows.h"
#include "gui/session/shell/on_main_window.h"
#include "worker/protocol/chat_row.h"
#include "worker/protocol/records/translation.h"

namespace {

void gui_translate_settings_changed() {
    settings_rows_changed();
    gui_translate_refresh();
}

/// A link in a translation: the service's own links open here, any other in the browser.
void gui_translate_open_link(std::string_view link, std::string_view shown) {
    gui_open_address(link, shown);
}

void lend_host() {
    tr_set_context({
        .get = [](std::string_view key) { return gui_prefs_get(key); },
        .set = [](std::string_view key, std::string_view value) { gui_prefs_store(key, value); },
        .changed = gui_translate_settings_changed,
        .open_link = gui_translate_open_link,
        .retry = gui_translate_resume,
    });
}

void connect_view(const MainWindow& parts) {
    parts.chat_view->set(MUIA_ChatView_TranslateHook,
                         [](const CVChatMsg& message) { return gui_translate_menu_allowed(message); });
}

/// The chat's own copy ban, or the message's.
bool copy_forbidden(const ActionTarget& target) {
    const ChatListRow* row = gui_chat_row(target.chat);
    return (row && row->no_forwards) || target.message.extra_flags.has(ExtraFlag::no_forwards);
}

void translate_message(const ActionTarget& target) {
    const CVChatMsg& original = gui_copy_message_for_edit(target.chat, target.message);
    trwin_open_message(target.chat, original, original.language, copy_forbidden(target));
}

} // namespace

void tr_open_link(std::string_view link, std::string_view shown) {
    if (!link.empty() && tr_host().open_link)
        tr_host().open_link(link, shown);
}

void register_translation(Registry& app) {
    register_translate_window(app);
    register_language_chooser(app);
    register_translate_info(app);
    register_chat_translation(app);
    app.on(settings_translate_button_on, tr_show_button);
    app.on(settings_translate_chats_on, tr_translate_chats);
    app.on(settings_skip_languages_summary, tr_skip_summary);
    on_settings_action(app, SettingsAction::translate_button, [] { tr_set_show_button(!tr_show_button()); });
    // The Settings window answers an account without Premium itself.
    on_settings_action(app, SettingsAction::translate_chats, [] { tr_set_translate_chats(!tr_translate_chats()); });
    on_settings_action(app, SettingsAction::skip_languages, [] { tr_open_skip_chooser(); });
    app.on_start(Rank::any, lend_host);
    app.on_exit(Rank::any, [] { tr_set_context({}); });
    on_main_window(app, connect_view);
    on_message_action(ChatViewAction::translate, translate_message);
    on_view_action(ChatViewAction::banner, gui_translate_bar_clicked);
    on_view_action(ChatViewAction::banner_menu, gui_translate_bar_menu);
    app.on<Translations>([](Translations& answer) {
        if (!trwin_reply(answer))
            gui_translate_chat_answer(answer);
    });
}
