// The windows of the menu strip, the side menu and the chat that is open.

#include "e2e/every_window/every_window.h"

namespace {

/// Names a new channel and creates it, which opens its type and link.
void name_a_channel(EveryWindowTest& t) {
    // from_side_menu() queues the click on the entry and then opens the menu, so the window may
    // still be on its way when it returns. The wait on the next line must come before type(),
    // which sends its keys without first clicking a field.
    t.from_side_menu("New Channel");
    t.wait_until([&t] { return t.has_window("New Channel"); }, "New Channel");
    t.type("Ridge Reports");
    t.click("Create");
    // The step for type and link carries the same title, "New Channel", as the step for the name,
    // so has_window() cannot tell them apart. Waiting for a text of the second step does.
    t.appear("Public Channel");
}

// The initializers are positional, in the order of Way: name, title, open, prepare, seed,
// esc_goes_on. reach() calls `open` twice on the same logged-in program, first in the light look
// and then in the dark, so each entry has to work again from what its first pass left behind.
// Titles may repeat, as "Info" does, but names may not: they name the tests and the pictures.
const Way ways[] = {
    {"about", "About Corvalen", [](EveryWindowTest& t) { t.from_menu_strip("About..."); }},
    {"about_mui", "About MUI", [](EveryWindowTest& t) { t.from_menu_strip("About MUI..."); }},
    {"mui_settings", "MUI Settings", [](EveryWindowTest& t) { t.from_menu_strip("MUI Settings..."); }},
    {"my_profile", "Info", [](EveryWindowTest& t) { t.from_side_menu("My Profile"); }},
    {"help", "Help", [](EveryWindowTest& t) { t.from_menu_strip("Help"); }},
    {"program_settings", "Corvalen settings", [](EveryWindowTest& t) { t.from_menu_strip("Corvalen Settings..."); }},
    {"log", "Corvalen Log", [](EveryWindowTest& t) { t.from_menu_strip("Show Log"); }},
    {"my_account", "Info", [](EveryWindowTest& t) { t.from_settings({"My Account"}); }},
    {"new_group", "New Group", [](EveryWindowTest& t) { t.from_side_menu("New Group"); }},
    {"new_channel", "New Channel", [](EveryWindowTest& t) { t.from_side_menu("New Channel"); }},
    // Creating a channel: its type and link next, then its first subscribers.
    {"new_channel_type", "New Channel", [](EveryWindowTest& t) { name_a_channel(t); }, nullptr, nullptr, true},
    {"new_channel_subscribers", "0 of 200 members",
     [](EveryWindowTest& t) {
         // Static, so it outlives the call: the light pass asks for "ridgereports1" and the dark
         // one for "ridgereports2".
         static int pass = 0; // a link once taken stays taken
         name_a_channel(t);
         t.type("ridgereports" + std::to_string(++pass));
         t.appear("This link is available");
         t.click("Save");
     }},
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
         // A click on the header also shows or hides the info panel, which the size test below
         // makes use of, so the panel differs between the two passes.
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
    {"pinned", "2 pinned messages", [](EveryWindowTest& t) { t.open_pinned(); }},
    {"edit_contact", "Edit contact",
     [](EveryWindowTest& t) {
         t.open_sam();
         t.click("Edit contact");
     }},
    {"new_topic", "New Topic",
     [](EveryWindowTest& t) {
         // In the second pass the topics may still be listed from the first; the row is clicked
         // only when they are not.
         if (!t.shows_in(main_window().topic_list, "Woodwork"))
             t.click(t.row_of("Open Workshop"));
         t.wait_until([&t] { return t.shows_in(main_window().topic_list, "Woodwork"); }, "the topics");
         // Queued before the click that opens the menu, because the entry has to be picked while
         // that menu is up. The point clicked next is 20 units in from the header's right edge: x
         // = 280 for a header 300 wide at scale 1.
         t.meanwhile([&t] { t.click("Create topic"); });
         t.click(t.point_in(main_window().topic_header, t.box_of(main_window().topic_header).width - t.scaled(20),
                            t.scaled(20)));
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
         // The rows are clicked in order, each looked up in the window that is frontmost by then,
         // so the second text is sought in what the first click opened.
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

} // namespace

TEST_P(EveryWindow, OpensFromTheMainWindowInBothLooks) {
    // A fatal assertion inside reach() returns from reach() alone, so anything added after this
    // call would still run after such a failure.
    reach(GetParam());
}

// way_name gives each test its row's name as a suffix, and googletest accepts only unique names of
// letters, digits and underscores there.
INSTANTIATE_TEST_SUITE_P(Ways, EveryWindow, testing::ValuesIn(ways), way_name);

/// The main window with a chat open, at the smallest size the program supports and on a wide desktop, with the info
/// panel shown and hidden: the chat, its field and its send button stay within the window, side by side with the list.
TEST_F(EveryWindowTest, MainWindowAtTheSmallAndTheWideSize) {
    open_sam();
    host::HeadlessWindow* window = nullptr;
    for (host::HeadlessWindow* shown : shown_windows()) {
        if (is_main(shown))
            window = shown;
    }
    // drag_to() takes a reference, so the test has to stop here when no main window was found.
    ASSERT_NE(window, nullptr);
    const MainWindow& main = main_window();
    // Indexed by `info`: 0 without the panel, 1 with it. A chat 300 wide in the small window must
    // be at least 600 wide in the large one with the same panel state.
    int narrow_view[2] = {}; // the chat's width at 800 px, without and with the info panel
    const Size smallest = scaled(Size{800, 600});
    // The small size has to come first, as it fills narrow_view; the other way round the wide size
    // would be compared with zero and pass whatever its width.
    for (const Size size : {smallest, wide_desktop()}) {
        const Size taken = drag_to(*window, size);
        EXPECT_EQ(taken, size) << "the main window does not take " << size.width << 'x' << size.height;
        for (const bool info : {true, false}) {
            // The click toggles the panel, so it is made only when the state differs. The first
            // size ends with the panel hidden, and the second starts by showing it again.
            if (main.info_panel->get(MUIA_ShowMe) != info)
                click(main.chat_header);
            ASSERT_EQ(static_cast<bool>(main.info_panel->get(MUIA_ShowMe)), info);
            // The name keeps the unscaled width, so the four pictures are called the same at any
            // desktop scale, such as main_800_info and main_1920_no_info.
            const std::string name =
                std::string("main_") + (size == smallest ? "800" : "1920") + (info ? "_info" : "_no_info");
            SCOPED_TRACE(name);
            // Starts at the origin because the parts' boxes are compared in the window's own
            // coordinates, not the screen's. It uses the size the window took, so the checks still
            // fit when that is not the size asked for.
            const Rect inside = Rect::at({}, taken);
            for (const mui::Area* part :
                 {static_cast<const mui::Area*>(main.chat_list), static_cast<const mui::Area*>(main.chat_view),
                  static_cast<const mui::Area*>(main.message_field), static_cast<const mui::Area*>(main.send_button)}) {
                const Rect box = part->box();
                // Checked on its own, so that a part laid out to nothing fails whatever contains()
                // says of an empty box.
                EXPECT_FALSE(box.empty());
                EXPECT_TRUE(inside.contains(box)) << typeid(*part).name() << " reaches out of the window";
            }
            // The edges may touch but not overlap.
            EXPECT_LE(main.chat_list->box().right(), main.chat_view->box().x);
            if (info) {
                EXPECT_LE(main.chat_view->box().right(), main.info_panel->box().x);
            }
            // What the window gains goes to the chat.
            if (size == smallest)
                narrow_view[info] = main.chat_view->box().width;
            else
                EXPECT_GE(main.chat_view->box().width, 2 * narrow_view[info]);
            window_picture(*window, name);
        }
    }
}
