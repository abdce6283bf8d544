// The rows of the Settings window's pages.

#include "gui/features/settings/settings_window_parts.h"

#include "gui/kit/formats.h"

#include "base/format.h"
#include "core/phone_numbers.h"
#include "gui/app/preferences.h"
#include "gui/features/settings/account_lists.h"
#include "gui/features/settings/auto_delete.h"
#include "gui/session/account/account.h"
#include "gui/windows/security/security_window.h"
#include "texts/settings.h"
#include "worker/protocol/privacy.h"

namespace settings_window_parts {

// Turns the current page of the Settings window into list rows, reading each value afresh from the
// session, the preferences and the shared state. gui_settings_page_fill empties the list's labels
// and calls one filler, which adds its rows from top to bottom. Rows that can be clicked go
// through add, which ties them to an action and records their text under the row's index.
// Captions, spacers and notes go straight to state.rows, so the labels hold an empty string at
// their places. Nothing here waits for data: a value that has not arrived gives an empty or
// loading text, and a later refill replaces it.
void add(const ListRow& row, SettingsAction action, SettingsRowAction detail) {
    detail.action = action;
    const int32_t index = state.rows.add(row, detail);
    if (index >= 0 && index < static_cast<int32_t>(most_recorded_rows)) {
        state.labels.resize(index + 1);
        state.labels[index] = std::string(row.text);
    }
}

void add_icon_row(Icon icon, TextId text, SettingsAction action, const std::string& value) {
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

// A switch that is off carries the plain flag alone; one that is on adds the checked flag.
ListFlags toggle_flags(bool on) {
    return SwitchFlag::plain | (on ? ListFlag::checked : 0);
}

bool is_premium() {
    // The own row can be null, and the account then counts as one without Premium until the row is
    // there.
    const ChatListRow* own = gui_own_row();
    return own && own->has(RowFlag::premium);
}

// Joins what the account has: phone and username with a dot between them, either one alone, or an
// empty string when both are missing. The phone is formatted first, so an empty number never
// reaches loginwin_format_phone.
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
    // Without an own row the person row still appears, with the loading text, key 0 and an empty
    // second line. own_row_changed later refills the page with the real name.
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

// The order here is the order of the rows on the privacy page. A new pair is enough to get a row:
// the filler asks for its value by the key and hands the same key to the click.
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

// A negative period means that the value is not known yet and leaves the row's value empty, which
// keeps it apart from 0, shown as off. A positive period is written out as text.
std::string auto_delete_value() {
    const int32_t period = gui_default_ttl();
    if (period < 0)
        return {};
    return period == 0 ? std::string(cat_text(Text::security_off)) : gui_ttl_long_text(period);
}

std::string blocked_value() {
    // No count and a count of 0 differ: the first leaves the value empty, the second shows the
    // text for none. A count of 3 shows "3".
    const std::optional<int32_t> count = blocked_user_count();
    if (!count)
        return {};
    return *count == 0 ? std::string(cat_text(Text::settings_blocked_none)) : format_text("%ld", *count);
}

/// A Premium account has the choice of who may write to it by its Premium, unless the service gives every account
/// that choice; the row then says so with a star.
ListFlags messages_row_flags() {
    const PrivacySettings* privacy = gui_privacy_settings();
    // Before the privacy settings have arrived the pointer is null and the row gets no star. An
    // account without Premium gets none either, whatever the service offers.
    return is_premium() && privacy && !privacy->offers.require_premium_without_own_premium ? KeyValueFlag::star : 0;
}

// The section appears when the list of extensions has an entry or the address warning is stored as
// switched off. With an empty list, a warning value of "0" shows it, while "1" or an empty value
// hides it.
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
    // The login email has a row only when there is a text for it; otherwise the row is left out
    // rather than shown empty.
    if (!secwin_login_email_text().empty())
        add_icon_row(Icon::email, Text::settings_login_email, SettingsAction::login_email,
                     secwin_login_email_summary());
    add_icon_row(Icon::blocked_users, Text::settings_blocked_users, SettingsAction::blocked_users, blocked_value());
    // Both an unknown count and 0 drop the row, so the page can gain it on a refill once the
    // websites have arrived.
    if (const int32_t websites = gui_website_count(); websites > 0)
        add_icon_row(Icon::websites, Text::settings_websites, SettingsAction::websites, format_text("%ld", websites));
    // Unlike the websites, the sessions keep their row while the count is -1, with an empty value,
    // so the list of sessions can be reached before the count is known.
    const int32_t sessions = gui_session_count();
    add_icon_row(Icon::devices, Text::settings_active_sessions, SettingsAction::sessions,
                 sessions < 0 ? std::string() : format_text("%ld", sessions));
    state.rows.add(note_row(cat_text(Text::settings_sessions_note)));
}

void fill_privacy_page() {
    fill_security_rows();
    add_caption(Text::settings_privacy);
    for (const auto& [key, label] : privacy_rows) {
        const std::string summary = gui_privacy_row_value(key);
        const ListFlags flags = key == PrivacyKey::unpaid_messages ? messages_row_flags() : 0;
        // All the rules share one action, and the key in the detail tells them apart when a row is
        // clicked. add writes the action into the detail, so only the key is given here.
        add({.kind = ListKind::key_value, .flags = flags, .text = cat_text(label), .text2 = summary},
            SettingsAction::privacy_rule, {.key = key});
    }
    add_spacer();
    // The loaded flag is tested besides the pointer because an unset archive_new_chats would
    // otherwise read as a switch that is off, when its value is merely unknown.
    if (const PrivacySettings* privacy = gui_privacy_settings();
        privacy && privacy->global.flags.has(GlobalPrivacyFlag::loaded)) {
        const bool on = privacy->global.flags.has(GlobalPrivacyFlag::archive_new_chats);
        // A switch that is already on stays visible even if the account is no longer offered it,
        // so that it can be turned off. With the switch off, no offer and no Premium, the whole
        // section is left out.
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
    // The state keeps the opposite of what the row shows: suggestions_off being false gives a
    // checked switch. The handler of top_peers_switched sets it.
    add_toggle(Text::settings_suggest_contacts, SettingsAction::frequent_contacts,
               toggle_flags(!state.suggestions_off));
    state.rows.add(note_row(cat_text(Text::settings_suggest_contacts_note)));
    add_caption(Text::settings_delete_account);
    add({.kind = ListKind::key_value,
         .text = cat_text(Text::settings_if_away),
         .text2 = gui_days_period_text(state.account_ttl_days)},
        SettingsAction::account_ttl);
}

void fill_language_page() {
    const bool premium = is_premium();
    const bool button = settings_translate_button_on();
    const bool chats = settings_translate_chats_on();
    add_toggle(Text::translate_show_button, SettingsAction::translate_button, toggle_flags(button));
    // Without Premium the switch is disabled and drawn unchecked, even when the stored setting is
    // on.
    add_toggle(Text::translate_entire_chats, SettingsAction::translate_chats,
               premium ? toggle_flags(chats) : SwitchFlag::plain | ListFlag::disabled);
    // The languages to skip matter only while some translation is in effect. With the button off
    // and entire chats stored as on, an account without Premium does not get this row, because the
    // stored setting does not count for it.
    if (button || (premium && chats)) {
        add({.kind = ListKind::key_value,
             .text = cat_text(Text::translate_do_not_translate),
             .text2 = settings_skip_languages_summary()},
            SettingsAction::skip_languages);
    }
    state.rows.add(note_row(cat_text(Text::translate_settings_note)));
}

void fill_chat_page() {
    add_caption(Text::settings_theme_settings);
    const ChatListRow* own = gui_own_row();
    // The callback flag goes with the list's row callback, gui_preview_profile_colors, which draws
    // the name at the right. Key 0, used while there is no own row, makes it draw nothing.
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

} // namespace settings_window_parts

using namespace settings_window_parts;

// Does nothing until the window has been built, since there is no list before that. The switch
// names every SettingsPage value, so a new page needs a case here as well as a title in
// gui_settings_goto_page.
void gui_settings_page_fill() {
    if (!state.list)
        return;
    // The refill object is kept in a variable so that it lives until the filler has returned and
    // all the rows are in.
    const ListRefill refill = state.rows.refill(*state.list);
    // Labels of the former page must go first. A caption records no label, so at its index the
    // text of an earlier page's row would otherwise remain.
    state.labels.clear();
    switch (state.page) {
    case SettingsPage::privacy:
        return fill_privacy_page();
    case SettingsPage::language:
        return fill_language_page();
    case SettingsPage::chat:
        return fill_chat_page();
    case SettingsPage::shortcuts:
        return fill_shortcuts_page();
    case SettingsPage::main:
        return fill_main_page();
    }
}

// Fills the same page again and keeps the reader's place. gui_settings_goto_page calls the plain
// fill instead, as another page has no use for the old position.
void gui_settings_page_refill() {
    if (!state.list)
        return;
    // Has to be read before the fill, which replaces the rows the position refers to.
    const int32_t scroll = state.list->get(MUIA_ListPanel_Scroll);
    gui_settings_page_fill();
    state.list->set(MUIA_ListPanel_Scroll, scroll);
}
