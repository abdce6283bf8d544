/*
 * Plays the worker's part against the image cache and watches what it draws, requests, stores and
 * forgets. Drawing a picture that is not there returns false and may call the request hook, which
 * fills `requests`; the test then writes a file, reports it with `img_file_arrived` and draws
 * again. A decoded picture is kept in memory and, for the usual folders, in a pixel file per size,
 * so tests delete or spoil one source to show which other one was used. `restart` clears the
 * memory but leaves the files. Redraw lists name the views whose drawing had to wait.
 */
#include "drawing_test.h"

#include "base/scope_exit.h"
#include "crypto/master_key.h"
#include "crypto/sealed_blob.h"
#include "picture/decode.h"
#include "picture/pixel_cache.h"
#include "picture/probe.h"
#include "platform/picture_file/picture_file.h"
#include "platform/system/clock.h"

#include <gmock/gmock.h>

#include <atomic>
#include <thread>

namespace {

using enum PictureKind;
using testing::ElementsAre;
using testing::IsEmpty;
using namespace std::string_view_literals;

constexpr Rgb orange = 0xE08020;
constexpr uint32_t peer = 123;
// The name is made of the id, the drawn size and the corner radius: an avatar of 40 is a circle,
// hence 20, while the square photos below end in 0.
constexpr std::string_view avatar_pixel_file = "avatars/123_40x40_20.px";

class ImageCache : public testing::Test, protected DrawingState {
protected:
    bool draw_avatar() { return img_draw_avatar(sheet.port, {0, 0}, 40, peer); }
    bool draw_photo(uint32_t id, int side = 20) { return img_draw_photo(sheet.port, {0, 0, side, side}, 0, id); }

    bool draw_photo_for(mui::Area& view, uint32_t id, int side = 20) {
        // The target exists just for this drawing, so that a miss is noted for `view`; a plain
        // `draw_photo` leaves the cache without a name.
        const PictureTarget target(view);
        return draw_photo(id, side);
    }

    /// Reports a photo that cannot be decoded a second time, which shows what stays in memory.
    static void deliver_without_pixel_files(uint32_t id) {
        // Once a test has deleted this file, a drawing that still succeeds can only come from
        // memory.
        ASSERT_TRUE(jpeg_write_file(format_text("T:%lu.jpg", id), ArgbImage(8, 8, opaque(orange)), 90));
        img_file_arrived(photo, id, format_text("T:%lu.jpg", id));
    }

    ManualClock clock;
    Sheet sheet;
};

TEST_F(ImageCache, AvatarIsRequestedOnceAndComesFromItsPixelFileAfterARestart) {
    EXPECT_FALSE(draw_avatar());
    EXPECT_FALSE(draw_avatar());
    const std::string path = deliver(avatar, peer, orange);
    ASSERT_TRUE(draw_avatar());
    EXPECT_THAT(requests, ElementsAre(Request{avatar, peer}));
    EXPECT_TRUE(looks_like(sheet.at(20, 20), orange));
    // This point is about 25 pixels from the centre at (20, 20), outside the radius of 20, so the
    // circle leaves it black.
    EXPECT_EQ(sheet.at(2, 2), rgb_black);
    EXPECT_FALSE(img_file_is_sealed(avatar_pixel_file));

    restart();
    // With the picture itself spoilt, an equal drawing after the restart can only come from the
    // pixel file.
    ASSERT_TRUE(write_file(path, bytes_of("no longer a picture")));
    img_file_arrived(avatar, peer, path);
    Sheet after_restart;
    ASSERT_TRUE(img_draw_avatar(after_restart.port, {0, 0}, 40, peer));
    EXPECT_EQ(after_restart.bitmap.surface().pixels, sheet.bitmap.surface().pixels);
}

TEST_F(ImageCache, AvatarStaysSealedUnderAPasscode) {
    ASSERT_EQ(store_key_open(), KeyOpenResult::loaded);
    // Closes the key even when an assertion leaves the test early, so the next test does not
    // inherit it.
    const ScopeExit close_key(store_key_close);
    store_set_key_cost({.memory = 256 << 10, .time = {}}); // cheap to derive
    ASSERT_TRUE(store_set_pin("1234"));
    const std::string path = download(avatar, peer, ArgbImage(32, 32, opaque(orange)));
    // `download` writes a plain JPEG, so it is sealed here to look like a file stored under a
    // passcode.
    ASSERT_TRUE(write_file(path, *store_seal(*read_file(path, SIZE_MAX))));

    img_file_arrived(avatar, peer, path);
    ASSERT_TRUE(draw_avatar());
    EXPECT_TRUE(looks_like(sheet.at(20, 20), orange));
    EXPECT_TRUE(store_is_sealed(*read_file(avatar_pixel_file, SIZE_MAX)));

    restart();
    // The restart emptied the memory and both files are sealed, so without the key there is
    // nothing left to draw from.
    store_key_close();
    ASSERT_EQ(store_key_open(), KeyOpenResult::locked);
    img_file_arrived(avatar, peer, path);
    EXPECT_FALSE(draw_avatar());

    ASSERT_EQ(store_unlock("1234"), UnlockResult::unlocked);
    // With the source gone, the last drawing has to open the sealed pixel file.
    DeleteFile(path);
    img_file_arrived(avatar, peer, path);
    EXPECT_TRUE(draw_avatar());
}

TEST_F(ImageCache, AsksForNothingThatItWouldNotDraw) {
    EXPECT_FALSE(draw_photo(0));
    // Sides 7 and 1025 lie outside the drawable range; 10 and 1024 are drawn in other tests. An id
    // of 0 stands for no picture.
    EXPECT_FALSE(draw_photo(1, 7));
    EXPECT_FALSE(draw_photo(1, 1025));
    img_enable_kind(photo, false);
    EXPECT_FALSE(draw_photo(1));
    EXPECT_THAT(requests, IsEmpty());
}

TEST_F(ImageCache, ALargePictureIsDecodedElsewhereAndThoseWhoWaitedAreRedrawn) {
    // Atomic because the waker may run on the decoding thread while this one polls.
    std::atomic<int> woken = 0;
    img_set_decode_waker([&] { ++woken; });
    img_file_arrived(photo, 1, download(photo, 1, ArgbImage(1600, 1200, opaque(orange))));
    // Discards what the arrival itself listed, so the next list holds just those who waited for
    // the decoding.
    img_take_redraw_list();
    mui::Rectangle view;
    EXPECT_FALSE(draw_photo_for(view, 1, 100)) << "the drawing does not wait for it";
    // A second drawing during the decoding must neither start another one nor list the view twice,
    // which the checks on the list and on `woken` confirm.
    EXPECT_FALSE(draw_photo_for(view, 1, 100));
    while (woken == 0)
        std::this_thread::yield();
    EXPECT_THAT(img_take_redraw_list().objects, ElementsAre(&view));
    ASSERT_TRUE(draw_photo_for(view, 1, 100));
    EXPECT_TRUE(looks_like(sheet.at(50, 50), orange));
    EXPECT_EQ(woken, 1);
    EXPECT_TRUE(file_exists("photos/1_100x100_0.px")) << "kept for the next time";
}

TEST_F(ImageCache, AFailedFetchIsTriedAgainLaterAndLessOften) {
    draw_photo(1);
    // An empty path reports a failed fetch. The request at 0 s is repeated at 30 s; after the
    // second failure there is none at 60 s but one at 90 s, so the second wait is longer than 30 s
    // and at most 60 s.
    EXPECT_FALSE(img_file_arrived(photo, 1, ""));
    EXPECT_FALSE(draw_photo(1));
    EXPECT_EQ(requests.size(), 1U) << "not at every drawing";
    clock.advance(30s);
    EXPECT_FALSE(draw_photo(1));
    EXPECT_EQ(requests.size(), 2U);

    EXPECT_FALSE(img_file_arrived(photo, 1, ""));
    clock.advance(30s);
    draw_photo(1);
    EXPECT_EQ(requests.size(), 2U) << "the second wait is longer";
    clock.advance(30s);
    draw_photo(1);
    EXPECT_EQ(requests.size(), 3U);
    deliver(photo, 1, orange);
    EXPECT_TRUE(draw_photo(1));
}

TEST_F(ImageCache, ADamagedFileIsDroppedAndFetchedAgainOnce) {
    const std::string path = deliver(photo, 1, orange);
    ASSERT_TRUE(draw_photo(1, 20));
    ASSERT_TRUE(file_exists("photos/1_20x20_0.px"));
    write_file(path, bytes_of("damaged"));
    // Size 20 has its pixel file, but size 30 needs the source again, and that is how the damage
    // is noticed.
    EXPECT_FALSE(draw_photo(1, 30));
    EXPECT_FALSE(file_exists(path)) << "dropped";
    EXPECT_FALSE(file_exists("photos/1_20x20_0.px")) << "with its variants";
    EXPECT_EQ(img_ready_path(photo, 1), std::nullopt);
    // The photo first arrived unasked, so this one request is the renewed fetch.
    EXPECT_EQ(requests.size(), 1U);

    // What comes again is damaged too: it stays, and is not asked for at every drawing.
    write_file(path, bytes_of("damaged again"));
    img_file_arrived(photo, 1, path);
    EXPECT_FALSE(draw_photo(1, 30));
    EXPECT_FALSE(draw_photo(1, 30));
    EXPECT_TRUE(file_exists(path));
    EXPECT_EQ(requests.size(), 1U);

    // Over a restart it is dropped and fetched as the first time.
    restart();
    // The damaged file is still on disk, but the restart forgot that a renewed fetch was already
    // tried, so the cache may drop it once more.
    img_file_arrived(photo, 1, path);
    EXPECT_FALSE(draw_photo(1, 30));
    EXPECT_EQ(requests.size(), 2U);
    EXPECT_EQ(deliver(photo, 1, orange), path);
    EXPECT_TRUE(draw_photo(1, 30));
    EXPECT_TRUE(looks_like(sheet.at(15, 15), orange));
}

TEST_F(ImageCache, APhotoIsSealedUnderAPasscodeAndNotDroppedWhileLocked) {
    ASSERT_EQ(store_key_open(), KeyOpenResult::loaded);
    const ScopeExit close_key(store_key_close);
    store_set_key_cost({.memory = 256 << 10, .time = {}}); // cheap to derive
    ASSERT_TRUE(store_set_pin("1234"));
    const std::string path = download(photo, 1, ArgbImage(32, 32, opaque(orange)));
    ASSERT_TRUE(write_file(path, *store_seal(*read_file(path, SIZE_MAX))));
    store_key_close();
    ASSERT_EQ(store_key_open(), KeyOpenResult::locked);
    img_file_arrived(photo, 1, path);
    EXPECT_FALSE(draw_photo(1));
    // A sealed file cannot be decoded while locked, but that must not count as damage, or locking
    // would cost the user the stored photos.
    EXPECT_TRUE(file_exists(path));

    // Unlocked, what a chat shows is sealed like the avatars.
    ASSERT_EQ(store_unlock("1234"), UnlockResult::unlocked);
    // Clears what the cache remembers of the failed drawing under the lock.
    restart();
    img_file_arrived(photo, 1, path);
    ASSERT_TRUE(draw_photo(1));
    EXPECT_TRUE(looks_like(sheet.at(10, 10), orange));
    EXPECT_TRUE(img_file_is_sealed("photos/1_20x20_0.px"));
}

TEST_F(ImageCache, APictureThatClaimsMorePixelsThanItsFileCouldHoldIsNotDecoded) {
    // A PNG header of 8192 by 8192 and nothing after it; then a real picture of that kind.
    Bytes trap = to_bytes(bytes_of("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR"sv));
    // Width and height follow in big-endian order. The finished header is 29 bytes long but claims
    // 8192 × 8192, about 67 million pixels. The `sv` suffix above matters, since a plain literal
    // would end at its first zero byte.
    append_be(trap, int32_t{8192});
    append_be(trap, int32_t{8192});
    // Bit depth 8 and colour type 6, that is RGBA, followed by three zero bytes for compression,
    // filter and interlace.
    append(trap, bytes_of("\x08\x06\0\0\0"sv));
    ASSERT_TRUE(img_declared_size(trap).has_value());
    EXPECT_FALSE(img_declares_plausible_size(trap, max_picture_pixels));
    CreateDir(photos_folder);
    ASSERT_TRUE(write_file("photos/2.jpg", trap));
    img_file_arrived(photo, 2, "photos/2.jpg");
    EXPECT_FALSE(draw_photo(2));

    // 4000 × 2500 makes 10 million pixels, which lies between the preview limit and the picture
    // limit; the 32 × 32 photo below passes even the smaller one.
    const std::string path = download(photo, 3, ArgbImage(4000, 2500, opaque(orange)));
    const Bytes large = *read_file(path, SIZE_MAX);
    EXPECT_TRUE(img_declares_plausible_size(large, max_picture_pixels)) << "as a photo that the user opens";
    EXPECT_FALSE(img_declares_plausible_size(large, max_preview_pixels)) << "larger than a screen";
    EXPECT_TRUE(img_declares_plausible_size(*read_file(deliver(photo, 4, orange), SIZE_MAX), max_preview_pixels));
}

TEST_F(ImageCache, APictureWhoseFileWentIsFetchedAgain) {
    // As when the avatars are purged because a passcode was set: what is in memory still draws, another size asks.
    const std::string path = deliver(avatar, peer, orange);
    ASSERT_TRUE(draw_avatar());
    ASSERT_TRUE(DeleteFile(path));
    DeleteFile(std::string(avatar_pixel_file));
    EXPECT_TRUE(draw_avatar());
    // Size 60 was never drawn, so neither memory nor a pixel file can serve it and the cache has
    // to look for the source.
    const auto draw_larger = [&] { return img_draw_avatar(sheet.port, {0, 0}, 60, peer); };
    EXPECT_FALSE(draw_larger());
    EXPECT_FALSE(draw_larger());
    EXPECT_THAT(requests, ElementsAre(Request{avatar, peer})) << "asked once again, not at every drawing";
    EXPECT_EQ(img_ready_path(avatar, peer), std::nullopt);

    EXPECT_EQ(deliver(avatar, peer, orange), path);
    EXPECT_TRUE(draw_larger());
    EXPECT_TRUE(looks_like(sheet.at(30, 30), orange));
}

TEST_F(ImageCache, ArrivalRedrawsThoseWhoWaitedAndStillExist) {
    mui::Rectangle view;
    auto closed_view = std::make_unique<mui::Rectangle>();
    draw_photo_for(view, 1);
    draw_photo_for(view, 1);
    draw_photo_for(*closed_view, 1);
    // Destroyed before the arrival: a list that still named this view would hold a dangling
    // pointer.
    closed_view.reset();
    deliver(photo, 1, orange);

    const RedrawList list = img_take_redraw_list();
    EXPECT_FALSE(list.everything);
    EXPECT_THAT(list.objects, ElementsAre(&view));
    // Taking the list also empties it, so no view is redrawn twice for one arrival.
    EXPECT_THAT(img_take_redraw_list().objects, IsEmpty());
}

TEST_F(ImageCache, ArrivalRedrawsEverythingWhenItCannotNameWhoWaited) {
    std::array<mui::Rectangle, 4> views;
    for (mui::Area& view : views)
        draw_photo_for(view, 1);
    draw_photo(2);
    // Each id has its own reason: photo 1 has more waiting views than are kept by name, photo 2
    // was drawn without a target, and photo 3 was never drawn at all.
    for (const uint32_t id : {1, 2, 3}) {
        deliver(photo, id, orange);
        EXPECT_TRUE(img_take_redraw_list().everything) << id;
    }
}

TEST_F(ImageCache, KeepsTheThreeSizesUsedLast) {
    deliver_without_pixel_files(1);
    // Sizes 10, 11 and 12 fill the three places. Drawing 10 again makes 11 the one unused for
    // longest, so 13 replaces 11; dropping by age alone would lose 10.
    for (const int side : {10, 11, 12, 10, 13})
        ASSERT_TRUE(draw_photo(1, side));
    DeleteFile("T:1.jpg");
    for (const int side : {10, 12, 13})
        EXPECT_TRUE(draw_photo(1, side)) << side;
    EXPECT_FALSE(draw_photo(1, 11));
}

TEST_F(ImageCache, EvictsTheOldestPictureBeyondItsMemory) {
    for (uint32_t id = 1; id <= 5; ++id) {
        deliver_without_pixel_files(id);
        ASSERT_TRUE(draw_photo(id, 1024)); // 4 MiB each
        DeleteFile(format_text("T:%lu.jpg", id));
    }
    // Five pictures need 20 MiB. That 2 still draws and 1 does not shows that four fit and that
    // just the oldest went. Their files are deleted, so neither can be decoded anew.
    EXPECT_TRUE(draw_photo(2, 1024));
    EXPECT_FALSE(draw_photo(1, 1024));
}

TEST_F(ImageCache, RoundsOnlyTheChosenCorners) {
    deliver(photo, 1, rgb_white);
    ASSERT_TRUE(img_draw_photo_corners(sheet.port, {0, 0, 20, 20}, 5, PictureShape::top_right, 1));
    // With a radius of 5 at the top right alone, (19, 0) is cut away, while the square corners at
    // (0, 0) and (19, 19) are painted.
    EXPECT_THAT((std::array{sheet.at(0, 0), sheet.at(19, 0), sheet.at(19, 19)}),
                ElementsAre(rgb_white, rgb_black, rgb_white));
}

TEST_F(ImageCache, SilhouetteIsTintedAndClipped) {
    deliver(photo, 1, orange);
    ASSERT_TRUE(img_draw_tinted(sheet.port, {10, 10}, 20, 1, 0x00FF00, 128, {0, 0, 15, 100}));
    // The picture spans x 10 to 30, but the clip ends at 15, which leaves 5 columns of the full 20
    // rows.
    EXPECT_EQ(sheet.painted(), (Rect{10, 10, 5, 20}));
    // Green at opacity 128 over black gives 255 × 128 / 255 = 128, or 0x80. The photo's orange
    // must not show, as it lends just its shape.
    EXPECT_EQ(sheet.at(12, 12), 0x008000U);
}

TEST_F(ImageCache, NotificationPictureNeedsAReadyAvatar) {
    EXPECT_FALSE(img_write_notify_png(peer, "T:note.png"));
    deliver(avatar, peer, orange);
    EXPECT_TRUE(img_write_notify_png(peer, "T:note.png"));
    EXPECT_TRUE(file_exists("T:note.png"));
}

// Has no ManualClock, unlike ImageCache, because the budget is used up by time that really passes
// while decoding.
class DecodeBudget : public testing::Test, protected DrawingState {};

TEST_F(DecodeBudget, PutsPicturesOffToTheNextPass) {
    img_file_arrived(photo, 1, download(photo, 1, ArgbImage(64, 64, opaque(orange))));
    img_take_redraw_list();
    mui::Rectangle view;
    // Stays in force for the whole test, so the picture that is put off is noted for `view`.
    const PictureTarget target(view);

    // Every new size is a real decode, so some time passes however fast the machine is.
    Size size{1024, 1024};
    // The width shrinks by one each time, so no size is found in memory. The loop ends with `size`
    // at the one put off, and the lower bound of 200 stops it if that never happens.
    while (img_get_pixels(1, size, PictureShape::rectangle()))
        ASSERT_GT(--size.width, 200) << "never put off";

    EXPECT_TRUE(img_take_deferred());
    // Reading the flag clears it, so one postponement asks for one further pass.
    EXPECT_FALSE(img_take_deferred());
    EXPECT_THAT(img_take_redraw_list().objects, ElementsAre(&view));
    img_reset_budget();
    // The same size that was refused is decoded now, so it was put off for lack of time and not
    // marked as failed.
    EXPECT_NE(img_get_pixels(1, size, PictureShape::rectangle()), nullptr);
}

} // namespace
