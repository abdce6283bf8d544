#include "e2e/files/files_test.h"
#include "gui/draw/image_cache.h"
#include "gui/session/messages/message_lists.h"
#include "gui/session/open_chat/open_chat.h"
#include "localdc/seed/assets.h"
#include "picture/cache_folders.h"
#include "support/memory/largest_block.h"

namespace {

using localdc::Json;

class CachedPicturesTest : public FilesTest {
protected:
    /// A photo from Sam with a caption, in his chat, which is then open. Its picture key.
    PictureKey receive_photo(std::string_view caption, bool chat_is_open = false) {
        {
            const auto world = server.world();
            Json content = localdc::make("message", {{"message", caption}});
            content["media"] = world->media_of(world->add_photo(localdc::asset_pictures("lake")));
            world->post({.from = sam, .to = robin, .content = content});
        }
        if (!chat_is_open)
            open_sam();
        await([&] { return view_shows(std::string(caption)); });
        for (const auto& record : gui_msglist_get(gui_current_chat())->records) {
            if (record->text == caption)
                return record->pic_key;
        }
        throw std::runtime_error("no such photo");
    }

    void say(std::string_view text) {
        server.world()->send_text(sam, robin, std::string(text));
        await([&] { return view_shows(std::string(text)); });
    }
};

TEST_F(CachedPicturesTest, APhotoThatCouldNotBeStoredIsToldAndShownFromMemory) {
    // Where the photos go, something is in the way, as when the disk is full.
    img_purge_dir(photos_folder);
    DeleteFile(photos_folder);
    ASSERT_TRUE(write_file(photos_folder, bytes_of("in the way")));
    bool told = false;
    meanwhile_when([&] { return shows("Pictures could not be kept on the disk:"); },
                   [&] {
                       told = true;
                       screenshot("pictures_not_saved");
                       press_key(RAWKEY_RETURN);
                   });
    const PictureKey photo = receive_photo("The lake at dawn");
    await([&] { return told; });
    await([&] { return img_ready_path(PictureKind::photo, photo).has_value(); });
    EXPECT_FALSE(img_ready_path(PictureKind::photo, photo)->starts_with(photos_folder));
    say("Did it come through?");
    screenshot("photo_from_memory");

    // Once there is room, the next photo goes to the disk again.
    ASSERT_TRUE(DeleteFile(photos_folder));
    const PictureKey next = receive_photo("The lake at dusk", true);
    await([&] { return img_ready_path(PictureKind::photo, next).has_value(); });
    EXPECT_TRUE(img_ready_path(PictureKind::photo, next)->starts_with(photos_folder));
    EXPECT_TRUE(file_exists(*img_ready_path(PictureKind::photo, next)));
    EXPECT_TRUE(img_ready_path(PictureKind::photo, photo).has_value()) << "the first is still shown";
    screenshot("photo_stored");
}

TEST_F(CachedPicturesTest, ADamagedPhotoInTheCacheIsFetchedAgain) {
    const PictureKey photo = receive_photo("The lake at noon");
    await([&] { return img_ready_path(PictureKind::photo, photo).has_value(); });
    const std::string path = *img_ready_path(PictureKind::photo, photo);
    const size_t asked = server.requests("upload.getFile").size();

    // Damaged on disk, with its pixel files gone, as after a restart: the next drawing drops and fetches it.
    ASSERT_TRUE(write_file(path, bytes_of("damaged")));
    for (const CacheFile& file : img_list_dir(photos_folder)) {
        if (file.path.ends_with(".px"))
            DeleteFile(file.path);
    }
    img_forget(PictureKind::photo, photo);
    img_file_arrived(PictureKind::photo, photo, path);
    say("Look again");
    await([&] { return server.requests("upload.getFile").size() > asked; });
    await([&] { return img_ready_path(PictureKind::photo, photo).has_value(); });
    say("Now it shows");
    EXPECT_NE(*read_file(path, SIZE_MAX), to_bytes(bytes_of("damaged")));
    screenshot("photo_fetched_again");
}

/// A photo whose file of 26 bytes declares 8192 by 8192 pixels takes no block for them: it is refused as
/// implausible, fetched once more as a damaged file is, and the chat goes on meanwhile.
TEST_F(CachedPicturesTest, APhotoThatDeclaresFarMorePixelsThanItsFileHoldsTakesNoMemoryForThem) {
    // A screen of 8192 by 8192 and a frame that fills it, whose data end at once.
    Bytes trap = to_bytes(bytes_of("GIF89a"));
    append_le<uint32_t>(trap, 8192 << 16 | 8192);
    append(trap, bytes_of(std::string_view("\0\0\0,\0\0\0\0", 8)));
    append_le<uint32_t>(trap, 8192 << 16 | 8192);
    append(trap, bytes_of(std::string_view("\0\2\0;", 4)));
    localdc::Id photo = 0;
    const size_t largest = largest_block_during([&] {
        {
            const auto world = server.world();
            const localdc::Picture sizes[] = {
                {.type = "x", .width = 8192, .height = 8192, .bytes = std::string(text_of(trap))}};
            photo = world->add_photo(sizes);
            Json content = localdc::make("message", {{"message", "The whole coast in one picture"}});
            content["media"] = world->media_of(photo);
            world->post({.from = sam, .to = robin, .content = content});
        }
        open_sam();
        await([&] { return view_shows("The whole coast in one picture"); });
        const auto fetches = [&] {
            return std::ranges::count_if(server.requests("upload.getFile"), [&](const localdc::Request& request) {
                return request.body["location"].value("id", localdc::Id{}) == photo;
            });
        };
        // The chat and its row's preview each ask for it, and once more when its file is found unreadable; never
        // again after that.
        await([&] { return fetches() == 4; });
        say("Still there?");
        EXPECT_EQ(fetches(), 4);
    });
    // A wallpaper of 2048 by 2048 may be read meanwhile; the photo's pixels would take 256 MiB.
    EXPECT_LT(largest, size_t{64} << 20);
}

/// A link preview's picture that the disk could not take, nor the memory beside it, is fetched again as the chat's
/// other pictures are once there is room: the chat need not be opened again.
/// A link preview's picture, when the disk that holds the pictures and the temporary folders is full, shows at once
/// from memory; once there is room, the next keep-alive tick puts it on the disk, and the chat that stayed open
/// shows it from there, as the chat's other pictures.
TEST_F(CachedPicturesTest, ALinkPreviewsPictureThatTheDiskCouldNotTakeComesOnceThereIsRoom) {
    bool told = false;
    meanwhile_when([&] { return shows("Pictures could not be kept on the disk:"); },
                   [&] {
                       told = true;
                       press_key(RAWKEY_RETURN);
                   });
    PictureKey picture = 0;
    {
        const FullDisk photos(photos_folder);
        const FullDisk temporary("RAM:");
        open_chat("Elena Petrova", "Which of these blues for the cover?");
        for (const auto& record : gui_msglist_get(gui_current_chat())->records) {
            if (record->flags.has(MessageFlag::link_preview))
                picture = record->doc_thumb_key != 0 ? record->doc_thumb_key : record->pic_key;
        }
        ASSERT_NE(picture, 0U);
        await([&] { return told && img_ready_path(PictureKind::photo, picture).has_value(); });
        EXPECT_FALSE(img_ready_path(PictureKind::photo, picture)->starts_with(photos_folder));
        screenshot("link_preview_from_memory");
        advance_for_worker(30s); // no room yet
        await_worker();
        EXPECT_FALSE(img_ready_path(PictureKind::photo, picture)->starts_with(photos_folder));
    }
    advance_for_worker(30s);
    await([&] { return img_ready_path(PictureKind::photo, picture)->starts_with(photos_folder); });
    EXPECT_TRUE(file_exists(*img_ready_path(PictureKind::photo, picture)));
    EXPECT_TRUE(view_shows("Which of these blues for the cover?")) << "the same chat, not opened again";
}

} // namespace
