#include "e2e/files/files_test.h"
#include "gui/chat/view/measure.h"
#include "gui/session/chats/chats.h"
#include "gui/session/messages/message_lists.h"
#include "gui/session/open_chat/open_chat.h"

namespace {

/// A file or photo that waits for the service looks as it will once sent, with its clock.
class PendingFilesTest : public FilesTest {
protected:
    void SetUp() override {
        FilesTest::SetUp();
        open_sam();
    }

    /// The newest record of the open chat named `name`, waiting (id below 0) or sent.
    static const CVChatMsg* newest_named(std::string_view name, bool waiting) {
        const ChatMsgList* list = gui_msglist_get(gui_current_chat());
        for (auto record = list->records.rbegin(); record != list->records.rend(); ++record) {
            if ((*record)->media_text.view() == name && ((*record)->id < 0) == waiting)
                return record->get();
        }
        return nullptr;
    }

    static const CVChatMsg* newest_with_caption(std::string_view caption, bool waiting) {
        const ChatMsgList* list = gui_msglist_get(gui_current_chat());
        for (auto record = list->records.rbegin(); record != list->records.rend(); ++record) {
            if ((*record)->text == caption && ((*record)->id < 0) == waiting)
                return record->get();
        }
        return nullptr;
    }

    void go_offline() {
        server.faults()->refuse_connections = true;
        server.drop_connections();
        await_worker();
    }

    void send_from_attach_menu(std::string_view entry, const std::string& path) {
        desktop().file_answers.push_back({path});
        meanwhile([&] { click(entry); });
        click(main_window().attach_button);
    }
};

TEST_F(PendingFilesTest, AFileWaitingOfflineShowsItsIconNameAndSizeAsOnceSent) {
    write_text("RAM:notes.txt", std::string(150'000, 'n'));
    go_offline();
    send_from_attach_menu("File", host_path("RAM:notes.txt"));
    click("Send");
    await([] { return newest_named("notes.txt", true) != nullptr; });
    const CVChatMsg waiting = *newest_named("notes.txt", true);
    EXPECT_EQ(waiting.send_state, SendState::sending);
    EXPECT_TRUE(has_file_row(waiting));
    EXPECT_EQ(waiting.media_size, 150'000U);
    EXPECT_TRUE(shows_in(main_window().chat_view, "notes.txt"));
    EXPECT_TRUE(shows_in(main_window().chat_view, "146 KB"));
    screenshot("pending_file");

    server.faults()->refuse_connections = false;
    clock().advance(30s); // the back-off ends
    await([] { return newest_named("notes.txt", false) != nullptr; });
    const CVChatMsg& sent = *newest_named("notes.txt", false);
    EXPECT_TRUE(has_file_row(sent));
    EXPECT_EQ(sent.media_size, waiting.media_size);
    EXPECT_EQ(newest_named("notes.txt", true), nullptr);
}

/// A photo has its sent size, which is that of its longer side at most 1280 pixels, and upright.
TEST_F(PendingFilesTest, APhotoWaitingOfflineHasThePlaceOfItsSentPicture) {
    const std::string path = host_path("RAM:wide.jpg");
    ASSERT_TRUE(jpeg_write_file("RAM:wide.jpg", ArgbImage(2000, 1500, 0xFF3377AA), 90));
    go_offline();
    drop_files(main_window().chat_view, {path});
    type("Wide");
    click("Send");
    await([] { return newest_with_caption("Wide", true) != nullptr; });
    const CVChatMsg waiting = *newest_with_caption("Wide", true);
    EXPECT_TRUE(has_picture(waiting));
    EXPECT_FALSE(has_file_row(waiting));
    EXPECT_EQ(waiting.pic_w, 1280);
    EXPECT_EQ(waiting.pic_h, 960);
    EXPECT_EQ(waiting.pic_key, 0U); // its place stays empty until the service has the picture
    screenshot("pending_photo");

    server.faults()->refuse_connections = false;
    clock().advance(30s);
    await([] { return newest_with_caption("Wide", false) != nullptr; });
    const CVChatMsg& sent = *newest_with_caption("Wide", false);
    ASSERT_TRUE(has_picture(sent));
    EXPECT_EQ(sent.pic_w * waiting.pic_h, sent.pic_h * waiting.pic_w); // the same shape
}

/// A file sent while the worker waits for another answer is shown at once, and goes once that answer is in.
TEST_F(PendingFilesTest, AFileSentWhileACallWaitsShowsAtOnce) {
    write_text("RAM:later.txt", "after the text\n");
    server.mishandle_next("messages.sendMessage", localdc::Mishap::hold_answer);
    type("Before the file\n");
    await_request("messages.sendMessage");
    send_from_attach_menu("File", host_path("RAM:later.txt"));
    click("Send");
    await([] { return newest_named("later.txt", true) != nullptr; });
    EXPECT_TRUE(has_file_row(*newest_named("later.txt", true)));
    EXPECT_TRUE(server.requests("messages.sendMedia").empty()) << "not before the call under way is over";

    server.release_answers();
    await([] { return newest_named("later.txt", false) != nullptr; });
    await_worker();
    EXPECT_EQ(server.requests("messages.sendMedia").size(), 1U);
    EXPECT_EQ(server.requests("messages.sendMessage").size(), 1U);
}

} // namespace
