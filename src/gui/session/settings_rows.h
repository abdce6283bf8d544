#pragma once

// The rows of the Settings window that other features answer. What a row leads to is a table that features add to
// while they register; what a row shows of another feature's comes through the hooks below, which that feature joins.
//
//     on_settings_action(app, SettingsAction::blocked_users, open_blocked_window);
//     settings_rows_changed(); // the count that the privacy page shows has changed

#include "gui/app/hook.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

class Registry;

/// What a row of the Settings window stands for. A row whose action no feature answers, and that the window does not
/// carry out itself, says that it is not available yet.
enum class SettingsAction {
    none,
    account, ///< The account row: a menu of its own.
    my_account,
    notifications,
    privacy,
    chat_settings,
    folders,
    advanced,
    speakers,
    battery,
    language,
    premium,
    stars,
    business,
    gifting,
    faq,
    features,
    ask,
    two_step,
    auto_delete,
    passcode,
    passkeys,
    login_email,
    blocked_users,
    websites,
    sessions,
    privacy_rule,
    account_ttl,
    translate_button,
    translate_chats,
    skip_languages,
    shortcuts,
    archive_settings,
    shortcut,
    shortcuts_reset,
    name_color,
    clear_payment,
    archive_and_mute,
    frequent_contacts,
    extension_whitelist,
    log_out,
    add_account,
};

/// While registering: what choosing the row does. Each action has one handler; the table is as new when the program
/// ends.
void on_settings_action(Registry& app, SettingsAction action, std::function<void()> handler);
/// Carries out the action of the feature that answers it; false when none does.
bool run_settings_action(SettingsAction action);

/// What a row shows has changed: the window, while it is open, fills its page again.
inline Hook<void()> settings_rows_changed;
/// Something that the Settings window led to stands in its place now, such as a chat opened from "Blocked users".
inline Hook<void()> settings_window_close_wanted;

/// The switches of the "Language" page, as the translation feature has them.
inline Hook<bool()> settings_translate_button_on;
inline Hook<bool()> settings_translate_chats_on;
inline Hook<std::string()> settings_skip_languages_summary;

/// "Blocked users": how many there are, for the privacy page; nothing before the list has arrived.
inline Hook<std::optional<int32_t>()> blocked_user_count;
/// Asks the service for the first page of the blocked users again, as the privacy page opens.
inline Hook<void()> blocked_users_wanted;
