// Each window of the message actions in both themes; the pictures go to CORVALEN_SCREENSHOTS.

#include "e2e/chats/chats_test.h"
#include "gui/kit/chat_picker/chat_picker.h"
#include "gui/session/shell/main_window_access.h"

namespace {

class ActionWindowsLookTest : public ChatsTest, public testing::WithParamInterface<bool> {
protected:
    // "forward_to" becomes "forward_to_dark" or "forward_to_light", so that the run in one theme
    // does not overwrite the pictures of the other.
    std::string name(std::string_view window) { return std::string(window) + (GetParam() ? "_dark" : "_light"); }
};

TEST_P(ActionWindowsLookTest, EveryWindowIsDrawnWithItsTexts) {
    if (GetParam())
        choose_menu("Dark Theme");
    open_chat("Sam Okafor", "Do you still have my head torch?");
    pick_from_menu(message_with("Guilty"), "Forward");
    EXPECT_TRUE(shows("Weekend Hikers"));
    screenshot(name("forward_to"));
    // Each window is closed before the next one opens, so that a text left on the screen cannot
    // satisfy the next check.
    click_close_gadget();

    // The link has to be set before the picker opens to share it. Choosing Family brings up
    // "Send", and Cancel then ends it without sharing.
    gui_share_set_qr_link("t.me/+abcde");
    gui_share_link_picker_open(ShareSource::qr_link);
    settle();
    click(locate("Family").box.center());
    EXPECT_TRUE(shows("Send"));
    screenshot(name("share_with"));
    click("Cancel");

    click(point_in(main_window().chat_view, 30, 120)); // the input would take "?"
    press_shortcut('?', IEQUALIFIER_LSHIFT);
    EXPECT_TRUE(shows("Open folder by number"));
    screenshot(name("shortcuts"));
    press_key(RAWKEY_ESC);

    open_chat("Family", "One o'clock");
    // Her name in the info list shows that the group's members have arrived; an "@" typed earlier
    // could find nobody to offer.
    await([&] { return shows_in(main_window().info_list, "Ruth Hale"); });
    type("@");
    EXPECT_TRUE(shows_in(main_window().mention_list, "Ruth Hale"));
    screenshot(name("mentions"));
}

INSTANTIATE_TEST_SUITE_P(Themes, ActionWindowsLookTest, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& info) { return info.param ? "Dark" : "Light"; });

} // namespace
