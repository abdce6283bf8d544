// What the program keeps of chats, looked at as someone with a copy of the profile's files would.

#include "e2e/chats/chats_test.h"
#include "gui/app/worker_link.h"
#include "gui/draw/image_cache.h"
#include "gui/session/account/account.h"
#include "gui/session/chats/chats.h"
#include "gui/session/messages/message_lists.h"
#include "gui/session/open_chat/open_chat.h"
#include "gui/session/open_hooks.h"
#include "gui/widgets/editor/text_edit.h"
#include "localdc/codec/json.h"
#include "localdc/world/text.h"
#include "picture/cache_folders.h"
#include "picture/memory_pictures.h"
#include "platform/desktop/clipboard.h"
#include "platform/host/keys.h"
#include "platform/system/environment.h"
#include "platform/system/files.h"
#include "platform/system/paths.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>

namespace {

namespace fs = std::filesystem;

class KeptFilesTest : public ChatsTest {
protected:
    void SetUp() override {
        store_setting("notify", "1");
        record_openings();
        log_in();
    }

    void open_maya() { open_chat("Maya Lindqvist", "The view from the jetty last night"); }

    void play_voice() {
        for (const MessageRecord& record : gui_msglist_get(gui_current_chat())->records) {
            if (record->flags.has(MessageFlag::voice))
                main_window().chat_view->set(MUIA_ChatView_PlayVoice, record->doc_key);
        }
    }

    void enter_passcode(std::string_view passcode) {
        await([] { return gui_is_locked(); });
        type(passcode);
        press_key(RAWKEY_RETURN);
        await([] { return !gui_is_locked(); });
        await_worker();
    }

    static fs::path home() { return GetVar("CORVALEN_HOME").value(); }

    /// The files of the profile, outside the download folder, in which a picture, a sound or a text of a chat can be
    /// read as it is: each with what gives it away.
    static std::vector<std::string> readable(const std::vector<std::string>& texts) {
        struct Sign {
            std::string_view start;
            std::string_view what;
        };
        constexpr Sign signs[] = {{"\xFF\xD8\xFF", "JPEG"}, {"\x89PNG", "PNG"}, {"GIF8", "GIF"},
                                  {"RIFF", "RIFF"},         {"OggS", "Ogg"},    {"CVPX", "pixels"}};
        // The program may delete a file or a folder meanwhile: a look that this cuts short is taken again.
        std::vector<std::string> found;
        std::error_code error;
        do {
            found.clear();
            error.clear();
            for (fs::recursive_directory_iterator entry(home(), error), end; !error && entry != end;
                 entry.increment(error)) {
                const fs::path relative = fs::relative(entry->path(), home());
                if (!entry->is_regular_file() || *relative.begin() == "downloads")
                    continue;
                std::ifstream file(entry->path(), std::ios::binary);
                const std::string contents{std::istreambuf_iterator<char>(file), {}};
                for (const Sign& sign : signs) {
                    if (contents.starts_with(sign.start))
                        found.push_back(relative.string() + ": " + std::string(sign.what));
                }
                for (const std::string& text : texts) {
                    if (contents.find(text) != std::string::npos)
                        found.push_back(relative.string() + ": " + text);
                }
            }
        } while (error);
        return found;
    }

    /// The lists that a start leaves for the next, which tell what the chats showed, that are on disk.
    static std::vector<std::string> ahead_lists_kept() {
        std::vector<std::string> kept;
        for (const char* list :
             {"font_files.txt", "glyph_sizes.txt", "icon_sizes.txt", "emoji_sizes.txt", "shape_masks.txt"}) {
            if (fs::exists(home() / "data" / list))
                kept.emplace_back(list);
        }
        return kept;
    }

    /// Hands the desktop what it needs plain: a photo for the viewer, an avatar for a notification, and a date of a
    /// message for the calendar, each a file in the temporary folder.
    void hand_to_desktop() {
        await([] {
            return std::ranges::any_of(gui_chat_rows(), [](const ChatListRow* row) {
                return row->title == "Sam Okafor" && img_ready_path(PictureKind::avatar, row->peer_key);
            });
        });
        const size_t notified = desktop().notifications.shown.size();
        desktop().deactivate();
        server.world()->send_text(sam, robin, "Are you there?");
        await([&] { return desktop().notifications.shown.size() > notified; });
        ASSERT_FALSE(desktop().notifications.shown.back().notification.image_path.empty());
        open_maya();
        await_opening(".jpg", [] {
            for (const MessageRecord& record : gui_msglist_get(gui_current_chat())->records) {
                if (record->text == "The view from the jetty last night")
                    open_photo(record->pic_key);
            }
        });
        open_chat("Sam Okafor", "Picnic by the lighthouse");
        await_opening(".ics", [&] {
            meanwhile([&] { click("Add to Calendar"); });
            click(message_with("March 17, 2030"));
        });
    }

    /// Until the opener has been handed one more file, which ends so.
    void await_opening(std::string_view ending, const std::function<void()>& open) {
        const auto opened = std::ranges::count(openings(), '\n');
        open();
        await([&] { return std::ranges::count(openings(), '\n') > opened; });
        ASSERT_TRUE(openings().ends_with(std::string(ending) + "]\n")) << openings();
    }

    /// Stops the program as a kill would: the temporary folder stays as it was, whatever the end would take away.
    void kill() {
        const fs::path temporary = fs::path(host_path("T:"));
        std::map<fs::path, std::string> left;
        for (const fs::directory_entry& entry : fs::directory_iterator(temporary)) {
            std::ifstream file(entry.path(), std::ios::binary);
            left[entry.path()] = std::string{std::istreambuf_iterator<char>(file), {}};
        }
        stop();
        for (const auto& [path, contents] : left)
            std::ofstream(path, std::ios::binary) << contents;
    }

    static constexpr std::string_view picnic = "Picnic by the lighthouse at noon";

    static size_t files_in(std::string_view folder) {
        const fs::path path = home() / "data" / folder;
        if (!fs::is_directory(path))
            return 0;
        return static_cast<size_t>(std::distance(fs::directory_iterator(path), fs::directory_iterator()));
    }
};

TEST_F(KeptFilesTest, UnderAPasscodeNothingOfAChatCanBeReadFromTheFiles) {
    // What was written here, and what the chat holds.
    const std::vector<std::string> texts = {"Meet you by the boathouse", "Written in the tunnel",
                                            "The view from the jetty", "cinnamon buns"};
    open_maya();
    play_voice();
    await([&] { return files_in("photos") > 0 && files_in("voice") > 0; });
    await_worker();
    // Without a passcode the cache is plain, and the search finds it.
    ASSERT_THAT(readable(texts), testing::Contains(testing::HasSubstr("JPEG")));
    ASSERT_THAT(readable(texts), testing::Contains(testing::HasSubstr("Ogg")));

    // Setting the first passcode takes what was kept plain away, and the lists of what the chats showed with it.
    await([] { return !ahead_lists_kept().empty(); });
    gui_send_cmd1(WCMD_LOCAL_PASSCODE, PinOp::set, "1234");
    await([] { return gui_passcode_set(); });
    await_worker();
    EXPECT_THAT(readable(texts), testing::IsEmpty());
    EXPECT_THAT(ahead_lists_kept(), testing::IsEmpty());

    // What comes from now on is sealed: the pictures, their pixels, the voice message, a draft and the outbox. A pasted
    // picture that a kill left in the temporary folder goes at the start.
    ASSERT_TRUE(write_file("T:Corvalen-Ablage-3.png", bytes_of(std::string_view("\x89PNG\r\n\x1a\n left by a kill"))));
    restart();
    enter_passcode("1234");
    open_maya();
    play_voice();
    await([&] { return files_in("photos") > 0 && files_in("voice") > 0; });
    server.faults()->refuse_connections = true;
    server.drop_connections();
    await_worker();
    type("Meet you by the boathouse");
    click(row_of("Sam Okafor"));
    await_worker();
    type("Written in the tunnel\n");
    await_worker();
    // A picture pasted into the composer waits as the outbox's sealed copy; the file that the paste wrote is gone.
    clipboard_write_picture({8, 8}, std::vector<uint32_t>(64, 0x00FF8800));
    click(main_window().message_field);
    press_shortcut('v', IEQUALIFIER_RCOMMAND);
    ASSERT_TRUE(file_exists("T:Corvalen-Ablage-0.png"));
    click("Send");
    await_worker();
    EXPECT_EQ(files_in("outbox-files"), 1U);
    for (const std::string_view kept : {"drafts.bin", "outbox.bin"})
        EXPECT_TRUE(fs::exists(home() / "data" / kept)) << kept;
    EXPECT_THAT(readable(texts), testing::IsEmpty());
    EXPECT_THAT(ahead_lists_kept(), testing::IsEmpty()) << "a start under the passcode leaves none";

    // The desktop needs plain pictures: the avatar of a notification, and a photo opened in the viewer. They last
    // until the lock.
    server.faults()->refuse_connections = false;
    await_worker();
    const size_t notified = desktop().notifications.shown.size();
    desktop().deactivate();
    server.world()->send_text(sam, robin, "Are you there?");
    await([&] { return desktop().notifications.shown.size() > notified; });
    const std::string badged = desktop().notifications.shown.back().notification.image_path;
    ASSERT_FALSE(badged.empty());
    open_maya();
    for (const MessageRecord& record : gui_msglist_get(gui_current_chat())->records) {
        if (record->text == "The view from the jetty last night")
            open_photo(record->pic_key);
    }
    await([] { return openings().find(".jpg]") != std::string::npos; });
    const std::string viewed = openings().substr(1, openings().find(']') - 1);
    EXPECT_THAT(readable(texts), testing::IsSupersetOf({testing::HasSubstr("PNG"), testing::HasSubstr("JPEG")}));
    gui_lock_now();
    EXPECT_FALSE(fs::exists(badged));
    EXPECT_FALSE(fs::exists(viewed));
    EXPECT_THAT(readable(texts), testing::IsEmpty());
    enter_passcode("1234");

    // Without the passcode the program starts unasked, and what was sealed still shows without being fetched again.
    server.faults()->refuse_connections = false;
    gui_send_cmd1(WCMD_LOCAL_PASSCODE, PinOp::remove, "");
    await([] { return !gui_passcode_set(); });
    restart();
    EXPECT_FALSE(gui_is_locked());
    server.forget_requests();
    open_maya();
    await_worker();
    EXPECT_THAT(server.requests("upload.getFile"), testing::IsEmpty());
    // The start leaves its lists for the next again.
    await([] { return std::ranges::count(ahead_lists_kept(), "glyph_sizes.txt") != 0; });
}

TEST_F(KeptFilesTest, WhatTheDesktopWasHandedPlainGoesAtTheLockAndAfterAKill) {
    // A date in a message, which the calendar takes with the message's text.
    const localdc::Json entities = localdc::Json::array({localdc::make(
        "messageEntityFormattedDate", {{"long_date", true}, {"offset", 25}, {"length", 7}, {"date", 1'900'000'000}})});
    server.world()->post({.from = sam, .to = robin, .content = localdc::text_content(picnic, entities)});
    gui_send_cmd1(WCMD_LOCAL_PASSCODE, PinOp::set, "1234");
    await([] { return gui_passcode_set(); });
    await_worker();
    restart();
    enter_passcode("1234");
    const std::vector<std::string> texts = {"Picnic by the lighthouse"};

    hand_to_desktop();
    const std::vector<std::string> handed = readable(texts);
    ASSERT_THAT(handed, testing::Contains(testing::HasSubstr("PNG")));
    ASSERT_THAT(handed, testing::Contains(testing::HasSubstr("JPEG")));
    ASSERT_THAT(handed, testing::Contains(testing::AllOf(testing::HasSubstr(".ics"), testing::HasSubstr("Picnic"))));
    gui_lock_now();
    EXPECT_THAT(readable(texts), testing::IsEmpty());

    // What a kill leaves behind is gone at the next start, before the passcode is given.
    enter_passcode("1234");
    hand_to_desktop();
    ASSERT_THAT(readable(texts), testing::SizeIs(3));
    kill();
    ASSERT_THAT(readable(texts), testing::SizeIs(3));
    restart();
    EXPECT_TRUE(gui_is_locked());
    EXPECT_THAT(readable(texts), testing::IsEmpty());
}

/// A picture that the disk could not take is kept in memory, which is a folder of files too.
TEST_F(KeptFilesTest, PicturesKeptInMemoryGoWhenAPasscodeIsFirstSet) {
    img_purge_dir(photos_folder);
    DeleteFile(photos_folder);
    ASSERT_TRUE(write_file(photos_folder, bytes_of("in the way")));
    meanwhile_when([&] { return shows("Pictures could not be kept on the disk:"); }, [&] { press_key(RAWKEY_RETURN); });
    open_maya();
    await([] { return img_memory_size() > 0; });
    EXPECT_FALSE(std::ranges::any_of(readable({}), [](const std::string& file) { return file.starts_with("run/"); }))
        << "they are in memory, not in a temporary folder";

    gui_send_cmd1(WCMD_LOCAL_PASSCODE, PinOp::set, "1234");
    await([] { return gui_passcode_set(); });
    await_worker();
    EXPECT_EQ(img_memory_size(), 0U);
    EXPECT_THAT(readable({}), testing::IsEmpty());
}

} // namespace
