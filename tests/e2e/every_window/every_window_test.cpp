// Every window of the program, reached from the main window by clicks and keys alone, in the light and the dark look.

#include "e2e/chats/chats_test.h"
#include "gui/chat/tabs/folder_tabs.h"
#include "gui/draw/glyph_button.h"
#include "platform/desktop/mui/application.h"
#include "platform/desktop/mui/window.h"

#include <algorithm>

namespace {

using testing::ElementsAre;

struct Way {
    const char* name;  ///< Of the screenshots.
    const char* title; ///< Of the window that it opens.
    void (*open)(class EveryWindowTest&);
};

class EveryWindowTest : public ChatsTest {
public:
    using ChatsTest::message_with;
    using ChatsTest::open_chat;
    using ChatsTest::pick_from_menu;
    using ChatsTest::row_of;
    using ProgramTest::await_worker;
    using ProgramTest::wait_until;

    void open_sam() { open_chat("Sam Okafor", "Do you still have my head torch?"); }
    void open_hikers() { open_chat("Weekend Hikers", "cake at the top"); }

    void from_settings(std::initializer_list<std::string_view> rows) {
        from_side_menu("Settings");
        wait_until([&] { return has_window("Settings"); }, "Settings");
        for (const std::string_view row : rows) {
            await_worker();
            wait_until([&] { return shows(row); }, row);
            click(row);
        }
    }

    void from_attach_menu(const std::string& entry) {
        open_hikers();
        meanwhile([this, entry] { click(entry); });
        click(main_window().attach_button);
    }

    /// The bar above the messages opens the list once two are pinned.
    void open_pinned() {
        open_hikers();
        if (!view_shows("Pinned message #2")) {
            meanwhile([&] { click("Pin"); });
            meanwhile([&] { click("Without notification"); });
            right_click(message_with("cake at the top"));
            await([&] { return view_shows("Pinned message #2"); });
        }
        click(point_in(main_window().chat_view, box_of(main_window().chat_view).width - 10, 20));
    }

    void from_menu_strip(std::string_view label) { choose_menu(label); }

    void from_side_menu(const std::string& entry) {
        meanwhile([this, entry] { click(entry); });
        click(point_in(main_window().folder_bar_side, 30, 20));
    }

    /// An entry of a side menu entry's submenu, which a right click opens.
    void from_side_submenu(const std::string& entry, const std::string& below) {
        meanwhile([this, entry] { right_click(entry); });
        meanwhile([this, below] { click(below); });
        click(point_in(main_window().folder_bar_side, 30, 20));
    }

    void from_info_list(std::string_view chat, std::string_view history, std::string_view entry) {
        open_chat(chat, history);
        await([&] { return shows_in(main_window().info_list, entry); });
        click(locate_in(main_window().info_list, entry).box.center());
    }

public:
    bool has_window(std::string_view title) { return std::ranges::count(window_titles(), title) > 0; }

    /// Closes whatever the way opened: Esc first, as a user would, then the close gadget of what stays.
    void close_all_but_main() {
        for (int tries = 0; tries < 6 && window_titles().size() > 1; ++tries) {
            if (tries < 3)
                press_key(RAWKEY_ESC);
            else
                click_close_gadget();
        }
    }

    void set_dark(bool dark) {
        mui::Menuitem& item = *main_window().menu_dark_theme;
        if (item.get(MUIA_Menuitem_Checked) != dark)
            item.set(MUIA_Menuitem_Checked, dark);
        settle();
    }

public:
    /// Opens the window in each look, saves NAME_light.png and NAME_dark.png, and closes it again.
    void reach(const Way& way) {
        for (const bool dark : {false, true}) {
            SCOPED_TRACE(std::string(way.name) + (dark ? " in the dark look" : " in the light look"));
            set_dark(dark);
            way.open(*this);
            try {
                wait_until([&] { return has_window(way.title); }, way.title);
            } catch (const std::exception&) {
                std::string titles;
                for (const std::string& title : window_titles())
                    titles += " \"" + title + '"';
                FAIL() << way.name << " cannot be reached: \"" << way.title << "\" did not open; open are" << titles;
            }
            advance(1s); // for pictures that come after the window
            await_worker();
            screenshot(std::string(way.name) + (dark ? "_dark" : "_light"));
            close_all_but_main();
            ASSERT_THAT(window_titles(), ElementsAre("Corvalen")) << way.name << " cannot be closed";
            click(point_in(main_window().chat_list, 5, 5)); // the main window has the keyboard again
        }
    }
};

const Way ways[] = {
    {"about", "About Corvalen", [](EveryWindowTest& t) { t.from_menu_strip("About..."); }},
    {"help", "Help", [](EveryWindowTest& t) { t.from_menu_strip("Help"); }},
    {"program_settings", "Corvalen settings", [](EveryWindowTest& t) { t.from_menu_strip("Corvalen Settings..."); }},
    {"log", "Corvalen Log", [](EveryWindowTest& t) { t.from_menu_strip("Show Log"); }},
    {"my_account", "Info", [](EveryWindowTest& t) { t.from_settings({"My Account"}); }},
    {"new_group", "New Group", [](EveryWindowTest& t) { t.from_side_menu("New Group"); }},
    {"new_channel", "New Channel", [](EveryWindowTest& t) { t.from_side_menu("New Channel"); }},
    {"my_groups", "Groups", [](EveryWindowTest& t) { t.from_side_submenu("New Group", "My Groups"); }},
    {"my_channels", "Channels", [](EveryWindowTest& t) { t.from_side_submenu("New Channel", "My Channels"); }},
    {"contacts", "Contacts", [](EveryWindowTest& t) { t.from_side_menu("Contacts"); }},
    {"calls", "Calls", [](EveryWindowTest& t) { t.from_side_menu("Calls"); }},
    {"settings", "Settings", [](EveryWindowTest& t) { t.from_side_menu("Settings"); }},
    {"edit_group", "Edit group",
     [](EveryWindowTest& t) { t.from_info_list("Weekend Hikers", "cake at the top", "Manage"); }},
    {"jump_to_date", "Jump to date",
     [](EveryWindowTest& t) {
         t.open_sam();
         t.from_menu_strip("Jump to Date...");
     }},
    {"shortcuts", "Shortcuts and gestures",
     [](EveryWindowTest& t) {
         t.open_sam();
         t.click(main_window().chat_header);
         t.press_shortcut('?', IEQUALIFIER_LSHIFT);
     }},
    {"folders", "Chat folders",
     [](EveryWindowTest& t) {
         t.pick_from_menu(t.locate_in(main_window().folder_bar_side, "All chats").box.center(), "Edit Folders");
     }},
    {"forward", "Forward to...",
     [](EveryWindowTest& t) {
         t.open_sam();
         t.pick_from_menu(t.message_with("Do you still have my head torch?"), "Forward");
     }},
    {"pinned", "Pinned messages", [](EveryWindowTest& t) { t.open_pinned(); }},
    {"edit_contact", "Edit contact",
     [](EveryWindowTest& t) {
         t.open_sam();
         t.click("Edit contact");
     }},
    {"new_topic", "New Topic",
     [](EveryWindowTest& t) {
         if (!t.shows_in(main_window().topic_list, "Woodwork"))
             t.click(t.row_of("Open Workshop"));
         t.wait_until([&t] { return t.shows_in(main_window().topic_list, "Woodwork"); }, "the topics");
         t.meanwhile([&t] { t.click("Create topic"); });
         t.click(t.point_in(main_window().topic_header, t.box_of(main_window().topic_header).width - 20, 20));
     }},
    {"poll", "New poll", [](EveryWindowTest& t) { t.from_attach_menu("Poll"); }},
    {"location", "Send location", [](EveryWindowTest& t) { t.from_attach_menu("Location"); }},
    {"schedule", "Schedule message",
     [](EveryWindowTest& t) {
         t.open_sam();
         t.type("Later");
         t.meanwhile([&t] { t.click("Schedule message"); });
         t.right_click(main_window().send_button);
     }},
    {"privacy", "Privacy and Security", [](EveryWindowTest& t) { t.from_settings({"Privacy and Security"}); }},
    {"two_step", "Two-Step Verification",
     [](EveryWindowTest& t) {
         t.from_settings({"Privacy and Security", "Two-Step Verification"});
     }},
    {"sessions", "Active sessions",
     [](EveryWindowTest& t) {
         t.from_settings({"Privacy and Security", "Active sessions"});
     }},
    {"language", "Language", [](EveryWindowTest& t) { t.from_settings({"Language"}); }},
    {"chat_settings", "Chat Settings", [](EveryWindowTest& t) { t.from_settings({"Chat Settings"}); }},
    {"auto_delete", "Auto-Delete Messages",
     [](EveryWindowTest& t) {
         t.from_settings({"Privacy and Security", "Auto-Delete Messages"});
     }},
    {"passcode", "Local passcode", [](EveryWindowTest& t) { t.from_side_menu("Local passcode"); }},
};

class EveryWindow : public EveryWindowTest, public testing::WithParamInterface<Way> {};

TEST_P(EveryWindow, OpensFromTheMainWindowInBothLooks) {
    reach(GetParam());
}

INSTANTIATE_TEST_SUITE_P(Ways, EveryWindow, testing::ValuesIn(ways),
                         [](const testing::TestParamInfo<Way>& info) { return std::string(info.param.name); });

} // namespace
