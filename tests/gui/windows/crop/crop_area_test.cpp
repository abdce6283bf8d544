// The crop frame's rules, dragged and wheeled on the headless screen, and the photo's output size.

#include "gui/windows/crop/crop_area.h"
#include "gui/windows/crop/photo_window.h"
#include "support/ui/ui_test.h"

namespace {

ArgbImage gradient(int width, int height) {
    ArgbImage image(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x)
            image.at(x, y) = opaque(make_rgb(x * 255 / width, y * 255 / height, 128));
    }
    return image;
}

class CropAreaTest : public UiTest {
protected:
    CropArea* open_with(int width, int height, CropFrame frame) {
        auto area = mui::make<CropArea>();
        area->set_picture(gradient(width, height));
        area->set_frame(frame);
        area->set_hint("Select a square area for the photo.");
        CropArea* shown = show(std::move(area), {480, 400});
        settle();
        return shown;
    }

    /// From window to screen coordinates.
    static Rect on_screen(const CropArea* crop, Rect box) { return box.translated(crop->window()->box().origin()); }
};

TEST_F(CropAreaTest, TheFrameStaysSquareInsideThePicture) {
    CropArea* crop = open_with(300, 200, {50, 0, 200});
    EXPECT_EQ(crop->frame(), (CropFrame{50, 0, 200}));
    EXPECT_TRUE(shows("Select a square area for the photo."));
    crop->set_frame({250, 150, 500});
    EXPECT_EQ(crop->frame(), (CropFrame{100, 0, 200}));
    crop->set_frame({-5, -5, 3});
    EXPECT_GE(crop->frame().size, 16);
    EXPECT_EQ(crop->frame().x, 0);

    // A picture smaller than the smallest frame keeps a frame of its own size.
    CropArea small;
    small.set_picture(gradient(10, 10));
    small.set_frame({0, 0, 4});
    EXPECT_EQ(small.frame(), (CropFrame{0, 0, 10}));
}

TEST_F(CropAreaTest, TheWheelResizesAroundTheCentreDownToThirtyTwoScreenPixels) {
    CropArea* crop = open_with(300, 200, {50, 0, 200});
    const Rect picture = crop->picture_box();
    ASSERT_FALSE(picture.empty());
    const int smallest = std::max(16, 300 * 32 / picture.width);
    wheel(crop, 1);
    EXPECT_EQ(crop->frame(), (CropFrame{60, 10, 180}));
    wheel(crop, 60);
    EXPECT_EQ(crop->frame().size, smallest);
    const CropFrame shrunk = crop->frame();
    EXPECT_NEAR(shrunk.x + shrunk.size / 2, 150, 2);
    wheel(crop, -80);
    EXPECT_EQ(crop->frame().size, 200);
}

TEST_F(CropAreaTest, DraggingMovesAndCornersResizeAroundTheOppositeCorner) {
    CropArea* crop = open_with(300, 200, {50, 0, 200});
    const Rect frame = on_screen(crop, crop->frame_box());
    const Rect picture = on_screen(crop, crop->picture_box());
    // Moving by the middle: the frame cannot leave the picture.
    drag(frame.center(), Point{frame.center().x + 400, frame.center().y});
    EXPECT_EQ(crop->frame(), (CropFrame{100, 0, 200}));

    // The top left corner towards the bottom right shrinks the frame around the fixed bottom right corner.
    const Rect moved = on_screen(crop, crop->frame_box());
    const Point corner{moved.x + 1, moved.y + 1};
    drag(corner, Point{corner.x + picture.width / 6, corner.y + picture.width / 6});
    const CropFrame shrunk = crop->frame();
    EXPECT_LT(shrunk.size, 200);
    EXPECT_EQ(shrunk.x + shrunk.size, 300);
    EXPECT_EQ(shrunk.y + shrunk.size, 200);
    // Past that corner it keeps the smallest size.
    const Rect last = on_screen(crop, crop->frame_box());
    drag(Point{last.x + 1, last.y + 1}, Point{picture.right() + 50, picture.bottom() + 50});
    EXPECT_EQ(crop->frame().size, std::max(16, 300 * 32 / picture.width));
    EXPECT_EQ(crop->frame().x + crop->frame().size, 300);
}

TEST_F(CropAreaTest, ShowsTheCircleBrightAndTheRestDimmed) {
    CropArea* crop = open_with(300, 200, {50, 0, 200});
    const Rect frame = on_screen(crop, crop->frame_box());
    const Rgb inside = pixel(frame.center());
    const Rgb corner = pixel(Point{frame.x + 4, frame.y + 6});
    // Blue is 128 everywhere in the picture: bright inside the circle, dimmed to 55 outside it.
    EXPECT_NEAR(blue_of(inside), 128, 2);
    EXPECT_NEAR(blue_of(corner), 128 * 110 / 256, 2);
    EXPECT_EQ(pixel(Point{frame.center().x, frame.y}), rgb_white);
}

class PaletteCropTest : public UiTest {
protected:
    PaletteCropTest() : UiTest({.depth = 8}) {}
};

TEST_F(PaletteCropTest, OnlyTheOutlineIsDrawn) {
    auto area = mui::make<CropArea>();
    area->set_picture(gradient(300, 200));
    area->set_frame({50, 0, 200});
    CropArea* crop = show(std::move(area), {480, 400});
    settle();
    EXPECT_TRUE(crop->picture_box().empty());
    EXPECT_LE(count_colors(crop->box().translated(crop->window()->box().origin())), 4u);
}

TEST(PhotoOutput, SidesAndFiles) {
    EXPECT_EQ(photowin_output_side(100), 160);
    EXPECT_EQ(photowin_output_side(300), 300);
    EXPECT_EQ(photowin_output_side(900), 640);
    // Each kind has a file of its own, so that two windows never share a pending photo.
    const PhotoKind kinds[] = {PhotoKind::profile,   PhotoKind::signup,      PhotoKind::public_photo,
                               PhotoKind::new_group, PhotoKind::new_channel, PhotoKind::new_community,
                               photo_kind_of_chat(3)};
    std::set<std::string_view> files;
    for (const PhotoKind kind : kinds)
        files.insert(photowin_output_file(kind));
    EXPECT_EQ(files.size(), std::size(kinds));
}

TEST(PhotoOutput, TheBoxFilterAveragesBlocks) {
    ArgbImage source(4, 2);
    source.pixels = {opaque(0x000000), opaque(0x0000FF), opaque(0xFF0000), opaque(0xFF0000),
                     opaque(0x000000), opaque(0x0000FF), opaque(0x00FF00), opaque(0x00FF00)};
    const ArgbImage half = crop_box_filter(source, {0, 0, 4, 2}, 2, 1);
    EXPECT_EQ(half.at(0, 0), opaque(0x00007F));
    EXPECT_EQ(half.at(1, 0), opaque(0x7F7F00));
}

} // namespace
