#pragma once

#include "e2e/chats/chats_test.h"
#include "gui/app/app.h"
#include "gui/chat/tabs/folder_tabs.h"

#include <algorithm>

/// The program in front of Robin's seeded world, with a look at each window in both themes.
class PeopleTest : public ChatsTest {
protected:
    /// Saves the screen as it is and again in the dark theme, and goes back to the light one. A new theme closes the
    /// dialogs, which `reopen` brings back.
    void screenshots(std::string_view name, const std::function<void()>& reopen = {}) {
        screenshot(std::string(name) + "_light");
        switch_theme();
        if (reopen)
            reopen();
        screenshot(std::string(name) + "_dark");
        switch_theme();
        if (reopen)
            reopen();
    }

    /// As the menu item does, also while another window has the keyboard.
    void switch_theme() {
        mui::Menuitem& item = *main_window().menu_dark_theme;
        item.set(MUIA_Menuitem_Checked, !item.get(MUIA_Menuitem_Checked));
        app_return_id(RID_MENU_DARK_THEME);
        settle();
    }

    /// The first request of that method that the service has had since the last `forget_requests`.
    localdc::Json request_of(std::string_view method) {
        await_request(method);
        return server.requests(method).front().body;
    }

    /// The latest request of that method for which `wanted` holds, once there is one.
    localdc::Json request_where(std::string_view method, const std::function<bool(const localdc::Json&)>& wanted) {
        localdc::Json found;
        wait_until(
            [&] {
                for (const localdc::Request& request : server.requests(method)) {
                    if (wanted(request.body))
                        found = request.body;
                }
                return !found.is_null();
            },
            method);
        return found;
    }

    bool has_window(std::string_view title) {
        const std::vector<std::string> titles = window_titles();
        return std::ranges::find(titles, title) != titles.end();
    }

    /// Where the text is drawn over the message view, as a window in the middle of the screen draws it.
    Point over_chat_view(std::string_view text) { return locate_in(main_window().chat_view, text).box.center(); }

    /// Chooses an entry of the menu that slides over the chat list.
    void from_side_menu(const std::string& entry) {
        meanwhile([this, entry] { click(entry); });
        click(point_in(main_window().folder_bar_side, 30, 20));
    }

    bool info_shows(std::string_view text) { return shows_in(main_window().info_panel, text); }
    void click_in_info(std::string_view text) { click(locate_in(main_window().info_panel, text).box.center()); }
};
