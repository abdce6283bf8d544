// The windows of Settings: privacy rules, lists of the account, the profile editors and translation.

#include "e2e/every_window/every_window.h"

namespace {

// Each row is clicked only once it is shown, so the order of the rows is the path: a later one may
// lie in a window that the click before it opened. With {"Blocked users", "Block user"} the first
// click opens the list and the second the picker over it.
void privacy(EveryWindowTest& t, std::initializer_list<std::string_view> rows) {
    t.from_settings({"Privacy and Security"});
    for (const std::string_view row : rows)
        t.click_when_shown(row);
}

// The row is looked for only after the window titled "Info" is there; the entry that opens it
// bears another name, "My Account". The window that the row opens is not awaited here, so a caller
// that measures it must wait for it.
void info(EveryWindowTest& t, std::string_view row) {
    t.from_settings({"My Account"});
    t.wait_until([&t] { return t.has_window("Info"); }, "Info");
    t.click_when_shown(row);
}

/// Shows the Translate entry in the menu of a message in another language, as Language's first switch does.
void show_translate_entry(EveryWindowTest& t) {
    // The message goes from Sam to Robin, and its last words are those by which
    // translate_sams_message finds it again. Change them in both places.
    t.server.world()->send_text(t.sam, t.robin, "Das Wetter ist heute sehr schön und wir gehen wandern.");
    t.from_settings({"Language", "Show Translate Button"});
    // The Settings windows are closed so that what follows can work in the chat of the main
    // window.
    t.close_all_but_main();
}

// Needs show_translate_entry first, which sends the message and turns the menu entry on; without
// it there is neither a text to find nor an entry to pick. It returns without waiting for the
// "Translate" window.
void translate_sams_message(EveryWindowTest& t) {
    t.open_chat("Sam Okafor", "wir gehen wandern");
    t.pick_from_menu(t.message_with("wir gehen wandern"), "Translate");
}

// A row holds a name, the title of the window that must come, and the steps that open it. A fourth
// member prepares what the steps rely on, as the Translate rows do with their message. A fifth
// works on the service's world alone, and a row that needs it without the fourth puts nullptr
// between.
const Way ways[] = {
    {"settings_folders", "Chat folders", [](EveryWindowTest& t) { t.from_settings({"Folders"}); }},
    {"blocked_users", "Blocked users", [](EveryWindowTest& t) { privacy(t, {"Blocked users"}); }},
    {"websites", "Connected websites", [](EveryWindowTest& t) { privacy(t, {"Connected websites"}); },
     [](EveryWindowTest& t) {
         const auto world = t.server.world();
         // One session is put in place of whatever the account had. Its times count back in
         // seconds from the world's own clock, so that it was made two hours ago (7200) and last
         // used a minute ago (60) whenever the test runs.
         world->users.at(t.robin).settings["web_sessions"] =
             localdc::Json::array({localdc::make("webAuthorization", {{"hash", 7},
                                                                      {"bot_id", t.sam},
                                                                      {"domain", "forum.example"},
                                                                      {"browser", "Firefox"},
                                                                      {"platform", "Linux"},
                                                                      {"date_created", world->now() - 7200},
                                                                      {"date_active", world->now() - 60},
                                                                      {"ip", "127.0.0.9"},
                                                                      {"region", "Lisbon, Portugal"}})});
     }},
    {"block_user", "Select user to block",
     [](EveryWindowTest& t) {
         privacy(t, {"Blocked users", "Block user"});
     }},
    {"rule_exceptions", "Never Share With",
     [](EveryWindowTest& t) {
         privacy(t, {"Phone number", "Add users"});
     }},
    {"program_settings_scripts", "Corvalen settings",
     [](EveryWindowTest& t) {
         t.from_menu_strip("Corvalen Settings...");
         // The window must be there before its box is taken, or the box in front would be another
         // window's and the wheel would turn over the wrong place.
         t.wait_until([&t] { return t.has_window("Corvalen settings"); }, "Corvalen settings");
         const Rect box = t.front_window_box();
         // The wheel turns by 2 at a time until the text shows inside this window, and not merely
         // somewhere on the screen. The limit of 30 turns, 60 in all, ends the loop when the text
         // never comes.
         for (int notches = 0; notches < 30 && !t.shows_in(box, "Script at start"); ++notches)
             t.wheel(box.center(), 2);
     }},
    {"rule_phone", "Phone number privacy", [](EveryWindowTest& t) { privacy(t, {"Phone number"}); }},
    {"rule_last_seen", "Last Seen & Online", [](EveryWindowTest& t) { privacy(t, {"Last seen & online"}); }},
    {"rule_photos", "Profile Photos", [](EveryWindowTest& t) { privacy(t, {"Profile photos"}); }},
    {"rule_forwards", "Forwarded Messages", [](EveryWindowTest& t) { privacy(t, {"Forwarded messages"}); }},
    {"rule_calls", "Calls", [](EveryWindowTest& t) { privacy(t, {"Calls"}); }},
    {"rule_p2p", "Peer-to-peer in calls",
     [](EveryWindowTest& t) {
         privacy(t, {"Calls", "Use peer-to-peer with"});
     }},
    {"rule_voice", "Voice Messages", [](EveryWindowTest& t) { privacy(t, {"Voice messages"}); }},
    {"rule_messages", "Messages", [](EveryWindowTest& t) { privacy(t, {"Messages"}); }},
    {"rule_birthday", "Date of birth privacy", [](EveryWindowTest& t) { privacy(t, {"Date of Birth"}); }},
    {"rule_gifts", "Gifts", [](EveryWindowTest& t) { privacy(t, {"Gifts"}); }},
    {"rule_bio", "Bio", [](EveryWindowTest& t) { privacy(t, {"Bio"}); }},
    {"rule_music", "Saved Music", [](EveryWindowTest& t) { privacy(t, {"Saved Music"}); }},
    {"rule_invites", "Groups & Channels", [](EveryWindowTest& t) { privacy(t, {"Groups & channels"}); }},
    {"edit_name", "Edit your name", [](EveryWindowTest& t) { info(t, "Name"); }},
    {"username", "Username", [](EveryWindowTest& t) { info(t, "Username"); }},
    {"birthday", "Your birthday", [](EveryWindowTest& t) { info(t, "Birthday"); }},
    {"name_color", "Color preview", [](EveryWindowTest& t) { info(t, "Your Name Color"); }},
    {"do_not_translate", "Do Not Translate",
     [](EveryWindowTest& t) {
         t.from_settings({"Language", "Do Not Translate"});
     },
     show_translate_entry},
    // A Premium account is offered to translate a chat in German; the bar's menu explains the service.
    {"translation_service", "Cocoon",
     [](EveryWindowTest& t) {
         t.open_chat("Sam Okafor", "wir gehen wandern");
         // The text must be on the screen before its box can be located below.
         t.wait_until([&t] { return t.view_shows("Translate to English"); }, "the translation bar");
         const Rect bar = t.locate_in(main_window().chat_view, "Translate to English").box;
         // The choice is set down before the click that opens the menu, since it has to be made
         // while the menu is up.
         t.meanwhile([&t] { t.click("How does it work?"); });
         // The box found is that of the text and gives only the height of the bar. The menu's
         // button sits at the far end, so the point lies 20 pixels inside the right edge of the
         // chat view: an edge at 620 gives 600.
         t.click(Point{t.box_of(main_window().chat_view).right() - 20, bar.center().y});
     },
     nullptr,
     [](localdc::World& world) {
         // Only the world is passed here, so the two people are looked up by name rather than
         // through the test's own sam and robin.
         world.users.at(world.named("Robin Hale")).profile["premium"] = true;
         // Twenty messages in German, numbered 1 to 20, make the chat as a whole one in another
         // language. Each holds the words that open_chat waits for.
         for (int i = 1; i <= 20; ++i)
             world.send_text(world.named("Sam Okafor"), world.named("Robin Hale"),
                             "Das Wetter ist heute sehr schön und wir gehen wandern. " + std::to_string(i));
     }},
    {"translate", "Translate", translate_sams_message, show_translate_entry},
    {"translate_to", "Language",
     [](EveryWindowTest& t) {
         translate_sams_message(t);
         // The window bears the same name as the menu entry just picked. It is awaited so that the
         // click on "Language" falls in it.
         t.wait_until([&t] { return t.has_window("Translate"); }, "Translate");
         t.click_when_shown("Language");
     },
     show_translate_entry},
};

} // namespace

// Runs the tests of EveryWindow once for each row. gtest takes from way_name only distinct names
// made of letters, digits and underscores, so a new row needs a name of its own.
INSTANTIATE_TEST_SUITE_P(Settings, EveryWindow, testing::ValuesIn(ways), way_name);

namespace {

/// A list opened from a page covers it rather than leave its buttons showing round it; a small editor of a fixed size
/// stays in the middle, and a window opened from the main window keeps a size of its own.
TEST_F(EveryWindowTest, AWindowOpenedFromAnotherCoversItUnlessItsSizeIsFixed) {
    // This test takes no row of the table, so it logs in for itself before it uses the same
    // helpers.
    log_in();
    privacy(*this, {"Blocked users"});
    wait_until([&] { return has_window("Blocked users"); }, "Blocked users");
    const Rect blocked = window_box("Blocked users");
    click_when_shown("Block user");
    wait_until([&] { return has_window("Select user to block"); }, "the picker");
    // The picker must hold the whole box of the list: one that began a single pixel further in on
    // one side would fail.
    EXPECT_TRUE(window_box("Select user to block").contains(blocked)) << "the picker leaves the page round it showing";
    close_all_but_main();

    info(*this, "Name");
    wait_until([&] { return has_window("Edit your name"); }, "Edit your name");
    const Rect info_box = window_box("Info");
    const Rect editor = window_box("Edit your name");
    // Both checks are needed: a window that covered the page exactly could pass the second, and
    // only the lower height tells that the editor kept its own size.
    EXPECT_LT(editor.height, info_box.height);
    EXPECT_TRUE(info_box.contains(editor));
    close_all_but_main();

    click(point_in(main_window().chat_list, 5, 5));
    from_side_menu("Contacts");
    wait_until([&] { return has_window("Contacts"); }, "Contacts");
    EXPECT_LT(window_box("Contacts").width, window_box("Corvalen").width);
    close_all_but_main();

    // Over the small Translate window the list of languages keeps its own place.
    click(point_in(main_window().chat_list, 5, 5));
    // The message and the menu entry have to exist before the translation is asked for, in the
    // same order as for the "translate_to" row.
    show_translate_entry(*this);
    translate_sams_message(*this);
    wait_until([&] { return has_window("Translate"); }, "Translate");
    click_when_shown("Language");
    wait_until([&] { return has_window("Language"); }, "the languages");
    // Only the lower edge is checked, and it may touch that of the main window.
    EXPECT_LE(window_box("Language").bottom(), window_box("Corvalen").bottom()) << "the list spills out below";
}

} // namespace

namespace {

/// A list that has the keyboard when its window opens answers the cursor keys and Return at once.
TEST_F(EveryWindowTest, TheKeysReachARowOfAListAndReturnOpensIt) {
    log_in();
    privacy(*this, {"Blocked users"});
    // The keys go to whatever has the keyboard, so they wait until the window is open and its row
    // is drawn.
    wait_until([&] { return has_window("Blocked users") && shows_in(window_box("Blocked users"), "Block user"); },
               "Blocked users");
    // No click comes before the keys: the list has to hold the keyboard by itself. The picker
    // opens only if Down has reached "Block user".
    press_key(RAWKEY_DOWN);
    press_key(RAWKEY_RETURN);
    wait_until([&] { return has_window("Select user to block"); }, "the picker, by the keyboard");
}

} // namespace
