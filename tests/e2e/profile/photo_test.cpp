// A new profile photo: chosen, cropped by dragging and with the wheel, and uploaded as a square JPEG.

#include "base/format.h"
#include "core/palette.h"
#include "e2e/people/people_test.h"
#include "gui/app/worker_link.h"
#include "gui/session/account/account.h"
#include "picture/decode.h"
#include "picture/jpeg_encoder.h"
#include "platform/system/files.h"
#include "platform/system/paths.h"

namespace {

class ProfilePhotoTest : public PeopleTest {
protected:
    void SetUp() override { log_in(); }

    static std::string make_picture(std::string_view name, int width, int height) {
        ArgbImage image(width, height);
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x)
                image.at(x, y) = opaque(make_rgb(x * 255 / width, y * 255 / height, 90));
        }
        const std::string path = format_text("RAM:%s", name);
        EXPECT_TRUE(jpeg_write_file(path, image, 90));
        return host_path(path);
    }

    void open_info() {
        meanwhile([&] { click("Settings"); });
        click(point_in(main_window().folder_bar_side, 30, 20));
        await([&] { return has_window("Settings"); });
        click("My Account");
        await([&] { return has_window("Info") && shows("Robin Hale"); });
    }

    /// The avatar stands above the name and the status in the header.
    Point avatar() {
        await_text("online");
        const Rect status = locate("online").box;
        return {status.center().x, status.y - 80};
    }

    void open_crop_window() {
        open_info();
        desktop().file_answers.push_back({make_picture("hills.jpg", 1800, 1200)});
        const Point photo = avatar();
        meanwhile([&] { click("Choose Photo..."); });
        click(photo);
        await([&] { return has_window("Crop Picture"); });
    }
};

/// The square is written plain for the upload: under a passcode it does not stay behind once the upload has read it.
TEST_F(ProfilePhotoTest, UnderAPasscodeTheCroppedSquareGoesOnceUploaded) {
    gui_send_cmd1(WCMD_LOCAL_PASSCODE, PinOp::set, "1234");
    await([] { return gui_passcode_set(); });
    await_worker();
    open_crop_window();
    server.forget_requests();
    click("Save");
    await_request("photos.uploadProfilePhoto");
    await([&] { return !has_window("Crop Picture"); });
    await_worker();
    EXPECT_FALSE(file_exists("T:Corvalen_photo.jpg"));
    EXPECT_THAT(server.requests("upload.saveFilePart"), testing::Not(testing::IsEmpty()));
}

TEST_F(ProfilePhotoTest, CropsByDragAndWheelAndUploadsASquare) {
    open_crop_window();
    ASSERT_FALSE(desktop().file_dialogs.empty());
    EXPECT_EQ(desktop().file_dialogs.back().title, "Choose a picture");
    EXPECT_THAT(desktop().file_dialogs.back().extensions, testing::Contains("webp"));
    screenshots("crop_window", [&] { open_crop_window(); });

    const Rect hint = locate("Select a square area for your profile photo.").box;
    const Point middle{hint.center().x, hint.bottom() + scaled(160)};
    wheel(middle, 3);
    drag(middle, Point{middle.x + scaled(60), middle.y + scaled(20)});
    screenshot("crop_window_moved");
    server.forget_requests();
    click("Save");
    await_request("photos.uploadProfilePhoto");
    await([&] { return !has_window("Crop Picture"); });

    // The picture was loaded at half its size; three notches took a tenth off the frame each time.
    const std::optional<ArgbImage> written = img_picture_load("T:Corvalen_photo.jpg", 4096);
    ASSERT_TRUE(written);
    EXPECT_EQ(written->width, written->height);
    EXPECT_GE(written->width, 160);
    EXPECT_LE(written->width, 640);
    EXPECT_LT(written->width, 600);
    // Moved right: the left edge of the square is no longer the picture's middle third's.
    EXPECT_GT(red_of(written->at(0, written->height / 2)), 255 / 3);
    await([&] { return shows("online"); });
}

/// By keys alone: Tab rings the picture, Shift with the arrows moves the frame a tenth of the picture, - makes it
/// smaller, and Return saves.
TEST_F(ProfilePhotoTest, CropsByKeysAlone) {
    open_crop_window();
    const Rect hint = locate("Select a square area for your profile photo.").box;
    // Below the hint and above the buttons: the picture, and the ring round it.
    const Rect picture{hint.x - 250, hint.bottom(), hint.width + 500, 440};
    const auto accents = [&] { return count_pixels(picture, draw_color(Slot::accent_in)); };
    const int without_ring = accents();
    const auto ringed = [&] { return accents() > without_ring + 2 * hint.width; };
    for (int turn = 0; turn < 6 && !ringed(); ++turn)
        press_key(RAWKEY_TAB);
    ASSERT_TRUE(ringed()) << "Tab never reaches the picture";
    for (int step = 0; step < 3; ++step)
        press_shortcut('-', 0);
    press_key(RAWKEY_RIGHT, IEQUALIFIER_LSHIFT);
    press_key(RAWKEY_RIGHT, IEQUALIFIER_LSHIFT);
    screenshot("crop_window_keys");
    server.forget_requests();
    press_key(RAWKEY_RETURN);
    await_request("photos.uploadProfilePhoto");
    await([&] { return !has_window("Crop Picture"); });

    const std::optional<ArgbImage> written = img_picture_load("T:Corvalen_photo.jpg", 4096);
    ASSERT_TRUE(written);
    EXPECT_EQ(written->width, written->height);
    EXPECT_LT(written->width, 600) << "- did not make the frame smaller";
    EXPECT_GT(red_of(written->at(0, written->height / 2)), 255 / 3) << "the arrows did not move the frame right";
}

TEST_F(ProfilePhotoTest, AnUnreadablePictureIsReported) {
    open_info();
    write_file("RAM:broken.jpg", Bytes{'n', 'o', 't'});
    desktop().file_answers.push_back({host_path("RAM:broken.jpg")});
    const Point photo = avatar();
    meanwhile([&] { click("Choose Photo..."); });
    meanwhile([&] {
        EXPECT_TRUE(shows("This picture cannot be loaded."));
        press_key(RAWKEY_RETURN);
    });
    click(photo);
    EXPECT_FALSE(has_window("Crop Picture"));
}

/// A photo that the service takes and never answers may have been set: the box says so and names no reason. Like a
/// refusal, it is told over the Info window where the photo was chosen.
TEST_F(ProfilePhotoTest, APhotoWithoutAnAnswerIsToldAsUncertain) {
    open_crop_window();
    std::string told, owner;
    meanwhile_when([&] { return shows("Telegram did not answer"); },
                   [&] {
                       told = ScreenText(desktop().picture(), desktop().active_window()->box()).all();
                       std::ranges::replace(told, '\n', ' ');
                       owner = box_owner();
                       press_key(RAWKEY_RETURN);
                   });
    server.mishandle_next("photos.uploadProfilePhoto", localdc::Mishap::ignore);
    click("Save");
    await_request("photos.uploadProfilePhoto");
    await([&] { return !told.empty(); });
    EXPECT_THAT(told, testing::HasSubstr("it is not known whether the photo was changed"));
    EXPECT_THAT(told, testing::Not(testing::HasSubstr("could not be changed")));
    EXPECT_EQ(owner, "Info");
}

TEST_F(ProfilePhotoTest, ARefusedPhotoIsToldOverTheInfoWindow) {
    open_crop_window();
    std::string told, owner;
    meanwhile_when([&] { return shows("could not be changed"); },
                   [&] {
                       told = box_text();
                       owner = box_owner();
                       screenshot("profile_photo_refused");
                       press_key(RAWKEY_RETURN);
                   });
    server.fail_next("photos.uploadProfilePhoto", {400, "PHOTO_CROP_SIZE_SMALL"});
    click("Save");
    await_request("photos.uploadProfilePhoto");
    await([&] { return !told.empty(); });
    EXPECT_THAT(told, testing::HasSubstr("PHOTO_CROP_SIZE_SMALL"));
    EXPECT_EQ(owner, "Info");
    EXPECT_TRUE(has_window("Info"));
}

} // namespace
