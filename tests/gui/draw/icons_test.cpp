/*
 * Checks that icons and artwork come out in the right size, place and colour, and that pictures
 * prepared ahead equal those made on demand. The icon tests draw into off-screen sheets and read
 * the pixels back, mostly in true colour even though the fixture asks for a palette screen. Caches
 * are shared by the whole process, so tests that compare the two ways empty them first.
 */
#include "drawing_test.h"
#include "gui/draw/artwork.h"
#include "gui/draw/icons.h"
#include "picture/decode.h"
#include "support/ui/ui_test.h"

namespace {

class Icons : public UiTest {
protected:
    Icons() : UiTest({.depth = BitMap::palette_depth}) {}

    // As a member it is destroyed before the UiTest base, so drawing shuts down while that still
    // exists.
    DrawingState state;
    const Ink white{rgb_white};
};

} // namespace

TEST_F(Icons, SizesFollowTheFontAndImpossibleOnesDrawNothing) {
    EXPECT_EQ(icon_width(Icon::double_tick, 13), 18);
    EXPECT_EQ(icon_height(Icon::double_tick, 13), 11);
    // The height does not fall to 0 at the smallest size, yet drawing at that size paints nothing,
    // as the first call below shows.
    EXPECT_EQ(icon_height(Icon::double_tick, 1), 1);
    EXPECT_EQ(icon_width(Icon{icon_count}, 13), 0);

    Sheet sheet;
    icon_draw(sheet.port, Icon::double_tick, {}, 1, white);
    icon_draw(sheet.port, Icon::bookmark, {}, 95, white);
    icon_draw(sheet.port, Icon::none, {}, 13, white);
    EXPECT_TRUE(sheet.painted().empty());
}

TEST_F(Icons, EveryIconShowsInsideItsBox) {
    for (int number = 0; number < icon_count; ++number) {
        const Icon icon = icon_after(Icon{}, number);
        if (icon_width(icon, 13) == 0)
            continue;
        Sheet sheet({64, 64});
        // The margin of 2 pixels lets paint that strays above or left of the box be seen.
        icon_draw(sheet.port, icon, {2, 2}, 13, white);
        const Rect box{2, 2, icon_width(icon, 13), icon_height(icon, 13)};
        EXPECT_TRUE(!sheet.painted().empty() && box.contains(sheet.painted())) << "icon " << number;
    }
}

TEST_F(Icons, IconsScaledAheadDrawAsThoseScaledWhenFirstDrawn) {
    const auto draw = [&](Sheet& sheet) {
        icon_draw(sheet.port, Icon::bookmark, {0, 0}, 20, white);
        icon_draw(sheet.port, Icon::double_tick, {40, 0}, 13, white);
        icon_draw(sheet.port, Icon::bookmark, {80, 0}, 26, white);
    };
    Sheet at_first_drawing;
    draw(at_first_drawing);
    const std::vector<IconSize> drawn = icon_drawn_sizes();
    ASSERT_EQ(drawn.size(), 3u);

    // Without this the second drawing would reuse the first one's pictures and prove nothing.
    icon_free_cache();
    std::vector<IconSize> ahead = drawn;
    // Neither of these two can be drawn, so they must be passed over and not appear in the list of
    // drawn sizes.
    ahead.push_back({Icon::none, 13});
    ahead.push_back({Icon::bookmark, 100'000}); // too large to draw
    icon_render_ahead(ahead);
    Sheet from_ahead;
    draw(from_ahead);
    EXPECT_EQ(icon_drawn_sizes(), drawn);
    for (int y = 0; y < 40; ++y) {
        for (int x = 0; x < 120; ++x)
            ASSERT_EQ(from_ahead.at(x, y), at_first_drawing.at(x, y)) << x << ", " << y;
    }
}

TEST_F(Icons, OneIconTakesEachColourAndClip) {
    Sheet sheet;
    icon_draw_centered(sheet.port, Icon::bookmark, {50, 50}, 26, Ink(0xFF0000));
    // Same icon and size as before: a picture cached with its colour would come out red here too.
    icon_draw_centered(sheet.port, Icon::bookmark, {150, 50}, 26, Ink(0x00FF00));
    EXPECT_EQ(sheet.at(50, 50), 0xFF0000u);
    EXPECT_EQ(sheet.at(150, 50), 0x00FF00u);

    Sheet clipped;
    // The clip lies wholly inside the solid part of the bookmark, so the painted box equals it
    // only if drawing fills it and stops at its edges.
    const Rect clip{30, 20, 10, 5};
    icon_draw_clipped(clipped.port, Icon::bookmark, {}, 26, white, clip);
    EXPECT_EQ(clipped.painted(), clip);
}

TEST_F(Icons, GradientsRunFromBottomLeftToTopRight) {
    const GradientStop stops[] = {{0, 0xFF0000}, {1000, 0x0000FF}};
    // Halfway, each channel has moved by 127, half of 255 rounded down: red falls to 128 (0x80)
    // and blue rises to 127 (0x7F).
    EXPECT_EQ(icon_gradient_color(stops, 500), 0x80007Fu);

    Sheet sheet;
    icon_draw_gradient(sheet.port, Icon::place_marker, {}, 26, stops);
    EXPECT_GT(red_of(sheet.at(40, 68)), 150);
    EXPECT_GT(blue_of(sheet.at(60, 22)), 150);
}

TEST_F(Icons, APaletteScreenGetsThePixelsThatAreMostlyCovered) {
    Sheet smooth({32, 32});
    Sheet solid({32, 32}, BitMap::palette_depth);
    constexpr Pen white_pen = 2;
    for (Sheet* sheet : {&smooth, &solid})
        icon_draw(sheet->port, Icon::settings, {}, 13, Ink(rgb_white, white_pen));
    for (int y = 0; y < 32; ++y) {
        // White on black makes the red channel a measure of coverage: 110 must become a white
        // pixel on the palette sheet, 109 must stay black.
        for (int x = 0; x < 32; ++x)
            ASSERT_EQ(solid.at(x, y) == rgb_white, red_of(smooth.at(x, y)) > 109) << x << ", " << y;
    }
}

TEST(Artwork, EveryPictureUnpacksPremultiplied) {
    // The loop relies on `sparkle` being the last enumerator; a picture added after it would go
    // untested.
    for (int number = 0; number <= static_cast<int>(Artwork::sparkle); ++number) {
        int visible = 0;
        for (const Argb pixel : artwork_render(static_cast<Artwork>(number), 24, 24).pixels) {
            // With premultiplied colours no channel exceeds alpha: a pixel of alpha 128 has
            // channels of at most 128.
            ASSERT_LE(std::max({red_of(pixel), green_of(pixel), blue_of(pixel)}), alpha_of(pixel)) << number;
            visible += alpha_of(pixel) > 0;
        }
        EXPECT_TRUE(visible > 50 && visible < 24 * 24) << number;
    }
}

TEST(Artwork, APictureRenderedAheadIsTheOneAskedForAtThatSize) {
    artwork_free_cache();
    artwork_render_ahead(Artwork::gift, 30, 30);
    EXPECT_EQ(artwork_pixels(Artwork::gift, 30, 30).pixels, artwork_render(Artwork::gift, 30, 30).pixels);

    artwork_render_ahead(Artwork::mailbox, 30, 30);
    // The picture was prepared at 30 by 30, so this request must not be answered with that one.
    const ArgbImage& other_size = artwork_pixels(Artwork::mailbox, 20, 10);
    EXPECT_EQ(other_size.pixels, artwork_render(Artwork::mailbox, 20, 10).pixels);
    artwork_render_ahead(Artwork::monkey, 16, 16); // left unused: freeing waits for it
    artwork_free_cache();
}

TEST(Artwork, TheDefaultWallpaperIsWhereTheProgramLooks) {
    EXPECT_TRUE(img_picture_load(default_wallpaper_path, 2048));
}
