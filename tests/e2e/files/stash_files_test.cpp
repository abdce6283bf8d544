#include "e2e/files/files_test.h"
#include "gui/features/compose/compose.h"
#include "gui/features/files/files_state.h"
#include "gui/session/open_chat/open_chat.h"
#include "gui/widgets/editor/text_edit.h"
#include "platform/desktop/clipboard.h"

namespace {

using localdc::Json;

/// Files on their way out are stashed with their caption and come back to "Send a file".
class StashFilesTest : public FilesTest {
protected:
    static std::string input() { return std::string(main_window().message_field->text()); }
    void press_stash_key() { press_shortcut('s', IEQUALIFIER_CONTROL); }
};

TEST_F(StashFilesTest, AStashedPhotoComesBackToItsWindowAndIsSentWithItsCaption) {
    open_sam();
    type("The view from the hut");
    drop_files(main_window().chat_view, {make_photo("hut.jpg")});
    EXPECT_THAT(window_titles(), testing::Contains("Send a photo"));
    press_stash_key();
    EXPECT_THAT(window_titles(), testing::Not(testing::Contains("Send a photo")));
    EXPECT_EQ(input(), "");
    EXPECT_TRUE(gui_has_stash(gui_current_chat()));

    type("Something else\n");
    await_request("messages.sendMessage");
    EXPECT_TRUE(server.requests("messages.sendMedia").empty());

    press_stash_key();
    EXPECT_THAT(window_titles(), testing::Contains("Send a photo"));
    EXPECT_EQ(input(), "The view from the hut");
    EXPECT_FALSE(gui_has_stash(gui_current_chat()));
    screenshot("stashed_photo_back");
    click("Send");
    await_request("messages.sendMedia");
    await([&] { return sams_view(1).back().value("message", "") == "The view from the hut"; });
    EXPECT_EQ(sams_view(1).back()["media"]["_"], "messageMediaPhoto");
}

TEST_F(StashFilesTest, ADroppedStashDeletesOnlyTheProgramsOwnPictures) {
    open_sam();
    clipboard_write_picture({8, 8}, std::vector<uint32_t>(64, 0x00FF8800));
    click(main_window().message_field);
    press_shortcut('v', IEQUALIFIER_RCOMMAND);
    const std::string pasted = "T:Corvalen-Ablage-0.png";
    ASSERT_TRUE(file_exists(pasted));
    press_stash_key();
    EXPECT_TRUE(file_exists(pasted)); // the stash holds it now
    EXPECT_TRUE(gui_has_stash(gui_current_chat()));

    gui_draft_stash_drop();
    EXPECT_FALSE(gui_has_stash(gui_current_chat()));
    EXPECT_FALSE(file_exists(pasted));
    EXPECT_TRUE(server.requests("messages.sendMedia").empty());
}

/// A text typed in the chat while "Send a file" is open is not given up for the stash that would come back.
TEST_F(StashFilesTest, TheWindowsStashKeyLeavesATextTypedMeanwhile) {
    open_sam();
    type("Kept for later");
    press_stash_key();
    ASSERT_TRUE(gui_has_stash(gui_current_chat()));
    drop_files(main_window().chat_view, {make_photo("ridge.jpg")});
    ASSERT_THAT(window_titles(), testing::Contains("Send a photo"));
    click(main_window().message_field);
    type("Typed meanwhile");
    const auto back_to_the_window = [] { files_state().win_send_file->set(MUIA_Window_Activate, true); };
    back_to_the_window();
    press_stash_key();
    EXPECT_EQ(input(), "Typed meanwhile");
    EXPECT_THAT(window_titles(), testing::Contains("Send a photo")) << "the files stay where they are";

    // With the input empty, the files and the kept text change places.
    click(main_window().message_field);
    for (size_t count = 0; count < std::string_view("Typed meanwhile").size(); ++count)
        press_key(RAWKEY_BACKSPACE);
    back_to_the_window();
    press_stash_key();
    EXPECT_EQ(input(), "Kept for later");
    EXPECT_THAT(window_titles(), testing::Not(testing::Contains("Send a photo")));
    EXPECT_TRUE(gui_has_stash(gui_current_chat()));
}

/// While "Send a file" shows files for the chat, the stash key of the main window leaves them be.
TEST_F(StashFilesTest, TheStashWaitsWhileTheWindowShowsOtherFiles) {
    open_sam();
    drop_files(main_window().chat_view, {make_photo("first.jpg")});
    press_stash_key();
    const std::string second = make_photo("second.jpg");
    drop_files(main_window().chat_view, {second});
    EXPECT_FALSE(gui_draft_stash_swap());
    EXPECT_TRUE(gui_has_stash(gui_current_chat()));
    EXPECT_THAT(window_titles(), testing::Contains("Send a photo"));

    // The window's own stash key swaps: the second photo is stashed and the first comes back.
    press_stash_key();
    EXPECT_TRUE(gui_has_stash(gui_current_chat()));
    EXPECT_THAT(window_titles(), testing::Contains("Send a photo"));
    click("Send");
    await_request("messages.sendMedia");
    await([&] { return sams_view(1).back()["media"]["_"] == "messageMediaPhoto"; });
    EXPECT_TRUE(file_exists(program_path(second)));
}

} // namespace
