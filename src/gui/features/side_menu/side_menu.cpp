/*
 * Shows the side menu over the chat list and runs what the user picks there. Both buttons of the
 * main window raise one id, whose handler builds a fresh set of entries from the hooks that are
 * set, the account and the theme in use. Each entry is stored beside its action under a shared
 * number, and the menu's answer is turned back into that action once it has closed. The widgets it
 * needs are recorded when the main window is built, so that has to come before an opening.
 */
#include "gui/features/side_menu/side_menu.h"

#include "core/phone_numbers.h"
#include "core/version.h"
#include "gui/app/app.h"
#include "gui/app/registry.h"
#include "gui/chat/tabs/folder_tabs.h"
#include "gui/kit/window_kit.h"
#include "gui/session/account/account.h"
#include "gui/session/record_pump.h"
#include "gui/session/shell/on_main_window.h"
#include "gui/session/shell/shell.h"
#include "gui/widgets/popups/side_menu.h"
#include "texts/program.h"
#include "texts/side_menu.h"

namespace {

using Action = std::function<void()>;

/// The main window's parts, from when it is built.
struct {
    ChatList* chat_list = nullptr; ///< The menu opens over it.
    mui::Menuitem* dark_theme = nullptr;
} parts;

/// The entries of one opening, with what each does.
class SideMenu {
public:
    /// An entry without an action is left out.
    void add(TextId text, Icon icon, Action action, PopupMenuFlags flags = 0) {
        // Tested before item() is called, so an entry left out takes no number either.
        if (action)
            m_entries.push_back(item(text, icon, std::move(action), flags));
    }

    /// Goes under the entry that was added last.
    void add_below(TextId text, Icon icon, Action action) {
        // Needs an entry already added, as back() of an empty vector is undefined. If the parent
        // was left out, this would land under the entry before it, so callers test the parent's
        // hook first.
        if (action)
            m_entries.back().submenu.push_back(item(text, icon, std::move(action), 0));
    }

    void run(const SideMenuHeader& header) const {
        const Rect window = gui_main_window()->box();
        // The account's own picture may come while the menu is open; other events wait for the main loop.
        RecordPump pump;
        // True tells the menu that pictures came; by then app_pictures_arrived() has already run.
        const PopupMenuCallback pictures{.signals = pump.signal(), .poll = [&] {
                                             const bool arrived = pump.take_avatars();
                                             if (arrived)
                                                 app_pictures_arrived();
                                             return arrived;
                                         }};
        const int32_t id = SideMenu_Open(*parts.chat_list, window.origin(), window.height, header, m_entries, pictures);
        // The footer link has no action and is compared first. Other ids count from 1, so id 3
        // runs m_actions[2], and 0 runs nothing.
        if (id == side_menu_footer_link)
            open_about_window();
        else if (id != 0)
            m_actions[id - 1]();
    }

private:
    // The action is stored before the size is read, so the first id is 1 and 0 stays free for
    // "nothing chosen". Entries and sub-entries share the numbering: with the profile as 1, a new
    // group is 2 and the groups below it 3.
    PopupMenuItem item(TextId text, Icon icon, Action action, PopupMenuFlags flags) {
        m_actions.push_back(std::move(action));
        return menu_item(cat_text(text), icon, m_actions.size(), flags);
    }

    std::vector<PopupMenuItem> m_entries;
    std::vector<Action> m_actions;
};

// The hook is held by reference, not copied, so it must outlive the menu. It is tested here
// because a std::function around a reference counts as set even when the hook is empty.
Action if_joined(const Hook<void()>& hook) {
    return hook ? Action(std::cref(hook)) : nullptr;
}

SideMenuHeader make_header() {
    SideMenuHeader header{.footer_title = std::string(cat_text(Text::program_name)),
                          .footer_text = cat_format(Text::side_menu_version, corvalen_version),
                          .footer_link = std::string(cat_text(Text::side_menu_about))};
    // Until the account's own row is known, the header goes without name, phone and picture.
    if (const ChatListRow* account = gui_own_row()) {
        header.name = account->title.str();
        header.detail = account->phone.empty() ? "" : loginwin_format_phone(account->phone);
        header.peer_id = account->peer_key;
    }
    return header;
}

void switch_night_mode() {
    // The main menu's item gets the state wanted before its id is raised: with the dark theme in
    // use it is unticked, otherwise ticked.
    gui_set_menu_check(parts.dark_theme, draw_theme_index() != Theme::dark);
    app_return_id(RID_MENU_DARK_THEME);
}

void open_side_menu() {
    if (!is_open(gui_main_window()))
        return;
    SideMenu menu;
    menu.add(Text::my_profile, Icon::profile, if_joined(side_menu_my_profile));
    // The hook is tested around both calls, so that the sub-entry cannot end up under the profile.
    if (side_menu_new_group) {
        menu.add(Text::side_menu_new_group, Icon::group, if_joined(side_menu_new_group), PMF_SEPARATOR);
        menu.add_below(Text::side_menu_my_groups, Icon::group, if_joined(side_menu_my_groups));
    }
    if (side_menu_new_channel) {
        menu.add(Text::side_menu_new_channel, Icon::channel, if_joined(side_menu_new_channel));
        menu.add_below(Text::side_menu_my_channels, Icon::channel, if_joined(side_menu_my_channels));
    }
    menu.add(Text::side_menu_contacts, Icon::contacts, if_joined(side_menu_contacts));
    menu.add(Text::side_menu_calls, Icon::calls, if_joined(side_menu_calls));
    menu.add(Text::side_menu_saved_messages, Icon::saved_messages, raises(RID_MENU_SAVED_MESSAGES));
    menu.add(Text::side_menu_settings, Icon::settings, if_joined(side_menu_settings));
    if (side_menu_passcode)
        menu.add(Text::local_passcode, Icon::lock, if_joined(side_menu_passcode));
    menu.add(Text::side_menu_night_mode, Icon::night_mode, switch_night_mode,
             draw_theme_index() == Theme::dark ? PMF_CHECKABLE | PMF_CHECKED : PMF_CHECKABLE);
    // Logging out is offered here while no settings hook is set to lead to it.
    if (!side_menu_settings && gui_has_connected())
        menu.add(Text::log_out_title, Icon::leave, raises(RID_LOG_OUT), PMF_SEPARATOR);
    menu.run(make_header());
}

void listen_to_menu_buttons(const MainWindow& window) {
    parts = {.chat_list = window.chat_list, .dark_theme = window.menu_dark_theme};
    window.folder_bar_side->on(MUIA_FolderTabs_MenuClicked, raises(RID_SIDE_MENU));
    window.menu_button->on(MUIA_Pressed, false, raises(RID_SIDE_MENU));
}

} // namespace

void register_side_menu(Registry& app) {
    app.owns(parts);
    on_main_window(app, listen_to_menu_buttons);
    app.on_id(RID_SIDE_MENU, open_side_menu);
}
