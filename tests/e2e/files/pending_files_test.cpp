#include "e2e/files/files_test.h"
#include "gui/app/worker_link.h"
#include "gui/chat/view/measure.h"
#include "gui/draw/image_cache.h"
#include "gui/session/chats/chats.h"
#include "gui/session/messages/message_lists.h"
#include "gui/session/messages/messages.h"
#include "gui/session/open_chat/open_chat.h"
#include "picture/cache_folders.h"
#include "picture/memory_pictures.h"
#include "picture/pixel_cache.h"
#include "worker/protocol/login.h"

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

    /// The waiting or sent records of the open chat that show a picture, oldest first.
    static std::vector<const CVChatMsg*> pictures(bool waiting) {
        std::vector<const CVChatMsg*> found;
        for (const auto& record : gui_msglist_get(gui_current_chat())->records) {
            if (has_picture(*record) && (record->id < 0) == waiting)
                found.push_back(record.get());
        }
        return found;
    }

    /// How many pixels of the chat view lie within a few steps of `color` in each channel, as a picture of that
    /// colour does once it went through JPEG; an empty place shows none.
    int pixels_near(Rgb color) {
        await_worker();
        const host::Surface all = desktop().picture();
        const Rect area = box_of(main_window().chat_view).intersected(all.bounds());
        const auto near = [](uint32_t a, uint32_t b, int shift) {
            return std::abs(static_cast<int>(a >> shift & 0xFF) - static_cast<int>(b >> shift & 0xFF)) <= 12;
        };
        int count = 0;
        for (int y = area.y; y < area.bottom(); ++y) {
            for (int x = area.x; x < area.right(); ++x) {
                const uint32_t pixel = *all.at(x, y);
                count += near(pixel, color, 16) && near(pixel, color, 8) && near(pixel, color, 0);
            }
        }
        return count;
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
    // The place shows the user's own picture, until the service has it.
    EXPECT_NE(waiting.pic_key, 0U);
    await([&] { return pixels_near(0x3377AA) > 20'000; }); // decoded beside the drawing, as it is large
    screenshot("pending_photo");

    server.faults()->refuse_connections = false;
    clock().advance(30s);
    await([] { return newest_with_caption("Wide", false) != nullptr; });
    const CVChatMsg& sent = *newest_with_caption("Wide", false);
    ASSERT_TRUE(has_picture(sent));
    EXPECT_EQ(sent.pic_w * waiting.pic_h, sent.pic_h * waiting.pic_w); // the same shape
    EXPECT_TRUE(pictures(true).empty());
    await([&] { return pixels_near(0x3377AA) > 20'000; });
    for (const CacheFile& file : img_list_dir(photos_folder))
        EXPECT_FALSE(file.path.ends_with("o.jpg")) << file.path;
}

/// While the disk cannot take pictures, a waiting photo's picture is held in memory and shows all the same.
TEST_F(PendingFilesTest, AWaitingPhotoShowsFromMemoryWhenTheDiskIsFull) {
    img_purge_dir(photos_folder);
    DeleteFile(photos_folder);
    ASSERT_TRUE(write_file(photos_folder, bytes_of("in the way")));
    ASSERT_TRUE(jpeg_write_file("RAM:red.jpg", ArgbImage(800, 600, 0xFFC02828), 90));
    go_offline();
    drop_files(main_window().chat_view, {host_path("RAM:red.jpg")});
    type("Red");
    click("Send");
    await([] { return newest_with_caption("Red", true) != nullptr; });
    const PictureKey key = newest_with_caption("Red", true)->pic_key;
    ASSERT_NE(key, 0U);
    ASSERT_TRUE(img_ready_path(PictureKind::photo, key).has_value());
    EXPECT_TRUE(img_is_memory_path(*img_ready_path(PictureKind::photo, key)));
    EXPECT_GT(pixels_near(0xC02828), 20'000);
    screenshot("pending_photo_from_memory");
}

/// Under a passcode the waiting photo's picture is sealed like any cached picture, and shows all the same.
TEST_F(PendingFilesTest, UnderAPasscodeAWaitingPhotosPictureIsSealedAndShows) {
    gui_send_cmd1(WCMD_LOCAL_PASSCODE, PinOp::set, "1234");
    await_worker();
    ASSERT_TRUE(jpeg_write_file("RAM:green.jpg", ArgbImage(800, 600, 0xFF28B040), 90));
    go_offline();
    drop_files(main_window().chat_view, {host_path("RAM:green.jpg")});
    type("Green");
    click("Send");
    await([] { return newest_with_caption("Green", true) != nullptr; });
    const std::optional<std::string> path =
        img_ready_path(PictureKind::photo, newest_with_caption("Green", true)->pic_key);
    ASSERT_TRUE(path.has_value());
    EXPECT_TRUE(img_file_is_sealed(*path));
    EXPECT_GT(pixels_near(0x28B040), 20'000);
}

/// An album waits as the service will show it: all its pictures in one mosaic, the caption with the first.
TEST_F(PendingFilesTest, AnAlbumWaitingOfflineShowsAllItsPictures) {
    const std::vector<std::pair<std::string, Argb>> photos = {
        {"RAM:red.jpg", 0xFFC02828}, {"RAM:green.jpg", 0xFF28B040}, {"RAM:blue.jpg", 0xFF2848D0}};
    std::vector<std::string> paths;
    for (const auto& [path, color] : photos) {
        ASSERT_TRUE(jpeg_write_file(path, ArgbImage(paths.size() == 2 ? 600 : 900, 700, color), 90));
        paths.push_back(host_path(path));
    }
    go_offline();
    drop_files(main_window().chat_view, paths);
    type("Three");
    click("Send");
    await([] { return pictures(true).size() == 3; });
    const std::vector<const CVChatMsg*> waiting = pictures(true);
    EXPECT_EQ(waiting[0]->text + waiting[1]->text + waiting[2]->text, "Three");
    EXPECT_NE(waiting[0]->album_key, 0U);
    for (const CVChatMsg* item : waiting) {
        EXPECT_EQ(item->album_key, waiting[0]->album_key);
        EXPECT_NE(item->pic_key, 0U);
    }
    EXPECT_EQ(waiting[2]->pic_w, 600);
    for (const auto& [path, color] : photos)
        EXPECT_GT(pixels_near(color & 0xFFFFFF), 5'000) << path;
    EXPECT_EQ(ScreenText(desktop().picture(), box_of(main_window().chat_view)).count("Three"), 1);
    screenshot("pending_album");

    server.faults()->refuse_connections = false;
    clock().advance(30s);
    await([] { return pictures(false).size() >= 3 && pictures(true).empty(); });
    for (const auto& [path, color] : photos)
        await([&] { return pixels_near(color & 0xFFFFFF) > 5'000; });
    EXPECT_EQ(ScreenText(desktop().picture(), box_of(main_window().chat_view)).count("Three"), 1);
    screenshot("sent_album");
}

/// A failed album is retried, and deleted, from any of its pictures.
TEST_F(PendingFilesTest, AnAlbumIsDeletedFromAnyOfItsPictures) {
    std::vector<std::string> paths;
    for (const std::string name : {"one.jpg", "two.jpg"})
        paths.push_back(make_photo(name));
    go_offline();
    drop_files(main_window().chat_view, paths);
    click("Send");
    await([] { return pictures(true).size() == 2; });
    gui_outbox_discard(gui_current_chat(), pictures(true)[1]->id);
    await([] { return pictures(true).empty(); });
    await_worker();
    EXPECT_TRUE(pictures(true).empty());
}

/// Writes a GIF of one colour, with a first frame that is all of it.
void write_gif(std::string_view path, int width, int height, Rgb color) {
    Bytes file = to_bytes(bytes_of("GIF89a"));
    append_le(file, static_cast<uint16_t>(width));
    append_le(file, static_cast<uint16_t>(height));
    append(file, Bytes{0xF0, 0, 0}); // a table of two colours
    append(file, Bytes{static_cast<uint8_t>(color >> 16), static_cast<uint8_t>(color >> 8), static_cast<uint8_t>(color),
                       0, 0, 0});
    append(file, Bytes{0x2C, 0, 0, 0, 0});
    append_le(file, static_cast<uint16_t>(width));
    append_le(file, static_cast<uint16_t>(height));
    append(file, Bytes{0, 2});
    // Codes of three bits: a clear code before every two pixels keeps them that wide.
    Bytes data;
    uint32_t bits = 0;
    int held = 0;
    const auto put = [&](uint32_t code) {
        bits |= code << held;
        held += 3;
        while (held >= 8) {
            data.push_back(static_cast<uint8_t>(bits));
            bits >>= 8;
            held -= 8;
        }
    };
    for (int pixel = 0; pixel < width * height; pixel += 2) {
        put(4);
        put(0);
        put(0);
    }
    put(5);
    if (held > 0)
        data.push_back(static_cast<uint8_t>(bits));
    for (size_t at = 0; at < data.size(); at += 255) {
        const size_t size = std::min<size_t>(255, data.size() - at);
        file.push_back(static_cast<uint8_t>(size));
        append(file, ByteView(data).subspan(at, size));
    }
    append(file, Bytes{0, 0x3B});
    ASSERT_TRUE(write_file(path, file));
}

/// A GIF shows by its first frame once sent, and so while it waits.
TEST_F(PendingFilesTest, AGifWaitingOfflineShowsItsFirstFrame) {
    write_gif("RAM:wave.gif", 320, 240, 0xC02828);
    go_offline();
    send_from_attach_menu("Photo or video", host_path("RAM:wave.gif"));
    click("Send");
    await([] { return newest_named("wave.gif", true) != nullptr; });
    const CVChatMsg& waiting = *newest_named("wave.gif", true);
    EXPECT_FALSE(has_file_row(waiting));
    ASSERT_TRUE(has_picture(waiting));
    EXPECT_TRUE(waiting.flags.has(MessageFlag::gif));
    EXPECT_EQ(waiting.pic_w, 320);
    EXPECT_EQ(waiting.pic_h, 240);
    EXPECT_GT(pixels_near(0xC02828), 20'000);
    EXPECT_TRUE(shows_in(main_window().chat_view, "GIF"));
    screenshot("pending_gif");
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
