#include "e2e/files/files_test.h"
#include "gui/app/worker_link.h"
#include "gui/session/chats/chats.h"
#include "gui/session/messages/message_lists.h"
#include "gui/session/open_chat/open_chat.h"
#include "gui/widgets/editor/text_edit.h"
#include "picture/prepare_photo.h"
#include "platform/desktop/clipboard.h"
#include "platform/host/keys.h"
#include "worker/protocol/login.h"

#include <filesystem>
#include <fstream>

namespace {

using localdc::Json;
using localdc::Mishap;

/// Files and albums written while the service is away wait in the outbox like texts.
class OutboxFilesTest : public FilesTest {
protected:
    void SetUp() override {
        FilesTest::SetUp();
        open_sam();
    }

    /// The newest record of the open chat with this caption; null when there is none.
    static const CVChatMsg* shown(std::string_view caption) {
        const ChatMsgList* list = gui_msglist_get(gui_current_chat());
        for (auto record = list->records.rbegin(); record != list->records.rend(); ++record) {
            if ((*record)->text == caption)
                return record->get();
        }
        return nullptr;
    }

    void await_state(std::string_view caption, SendState state) {
        await([&] {
            const CVChatMsg* message = shown(caption);
            return message && message->send_state == state && (state != SendState::sent || message->id > 0);
        });
    }

    void go_offline() {
        server.faults()->refuse_connections = true;
        server.drop_connections();
        await_worker();
    }

    /// Drops the photos onto the chat and sends them with a caption.
    void send_photos(const std::vector<std::string>& photos, std::string_view caption) {
        drop_files(main_window().chat_view, photos);
        type(caption);
        click("Send");
    }

    /// How often Sam has a message with this caption.
    size_t times_at_the_service(std::string_view caption) {
        size_t count = 0;
        for (const Json& content : sams_view(100))
            count += content.value("message", "") == caption;
        return count;
    }

    static const ChatListRow& sams_row() { return *gui_chat_row(gui_current_chat()); }
};

TEST_F(OutboxFilesTest, APhotoAndAnAlbumWrittenOfflineAreSentOnceWhenTheServiceIsBack) {
    const std::string photo = make_photo("tunnel.jpg");
    const std::vector<std::string> album{make_photo("a.jpg", 0xFFAA3333), make_photo("b.jpg", 0xFF33AA33),
                                         make_photo("c.jpg", 0xFF3333AA)};
    go_offline();
    send_photos({photo}, "From the tunnel");
    await_state("From the tunnel", SendState::sending);
    send_photos(album, "Three in the dark");
    await_state("Three in the dark", SendState::sending);
    // The user tidies up before the service is back; the outbox has its own copies.
    ASSERT_TRUE(DeleteFile(program_path(photo)));
    ASSERT_TRUE(Rename(program_path(album[0]), "RAM:moved.jpg"));

    await([&] { return sams_row().waiting_state == SendState::sending; });
    EXPECT_EQ(std::string(sams_row().waiting_preview), "Three in the dark");
    screenshot("row_sending");
    EXPECT_TRUE(server.requests("messages.sendMedia").empty());

    server.faults()->refuse_connections = false;
    clock().advance(30s); // the back-off ends
    await_state("From the tunnel", SendState::sent);
    await_state("Three in the dark", SendState::sent);
    await_worker();
    EXPECT_EQ(times_at_the_service("From the tunnel"), 1U);
    EXPECT_EQ(times_at_the_service("Three in the dark"), 1U);
    const std::vector<Json> sent = sams_view(4);
    EXPECT_EQ(sent[0]["media"]["_"], "messageMediaPhoto");
    EXPECT_NE(sent[1].value("grouped_id", 0LL), 0);
    EXPECT_EQ(sent[3].value("grouped_id", 0LL), sent[1].value("grouped_id", 0LL));
    EXPECT_EQ(server.requests("messages.sendMedia").size(), 1U);
    EXPECT_EQ(server.requests("messages.sendMultiMedia").size(), 1U);
    EXPECT_EQ(sams_row().waiting_state, SendState::sent);
}

/// The album's request reaches the service, but its answer is lost with the program: after a restart it goes again
/// with the same random ids, and the service keeps one copy.
TEST_F(OutboxFilesTest, APhotoAndAnAlbumWrittenOfflineAreSentOnceAfterARestart) {
    go_offline();
    send_photos({make_photo("closing.jpg")}, "Sent while closing");
    await_state("Sent while closing", SendState::sending);
    send_photos({make_photo("x.jpg"), make_photo("y.jpg")}, "Two behind it");
    await_state("Two behind it", SendState::sending);
    server.mishandle_next("messages.sendMultiMedia", Mishap::hold_answer);
    server.faults()->refuse_connections = false;
    clock().advance(30s);
    await_request("messages.sendMultiMedia");
    stop();
    server.release_answers();

    start();
    await_main_window();
    open_chat("Sam Okafor", "Two behind it");
    await_request("messages.sendMultiMedia", 2);
    await([&] {
        const ChatMsgList* list = gui_msglist_get(gui_current_chat());
        return std::ranges::none_of(list->records, [](const MessageRecord& record) { return record->id < 0; });
    });
    await_worker();
    EXPECT_EQ(times_at_the_service("Sent while closing"), 1U);
    EXPECT_EQ(times_at_the_service("Two behind it"), 1U);
    EXPECT_EQ(server.requests("messages.sendMedia").size(), 1U);
    const auto albums = server.requests("messages.sendMultiMedia");
    ASSERT_EQ(albums.size(), 2U);
    for (const size_t item : {0U, 1U}) // uploaded again, for the uploads were lost with the program
        EXPECT_EQ(albums[0].body["multi_media"][item]["random_id"], albums[1].body["multi_media"][item]["random_id"]);
    EXPECT_EQ(sams_row().waiting_state, SendState::sent);
}

TEST_F(OutboxFilesTest, ARefusedFileMarksItsRowFailed) {
    server.fail_next("upload.saveFilePart", {400, "FILE_PART_SIZE_INVALID"}, 100);
    send_photos({make_photo("refused.jpg")}, "Not wanted");
    await_state("Not wanted", SendState::failed);
    await([&] { return sams_row().waiting_state == SendState::failed; });
    screenshot("row_failed");
    choose_menu("Dark Theme");
    screenshot("row_failed_dark");
}

/// Under a passcode a pasted picture that waits for a stalled service is nowhere plain in the profile; when the
/// service goes on, the photo made of it arrives whole.
TEST_F(OutboxFilesTest, UnderAPasscodeAWaitingPictureIsNowherePlainAndArrivesWhole) {
    gui_send_cmd1(WCMD_LOCAL_PASSCODE, PinOp::set, "1234");
    await_worker();
    std::vector<uint32_t> pixels(1600 * 90);
    for (size_t index = 0; index < pixels.size(); ++index)
        pixels[index] = 0xFF000000 | static_cast<uint32_t>(index * 2654435761U >> 8);
    clipboard_write_picture({1600, 90}, pixels);
    click(main_window().message_field);
    press_shortcut('v', IEQUALIFIER_RCOMMAND);
    const Bytes picture = read_file("T:Corvalen-Ablage-0.png", 16 << 20).value();
    const Bytes photo = img_prepare_photo_from(picture, 1280).value();

    server.faults()->stall = true;
    type("Under the seal");
    click("Send");
    await_state("Under the seal", SendState::sending); // shown once its copy is kept
    // The pasted picture went when the outbox took its sealed copy: not even the temporary folder holds it.
    for (const std::string& folder : {host_path(""), host_path("T:")}) {
        for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
            if (!entry.is_regular_file())
                continue;
            SCOPED_TRACE(entry.path().string());
            std::ifstream file(entry.path(), std::ios::binary);
            const std::string contents((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
            for (const ByteView bytes : {ByteView(picture), ByteView(photo)}) {
                const std::string_view probe = text_of(bytes.subspan(bytes.size() / 2, 64));
                EXPECT_EQ(contents.find(probe), std::string::npos);
            }
        }
    }
    EXPECT_TRUE(server.requests("messages.sendMedia").empty());

    server.faults()->stall = false;
    await_state("Under the seal", SendState::sent);
    await_worker();
    const Json sent = sams_view(1).front();
    ASSERT_EQ(sent["media"]["_"], "messageMediaPhoto");
    const auto world = server.world();
    const localdc::File& file = world->files.at(sent["media"]["photo"].value("id", localdc::Id{0}));
    ASSERT_EQ(file.contents.size(), 1U);
    EXPECT_TRUE(std::ranges::equal(bytes_of(file.contents.begin()->second), photo));
}

} // namespace
