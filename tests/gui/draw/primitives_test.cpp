/*
 * Checks the drawing primitives by painting on a Sheet, a bitmap that starts black, and reading
 * its pixels or the box of what is no longer black. The first tests cover theme colours, rounded
 * shapes, text, initials, pixel transfer and buffered painting. The rest follow a wallpaper: a
 * file is loaded, optionally scaled ahead for a coming size, drawn, and kept as a scaled copy
 * under "wallpapers" named after its size. Those tests call restart() to drop what is in memory,
 * so that only the files carry over, and recolour a copy on disk to tell whether a draw used it or
 * scaled the picture again.
 */
#include "drawing_test.h"

#include "base/latin1.h"
#include "core/text_encoding.h"
#include "gui/draw/avatar.h"
#include "gui/draw/draw_buffer.h"
#include "gui/draw/pens.h"
#include "gui/draw/pixels.h"
#include "gui/draw/shapes.h"
#include "gui/draw/smooth_mask.h"
#include "gui/draw/text.h"
#include "gui/draw/wallpaper.h"

#include <filesystem>
#include <gmock/gmock.h>

namespace {

using testing::ElementsAre;

// A new object, and with it a new black sheet, is built for each test.
class Drawing : public testing::Test, protected DrawingState {
protected:
    /// Switches emoji pictures on and returns the escape of one.
    static std::string load_emoji() {
        // The pictures have to be loaded and switched on before the conversion, whose result the
        // tests take as one emoji's escape.
        EXPECT_TRUE(txt_emoji_load());
        txt_set_emoji_images(true);
        return txt_from_utf8("😀");
    }

    Sheet sheet;
    // Refers into sheet, so it must stay declared after it.
    RastPort& port = sheet.port;
    const Ink white{rgb_white};
};

TEST_F(Drawing, MixedSlotsOfEveryTheme) {
    // The four colours stand in the order of the Theme values, because the loop below uses the
    // theme as the index.
    const std::pair<Slot, std::array<Rgb, 4>> expected[] = {
        {Slot::owner_tag_bg, {0xF0EAF7, 0x292D3F, 0xA09BA5, 0x2E5E8B}},
        {Slot::admin_tag_bg, {0xE7EFE8, 0x1D3130, 0x99A19A, 0x1F6AB6}},
        {Slot::code_bg_in, {0xE9EEF1, 0x06090D, 0xE6E6E6, 0x1A477A}},
        {Slot::code_bg_out, {0xD9ECCD, 0x0B151E, 0x5C7AA8, 0x1A1A38}},
        {Slot::code_header_in, {0xC9D4DC, 0x2E455B, 0xCCCCCC, 0x335C89}},
        {Slot::code_header_out, {0xB7D3B3, 0x52789D, 0x526D96, 0x33334E}},
        {Slot::code_icon_in, {0x8AA1B4, 0x3C5A74, 0x6F799F, 0xA38264}},
        {Slot::code_icon_out, {0x76A380, 0x6D869E, 0x253143, 0xA37049}},
        {Slot::service_icon_bg, {0x718290, 0x23303E, 0x526D96, 0x262643}},
        {Slot::top_bar_segment, {0xC0E2F6, 0x274765, 0x949FB0, 0x545E63}},
        {Slot::text_selection_in, {0xC2DCF2, 0x2E70A5, 0xAABBDD, 0x73593B}},
        {Slot::text_selection_out, {0xB7DBDB, 0x2E70A5, 0xAABBDD, 0x733D13}},
    };
    for (const Theme theme : {Theme::light, Theme::dark, Theme::grey, Theme::blue}) {
        draw_set_theme(theme);
        for (const auto& [slot, colors] : expected)
            EXPECT_EQ(draw_color(slot), colors[static_cast<size_t>(theme)]) << "slot " << static_cast<int>(slot);
    }
    // A theme outside the known ones falls back to light, and an unknown slot to black.
    draw_set_theme(Theme{7});
    EXPECT_EQ(draw_theme_index(), Theme::light);
    EXPECT_EQ(draw_color(Slot{80}), rgb_black);
}

TEST_F(Drawing, AccentTintsServicePillsAndBackgroundsFollow) {
    // Fetched once, before any accent is set: changes must be written into this same pen, as code
    // that holds the pointer would otherwise go on using the old colour.
    const mui::PenSpec* background = draw_pen_spec(Slot::service_bg);
    // Extremes are pulled in so that text on the pill stays readable at either end: black is
    // raised to 0x2F in each channel, white lowered to 0xAF.
    const std::pair<Rgb, Rgb> tints[] = {
        {0x000000, 0x2F2F2F}, {0xFFFFFF, 0xAFAFAF}, {0xFF0000, 0xDE0000}, {0x00FF00, 0x00DE00}, {0x0000FF, 0x0000DE},
    };
    for (const auto& [accent, tint] : tints) {
        draw_set_accent(true, accent);
        EXPECT_EQ(background->color, tint);
    }
    // The last accent of the loop is still set. The icon background is the pill colour at four
    // fifths: 0xDE is 222, and 222 * 4 / 5 gives 178, or 0xB2.
    EXPECT_EQ(draw_color(Slot::service_icon_bg), 0x0000B2U);
    draw_set_accent(false, 0);
    EXPECT_EQ(background->color, 0x8DA2B4U);
}

TEST_F(Drawing, CornersAreAntiAliasedAlikeAndMayDiffer) {
    draw_smooth_round_rect(port, {0, 0, 10, 10}, 4, white);
    // White on black leaves the coverage itself in each channel, so reading blue is enough.
    const auto alpha = [&](int x, int y) { return blue_of(sheet.at(x, y)); };
    // Coverage goes in sixteenths of 255, rounded down: 3 of 16 gives 47 or 0x2F, 11 gives 0xAF
    // and 15 gives 0xEF.
    EXPECT_THAT((std::array{alpha(0, 0), alpha(1, 0), alpha(2, 0), alpha(0, 1), alpha(1, 1)}),
                ElementsAre(0x00, 0x2F, 0xAF, 0x2F, 0xEF));
    // The other corners mirror the first: column 7 of 10 matches column 2, and row 9 matches row
    // 0.
    EXPECT_THAT((std::array{alpha(7, 0), alpha(2, 9), alpha(7, 9), alpha(5, 5)}), ElementsAre(0xAF, 0xAF, 0xAF, 0xFF));

    // Radii run top left, top right, bottom left, bottom right. The 99 is capped at 32, less than
    // half the height of 70.
    draw_fill_round_rect(port, {20, 0, 100, 70}, {99, 0, 2, 32}, white);
    // Pixel 8 lies about 23.5 * 1.41 = 33 from the arc's centre at 32, so outside; pixel 10 lies
    // about 30 away, inside. A radius of 35 would already have shaved pixel 10.
    EXPECT_EQ(alpha(20 + 8, 8), 0);     // cut off by a radius of 32...
    EXPECT_EQ(alpha(20 + 10, 10), 255); // ...but not by a larger one
    EXPECT_EQ(alpha(119, 0), 255);
    EXPECT_EQ(alpha(20, 60), 255);
    EXPECT_EQ(alpha(119, 69), 0);
}

TEST_F(Drawing, TranslucentShapeIsBlendedOnceEverywhere) {
    // White at 100 of 255 over black gives 100, or 0x64. Where parts of the shape overlapped, a
    // second blend would give about 161, so the points are spread over corners, edges and the
    // middle.
    draw_smooth_round_rect(port, {0, 0, 200, 40}, 10, white.translucent(100));
    for (const Point point : {Point{8, 8}, Point{100, 0}, Point{0, 20}, Point{191, 31}, Point{100, 39}})
        EXPECT_EQ(sheet.at(point.x, point.y), 0x646464U);
}

TEST_F(Drawing, ProgressRingFillsClockwiseFromTheTop) {
    ASSERT_TRUE(draw_progress_ring(port, {0, 0}, 40, 4, 90, white));
    // A quarter turn from the top fills only the upper right quadrant of the 40 pixel square.
    EXPECT_EQ(sheet.painted(), (Rect{20, 0, 20, 20}));
    // About 7 from the centre, well within the inner radius of 20 - 4 = 16, so the ring stays
    // hollow.
    EXPECT_EQ(sheet.at(25, 15), rgb_black);
    draw_progress_ring(port, {0, 0}, 40, 4, 360, white);
    EXPECT_EQ(sheet.painted(), (Rect{0, 0, 40, 40}));
    // A ring this large is refused, and the result tells the caller so.
    EXPECT_FALSE(draw_progress_ring(port, {0, 0}, 161, 4, 90, white));
}

TEST(SmoothMask, RowsCountedAtOnceMatchEverySample) {
    // Boxes in half pixels from 0 or 1, with corners up to wider than the box and rings up to thicker than it.
    int differing_shapes = 0;
    // The loops make 12 * 4 * 5 * 5 * 2 = 2400 shapes; differences are counted so that a mistake
    // gives one message instead of thousands.
    int shapes = 0;
    for (int width = 1; width <= 23; width += 2) {
        for (int height : {1, 2, 9, 20}) {
            for (int radius : {0, 1, 3, 6, 12}) {
                for (int thickness : {0, 1, 2, 5, 11}) {
                    for (int origin : {0, 1}) {
                        const SmoothShape shape{
                            .box = {origin, 1 - origin, width, height}, .radius = radius, .thickness = thickness};
                        const CoverageMask fast = render_smooth_mask(shape);
                        const CoverageMask sampled = render_smooth_mask_sampled(shape);
                        ++shapes;
                        // The whole comparison is one bool, so a shape adds at most 1 however many
                        // of its parts differ.
                        differing_shapes += fast.width != sampled.width || fast.height != sampled.height
                                            || fast.coverage != sampled.coverage;
                    }
                }
            }
        }
    }
    EXPECT_EQ(differing_shapes, 0) << "of " << shapes;
    // Forty half pixels make a circle 20 pixels wide, so pixel 10 is at its middle. Without a
    // thickness it is filled.
    const SmoothShape circle{.box = {0, 0, 40, 40}, .radius = 20};
    EXPECT_EQ(render_smooth_mask(circle).at(10, 10), 255);
    EXPECT_EQ(render_smooth_mask(circle).at(0, 0), 0);
}

TEST_F(Drawing, PillCentresItsTextAndLeavesOutALongOne) {
    const Rect area{20, 20, 41, 18};
    // The pill has the sheet's own black, so painted() reports the white text alone.
    const Ink black(rgb_black);
    draw_text_pill(port, area, "12345678", black, white);
    EXPECT_TRUE(sheet.painted().empty());

    draw_text_pill(port, area, "71", black, white);
    const Rect text = sheet.painted();
    // An odd number of spare pixels cannot be split evenly, so the margins may differ by one.
    EXPECT_NEAR(text.x - area.x, area.right() - text.right(), 1);
    EXPECT_NEAR(text.y - area.y, area.bottom() - text.bottom(), 1);

    draw_text_pill(port, area, "", black, white, PillRing{2, white});
    // The ring lies outside the area, 2 pixels on each side, and is drawn even when there is no
    // text.
    EXPECT_EQ(sheet.painted(), area.inset(-2));
}

TEST_F(Drawing, EmojiAreMeasuredDrawnAndFittedWhole) {
    const std::string emoji = load_emoji();
    const std::string text = "ab" + emoji + "c";
    const int before = draw_text_width(port, "ab");
    EXPECT_EQ(draw_text_width(port, text), draw_text_width(port, "abc") + 14);
    // The escape is three bytes and 14 pixels wide. One pixel short of that, the fit stops before
    // it at 2; with room it goes to 5, and a count in between would cut the escape apart.
    EXPECT_EQ(draw_text_fit(port, text, before + 13), 2U);
    EXPECT_EQ(draw_text_fit(port, text, before + 14), 5U);
    EXPECT_EQ(draw_text_fit(port, text, 1000), text.size());
    // An escape that is cut off takes no width, rather than showing its stray bytes.
    EXPECT_EQ(draw_text_width(port, "ab" + emoji.substr(0, 2)), before);

    // Returns where the next text starts, 10 + 14. The picture itself is at most 13 wide, which
    // leaves a pixel of space.
    EXPECT_EQ(draw_text(port, {10, 50}, emoji, white), 24);
    EXPECT_TRUE((Rect{10, 50 - port.text_baseline(), 13, 13}.contains(sheet.painted())));
    EXPECT_GE(sheet.painted().width, 11);

    // With pictures off, the same escape is measured as a question mark.
    txt_set_emoji_images(false);
    EXPECT_EQ(draw_text_width(port, text), draw_text_width(port, "ab?c"));
}

TEST_F(Drawing, HugeTextsAreMeasuredUpToALimit) {
    const std::string text(40'000, 'i');
    // The room would hold all 40,000 characters, so it is the limit on length that stops the
    // count; the width below has a limit of its own.
    EXPECT_EQ(draw_text_fit(port, text, INT32_MAX), 32'000U);
    EXPECT_EQ(draw_text_width(port, text), 65'535);
}

TEST_F(Drawing, WrapsAtSpacesAndInsideWordsThatAreTooWide) {
    // Equal character widths let the expected lines be counted in columns.
    const FontScope mono(port, draw_mono_font(13));
    const int five_columns = draw_text_width(port, "12345");
    // Spaces at the start, at the end and at breaks are dropped. "ghijklmn" is 8 columns wide, so
    // it is cut after 5, and its rest shares a line with the next word: "lmn o".
    EXPECT_THAT(draw_text_wrap(port, "  ab cd ef   ghijklmn o ", five_columns),
                ElementsAre("ab cd", "ef", "ghijk", "lmn o"));
    // Each line takes at least one character even if that is too wide, otherwise wrapping would
    // make no progress.
    EXPECT_THAT(draw_text_wrap(port, "ab", 1), ElementsAre("a", "b"));
}

TEST_F(Drawing, Initials) {
    // The first and last words count, and words that start with a sign are passed over: "(a) b ÷"
    // leaves only "b". A name with no usable word gives "?". Capitals stay within Latin-1, which
    // has none for ÿ.
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"alpha beta gamma", "AG"}, {"alpha", "A"},      {"élan vital"_l1, "ÉV"_l1},
        {"  42 x", "4X"},           {"+++", "?"},        {"", "?"},
        {"ÿ"_l1, "ÿ"_l1},           {"(a) b ÷"_l1, "B"},
    };
    for (const auto& [name, initials] : cases)
        EXPECT_EQ(avatar_initials(name), initials);
}

TEST_F(Drawing, PixelsAreBlendedClippedAndReadBack) {
    draw_fill_rect(port, {0, 0, 3, 1}, Ink(0x0000FF));
    const Argb row[] = {0xFF00FF00, 0x00000000, 0x80800000, 0xFF123456};
    // Starting at -1 drops the green pixel off the left edge. Of the others, the empty one keeps
    // the blue, the half red gives 0x80 red over 0x7F blue, and the opaque one replaces what was
    // there.
    ASSERT_TRUE(img_draw_pixels(port, row, {-1, 0, 4, 1}));
    EXPECT_THAT(img_read_pixels(port, {0, 0, 3, 1})->pixels, ElementsAre(0xFF0000FF, 0xFF80007F, 0xFF123456));
}

TEST_F(Drawing, BufferedAndDirectPaintingGiveTheSame) {
    // A window's bitmap is shown only once it is painted, so only a setting that asks for it takes a buffer.
    for (const int setting : {0, automatic_buffering, 1}) {
        Sheet target;
        DrawBuffer buffer;
        // The same callback serves both ways, so it must draw through the port and area it is
        // handed, not through target.
        draw_buffered(target.port, {10, 20, 30, 40}, buffer, setting, [&](RastPort& into, Rect area) {
            draw_fill_rect(into, area, Ink(rgb_black)); // a buffer's pixels start unset
            // Five pixels too wide at either side: the result below shows that painting is clipped
            // to the area with and without a buffer.
            draw_fill_rect(into, area.inset(-5, 5), white);
        });
        EXPECT_EQ(target.painted(), (Rect{10, 25, 30, 30}));
        EXPECT_EQ(buffer.empty(), setting != 1);
    }
}

#ifndef NDEBUG
TEST_F(Drawing, ABufferedPaintThatLeavesPixelsUnsetStops) {
    DrawBuffer buffer;
    // The white leaves out the top and bottom rows. The statement runs in a child process, so the
    // stop does not end the test program.
    EXPECT_DEATH(draw_buffered(port, {10, 20, 30, 40}, buffer, 1,
                               [&](RastPort& into, Rect area) { draw_fill_rect(into, area.inset(0, 1), white); }),
                 "left pixels of its buffer unpainted");
}
#endif

TEST_F(Drawing, WallpaperCoversItsAreaFromTheMiddle) {
    // Blue with a red band over rows 16 to 47, half of the picture, which is why the average comes
    // out as 0x400040.
    ArgbImage picture(64, 64, opaque(0x000080));
    for (int y = 16; y < 48; ++y)
        std::fill(picture.row(y).begin(), picture.row(y).end(), opaque(0x800000));
    const std::string path = download(PictureKind::photo, 1, picture);
    ASSERT_TRUE(img_wallpaper_load(path));
    EXPECT_TRUE(looks_like(img_wallpaper_average(), 0x400040));

    ASSERT_TRUE(img_wallpaper_draw(port, {5, 5, 100, 40}));
    EXPECT_EQ(sheet.painted(), (Rect{5, 5, 100, 40}));
    // To cover a width of 100 the picture grows to 100 by 100, and the middle 40 rows are shown.
    // They come from about rows 19 to 45 of the file, all within the band, so even the corners are
    // red.
    EXPECT_TRUE(looks_like(sheet.at(5, 5), 0x800000));
    EXPECT_TRUE(looks_like(sheet.at(104, 44), 0x800000));

    // Once a size has been drawn again, each new size comes from what was read at loading, whatever has become of
    // the file since.
    ASSERT_TRUE(img_wallpaper_draw(port, {5, 5, 100, 40}));
    std::filesystem::remove(path);
    // Two rounds, so that each size is also drawn again after the other has taken its place. In a
    // tall area the full height shows, with blue above and below the band.
    for (int round = 0; round < 2; ++round) {
        ASSERT_TRUE(img_wallpaper_draw(port, {120, 0, 40, 100}));
        EXPECT_TRUE(looks_like(sheet.at(140, 0), 0x000080));
        EXPECT_TRUE(looks_like(sheet.at(140, 50), 0x800000));
        EXPECT_TRUE(looks_like(sheet.at(140, 99), 0x000080));
        ASSERT_TRUE(img_wallpaper_draw(port, {5, 5, 100, 40}));
        EXPECT_TRUE(looks_like(sheet.at(5, 5), 0x800000));
        ASSERT_TRUE(img_wallpaper_draw(port, {5, 5, 100, 40}));
    }

    // A load that fails also drops the earlier wallpaper, so there is nothing left to draw.
    EXPECT_FALSE(img_wallpaper_load("missing.jpg"));
    EXPECT_FALSE(img_wallpaper_draw(port, {5, 5, 100, 40}));
}

TEST_F(Drawing, AWallpaperKeptScaledServesTheNextStartButNeverAChangedFile) {
    const Rect area{0, 0, 40, 30};
    const std::string copy = "wallpapers/40x30";
    // The second draw of the same size is what writes the copy. The checks are EXPECT because a
    // lambda that returns a colour cannot contain ASSERT, which returns nothing.
    const auto painted_once_held_still = [&](const std::string& path) {
        restart(); // as a new run of the program
        EXPECT_TRUE(img_wallpaper_load(path));
        EXPECT_TRUE(img_wallpaper_draw(port, area));
        EXPECT_TRUE(img_wallpaper_draw(port, area));
        return sheet.at(20, 15);
    };
    const auto paint_copy = [&](Rgb color) {
        Bytes contents = read_file(copy, 1 << 20).value();
        // The pixels are the last 40 * 30 * 4 = 4800 bytes of the copy, so recolouring those
        // leaves whatever stands before them as it was.
        const size_t pixels = static_cast<size_t>(area.width) * area.height * sizeof(uint32_t);
        ASSERT_GT(contents.size(), pixels);
        for (size_t at = contents.size() - pixels; at < contents.size(); at += sizeof(uint32_t))
            store_le<uint32_t>(contents, at, opaque(color));
        ASSERT_TRUE(write_file(copy, contents));
    };

    const std::string path = download(PictureKind::photo, 2, ArgbImage(64, 64, opaque(0x800000)));
    EXPECT_TRUE(looks_like(painted_once_held_still(path), 0x800000));
    const Rgb average = img_wallpaper_average();
    ASSERT_TRUE(file_exists(copy));

    // The next start draws the copy, marked in it here, and takes the average from it without decoding the file.
    paint_copy(0x00FF00);
    // Compared exactly, since the copy's pixels are drawn as they are; a decoded picture only has
    // to look alike.
    EXPECT_EQ(painted_once_held_still(path), 0x00FF00);
    // The green does not show up in the average, so the copy holds that separately from its
    // pixels.
    EXPECT_EQ(img_wallpaper_average(), average);

    // Another picture under the same name is decoded, and its copy replaces the other.
    download(PictureKind::photo, 2, ArgbImage(64, 64, opaque(0x000080)));
    EXPECT_TRUE(looks_like(painted_once_held_still(path), 0x000080));
    EXPECT_TRUE(looks_like(img_wallpaper_average(), 0x000080));
    // Drawn from the new copy this time, which must hold the new picture.
    EXPECT_TRUE(looks_like(painted_once_held_still(path), 0x000080));

    // A copy cut short is passed over.
    const Bytes whole = read_file(copy, 1 << 20).value();
    // Cut first and coloured after, so that the short copy, if it were used, would show green
    // instead of the picture's blue.
    ASSERT_TRUE(write_file(copy, ByteView(whole).first(whole.size() - 4)));
    paint_copy(0x00FF00);
    EXPECT_TRUE(looks_like(painted_once_held_still(path), 0x000080));
}

TEST_F(Drawing, AStartReadsTheNewestWallpaperCopyWithThePictureAndDrawsItWhenItsSizeComesFirst) {
    const std::string path = download(PictureKind::photo, 6, ArgbImage(64, 64, opaque(0x800000)));
    // The colours written here tell apart three sources: green and blue for the two copies, red
    // for the picture scaled anew.
    const auto mark_copy = [](const std::string& copy, Size size, Rgb color) {
        Bytes contents = read_file(copy, 1 << 20).value();
        const size_t pixels = static_cast<size_t>(size.width) * size.height * sizeof(uint32_t);
        ASSERT_GT(contents.size(), pixels);
        for (size_t at = contents.size() - pixels; at < contents.size(); at += sizeof(uint32_t))
            store_le<uint32_t>(contents, at, opaque(color));
        ASSERT_TRUE(write_file(copy, contents));
    };
    // Each size gets its own start and is drawn twice, which leaves one copy of each on disk.
    for (const Rect area : {Rect{0, 0, 40, 30}, Rect{0, 0, 30, 40}}) {
        restart();
        ASSERT_TRUE(img_wallpaper_load(path));
        EXPECT_TRUE(img_wallpaper_draw(port, area));
        EXPECT_TRUE(img_wallpaper_draw(port, area));
    }
    mark_copy("wallpapers/40x30", {40, 30}, 0x00FF00);
    mark_copy("wallpapers/30x40", {30, 40}, 0x0000FF);
    const int64_t now = Examine("wallpapers/30x40").value().modified;
    // Both copies were written moments ago and may bear the same time, so their dates are set
    // apart to make 30x40 clearly the newest.
    ASSERT_TRUE(SetFileDate("wallpapers/40x30", now - 300));
    ASSERT_TRUE(SetFileDate("wallpapers/30x40", now - 60));

    // The size drawn last is read with the picture: gone from the disk since, it is still what the view draws first,
    // also after a size that the view gave up before it was drawn.
    restart();
    img_wallpaper_read_ahead(path);
    ASSERT_TRUE(img_wallpaper_load(path));
    // Deleted only after loading, so an exact blue below can come from nothing but what was
    // already read into memory.
    ASSERT_TRUE(DeleteFile("wallpapers/30x40"));
    // Stands for a size that a view takes briefly; replacing it must not throw away the copy read
    // for 30 by 40.
    img_wallpaper_scale_ahead({60, 50});
    img_wallpaper_scale_ahead({30, 40});
    ASSERT_TRUE(img_wallpaper_draw(port, {0, 0, 30, 40}));
    EXPECT_EQ(sheet.at(15, 20), 0x0000FF);

    // A start that draws another size first draws that size's own copy, and then scales the other as it did.
    restart();
    ASSERT_TRUE(img_wallpaper_load(path));
    ASSERT_TRUE(img_wallpaper_draw(port, {0, 0, 40, 30}));
    EXPECT_EQ(sheet.at(20, 15), 0x00FF00);
    ASSERT_TRUE(img_wallpaper_draw(port, {0, 0, 30, 40}));
    // Red, not blue: once another size was drawn first, the copy's marked pixels are no longer
    // used and the picture itself is scaled.
    EXPECT_TRUE(looks_like(sheet.at(15, 20), 0x800000));
}

TEST_F(Drawing, AWallpaperScaledAheadForSizesGivenUpDrawsOnlyTheSizeThatStays) {
    ArgbImage picture(64, 64, opaque(0x000080));
    for (int y = 16; y < 48; ++y)
        std::fill(picture.row(y).begin(), picture.row(y).end(), opaque(0x800000));
    const std::string path = download(PictureKind::photo, 4, picture);
    ASSERT_TRUE(img_wallpaper_load(path));

    // As a view that opens takes one size after another before it is drawn.
    for (const Size size : {Size{60, 50}, Size{60, 40}, Size{30, 40}})
        img_wallpaper_scale_ahead(size);
    ASSERT_TRUE(img_wallpaper_draw(port, {0, 0, 30, 40}));
    // At 30 by 40 the picture is scaled to 40 by 40 and only its sides are cut, so the band covers
    // rows 10 to 29 with blue at both ends.
    EXPECT_TRUE(looks_like(sheet.at(15, 0), 0x000080));
    EXPECT_TRUE(looks_like(sheet.at(15, 20), 0x800000));
    EXPECT_TRUE(looks_like(sheet.at(15, 39), 0x000080));

    // One that a draw of another size overtakes goes too.
    img_wallpaper_scale_ahead({50, 20});
    ASSERT_TRUE(img_wallpaper_draw(port, {0, 0, 40, 30}));
    EXPECT_TRUE(looks_like(sheet.at(20, 15), 0x800000));
    // The second draw of this size writes its copy, so the folder is checked after a write has
    // happened.
    ASSERT_TRUE(img_wallpaper_draw(port, {0, 0, 40, 30}));
    for (const std::string_view given_up : {"60x50", "60x40", "50x20"})
        EXPECT_FALSE(file_exists("wallpapers/" + std::string(given_up)));
    EXPECT_TRUE(file_exists("wallpapers/40x30"));
}

TEST_F(Drawing, AWallpaperScaledAheadIsKeptForTheNextStartAsSoonAsItIsDrawn) {
    // A picture with detail, so that any other scaling would show in the pixels.
    ArgbImage picture(90, 70);
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x)
            picture.at(x, y) = opaque(make_rgb(x * 255 / 89, y * 255 / 69, (x * y) % 256));
    }
    const std::string path = download(PictureKind::photo, 5, picture);
    const Rect area{0, 0, 50, 30};
    const auto drawn_pixels = [&] {
        const host::Pixels& pixels = sheet.bitmap.surface().pixels;
        std::vector<uint32_t> drawn;
        for (int y = 0; y < area.height; ++y) {
            // Rows in the bitmap are as long as the whole sheet is wide, so only the first
            // area.width pixels of each are taken.
            const auto row = pixels.begin() + static_cast<ptrdiff_t>(y) * sheet.bitmap.width();
            drawn.insert(drawn.end(), row, row + area.width);
        }
        return drawn;
    };
    const auto left_behind = [] {
        std::vector<std::string> names;
        for (const FileInfo& entry : list_folder("wallpapers"))
            names.push_back(entry.name);
        return names;
    };

    // A start that ends as soon as it has been drawn once, as one that is quit at once.
    ASSERT_TRUE(img_wallpaper_load(path));
    const Rgb average = img_wallpaper_average();
    img_wallpaper_scale_ahead(area.size());
    ASSERT_TRUE(img_wallpaper_draw(port, area));
    const std::vector<uint32_t> first = drawn_pixels();
    // One draw is enough here because the size was scaled ahead; otherwise a copy waits for a
    // second draw or for the size to settle.
    EXPECT_THAT(left_behind(), ElementsAre("50x30"));

    // The next start draws the same pixels from the copy, with the same average, as does one with no copy at all.
    restart();
    ASSERT_TRUE(img_wallpaper_load(path));
    EXPECT_EQ(img_wallpaper_average(), average);
    ASSERT_TRUE(img_wallpaper_draw(port, area));
    EXPECT_EQ(drawn_pixels(), first);
    restart();
    // Removed before loading, so that nothing of it can have been read; the picture is decoded and
    // scaled from the start.
    ASSERT_TRUE(DeleteFile("wallpapers/50x30"));
    ASSERT_TRUE(img_wallpaper_load(path));
    EXPECT_EQ(img_wallpaper_average(), average);
    ASSERT_TRUE(img_wallpaper_draw(port, area));
    EXPECT_EQ(drawn_pixels(), first);
    ASSERT_TRUE(img_wallpaper_draw(port, area)); // held still, and kept again

    // A size scaled ahead and given up before it is drawn leaves nothing.
    restart();
    ASSERT_TRUE(img_wallpaper_load(path));
    img_wallpaper_scale_ahead({60, 40});
    // Freeing the wallpaper ends the scaling still under way for 60 by 40, and the folder keeps
    // only the older copy.
    img_wallpaper_free();
    EXPECT_THAT(left_behind(), ElementsAre("50x30"));
}

TEST_F(Drawing, AWallpaperSizeDrawnOnceIsKeptScaledOnlyOnceItHasSettled) {
    const std::string path = download(PictureKind::photo, 3, ArgbImage(64, 64, opaque(0x800000)));
    img_wallpaper_size_settled(); // nothing drawn yet
    ASSERT_TRUE(img_wallpaper_load(path));
    // Neither size is drawn twice in a row, so neither is written yet.
    ASSERT_TRUE(img_wallpaper_draw(port, {0, 0, 50, 20}));
    ASSERT_TRUE(img_wallpaper_draw(port, {0, 0, 40, 30}));
    EXPECT_FALSE(file_exists("wallpapers/50x20")); // one of the sizes that a window took while it was resized
    EXPECT_FALSE(file_exists("wallpapers/40x30"));

    // Tells that resizing is over: only the size drawn last, 40 by 30, gets its copy.
    img_wallpaper_size_settled();
    EXPECT_FALSE(file_exists("wallpapers/50x20"));
    EXPECT_TRUE(file_exists("wallpapers/40x30"));
    // The picture must still be there after the copy was written, as the window may change size
    // again.
    EXPECT_TRUE(img_wallpaper_draw(port, {0, 0, 30, 30}));
    EXPECT_TRUE(looks_like(sheet.at(15, 15), 0x800000));
}

/// Under a passcode a picture that the user chose is not kept scaled: the copies there go, and none is written, neither
/// ahead nor once a size has settled, until copies may be kept again.
TEST_F(Drawing, AWallpaperToldNotToKeepCopiesLeavesNoneOnDisk) {
    const std::string path = download(PictureKind::photo, 6, ArgbImage(64, 64, opaque(0x800000)));
    ASSERT_TRUE(img_wallpaper_load(path));
    ASSERT_TRUE(img_wallpaper_draw(port, {0, 0, 40, 30}));
    img_wallpaper_size_settled();
    ASSERT_TRUE(file_exists("wallpapers/40x30"));

    // Takes effect on what is already on disk, not only on later writes.
    img_wallpaper_keep_copies(false);
    EXPECT_FALSE(file_exists("wallpapers/40x30"));
    // Goes through each way in which a copy gets written, first scaling ahead with a draw and then
    // settling. Drawing itself must go on working, only without leaving a file.
    img_wallpaper_scale_ahead({60, 40});
    EXPECT_TRUE(img_wallpaper_draw(port, {0, 0, 60, 40}));
    img_wallpaper_size_settled();
    EXPECT_TRUE(looks_like(sheet.at(30, 20), 0x800000));
    EXPECT_TRUE(list_folder("wallpapers").empty());

    img_wallpaper_keep_copies(true);
    // Drawn once and settled, as at the start, to show that keeping copies resumes without loading
    // the picture again.
    EXPECT_TRUE(img_wallpaper_draw(port, {0, 0, 50, 30}));
    img_wallpaper_size_settled();
    EXPECT_TRUE(file_exists("wallpapers/50x30"));
}

} // namespace
