// The Settings window: one list, whose pages are the main page, "Privacy and Security", "Language", "Chat Settings"
// and "Keyboard shortcuts".

#include "base/format.h"
#include "core/phone_numbers.h"
#include "core/text_encoding.h"
#include "gui/app/preferences.h"
#include "gui/app/registry.h"
#include "gui/app/worker_link.h"
#include "gui/features/message_actions/message_actions.h"
#include "gui/features/session/session.h"
#include "gui/features/settings/account_lists.h"
#include "gui/features/settings/auto_delete.h"
#include "gui/features/settings/settings.h"
#include "gui/features/settings/settings_state.h"
#include "gui/features/side_menu/side_menu.h"
#include "gui/kit/external.h"
#include "gui/kit/formats.h"
#include "gui/kit/row_actions.h"
#include "gui/kit/window_kit.h"
#include "gui/widgets/key_capture.h"
#include "gui/widgets/popups/menu_item.h"
#include "gui/widgets/popups/popup_menu.h"
#include "gui/widgets/requesters/requesters.h"
#include "gui/windows/colors/name_chip.h"
#include "gui/windows/security/security_window.h"
#include "integration/shortcuts/shortcuts.h"
#include "texts/kit.h"
#include "texts/settings.h"
#include "worker/protocol/privacy.h"

#include <map>

namespace {

constexpr size_t most_recorded_rows = 128;
constexpr uint8_t new_binding = 254;
constexpr uint8_t no_binding = 255;
constexpr std::string_view faq_url_key = "faq_url";
constexpr std::string_view faq_url_default = "https://telegram.org/faq";
constexpr std::string_view features_url_key = "features_url";
constexpr std::string_view features_url_default = "https://t.me/TelegramTips";

struct Recording {
    HotkeyAction action = HotkeyAction::none;
    uint8_t binding = 0;
};

struct {
    mui::Window* window = nullptr;
    ListPanel* list = nullptr;
    KeyCapture* keys = nullptr;
    PanelButton* buttons = nullptr;
    RowActions<SettingsRowAction> rows;
    std::vector<std::string> labels; ///< Of each row, for the title of what is not available.
    SettingsPage page = SettingsPage::main;
    std::optional<Recording> recording;
    int32_t account_ttl_days = 0; ///< 0 until the service has said it.
    bool suggestions_off = false;
    std::map<SettingsAction, std::function<void()>> handlers;
} state;

void add(const ListRow& row, SettingsAction action, SettingsRowAction detail = {}) {
    detail.action = action;
    const int32_t index = state.rows.add(row, detail);
    if (index >= 0 && index < static_cast<int32_t>(most_recorded_rows)) {
        state.labels.resize(index + 1);
        state.labels[index] = std::string(row.text);
    }
}

void add_icon_row(Icon icon, TextId text, SettingsAction action, const std::string& value = {}) {
    add({.kind = ListKind::action, .value = icon, .flags = ActionFlag::setting, .text = cat_text(text), .text2 = value},
        action);
}

void add_caption(TextId text) {
    state.rows.add(header_row(cat_text(text)));
}

void add_spacer() {
    state.rows.add(spacer_row());
}

void add_toggle(TextId text, SettingsAction action, ListFlags flags) {
    add({.kind = ListKind::toggle, .flags = flags, .text = cat_text(text)}, action);
}

ListFlags toggle_flags(bool on) {
    return SwitchFlag::plain | (on ? ListFlag::checked : 0);
}

bool is_premium() {
    const ChatListRow* own = gui_own_row();
    return own && own->has(RowFlag::premium);
}

std::string account_line(const ChatListRow& own) {
    const std::string phone = own.phone.empty() ? std::string() : loginwin_format_phone(own.phone.view());
    const std::string_view username = own.username.view();
    if (username.empty())
        return phone;
    return phone.empty() ? format_text("@%s", username) : format_text("%s \xB7 @%s", phone, username);
}

void fill_main_page() {
    const ChatListRow* own = gui_own_row();
    const std::string line = own ? account_line(*own) : std::string();
    add({.kind = ListKind::person,
         .data = own ? static_cast<uint32_t>(own->peer_key) : 0,
         .flags = PersonFlag::more_button,
         .text = own ? own->title.view() : cat_text(Text::loading),
         .text2 = line},
        SettingsAction::account);
    add_spacer();
    add_icon_row(Icon::profile, Text::settings_my_account, SettingsAction::my_account);
    add_icon_row(Icon::notifications, Text::settings_notifications_sounds, SettingsAction::notifications);
    add_icon_row(Icon::privacy, Text::settings_privacy_security, SettingsAction::privacy);
    add_icon_row(Icon::chat_settings, Text::settings_chat_settings, SettingsAction::chat_settings);
    add_icon_row(Icon::folder, Text::settings_folders, SettingsAction::folders);
    add_icon_row(Icon::manage, Text::settings_advanced, SettingsAction::advanced);
    add_icon_row(Icon::unmute, Text::settings_speakers_camera, SettingsAction::speakers);
    add_icon_row(Icon::battery, Text::settings_battery, SettingsAction::battery);
    add_icon_row(Icon::language, Text::settings_language, SettingsAction::language,
                 std::string(cat_text(Text::settings_english)));
    // The side menu leaves logging out to this window, where it is seen without scrolling.
    add({.kind = ListKind::action,
         .value = Icon::leave,
         .flags = ActionFlag::setting | ActionFlag::danger,
         .text = cat_text(Text::log_out_title)},
        SettingsAction::log_out);
    add_spacer();
    add_icon_row(Icon::premium, Text::settings_premium, SettingsAction::premium);
    add_icon_row(Icon::my_stars, Text::settings_stars, SettingsAction::stars);
    add_icon_row(Icon::business, Text::settings_business, SettingsAction::business);
    add_icon_row(Icon::gift, Text::settings_gifting, SettingsAction::gifting);
    add_spacer();
    add_icon_row(Icon::faq, Text::settings_faq, SettingsAction::faq);
    add_icon_row(Icon::features, Text::settings_features, SettingsAction::features);
    add_icon_row(Icon::ask_question, Text::settings_ask, SettingsAction::ask);
}

constexpr std::pair<PrivacyKey, TextId> privacy_rows[] = {
    {PrivacyKey::phone_number, Text::privacy_phone},
    {PrivacyKey::last_seen, Text::privacy_last_seen},
    {PrivacyKey::profile_photo, Text::privacy_photos},
    {PrivacyKey::forwards, Text::privacy_forwards},
    {PrivacyKey::calls, Text::privacy_calls},
    {PrivacyKey::voice_messages, Text::privacy_voice},
    {PrivacyKey::unpaid_messages, Text::privacy_messages},
    {PrivacyKey::birthday, Text::privacy_birthday},
    {PrivacyKey::gifts, Text::privacy_gifts},
    {PrivacyKey::bio, Text::privacy_bio},
    {PrivacyKey::saved_music, Text::privacy_music},
    {PrivacyKey::invitations, Text::privacy_invites},
};

std::string auto_delete_value() {
    const int32_t period = gui_default_ttl();
    if (period < 0)
        return {};
    return period == 0 ? std::string(cat_text(Text::security_off)) : gui_ttl_long_text(period);
}

std::string blocked_value() {
    const int32_t count = gui_blocked_count();
    if (count < 0)
        return {};
    return count == 0 ? std::string(cat_text(Text::settings_blocked_none)) : format_text("%ld", count);
}

bool shows_file_confirmations() {
    return !gui_prefs_get("NoWarnExt").empty() || gui_prefs_get("IpRevealWarn").starts_with('0');
}

void fill_security_rows() {
    add_caption(Text::settings_security);
    add_icon_row(Icon::two_step, Text::settings_two_step, SettingsAction::two_step,
                 std::string(secwin_password_summary()));
    add_icon_row(Icon::auto_delete, Text::settings_auto_delete, SettingsAction::auto_delete, auto_delete_value());
    add_icon_row(Icon::lock, Text::local_passcode, SettingsAction::passcode, std::string(secwin_passcode_summary()));
    add_icon_row(Icon::permissions, Text::settings_passkeys, SettingsAction::passkeys);
    if (!secwin_login_email_text().empty())
        add_icon_row(Icon::email, Text::settings_login_email, SettingsAction::login_email,
                     secwin_login_email_summary());
    add_icon_row(Icon::blocked_users, Text::settings_blocked_users, SettingsAction::blocked_users, blocked_value());
    if (const int32_t websites = gui_website_count(); websites > 0)
        add_icon_row(Icon::websites, Text::settings_websites, SettingsAction::websites, format_text("%ld", websites));
    const int32_t sessions = gui_session_count();
    add_icon_row(Icon::devices, Text::settings_active_sessions, SettingsAction::sessions,
                 sessions < 0 ? std::string() : format_text("%ld", sessions));
    state.rows.add(note_row(cat_text(Text::settings_sessions_note)));
}

void fill_privacy_page() {
    fill_security_rows();
    add_caption(Text::settings_privacy);
    for (const auto& [key, label] : privacy_rows) {
        const std::string summary = gui_privacy_rule_summary(key);
        add({.kind = ListKind::key_value, .text = cat_text(label), .text2 = summary}, SettingsAction::privacy_rule,
            {.key = key});
    }
    add_spacer();
    if (const PrivacySettings* privacy = gui_privacy_settings();
        privacy && privacy->global.flags.has(GlobalPrivacyFlag::loaded)) {
        const bool on = privacy->global.flags.has(GlobalPrivacyFlag::archive_new_chats);
        if (on || privacy->offers.auto_archive || is_premium()) {
            add_caption(Text::settings_unknown_chats);
            add_toggle(Text::settings_archive_and_mute, SettingsAction::archive_and_mute, toggle_flags(on));
            state.rows.add(note_row(cat_text(Text::settings_archive_and_mute_note)));
        }
    }
    add_caption(Text::settings_bots_websites);
    add({.kind = ListKind::key_value, .text = cat_text(Text::settings_clear_payment)}, SettingsAction::clear_payment);
    add_spacer();
    if (shows_file_confirmations()) {
        add_caption(Text::settings_file_confirmations);
        add({.kind = ListKind::key_value, .text = cat_text(Text::settings_extensions_whitelist)},
            SettingsAction::extension_whitelist);
        state.rows.add(note_row(cat_text(Text::settings_extensions_note)));
    }
    add_caption(Text::settings_frequent_contacts);
    add_toggle(Text::settings_suggest_contacts, SettingsAction::frequent_contacts,
               toggle_flags(!state.suggestions_off));
    state.rows.add(note_row(cat_text(Text::settings_suggest_contacts_note)));
    add_caption(Text::settings_delete_account);
    add({.kind = ListKind::key_value,
         .text = cat_text(Text::settings_if_away),
         .text2 = gui_days_period_text(state.account_ttl_days)},
        SettingsAction::account_ttl);
}

void fill_chat_page() {
    add_caption(Text::settings_theme_settings);
    const ChatListRow* own = gui_own_row();
    add({.kind = ListKind::action,
         .value = Icon::name_color,
         .data = own ? static_cast<uint32_t>(own->peer_key) : 0,
         .flags = ActionFlag::setting | ActionFlag::callback,
         .text = cat_text(Text::settings_name_color)},
        SettingsAction::name_color);
    add_spacer();
    add_icon_row(Icon::shortcuts, Text::settings_keyboard_shortcuts, SettingsAction::shortcuts);
    add_icon_row(Icon::archive, Text::settings_archive_settings, SettingsAction::archive_settings);
}

bool is_recording(HotkeyAction action, uint8_t binding) {
    return state.recording && state.recording->action == action && state.recording->binding == binding;
}

void add_shortcut_row(HotkeyAction action, const std::string& label, uint8_t binding, std::string keys) {
    if (is_recording(action, binding))
        keys = cat_text(Text::settings_recording);
    add({.kind = ListKind::key_value, .text = label, .text2 = keys}, SettingsAction::shortcut,
        {.hotkey = action, .binding = binding});
}

void fill_shortcuts_page() {
    for (int number = 1; number <= hotkey_action_count; ++number) {
        const auto action = static_cast<HotkeyAction>(number);
        const std::string label = hotkey_action_label(action);
        uint8_t binding = 0;
        for (; binding < new_binding; ++binding) {
            const std::optional<Hotkey> key = hotkey_key_for_action(action, binding);
            if (!key)
                break;
            add_shortcut_row(action, label, binding, hotkey_key_text(*key));
        }
        if (is_recording(action, new_binding))
            add_shortcut_row(action, label, new_binding, {});
        else if (binding == 0)
            add_shortcut_row(action, label, no_binding, {});
    }
    if (hotkey_is_modified()) {
        add_spacer();
        add_icon_row(Icon::reset, Text::settings_shortcuts_reset, SettingsAction::shortcuts_reset);
    }
}

void gui_settings_goto_page(SettingsPage page) {
    if (state.recording) {
        state.recording.reset();
        if (state.keys)
            state.keys->set(MUIA_KeyCapture_Capture, false);
    }
    state.page = page;
    const bool main = page == SettingsPage::main;
    const TextId title = page == SettingsPage::privacy     ? Text::settings_privacy_security
                         : page == SettingsPage::chat      ? Text::settings_chat_settings
                         : page == SettingsPage::shortcuts ? Text::settings_keyboard_shortcuts
                                                           : Text::settings_title;
    state.window->set(MUIA_Window_Title, cat_text(title));
    state.buttons->set(MUIA_PanelButton_Labels,
                       main ? PanelLabels{cat_text(Text::button_close)}
                            : PanelLabels{cat_text(Text::settings_back), cat_text(Text::button_close)});
    gui_settings_page_fill();
}

/// The name colour's row: the account's name in its colours, at the right.
int gui_preview_profile_colors(RastPort& port, Rect room, uint32_t key) {
    const ChatListRow* own = gui_own_row();
    if (!own || key == 0)
        return room.right();
    const std::string_view name = !own->short_name.empty() ? own->short_name.view() : own->title.view();
    return peercolor_draw_name(port, room, key, name);
}

void build() {
    auto list = list_row(state.list, MUIA_ListPanel_ContextRequests(true),
                         MUIA_ListPanel_RowCallback(gui_preview_profile_colors),
                         mui::when(MUIA_ListPanel_EventCount, raises(RID_SETTINGS_LIST)));
    auto keys = mui::make<KeyCapture>(mui::keep(state.keys),
                                      mui::when(MUIA_KeyCapture_Captured, raises(RID_SETTINGS_KEY_CAPTURED)));
    state.window = add_dialog(
        {.title = Text::settings_title, .id = "CVTS", .width = 30, .height = 70, .close_id = RID_SETTINGS_WINDOW_CLOSE},
        tight_row(std::move(list), std::move(keys)),
        button_row(state.buttons, {Text::button_close}, RID_SETTINGS_BUTTON));
}

void not_available(int32_t row) {
    const std::string_view title = row >= 0 && row < std::ssize(state.labels) ? state.labels[row] : std::string_view();
    Requester_Message(state.window, {}, title, cat_text(Text::done_button), "%s", cat_text(Text::not_available_yet));
}

void gui_save_shortcuts() {
    gui_prefs_store(shortcuts_preference, hotkey_format());
}

void stop_recording() {
    if (!state.recording)
        return;
    state.recording.reset();
    if (state.keys)
        state.keys->set(MUIA_KeyCapture_Capture, false);
    gui_settings_page_refill();
}

void start_recording(HotkeyAction action, uint8_t binding) {
    if (!state.keys)
        return;
    state.recording = Recording{action, binding};
    gui_settings_page_refill();
    state.keys->set(MUIA_KeyCapture_Capture, true);
}

void shortcut_menu(const SettingsRowAction& row) {
    stop_recording();
    enum Choice : int32_t { add_another = 1, reset = 2, remove = 3 };
    std::vector<PopupMenuItem> items = {
        menu_item(cat_text(Text::settings_add_another), Icon::add_another, add_another),
        menu_item(cat_text(Text::settings_shortcuts_reset), Icon::reset, reset),
    };
    if (row.binding < new_binding)
        items.push_back(menu_item(cat_text(Text::delete_entry), Icon::trash, remove));
    switch (PopupMenu_Open(*state.list, items)) {
    case add_another:
        return start_recording(row.hotkey, new_binding);
    case reset:
        hotkey_reset_action(row.hotkey);
        gui_save_shortcuts();
        break;
    case remove:
        if (const std::optional<Hotkey> key = hotkey_key_for_action(row.hotkey, row.binding)) {
            hotkey_set_binding(row.hotkey, *key, no_hotkey);
            gui_save_shortcuts();
        }
        break;
    default:
        break;
    }
    gui_settings_page_refill();
}

void take_recorded_key() {
    if (!state.recording || !state.keys)
        return;
    const Recording recording = *state.recording;
    state.recording.reset();
    const Hotkey key = state.keys->get(MUIA_KeyCapture_Key);
    if (key != refused_hotkey) {
        if (recording.binding < new_binding) {
            const Hotkey old = hotkey_key_for_action(recording.action, recording.binding).value_or(no_hotkey);
            if (!key.empty() || !old.empty()) {
                hotkey_set_binding(recording.action, old, key);
                gui_save_shortcuts();
            }
        } else if (!key.empty()) {
            hotkey_set_binding(recording.action, no_hotkey, key);
            gui_save_shortcuts();
        }
    }
    gui_settings_page_refill();
}

void account_menu() {
    enum Choice : int32_t { add_account = 1, edit_profile = 2, log_out = 3 };
    const std::vector<PopupMenuItem> items = {
        menu_item(cat_text(Text::settings_add_account), Icon::add_account, add_account),
        menu_item(cat_text(Text::settings_edit_profile), Icon::edit, edit_profile),
        menu_item(cat_text(Text::log_out_title), Icon::leave, log_out),
    };
    switch (PopupMenu_Open(*state.list, items)) {
    case add_account:
        Requester_Message(state.window, {}, cat_text(Text::settings_add_account), cat_text(Text::done_button), "%s",
                          cat_text(Text::not_available_yet));
        return;
    case edit_profile:
        if (const auto handler = state.handlers.find(SettingsAction::my_account); handler != state.handlers.end())
            handler->second();
        return;
    case log_out:
        if (Requester_Message(state.window, RequesterFlag::warning, cat_text(Text::log_out_title),
                              cat_text(Text::log_out_buttons), "%s", cat_text(Text::settings_log_out_question))
            == 1)
            gui_send_cmd(WCMD_LOGOUT);
        return;
    default:
        return;
    }
}

void take_account_ttl(WorkerMsg& event);

/// Asks the service for the period, and shows "Loading..." in the choice until the answer is there. The events that
/// come meanwhile wait for the main loop.
int32_t wait_for_account_ttl() {
    if (!gui_send_cmd1(WCMD_GET_ACCOUNT_TTL, 0))
        return -1;
    NestedPump pump;
    std::optional<int32_t> answer;
    const PeriodWait wait{.signals = pump.signal(), .current_days = [&] {
                              pump.serve([&](WorkerMsg& event) {
                                  if (answer || event.code != WEVT_ACCOUNT_TTL || event.b != 0)
                                      return false;
                                  take_account_ttl(event);
                                  // Without a period from the service, the choice starts at the first.
                                  answer = state.account_ttl_days;
                                  return true;
                              });
                              return answer;
                          }};
    return gui_self_destruct_period_wait(state.window, wait, true);
}

void choose_account_ttl() {
    const int32_t days = state.account_ttl_days > 0
                             ? gui_self_destruct_period_ask(state.window, state.account_ttl_days, true)
                             : wait_for_account_ttl();
    if (days < 0)
        return;
    state.account_ttl_days = days;
    gui_send_cmd(WCMD_SET_ACCOUNT_TTL, days, 0);
    gui_settings_refresh_if_open();
}

void clear_payment_info() {
    RequesterCheck checks[] = {{.label = cat_text(Text::settings_shipping_info), .checked = true},
                               {.label = cat_text(Text::settings_payment_info), .checked = true}};
    const std::string buttons = format_text("*%s|%s", cat_text(Text::settings_clear), cat_text(Text::button_cancel));
    const std::string_view title = cat_text(Text::settings_clear_payment_title);
    if (Requester_MessageChecks(state.window, RequesterFlag::warning, title, buttons, checks, "%s",
                                cat_text(Text::settings_clear_payment_question))
        != 1)
        return;
    if (!checks[0].checked && !checks[1].checked)
        return;
    if (Requester_Message(state.window, RequesterFlag::warning, title, buttons, "%s",
                          cat_text(Text::settings_clear_payment_confirm))
        != 1)
        return;
    gui_send_cmd(WCMD_CLEAR_SAVED_INFO, (checks[0].checked ? 2 : 0) + (checks[1].checked ? 1 : 0));
}

void switch_frequent_contacts() {
    state.suggestions_off = !state.suggestions_off;
    gui_send_cmd(WCMD_TOGGLE_TOP_PEERS, state.suggestions_off ? 0 : 1);
    gui_settings_refresh_if_open();
}

void edit_extension_whitelist() {
    const std::optional<ExtensionSettings> edited = gui_extension_whitelist_ask(
        state.window, {.whitelist = std::string(gui_prefs_get("NoWarnExt")),
                       .ip_reveal_warning = !gui_prefs_get("IpRevealWarn").starts_with('0')});
    if (edited) {
        const std::string list = gui_normalise_extensions(edited->whitelist);
        const bool warning_changed = edited->ip_reveal_warning != !gui_prefs_get("IpRevealWarn").starts_with('0');
        if (warning_changed)
            gui_prefs_store("IpRevealWarn", edited->ip_reveal_warning ? "1" : "0");
        if (warning_changed || list != gui_prefs_get("NoWarnExt"))
            gui_prefs_store("NoWarnExt", list);
    }
    gui_settings_page_refill();
}

/// What the window itself does for a row; false for what it leaves to the feature that has joined.
bool carry_out(const SettingsRowAction& row, int32_t index) {
    switch (row.action) {
    case SettingsAction::none:
        return true;
    case SettingsAction::account:
        if (state.list->get(MUIA_ListPanel_EventKind) != ListEvent::context)
            account_menu();
        return true;
    case SettingsAction::privacy:
        gui_settings_privacy_open();
        return true;
    case SettingsAction::chat_settings:
        gui_settings_goto_page(SettingsPage::chat);
        return true;
    case SettingsAction::folders:
        // The folder bar's "Edit Folders" opens the same window.
        app_return_id(RID_FOLDER_EDIT_TAB);
        return true;
    case SettingsAction::shortcuts:
        gui_settings_goto_page(SettingsPage::shortcuts);
        return true;
    case SettingsAction::faq:
        open_url(gui_prefs_get(faq_url_key).empty() ? faq_url_default : gui_prefs_get(faq_url_key));
        return true;
    case SettingsAction::features:
        open_url(gui_prefs_get(features_url_key).empty() ? features_url_default : gui_prefs_get(features_url_key));
        return true;
    case SettingsAction::auto_delete:
        gui_ttl_window_open();
        return true;
    case SettingsAction::passcode:
        passcode_settings_wanted();
        return true;
    case SettingsAction::blocked_users:
        gui_blocked_window_open();
        return true;
    case SettingsAction::websites:
        gui_websites_window_open();
        return true;
    case SettingsAction::sessions:
        gui_sessions_open();
        return true;
    case SettingsAction::privacy_rule:
        if (row.key == PrivacyKey::unpaid_messages)
            gui_privacy_messages_open();
        else
            gui_privacy_editor_open(row.key);
        return true;
    case SettingsAction::account_ttl:
        choose_account_ttl();
        return true;
    case SettingsAction::shortcuts_reset: {
        const std::string buttons =
            format_text("%s|%s", cat_text(Text::settings_shortcuts_reset), cat_text(Text::button_cancel));
        if (Requester_Message(state.window, {}, cat_text(Text::settings_keyboard_shortcuts), buttons, "%s",
                              cat_text(Text::settings_shortcuts_reset_question))
            == 1) {
            hotkey_reset_action(HotkeyAction::none);
            gui_save_shortcuts();
        }
        gui_settings_page_refill();
        return true;
    }
    case SettingsAction::clear_payment:
        clear_payment_info();
        return true;
    case SettingsAction::archive_and_mute:
        gui_privacy_switch_archive_and_mute();
        gui_settings_refresh_if_open();
        return true;
    case SettingsAction::frequent_contacts:
        switch_frequent_contacts();
        return true;
    case SettingsAction::extension_whitelist:
        edit_extension_whitelist();
        return true;
    case SettingsAction::log_out:
        close_dialog(state.window);
        app_return_id(RID_LOG_OUT);
        return true;
    default:
        (void)index;
        return false;
    }
}

void click_row() {
    const int32_t index = state.list->get(MUIA_ListPanel_EventEntry);
    if (index < 0 || index >= static_cast<int32_t>(most_recorded_rows))
        return;
    const std::optional<SettingsRowAction> row = state.rows.at(index);
    const bool context = state.list->get(MUIA_ListPanel_EventKind) == ListEvent::context;
    if (row && row->action == SettingsAction::shortcut) {
        if (context)
            return shortcut_menu(*row);
        if (!is_recording(row->hotkey, row->binding))
            start_recording(row->hotkey, row->binding == no_binding ? new_binding : row->binding);
        return;
    }
    if (context || !row)
        return;
    stop_recording();
    const auto act = [&] {
        if (carry_out(*row, index))
            return;
        if (const auto handler = state.handlers.find(row->action); handler != state.handlers.end())
            handler->second();
        else
            not_available(index);
    };
    // The windows of "Privacy and Security" stand in for it while they are open.
    if (state.page == SettingsPage::privacy)
        open_over(state.window, act);
    else
        act();
}

void press_button() {
    const int32_t value = state.buttons->get(MUIA_PanelButton_Value);
    if (state.page == SettingsPage::main || value != 0)
        return close_dialog(state.window);
    gui_settings_goto_page(state.page == SettingsPage::shortcuts ? SettingsPage::chat : SettingsPage::main);
}

void close_window() {
    if (state.recording)
        return stop_recording();
    close_dialog(state.window);
}

void take_account_ttl(WorkerMsg& event) {
    if (event.b != 0 || event.rc != 0 || event.a == 0)
        return;
    state.account_ttl_days = event.a;
    gui_settings_refresh_if_open();
}

} // namespace

void gui_settings_page_fill() {
    if (!state.list)
        return;
    const ListRefill refill = state.rows.refill(*state.list);
    state.labels.clear();
    switch (state.page) {
    case SettingsPage::privacy:
        return fill_privacy_page();
    case SettingsPage::chat:
        return fill_chat_page();
    case SettingsPage::shortcuts:
        return fill_shortcuts_page();
    case SettingsPage::main:
        return fill_main_page();
    }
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

void gui_settings_chat_page_redraw() {
    if (state.list && state.page == SettingsPage::chat)
        state.list->redraw();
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
    gui_blocked_request();
    gui_send_cmd1(WCMD_GET_HISTORY_TTL, 0);
    gui_send_cmd1(WCMD_GET_ACCOUNT_TTL, 0);
    secwin_request_state();
    gui_websites_request();
    // Its answer says whether the suggestions are on.
    gui_send_cmd(WCMD_TOP_PEERS);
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
    app.on(own_row_changed, gui_settings_refresh_if_open);
    app.on(top_peers_switched, [](bool disabled) {
        state.suggestions_off = disabled;
        gui_settings_refresh_if_open();
    });
    // The name colour's row draws the account's colours.
    app.on_pictures(Rank::window_pictures, [](const PictureRefresh& refresh) {
        if (refresh.list.everything || refresh.concerns(state.list))
            gui_settings_chat_page_redraw();
    });
    app.on_event(WEVT_ACCOUNT_TTL, take_account_ttl);
    app.on_id(RID_SETTINGS_LIST, click_row);
    app.on_id(RID_SETTINGS_BUTTON, press_button);
    app.on_id(RID_SETTINGS_KEY_CAPTURED, take_recorded_key);
    app.on_id(RID_SETTINGS_WINDOW_CLOSE, close_window);
}
