#include "e2e/files/files_test.h"
#include "gui/draw/image_cache.h"
#include "gui/session/messages/message_lists.h"
#include "gui/session/open_chat/open_chat.h"
#include "gui/session/open_hooks.h"
#include "localdc/seed/assets.h"

namespace {

using localdc::Json;

class MediaViewerTest : public FilesTest {
protected:
    /// A photo from Sam with a caption, in his chat, which is then open and shows it. Its picture key.
    PictureKey receive_photo(std::string_view caption) {
        {
            const auto world = server.world();
            Json content = localdc::make("message", {{"message", caption}});
            content["media"] = world->media_of(world->add_photo(localdc::asset_pictures("lake")));
            world->post({.from = sam, .to = robin, .content = content});
        }
        open_sam();
        await([&] { return view_shows(std::string(caption)); });
        for (const auto& record : gui_msglist_get(gui_current_chat())->records) {
            if (record->text == caption) {
                const PictureKey photo = record->pic_key;
                await([&] { return img_ready_path(PictureKind::photo, photo).has_value(); });
                return photo;
            }
        }
        throw std::runtime_error("no such photo");
    }

    /// The cached copy is gone, so that showing the photo fetches it again.
    static void lose_cached_copy(PictureKey photo) {
        const std::string path = *img_ready_path(PictureKind::photo, photo);
        ASSERT_TRUE(DeleteFile(path));
        img_forget(PictureKind::photo, photo);
    }

    std::string await_opened() {
        wait_until([&] { return opened().find(".jpg]") != std::string::npos; }, "the viewer");
        return opened();
    }
};

/// A photo that the service would not hand over is told, and the next try shows it.
TEST_F(MediaViewerTest, APhotoThatCouldNotBeFetchedIsToldAndTheNextTryShowsIt) {
    const PictureKey photo = receive_photo("The lake at dawn");
    lose_cached_copy(photo);
    server.fail_next("upload.getFile", {400, "FILE_REFERENCE_EXPIRED"});
    bool told = false;
    std::function<void()> answer = [&] {
        if (!shows("The photo could not be fetched"))
            return meanwhile(answer);
        told = opened().empty();
        screenshot("photo_not_fetched");
        press_key(RAWKEY_RETURN);
    };
    meanwhile(answer);
    open_photo(photo);
    await([&] { return told; });

    open_photo(photo);
    EXPECT_THAT(await_opened(), testing::HasSubstr(".jpg]"));
}

/// A photo that is still being fetched says so in the view until it is shown: before, the click looked lost.
TEST_F(MediaViewerTest, APhotoBeingFetchedLooksWaitingUntilItIsShown) {
    const PictureKey photo = receive_photo("The lake at noon");
    lose_cached_copy(photo);
    const size_t fetched = server.requests("upload.getFile").size();
    server.mishandle_next("upload.getFile", localdc::Mishap::hold_answer);
    open_photo(photo);
    await_request("upload.getFile", fetched + 1);
    const auto notice = [&] { return std::string(main_window().chat_view->get(MUIA_ChatView_Notice)); };
    EXPECT_EQ(notice(), "Fetching the photo from Telegram...");
    screenshot("photo_fetching");
    EXPECT_EQ(opened(), "");

    server.release_answers();
    EXPECT_THAT(await_opened(), testing::HasSubstr(".jpg]"));
    EXPECT_EQ(notice(), "");
}

} // namespace
