// The Settings window: one list, whose pages are the main page and "Privacy and Security".

#include "base/format.h"
#include "gui/app/registry.h"
#include "gui/app/worker_link.h"
#include "gui/features/session/session.h"
#include "gui/features/settings/settings.h"
#include "gui/features/settings/settings_state.h"
#include "gui/features/side_menu/side_menu.h"
#include "gui/kit/row_actions.h"
#include "gui/kit/window_kit.h"
#include "gui/windows/security/security_window.h"
#include "texts/settings.h"

#include <map>

namespace {

struct {
    mui::Window* window = nullptr;
    ListPanel* list = nullptr;
    PanelButton* buttons = nullptr;
    RowActions<SettingsRowAction> rows;
    std::vector<PrivacyKey> row_keys; ///< The privacy key of each row, for the rule rows.
    SettingsPage page = SettingsPage::main;
    std::map<SettingsAction, std::function<void()>> handlers;
} state;

void add(const ListRow& row, SettingsAction action, PrivacyKey key = PrivacyKey::unpaid_messages) {
    const int32_t index = state.rows.add(row, SettingsRowAction{action, key});
    (void)index;
}

void add_icon_row(Icon icon, TextId text, SettingsAction action, const std::string& value = {}) {
    add({.kind = ListKind::action,
         .value = static_cast<int32_t>(icon),
         .flags = 0x20,
         .text = cat_text(text),
         .text2 = value},
        action);
}

void add_spacer() {
    state.rows.add({.kind = ListKind::note});
}

void fill_main_page() {
    add_icon_row(Icon::profile, Text::settings_my_account, SettingsAction::my_account);
    add_icon_row(Icon::notifications, Text::settings_notifications_sounds, SettingsAction::notifications);
    add_icon_row(Icon::privacy, Text::settings_privacy_security, SettingsAction::privacy);
    add_icon_row(Icon::empty_chat, Text::settings_chat_settings, SettingsAction::chat_settings);
    add_icon_row(Icon::folder, Text::settings_folders, SettingsAction::folders);
    add_icon_row(Icon::settings, Text::settings_advanced, SettingsAction::advanced);
    add_spacer();
    add_icon_row(Icon::language, Text::settings_language, SettingsAction::language,
                 std::string(cat_text(Text::settings_english)));
    // The side menu leaves logging out to this window.
    add_spacer();
    add({.kind = ListKind::action,
         .value = static_cast<int32_t>(Icon::leave),
         .flags = 0x20 | ActionFlag::danger,
         .text = cat_text(Text::log_out_title)},
        SettingsAction::log_out);
}

constexpr std::pair<PrivacyKey, TextId> privacy_rows[] = {
    {PrivacyKey::phone_number, Text::privacy_phone},
    {PrivacyKey::last_seen, Text::privacy_last_seen},
    {PrivacyKey::profile_photo, Text::privacy_photos},
    {PrivacyKey::forwards, Text::privacy_forwards},
    {PrivacyKey::calls, Text::privacy_calls},
    {PrivacyKey::voice_messages, Text::privacy_voice},
    {PrivacyKey::birthday, Text::privacy_birthday},
    {PrivacyKey::gifts, Text::privacy_gifts},
    {PrivacyKey::bio, Text::privacy_bio},
    {PrivacyKey::saved_music, Text::privacy_music},
    {PrivacyKey::invitations, Text::privacy_invites},
};

void fill_privacy_page() {
    state.rows.add(header_row(cat_text(Text::settings_security)));
    add_icon_row(Icon::padlock, Text::settings_two_step, SettingsAction::two_step,
                 std::string(secwin_password_summary()));
    if (!secwin_login_email_text().empty())
        add_icon_row(Icon::email, Text::settings_login_email, SettingsAction::login_email,
                     secwin_login_email_summary());
    add_icon_row(Icon::lock, Text::local_passcode, SettingsAction::passcode, std::string(secwin_passcode_summary()));
    const int32_t sessions = gui_session_count();
    add_icon_row(Icon::device_linux, Text::settings_active_sessions, SettingsAction::sessions,
                 sessions < 0 ? std::string() : format_text("%ld", sessions));
    state.rows.add({.kind = ListKind::note, .text = cat_text(Text::settings_sessions_note)});
    state.rows.add(header_row(cat_text(Text::settings_privacy)));
    for (const auto& [key, label] : privacy_rows) {
        const std::string summary = gui_privacy_rule_summary(key);
        add({.kind = ListKind::key_value, .value = -1, .text = cat_text(label), .text2 = summary},
            SettingsAction::privacy_rule, key);
    }
}

void gui_settings_goto_page(SettingsPage page) {
    state.page = page;
    const bool main = page == SettingsPage::main;
    state.window->set(MUIA_Window_Title, cat_text(main ? Text::settings_title : Text::settings_privacy_security));
    state.buttons->set(MUIA_PanelButton_Labels,
                       main ? PanelLabels{cat_text(Text::button_close)}
                            : PanelLabels{cat_text(Text::settings_back), cat_text(Text::button_close)});
    gui_settings_page_fill();
}

void build() {
    state.window = add_dialog(
        {.title = Text::settings_title, .id = "CVTS", .width = 30, .height = 70, .close_id = RID_SETTINGS_WINDOW_CLOSE},
        list_row(state.list, mui::when(MUIA_ListPanel_EventCount, raises(RID_SETTINGS_LIST))),
        button_row(state.buttons, {Text::button_close}, RID_SETTINGS_BUTTON));
}

void click_row() {
    const std::optional<SettingsRowAction> row = state.rows.clicked();
    if (!row)
        return;
    if (row->action == SettingsAction::privacy) {
        gui_settings_privacy_open();
        return;
    }
    if (row->action == SettingsAction::privacy_rule) {
        gui_privacy_editor_open(row->key);
        return;
    }
    if (row->action == SettingsAction::passcode) {
        passcode_settings_wanted();
        return;
    }
    if (row->action == SettingsAction::sessions) {
        gui_sessions_open();
        return;
    }
    if (row->action == SettingsAction::log_out) {
        close_dialog(state.window);
        app_return_id(RID_LOG_OUT);
        return;
    }
    if (const auto handler = state.handlers.find(row->action); handler != state.handlers.end())
        handler->second();
}

void press_button() {
    const int32_t value = state.buttons->get(MUIA_PanelButton_Value);
    if (state.page != SettingsPage::main && value == 0)
        gui_settings_goto_page(SettingsPage::main);
    else
        close_dialog(state.window);
}

} // namespace

void gui_settings_page_fill() {
    if (!state.list)
        return;
    const ListRefill refill = state.rows.refill(*state.list);
    if (state.page == SettingsPage::privacy)
        fill_privacy_page();
    else
        fill_main_page();
}

void gui_settings_page_refill() {
    if (!state.list)
        return;
    const int32_t scroll = state.list->get(MUIA_ListPanel_Scroll);
    gui_settings_page_fill();
    state.list->set(MUIA_ListPanel_Scroll, scroll);
}

void gui_settings_refresh_if_open() {
    if (is_open(state.window))
        gui_settings_page_refill();
}

void gui_settings_open() {
    if (!state.window)
        build();
    gui_settings_goto_page(SettingsPage::main);
    open_dialog(state.window, state.list);
    gui_send_cmd1(WCMD_REFRESH_SELF, 0);
    gui_send_cmd1(WCMD_GET_SESSIONS, 0);
}

void gui_settings_privacy_open() {
    if (!state.window)
        build();
    gui_settings_goto_page(SettingsPage::privacy);
    gui_send_cmd1(WCMD_GET_PRIVACY, 0);
    secwin_request_state();
}

void gui_settings_on_action(SettingsAction action, std::function<void()> handler) {
    VERIFY(!state.handlers.contains(action), "Another feature answers this settings row already");
    state.handlers.emplace(action, std::move(handler));
}

mui::Window* gui_settings_window() {
    return state.window;
}

void register_settings_window(Registry& app) {
    app.owns(state);
    app.on(side_menu_settings, gui_settings_open);
    app.on_id(RID_SETTINGS_LIST, click_row);
    app.on_id(RID_SETTINGS_BUTTON, press_button);
    app.on_id(RID_SETTINGS_WINDOW_CLOSE, [] { close_dialog(state.window); });
}
