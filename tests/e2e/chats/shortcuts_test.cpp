/*
 * Drives the main window with key presses and checks the result in the window, in the GUI's
 * current row and folder, or in the requests that reached the test server. A press that opens a
 * chat or asks the service is followed by a wait, whereas a folder step or a reply bar is checked
 * at once. Where a key brings up something that must be dealt with before the press can finish,
 * the answer is queued with `meanwhile` first. Steps within a case build on one another, so their
 * order matters.
 */
#include "e2e/chats/chats_test.h"
#include "gui/features/compose/compose.h"
#include "gui/features/folders/folders.h"
#include "gui/session/open_chat/open_chat.h"
#include "gui/widgets/editor/panel_button.h"
#include "gui/widgets/editor/text_edit.h"
#include "integration/shortcuts/shortcuts.h"
#include "platform/desktop/mui/application.h"

namespace {

using localdc::Json;

constexpr uint16_t ctrl = IEQUALIFIER_CONTROL;
constexpr uint16_t alt = IEQUALIFIER_LALT;
constexpr uint16_t shift = IEQUALIFIER_LSHIFT;

class ShortcutsTest : public ChatsTest {
protected:
    // Bindings are set through free functions and not through the fixture, so they would outlive a
    // case that changes them. The destructor resets them even when a fatal assertion ends the case
    // early.
    ~ShortcutsTest() override { hotkey_reset(); }

    // Gives an empty string while no row is current, so a wait for a title simply goes on polling
    // instead of reading through null.
    std::string open_title() {
        const ChatListRow* row = gui_current_row();
        return row ? row->title.str() : "";
    }
    std::string folder_title() { return gui_folders().folders.at(gui_selected_folder()).title.str(); }
    static std::string input() { return std::string(main_window().message_field->text()); }
};

TEST_F(ShortcutsTest, ChatsAndFoldersAreStepped) {
    open_chat("Family", "One o'clock");
    // Both key pairs walk the same list, in which Sam Okafor, Family and Field Notes are
    // neighbours: down from Family gives Field Notes, up gives Family again, up once more gives
    // Sam, and down returns to Family.
    press_key(RAWKEY_PAGE_DOWN, ctrl);
    await([&] { return open_title() == "Field Notes"; });
    press_key(RAWKEY_UP, alt);
    await([&] { return open_title() == "Family"; });
    press_key(RAWKEY_PAGE_UP, ctrl);
    await([&] { return open_title() == "Sam Okafor"; });
    press_key(RAWKEY_DOWN, alt);
    await([&] { return open_title() == "Family"; });
    press_key(RAWKEY_HOME, ctrl | alt);
    await([&] { return open_title() == "Maya Lindqvist"; });
    press_key(RAWKEY_END, ctrl | alt);
    await([&] { return open_title() != "Maya Lindqvist"; });
    press_shortcut('0', ctrl);
    // The chat is known by its flag and not by a title; the row is tested first because it may be
    // null.
    await([&] { return gui_current_row() && gui_current_row()->has(RowFlag::saved_messages); });

    press_shortcut('2', ctrl);
    EXPECT_EQ(folder_title(), "People");
    press_key(RAWKEY_UP, ctrl | shift);
    EXPECT_EQ(gui_folders().folders.at(gui_selected_folder()).id, ChatFolder::all_chats_id);
    press_key(RAWKEY_UP, ctrl | shift); // there is none before it
    EXPECT_EQ(gui_folders().folders.at(gui_selected_folder()).id, ChatFolder::all_chats_id);
    press_key(RAWKEY_DOWN, ctrl | shift);
    EXPECT_EQ(folder_title(), "People");
    press_shortcut('1', ctrl);
    EXPECT_EQ(gui_folders().folders.at(gui_selected_folder()).id, ChatFolder::all_chats_id);
    press_shortcut('8', ctrl);
    EXPECT_EQ(folder_title(), "Outdoors");
    press_shortcut('9', ctrl);
    await([&] { return list_shows("Tom Becker"); });
}

TEST_F(ShortcutsTest, RepliesAreSteppedWithCtrlAndTheArrows) {
    open_chat("Sam Okafor", "Do you still have my head torch?");
    // Read before anything is sent, because the reply itself then becomes the last entry of the
    // history.
    const int32_t newest = *server.world()->history(robin, sam).rbegin();
    press_key(RAWKEY_UP, ctrl);
    EXPECT_TRUE(shows("Reply to Sam"));
    EXPECT_TRUE(shows_in(main_window().edit_bar, "in the car"));
    press_key(RAWKEY_UP, ctrl);
    EXPECT_TRUE(shows_in(main_window().edit_bar, "Guilty"));
    // Two steps up went from the newest message to the older "Guilty"; one step down is back at
    // the newest, whose id the request must carry.
    press_key(RAWKEY_DOWN, ctrl);
    type("Thanks\n");
    await_request("messages.sendMessage");
    EXPECT_EQ(server.last_request("messages.sendMessage")["reply_to"]["reply_to_msg_id"], newest);
    await_worker();
    await([&] { return view_shows("Thanks"); }); // the newest message now

    press_key(RAWKEY_UP, ctrl);
    EXPECT_TRUE(shows("Reply to"));
    // The reply is to the newest message, so a step down finds none after it and ends the reply.
    press_key(RAWKEY_DOWN, ctrl);
    EXPECT_FALSE(shows("Reply to"));
}

TEST_F(ShortcutsTest, TheOtherActionsOfTheMainWindow) {
    open_chat("Sam Okafor", "Do you still have my head torch?");
    click(main_window().chat_header); // "?" is typed while the input has the keyboard
    press_shortcut('?', shift);
    EXPECT_THAT(window_titles(), testing::Contains("Shortcuts and gestures"));
    EXPECT_TRUE(shows("Open folder by number"));
    EXPECT_TRUE(shows("Ctrl+1-8"));
    screenshot("shortcuts_window");
    press_key(RAWKEY_ESC);
    EXPECT_THAT(window_titles(), testing::Not(testing::Contains("Shortcuts and gestures")));

    press_shortcut('f', ctrl);
    EXPECT_TRUE(main_window().msg_search_field->get(MUIA_ShowMe) || shows("Search"));

    hover(row_of("Family"));
    press_shortcut('r', ctrl);
    await_request("messages.readHistory");

    // Gives the action a key for this case, so the press below doesn't depend on the default
    // bindings.
    hotkey_set_binding(HotkeyAction::archive_chat, no_hotkey, {Hotkey::ctrl, 'e'});
    hover(row_of("Family"));
    press_shortcut('e', ctrl);
    await_request("folders.editPeerFolders");
    // Folder 1 is the archive in the service's numbering.
    EXPECT_EQ(server.last_request("folders.editPeerFolders")["folder_peers"][0]["folder_id"], 1);

    // Queued before the shortcut, since the menu it opens holds up the test until Escape closes
    // it.
    meanwhile([&] {
        EXPECT_TRUE(shows("Archive") || shows("Mute"));
        press_key(RAWKEY_ESC);
    });
    press_shortcut('\\', ctrl);

    hotkey_set_binding(HotkeyAction::silent_send, no_hotkey, {Hotkey::ctrl, 'g'});
    // The keyboard was taken from the input earlier in this case, so it has to be given back
    // before typing.
    click(main_window().message_field);
    type("Quietly");
    press_shortcut('g', ctrl);
    await_request("messages.sendMessage");
    // A request without the field reads as false and fails the check instead of throwing.
    EXPECT_TRUE(server.last_request("messages.sendMessage").value("silent", false));

    press_shortcut('l', ctrl); // no passcode: nothing
    EXPECT_TRUE(main_window().chat_view->get(MUIA_ShowMe));
    // Comes last, as the program is iconified afterwards and its window can't be used for further
    // steps.
    press_shortcut('m', ctrl);
    EXPECT_TRUE(mui::application().get(MUIA_Application_Iconified));
}

TEST_F(ShortcutsTest, CtrlTabSwitchesToTheChatBefore) {
    open_chat("Sam Okafor", "Do you still have my head torch?");
    open_chat("Family", "One o'clock");
    // The release of Ctrl is queued ahead of the presses, because the switch is completed by
    // letting go of the key. Sam's chat was opened before Family, so a single Tab leads to it.
    meanwhile([&] { key_up(RAWKEY_CONTROL); });
    key_down(RAWKEY_CONTROL);
    press_key(RAWKEY_TAB, ctrl);
    await([&] { return open_title() == "Sam Okafor"; });
}

TEST_F(ShortcutsTest, AQuotedReplyIsStashedAndComesBack) {
    open_chat("Sam Okafor", "Do you still have my head torch?");
    const Rect guilty = locate_in(main_window().chat_view, "Guilty").box;
    // The drag runs at mid-height from one pixel inside the left edge to one inside the right,
    // which selects the whole word; the quote sent at the end must be exactly "Guilty".
    drag(Point{guilty.x + 1, guilty.center().y}, Point{guilty.right() - 1, guilty.center().y});
    pick_from_menu(message_with("Guilty"), "Quote & Reply");
    EXPECT_TRUE(shows("Reply to quote"));
    type("About the torch");
    press_shortcut('s', ctrl);
    EXPECT_EQ(input(), "");
    EXPECT_FALSE(shows("Reply to quote"));
    EXPECT_TRUE(gui_has_stash(gui_current_chat()));

    type("Something else\n");
    await_request("messages.sendMessage");
    // The stash took the quote along with the text, so a message sent in between is no reply.
    EXPECT_FALSE(server.last_request("messages.sendMessage").contains("reply_to"));

    press_shortcut('s', ctrl);
    EXPECT_EQ(input(), "About the torch");
    EXPECT_TRUE(shows("Reply to quote"));
    EXPECT_FALSE(gui_has_stash(gui_current_chat()));
    screenshot("stash_restored");
    type("\n");
    // Waits for the second send, as the first is already on record and would satisfy a plain wait
    // at once.
    await_request("messages.sendMessage", 2);
    const Json request = server.last_request("messages.sendMessage");
    EXPECT_EQ(request["message"], "About the torch");
    EXPECT_EQ(request["reply_to"]["quote_text"], "Guilty");
}

TEST_F(ShortcutsTest, SearchInTheRecentActionsSearchesTheLog) {
    open_chat("Weekend Hikers", "cake at the top");
    await([&] { return shows_in(main_window().info_list, "Manage"); });
    click(locate_in(main_window().info_list, "Manage").box.center());
    await_text("Group name");
    click("Recent actions");
    await_request("channels.getAdminLog");
    await_text("All actions");
    // Counted once the log is on show, so that the request which filled it isn't taken for the
    // search.
    const size_t asked = server.requests("channels.getAdminLog").size();

    press_shortcut('f', ctrl);
    type("seats");
    // The clock runs while the word is typed, so a slow machine may also search for a part of it first.
    await([&] {
        return server.requests("channels.getAdminLog").size() > asked
               && server.last_request("channels.getAdminLog").value("q", "") == "seats";
    });
}

} // namespace
