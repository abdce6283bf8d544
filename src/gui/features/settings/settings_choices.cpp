// What the rows of the Settings window do when they are chosen.

#include "gui/features/settings/settings_window_parts.h"

#include "base/format.h"
#include "gui/app/preferences.h"
#include "gui/features/settings/account_lists.h"
#include "gui/features/settings/auto_delete.h"
#include "gui/kit/external.h"
#include "gui/kit/formats.h"
#include "gui/kit/refusals.h"
#include "gui/kit/window_kit.h"
#include "gui/session/account/account.h"
#include "gui/session/record_pump.h"
#include "gui/session/session.h"
#include "gui/session/shared_hooks.h"
#include "gui/widgets/popups/menu_item.h"
#include "gui/widgets/popups/popup_menu.h"
#include "gui/widgets/requesters/requesters.h"
#include "gui/windows/security/security_window.h"
#include "texts/kit.h"
#include "texts/settings.h"
#include "worker/protocol/records/account_settings.h"
#include "worker/protocol/records/sessions.h"

namespace {

// Names of preferences that may hold another address. The default next to each is opened only
// while its preference is empty.
constexpr std::string_view faq_url_key = "faq_url";
constexpr std::string_view faq_url_default = "https://telegram.org/faq";
constexpr std::string_view features_url_key = "features_url";
constexpr std::string_view features_url_default = "https://t.me/TelegramTips";

} // namespace

namespace settings_window_parts {

namespace {

/// The tag of the period that the row asks for, whose answer alone may tell a refusal.
constexpr int32_t own_change_tag = -1;

} // namespace

// The label of the row becomes the title. A row outside the labels gives an empty title instead of
// a read past the end.
void not_available(int32_t row) {
    const std::string_view title = row >= 0 && row < std::ssize(state.labels) ? state.labels[row] : std::string_view();
    Requester_Message(state.window, {}, title, cat_text(Text::done_button), "%s", cat_text(Text::not_available_yet));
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
        run_settings_action(SettingsAction::my_account);
        return;
    case log_out:
        gui_ask_to_log_out(state.window, cat_text(Text::settings_log_out_question));
        return;
    default:
        return;
    }
}

/// Asks the service for the period, and shows "Loading..." in the choice until the answer is there. The events that
/// come meanwhile wait for the main loop.
int32_t wait_for_account_ttl() {
    // If the request cannot be sent, no answer will come to end the wait. The -1 looks to
    // choose_account_ttl like a question left without a choice, so nothing is changed.
    if (!session.send(AccountTtlWanted{}))
        return -1;
    RecordPump pump;
    std::optional<int32_t> answer;
    const PeriodWait wait{.signals = pump.signal(), .current_days = [&] {
                              pump.serve<AccountTtl>([&](AccountTtl& period) {
                                  // Takes the first answer with tag 0 and no other. An answer to a
                                  // change made by the row carries own_change_tag and is left for
                                  // the main loop, where take_account_ttl can report its refusal.
                                  if (answer || period.tag != 0)
                                      return false;
                                  // Stores the period only if the answer is a good one, but
                                  // `answer` is set either way, so a refusal ends the wait too.
                                  // The stored value is then still not above 0, and the nearest
                                  // choice to 0 is the first one, 30 days.
                                  take_account_ttl(period);
                                  // Without a period from the service, the choice starts at the first.
                                  answer = state.account_ttl_days;
                                  return true;
                              });
                              return answer;
                          }};
    return gui_self_destruct_period_wait(state.window, wait, true);
}

// A period already known is asked about at once; one that is not above 0 counts as unknown and is
// fetched while the question is open.
void choose_account_ttl() {
    const int32_t days = state.account_ttl_days > 0
                             ? gui_self_destruct_period_ask(state.window, state.account_ttl_days, true)
                             : wait_for_account_ttl();
    // The row shows the new period once the service has taken it.
    if (days >= 0)
        session.send(SetAccountTtl{.days = days, .tag = own_change_tag});
}

// Asks twice: first what to clear, with both boxes ticked, then for a confirmation. Any answer but
// 1 to either question leaves everything as it was.
void clear_payment_info() {
    RequesterCheck checks[] = {{.label = cat_text(Text::settings_shipping_info), .checked = true},
                               {.label = cat_text(Text::settings_payment_info), .checked = true}};
    const std::string buttons = format_text("*%s|%s", cat_text(Text::settings_clear), cat_text(Text::button_cancel));
    const std::string_view title = cat_text(Text::settings_clear_payment_title);
    if (Requester_MessageChecks(state.window, RequesterFlag::warning, title, buttons, checks, "%s",
                                cat_text(Text::settings_clear_payment_question))
        != 1)
        return;
    // With both boxes cleared there is nothing to do, so the second question is skipped and no
    // request goes out.
    if (!checks[0].checked && !checks[1].checked)
        return;
    if (Requester_Message(state.window, RequesterFlag::warning, title, buttons, "%s",
                          cat_text(Text::settings_clear_payment_confirm))
        != 1)
        return;
    // The boxes and the fields are in opposite order: box 0, the shipping details, goes to
    // order_info, and box 1, the payment details, to credentials. Reordering the boxes means
    // changing these indexes.
    session.send(ClearSavedInfo{.credentials = checks[1].checked, .order_info = checks[0].checked});
}

// The state holds "off" while the request says "on", hence the negation when sending. The switch
// is turned and the known contacts are dropped at once, without waiting for the service.
void switch_frequent_contacts() {
    state.suggestions_off = !state.suggestions_off;
    if (state.suggestions_off)
        top_peers_forgotten();
    session.send(SetTopPeers{.on = !state.suggestions_off});
    gui_settings_refresh_if_open();
}

void edit_extension_whitelist() {
    // The warning counts as on unless the stored text starts with '0', so it is also on when
    // nothing has been stored. The test further down has to read the preference in the same way to
    // notice a change.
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
    case SettingsAction::language:
        gui_settings_goto_page(SettingsPage::language);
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
    case SettingsAction::websites:
        gui_websites_window_open();
        return true;
    case SettingsAction::sessions:
        gui_sessions_open();
        return true;
    case SettingsAction::privacy_rule:
        // This key has a window of its own; all the others share one editor, which is told the
        // key.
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
    case SettingsAction::translate_chats:
        // Without a subscription the row ends here with an explanation, and true keeps anything
        // else from running. With one it falls through to false, and the switching is done by
        // whatever run_settings_action calls.
        if (!is_premium()) {
            Requester_Message(state.window, {}, cat_text(Text::translate_realtime_title), cat_text(Text::done_button),
                              "%s", cat_text(Text::translate_realtime_premium));
            return true;
        }
        return false;
    case SettingsAction::log_out:
        // The window is closed before the log out is raised as an event of its own, so the
        // question does not open on top of it from here.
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
    // The entry number comes from the list and may be negative when no row was hit; numbers from
    // most_recorded_rows up are refused as well.
    if (index < 0 || index >= static_cast<int32_t>(most_recorded_rows))
        return;
    // A copy, not a reference into the rows: carry_out may go to another page and fill the rows
    // anew while the action is still in use.
    const std::optional<SettingsRowAction> row = state.rows.at(index);
    const bool context = state.list->get(MUIA_ListPanel_EventKind) == ListEvent::context;
    // Shortcut rows are handled before stop_recording below, because a click on one is what starts
    // a recording, and they are the only rows here with a context menu.
    if (row && row->action == SettingsAction::shortcut) {
        if (context)
            return shortcut_menu(*row);
        // A second click on the row being recorded leaves that recording running. A row without a
        // binding records a new one; any other records in place of the binding it shows.
        if (!is_recording(row->hotkey, row->binding))
            start_recording(row->hotkey, row->binding == no_binding ? new_binding : row->binding);
        return;
    }
    // A context click on any other row ends here, before stop_recording, so it does not break off
    // a recording.
    if (context || !row)
        return;
    // Any action may change the page or open a window, so a recording still under way is ended
    // first.
    stop_recording();
    const auto act = [&] {
        if (carry_out(*row, index))
            return;
        if (!run_settings_action(row->action))
            not_available(index);
    };
    // The windows of "Privacy and Security" stand in for it while they are open.
    if (state.page == SettingsPage::privacy)
        open_over(state.window, act);
    else
        act();
}

// Receives periods both from the main loop and from wait_for_account_ttl. Tag 0 marks a plain
// request and own_change_tag a change made in the row. For example, tag 0 with 365 days is stored,
// tag 0 with an error is dropped without a word, and an answer with any other tag is ignored.
void take_account_ttl(AccountTtl& period) {
    // The answer may arrive after the window was closed, in which case the refusal is shown
    // without a parent window.
    if (period.tag == own_change_tag && period.rc != 0)
        return gui_tell_refusal(is_open(state.window) ? state.window : nullptr,
                                cat_text(Text::settings_account_ttl_title), period.rc, period.error,
                                cat_text(Text::settings_not_saved), cat_text(Text::chat_change_unanswered));
    // A period of 0 days counts as no information, so it never overwrites one already known.
    if ((period.tag != 0 && period.tag != own_change_tag) || period.rc != 0 || period.days == 0)
        return;
    state.account_ttl_days = period.days;
    gui_settings_refresh_if_open();
}

/// Only a failure is told: what was cleared shows nowhere.
void take_saved_info_cleared(SavedInfoCleared& answer) {
    if (answer.rc != 0)
        gui_tell_refusal(is_open(state.window) ? state.window : nullptr, cat_text(Text::settings_clear_payment_title),
                         answer.rc, answer.error, cat_text(Text::settings_payment_info_not_cleared),
                         cat_text(Text::settings_payment_info_clear_unanswered));
}

} // namespace settings_window_parts
