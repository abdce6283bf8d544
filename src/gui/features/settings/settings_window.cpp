// The Settings window: one list, whose pages are the main page, "Privacy and Security", "Language", "Chat Settings"
// and "Keyboard shortcuts".

#include "gui/features/settings/settings_window_parts.h"

#include "gui/app/registry.h"
#include "gui/features/settings/account_lists.h"
#include "gui/features/settings/settings.h"
#include "gui/kit/window_kit.h"
#include "gui/session/account/account.h"
#include "gui/session/open_hooks.h"
#include "gui/session/session.h"
#include "gui/session/shared_hooks.h"
#include "gui/widgets/key_capture.h"
#include "gui/windows/colors/name_chip.h"
#include "gui/windows/security/security_window.h"
#include "texts/kit.h"
#include "texts/settings.h"
#include "worker/protocol/records/account_settings.h"
#include "worker/protocol/records/auto_delete.h"
#include "worker/protocol/records/privacy.h"
#include "worker/protocol/records/sessions.h"

namespace settings_window_parts {

// Builds the Settings window, moves it between its pages and connects it to the rest of the
// program. This one state is shared with the code that fills the pages and records shortcuts. The
// window is built at the first opening; gui_settings_goto_page then sets page, title, buttons and
// rows together. Opening a page also asks the worker for what its rows show, and hooks refill the
// open window when something changes. build must come before any change of page, because the
// window and its buttons are used there without a check.
SettingsWindowState state;

void gui_settings_goto_page(SettingsPage page) {
    // Ends a recording by hand instead of through stop_recording, which would refill the page that
    // is about to be left.
    if (state.recording) {
        state.recording.reset();
        if (state.keys)
            state.keys->set(MUIA_KeyCapture_Capture, false);
    }
    // Set before the fill, which chooses the rows by it.
    state.page = page;
    const bool main = page == SettingsPage::main;
    const TextId title = page == SettingsPage::privacy     ? Text::settings_privacy_security
                         : page == SettingsPage::language  ? Text::settings_language
                         : page == SettingsPage::chat      ? Text::settings_chat_settings
                         : page == SettingsPage::shortcuts ? Text::settings_keyboard_shortcuts
                                                           : Text::settings_title;
    state.window->set(MUIA_Window_Title, cat_text(title));
    // press_button relies on this order: on a subpage 0 is Back and 1 is Close, while the main
    // page has Close alone as 0.
    state.buttons->set(MUIA_PanelButton_Labels,
                       main ? PanelLabels{cat_text(Text::button_close)}
                            : PanelLabels{cat_text(Text::settings_back), cat_text(Text::button_close)});
    gui_settings_page_fill();
}

/// The name colour's row: the account's name in its colours, at the right.
int gui_preview_profile_colors(RastPort& port, Rect room, uint32_t key) {
    const ChatListRow* own = gui_own_row();
    // With no own row or key 0 nothing is drawn, and the right edge of the room is returned as it
    // was.
    if (!own || key == 0)
        return room.right();
    const std::string_view name = !own->short_name.empty() ? own->short_name.view() : own->title.view();
    return peercolor_draw_name(port, room, key, name);
}

// Creates the objects and leaves their pointers in the state. The capture object shares the
// dialog's row with the list, and the events raised here are the ones register_settings_window
// listens for.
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

} // namespace settings_window_parts

namespace {

using namespace settings_window_parts;

void press_button() {
    const int32_t value = state.buttons->get(MUIA_PanelButton_Value);
    // On the main page any button closes the window; elsewhere any but the first does.
    if (state.page == SettingsPage::main || value != 0)
        return close_dialog(state.window);
    // Back goes up one level: the shortcuts belong under the chat page, the other pages under the
    // main one.
    gui_settings_goto_page(state.page == SettingsPage::shortcuts ? SettingsPage::chat : SettingsPage::main);
}

void close_window() {
    // The first request to close only cancels a running recording; the next one closes the window.
    if (state.recording)
        return stop_recording();
    close_dialog(state.window);
}

} // namespace

// A closed window is skipped, since opening it fills the page anyway.
void gui_settings_refresh_if_open() {
    if (is_open(state.window))
        gui_settings_page_refill();
}

void gui_settings_chat_page_redraw() {
    // Redraws without refilling, and only on the chat page, which holds the row drawn by the
    // callback.
    if (state.list && state.page == SettingsPage::chat)
        state.list->redraw();
}

void gui_settings_open() {
    if (!state.window)
        build();
    // Each opening starts at the main page, whatever page was shown last.
    gui_settings_goto_page(SettingsPage::main);
    open_dialog(state.window, state.list);
    session.send(SelfWanted{});
    session.send(SessionsWanted{});
}

void gui_settings_privacy_open() {
    if (!state.window)
        build();
    // Comes before the page is filled, so that the rules' rows can already say that they are
    // loading. The requests below bring the other values, and this function does not open the
    // window itself.
    gui_privacy_load();
    gui_settings_goto_page(SettingsPage::privacy);
    blocked_users_wanted();
    session.send(DefaultTtlWanted{});
    session.send(AccountTtlWanted{});
    secwin_request_state();
    gui_websites_request();
    // Its answer says whether the suggestions are on.
    session.send(TopPeersWanted{});
}

mui::Window* gui_settings_window() {
    return state.window;
}

void register_settings_window(Registry& app) {
    app.owns(state);
    app.on(side_menu_settings, gui_settings_open);
    app.on(own_row_changed, gui_settings_refresh_if_open);
    app.on(settings_rows_changed, gui_settings_refresh_if_open);
    app.on(settings_window_close_wanted, [] { close_dialog(state.window); });
    // The Two-Step Verification row's state that got no answer is asked for again once the service is back.
    app.on(connection_changed, [](bool connected) {
        if (connected && is_open(state.window))
            secwin_request_missing_state();
    });
    app.on(top_peers_switched, [](bool disabled) {
        // Stored even while the window is closed, so the switch is right at the next fill.
        state.suggestions_off = disabled;
        gui_settings_refresh_if_open();
    });
    // The name colour's row draws the account's colours.
    app.on_pictures(Rank::window_pictures, [](const PictureRefresh& refresh) {
        if (refresh.list.everything || refresh.concerns(state.list))
            gui_settings_chat_page_redraw();
    });
    app.on<AccountTtl>(take_account_ttl);
    app.on<SavedInfoCleared>(take_saved_info_cleared);
    app.on_id(RID_SETTINGS_LIST, click_row);
    app.on_id(RID_SETTINGS_BUTTON, press_button);
    app.on_id(RID_SETTINGS_KEY_CAPTURED, take_recorded_key);
    app.on_id(RID_SETTINGS_WINDOW_CLOSE, close_window);
}
