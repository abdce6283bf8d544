/*
 * Exercises drawing through a RastPort: clipping, blending, scrolling, text and glyphs, then raw
 * pixel fills and bitmaps, and at the end pens on a screen with a palette. Most tests draw on a
 * small Canvas and compare its rows as text, so that an expected picture can be read in the
 * source. Text is also checked through ScreenText, which finds what was written on a surface and
 * where. Fonts and the look-alike source outlive a single test, so the tests that depend on them
 * pick unused heights or put the source back.
 */
#include "base/text_cut.h"
#include "platform/desktop/rast_port.h"
#include "support/ui/ui_test.h"

#include <algorithm>

namespace {

constexpr Rgb white = 0xFFFFFF;
constexpr Rgb red = 0xFF0000;

/// A small bitmap whose rows read as text: '.' is black, '#' white, 'r' red and '?' anything else.
struct Canvas {
    // White becomes the drawing pen here, which is why a plain RectFill or Draw shows up as '#'.
    explicit Canvas(Size size, int depth = 32) : bitmap(size, depth) { SetAColor(port, white); }

    // Masking with white drops the top byte, so 0xFFFF0000 compares equal to red.
    Rgb at(int x, int y) const { return *bitmap.surface().at(x, y) & white; }

    std::string rows() const {
        std::string rows;
        for (int y = 0; y < bitmap.height(); ++y) {
            for (int x = 0; x < bitmap.width(); ++x)
                rows += at(x, y) == 0 ? '.' : at(x, y) == white ? '#' : at(x, y) == red ? 'r' : '?';
            rows += y + 1 < bitmap.height() ? " " : "";
        }
        return rows;
    }

    // The smallest rectangle around all pixels that are not black, grown pixel by pixel from an
    // empty one; a blank canvas gives the empty rectangle.
    Rect ink() const {
        Rect ink;
        for (int y = 0; y < bitmap.height(); ++y) {
            for (int x = 0; x < bitmap.width(); ++x)
                ink = at(x, y) ? ink.united({x, y, 1, 1}) : ink;
        }
        return ink;
    }

    BitMap bitmap;
    // The port holds the address of the bitmap beside it, so a Canvas has to stay where it was
    // built.
    RastPort port{.bitmap = &bitmap};
};

using Graphics = UiTest;

TEST_F(Graphics, ArraysAreClippedOnEverySide) {
    Canvas canvas({3, 2});
    const uint32_t pixels[] = {0, 0, 0, 0, red, white, 0, white, red};
    // The array starts one pixel above and left of the canvas, so its middle element, red, lands
    // at 0, 0. Column 2 lies beyond the array and stays black.
    WritePixelArray(canvas.port, {-1, -1, 3, 3}, pixels);
    EXPECT_EQ(canvas.rows(), "r#. #r.");

    // The span starts at the red element and the last argument is the row length of the source, 3,
    // as the rectangle is only 2 wide. Just its first pixel falls on the canvas, at 2, 1.
    WritePixelArray(canvas.port, {2, 1, 2, 2}, std::span(pixels).subspan(4), 3);
    // This rectangle ends at -40 and must leave no mark.
    RectFill(canvas.port, {-50, -50, 10, 10});
    EXPECT_EQ(canvas.rows(), "r#. #rr");

    // The first element lies left of the bitmap and keeps its 7; the second is pixel 0, 0, read
    // back with full alpha although it was written without.
    uint32_t read[] = {7, 7};
    ReadPixelArray(canvas.port, {-1, 0, 2, 1}, read);
    EXPECT_THAT(read, testing::ElementsAre(7, 0xFFFF0000));
}

TEST_F(Graphics, ClipScopesNestAndEnd) {
    Canvas canvas({5, 3});
    Region ring(canvas.bitmap.bounds());
    ring.remove({1, 1, 3, 1});
    {
        const ClipScope outer(canvas.port, ring);
        {
            // The inner scope narrows the outer one instead of replacing it: the red fill reaches
            // columns 0 and 1, but not 1, 1, which the ring leaves out.
            const ClipScope inner(canvas.port, Rect{0, 0, 2, 9});
            FillPixelArray(canvas.port, {0, 0, 9, 9}, red);
        }
        // With the inner scope gone the ring alone applies, so columns 3 and 4 turn white except
        // at 3, 1. The coordinates here are corners, not a width and height.
        RectFill(canvas.port, 3, 0, 9, 9);
    }
    EXPECT_EQ(canvas.rows(), "rr.## r...# rr.##");
    // Both corners are included, so this sets the single pixel 2, 1, which the ring had kept out
    // until its scope ended.
    RectFill(canvas.port, 2, 1, 2, 1);
    EXPECT_EQ(canvas.rows(), "rr.## r.#.# rr.##");
}

TEST_F(Graphics, BlendsPremultipliedColoursAndMasks) {
    Canvas canvas({4, 1});
    RectFill(canvas.port, canvas.bitmap.bounds());
    // The colours are already multiplied by their alpha. Over white, 0x80800000 gives red 128 +
    // 127 = 255 and green and blue 0 + 127 = 0x7F, while alpha 0 leaves the ground and alpha 255
    // replaces it.
    const uint32_t pixels[] = {0x00000000, 0x80800000, 0xFF0000FF};
    BlendPixelArray(canvas.port, {0, 0, 3, 1}, pixels);
    const uint8_t mask[] = {255};
    // Full coverage at opacity 51 is a fifth of black ink, so white keeps 255 * 204 / 255 = 204,
    // or 0xCC.
    BlendMask(canvas.port, {3, 0, 1, 1}, mask, 0x000000, 51);
    EXPECT_THAT(canvas.bitmap.surface().pixels, testing::ElementsAre(0xFFFFFFFF, 0xFFFF7F7F, 0xFF0000FF, 0xFFCCCCCC));
}

/// The edges of letters mix the same pixels over and over; each mix follows what lies under it and the ink, whatever
/// came before.
TEST_F(Graphics, AMaskMixesEachPixelWithItsOwnGroundAndInk) {
    Canvas canvas({4, 1});
    const uint32_t ground[] = {0xFFFFFFFF, 0xFFFF0000, 0xFFFFFFFF, 0xFF000000};
    const uint8_t half[] = {128, 128, 128, 128};
    WritePixelArray(canvas.port, canvas.bitmap.bounds(), ground);
    // Coverage 128 leaves 127 parts of 255 of the ground: white falls to 0x7F under black ink, and
    // black stays black. White comes twice with another ground between, so a remembered mix has to
    // be matched to its own ground.
    BlendMask(canvas.port, canvas.bitmap.bounds(), half, 0x000000, 255);
    EXPECT_THAT(canvas.bitmap.surface().pixels, testing::ElementsAre(0xFF7F7F7F, 0xFF7F0000, 0xFF7F7F7F, 0xFF000000));

    // The same grounds the other way round, so that each comes under another ink than the last time.
    const uint32_t reversed[] = {0xFF000000, 0xFFFFFFFF, 0xFFFF0000, 0xFFFFFFFF};
    WritePixelArray(canvas.port, canvas.bitmap.bounds(), reversed);
    // Over black the red ink gives 0x80, over white it keeps red full and lowers the rest to 0x7F,
    // and over red nothing changes.
    BlendMask(canvas.port, canvas.bitmap.bounds(), half, red, 255);
    EXPECT_THAT(canvas.bitmap.surface().pixels, testing::ElementsAre(0xFF800000, 0xFFFF7F7F, 0xFFFF0000, 0xFFFF7F7F));
}

TEST_F(Graphics, DrawsLinesAndScrollsEitherWay) {
    Canvas canvas({4, 3});
    // The line runs from the port's starting position 0, 0 and includes both of its ends.
    Draw(canvas.port, 2, 2);
    EXPECT_EQ(canvas.rows(), "#... .#.. ..#.");

    SetBPen(canvas.port, screen().color_map().ObtainBestPen(red));
    // Negative distances move the picture right and down. The uncovered top row and left column
    // take the background pen, and the pixel from 2, 2 leaves the canvas.
    ScrollRaster(canvas.port, canvas.bitmap.bounds(), -1, -1);
    EXPECT_EQ(canvas.rows(), "rrrr r#.. r.#.");
    // Only columns 1 to 3 scroll, up and left this time: the white pixel at 2, 2 moves to 1, 1 and
    // column 0 stays as it was.
    ScrollRaster(canvas.port, {1, 0, 3, 3}, 1, 1);
    EXPECT_EQ(canvas.rows(), "r..r r#.r rrrr");
}

TEST_F(Graphics, ScrollingThroughSeveralClipRectanglesMovesEachPixelOnce) {
    constexpr Size size{6, 8};
    Region ring(Rect{0, 0, 6, 8});
    // The hole splits the clip into several rectangles. A copy made rectangle by rectangle must
    // not read pixels that an earlier rectangle has already overwritten.
    ring.remove({2, 2, 2, 4});
    for (const int dy : {2, -2, 5}) {
        Canvas canvas(size);
        std::vector<uint32_t> before(size.width * size.height);
        // Each pixel gets a grey of its own, from 0x010101 to 0x303030, so a wrong source shows up
        // as a wrong value.
        for (size_t i = 0; i < before.size(); ++i)
            before[i] = 0x010101 * static_cast<uint32_t>(i + 1);
        WritePixelArray(canvas.port, canvas.bitmap.bounds(), before);
        {
            const ClipScope clipped(canvas.port, ring);
            ScrollRaster(canvas.port, canvas.bitmap.bounds(), 0, dy);
        }
        const Rgb uncovered = screen().color_map().GetRGB(canvas.port.background_pen);
        for (int y = 0; y < size.height; ++y) {
            for (int x = 0; x < size.width; ++x) {
                const bool is_clipped = x >= 2 && x < 4 && y >= 2 && y < 6;
                const int from = y + dy;
                // A pixel in the hole keeps its value but still serves as a source: with dy = 2,
                // pixel 2, 0 takes what lay at 2, 2. With dy = 5 only rows 0 to 2 have a source,
                // and the rest outside the hole is background.
                const uint32_t expected = is_clipped                        ? before[y * size.width + x]
                                          : from >= 0 && from < size.height ? before[from * size.width + x]
                                                                            : uncovered;
                EXPECT_EQ(canvas.at(x, y), expected) << dy << " at " << x << ", " << y;
            }
        }
    }
}

TEST_F(Graphics, TextHasTheHeightAskedForAndAdditiveWidths) {
    for (const int height : {9, 13, 20, 26}) {
        const TextFont& font = OpenDiskFont(default_font_family, height);
        // The text goes into the middle third of the canvas, so ink that strays above or below its
        // line is still caught.
        Canvas canvas({200, 3 * height});
        SetFont(canvas.port, font);
        Move(canvas.port, 5, height + font.baseline());
        DrawText(canvas.port, "HE");
        EXPECT_EQ(canvas.ink().bottom() - 1, height + font.baseline());

        // Drawing goes on where the last call left the pen, so both pieces together must fit the
        // box measured for the joined text.
        DrawText(canvas.port, "gl|");
        EXPECT_TRUE(Rect(5, height, font.width("HEgl|"), height).contains(canvas.ink())) << height;
        EXPECT_EQ(canvas.port.position.x, 5 + font.width("HE") + font.width("gl|"));
        // Widths add up without kerning, even for a pair like AV. fit() counts whole characters,
        // so one pixel less than AV leaves room for A alone.
        EXPECT_EQ(font.width("AVA"), 2 * font.width("A") + font.width("V"));
        EXPECT_EQ(font.fit("AVA", font.width("AV")), 2);
        EXPECT_EQ(font.fit("AVA", font.width("AV") - 1), 1);
    }
    EXPECT_GT(screen().font().width("Wide", FSF_BOLD), screen().font().width("Wide"));
    EXPECT_EQ(screen().fixed_font().width("iii"), screen().fixed_font().width("WWW"));
}

TEST_F(Graphics, GlyphsKeepTheirHeightWhenSizesOfOneFaceTakeTurns) {
    const TextFont& small = OpenDiskFont(default_font_family, 31);
    const TextFont& large = OpenDiskFont(default_font_family, 47);
    const auto capital = [](const TextFont& font, char letter) { return font.glyph(letter, FS_NORMAL).ink.height; };
    const int small_capital = capital(small, 'H');
    const int large_capital = capital(large, 'H');
    EXPECT_GT(large_capital, small_capital);
    // Each comes right after the other size drew.
    EXPECT_EQ(capital(small, 'I'), small_capital);
    EXPECT_EQ(capital(large, 'I'), large_capital);
    EXPECT_EQ(capital(small, 'E'), small_capital);
}

TEST_F(Graphics, GlyphsRenderedAheadAreTheOnesDrawnAndAreListedAsDrawn) {
    const auto listed = [](int height, FontStyle style) {
        for (const DrawnGlyphs& glyphs : FontsDrawnGlyphs()) {
            // A combination that is not listed gives the empty string, the same as one without
            // characters.
            if (glyphs.family == default_font_family && glyphs.height == height && glyphs.style == style)
                return glyphs.characters;
        }
        return std::string();
    };
    // Fonts serve the process to its end, and what they drew stays listed: each part takes a height at which nothing
    // has been drawn yet, whatever ran before.
    const auto undrawn_height = [](int from) {
        const std::vector<DrawnGlyphs> drawn = FontsDrawnGlyphs();
        while (std::ranges::any_of(drawn, [&](const DrawnGlyphs& glyphs) {
            return glyphs.family == default_font_family && glyphs.height == from;
        }))
            ++from;
        return from;
    };
    const int height = undrawn_height(37);
    const TextFont& drawn = OpenDiskFont(default_font_family, height);
    // Measuring is enough to count as drawn. The underline does not make a style of its own, so
    // both letters are listed under bold, in sorted order.
    drawn.width("ba", FSF_BOLD | FSF_UNDERLINED);
    drawn.width("\xE9");
    EXPECT_EQ(listed(height, FSF_BOLD), "ab");
    EXPECT_EQ(listed(height, FS_NORMAL), "\xE9");
    EXPECT_EQ(listed(height, FSF_ITALIC), "");

    // The search starts one above the height just used, so the glyphs drawn there cannot mix with
    // those rendered ahead.
    const int ahead_height = undrawn_height(height + 1);
    const DrawnGlyphs ahead[] = {
        {.family = std::string(default_font_family), .height = ahead_height, .style = FSF_ITALIC, .characters = "Qg"}};
    RenderGlyphsAhead(ahead);
    EXPECT_EQ(listed(ahead_height, FSF_ITALIC), "")
        << "a start that no longer draws them does not keep them on the list";
    // Asking for a glyph puts it on the list: Q appears from here on, while g was only rendered
    // ahead and stays off.
    const Glyph& ahead_q = OpenDiskFont(default_font_family, ahead_height).glyph('Q', FSF_ITALIC);
    EXPECT_GT(ahead_q.advance, 0);
    EXPECT_FALSE(ahead_q.coverage.empty());
    EXPECT_EQ(listed(ahead_height, FSF_ITALIC), "Q");
}

TEST_F(Graphics, RecordedTextFollowsBlitsAndDisappearsUnderPaint) {
    Canvas buffer(scaled(Size{100, 20}));
    SetFont(buffer.port, screen().font());
    Move(buffer.port, 0, scaled(12));
    DrawText(buffer.port, "Hello ");
    SetSoftStyle(buffer.port, FSF_BOLD);
    DrawText(buffer.port, "world");

    Canvas window(scaled(Size{200, 100}));
    const Point at{scaled(30), scaled(50)};
    // The text travels with the pixels, first to the window at the given point and then up by the
    // scroll. The words were drawn in two styles, yet are found as one text.
    BltBitMapRastPort(buffer.bitmap, buffer.bitmap.bounds(), window.port, at);
    ScrollRaster(window.port, window.bitmap.bounds(), 0, scaled(20));
    const std::optional<FoundText> found = ScreenText(window.bitmap.surface()).find("Hello world");
    ASSERT_TRUE(found);
    // The box starts at the top of the line, not at the baseline: the pen stood at scaled(12) in
    // the buffer, and the font's baseline is taken off again.
    EXPECT_EQ(found->box.origin(), Point(at.x, at.y - scaled(20) + scaled(12) - screen().font().baseline()));

    // Paint over exactly the width of the first word, with its space, removes that part of the
    // record and leaves the bold word.
    RectFill(window.port, {at.x, at.y - scaled(20), screen().font().width("Hello "), scaled(20)});
    EXPECT_EQ(ScreenText(window.bitmap.surface()).all(), "world");
}

TEST_F(Graphics, RecordedTextIsFoundByItsUtf8SpellingAsByItsLatin1One) {
    Canvas canvas({300, 20});
    SetFont(canvas.port, screen().font());
    Move(canvas.port, 0, 12);
    // The literal is split because a hexadecimal escape takes in every hex digit that follows, and
    // the d after \xE4 is one.
    DrawText(canvas.port, "Add the bot to \xABSt\xE4"
                          "dtle\xBB?");
    const ScreenText text(canvas.bitmap.surface());
    for (const std::string_view wanted : {"Add the bot to «Städtle»?",
                                          "Add the bot to \xABSt\xE4"
                                          "dtle\xBB?",
                                          "«Städtle»", "\xABSt", "ä"}) {
        const std::optional<FoundText> found = text.find(wanted);
        ASSERT_TRUE(found) << wanted;
        EXPECT_EQ(text.count(wanted), 1) << wanted;
    }
    // The box belongs to the match, not to the whole drawn line, so it begins after the words
    // before it.
    EXPECT_EQ(text.find("«Städtle»")->box.x, screen().font().width("Add the bot to "));
    // Swapped quotation marks must not match, so the characters are compared and not merely
    // counted.
    EXPECT_FALSE(text.find("»Städtle«"));
}

TEST_F(Graphics, ACharacterEscapeIsDrawnMeasuredAndFittedWholeAsItsLookAlike) {
    std::string text = "a";
    put_character_escape(text, U'Ж');
    text += 'b';
    put_character_escape(text, U'日');
    // The two letters take 2 bytes, which leaves 7 for the escapes: 3 for the first and 4 for the
    // second, as the byte counts of the fits below show.
    ASSERT_EQ(text.size(), 9U);
    const TextFont& font = screen().font();
    // Measuring needs only a font, so this port has no bitmap.
    RastPort measuring{.font = &font};
    EXPECT_EQ(TextLength(measuring, text), font.width("a?b?"));

    SetLookAlikeSource([](char32_t code_point) -> std::string { return code_point == U'Ж' ? "ZH" : "?"; });
    EXPECT_EQ(TextLength(measuring, text), font.width("aZHb?"));
    // An escape fits whole or not at all: room for aZ stops after byte 1, and room for aZH takes
    // the escape and reaches byte 4.
    const std::pair<std::string_view, int> fits[] = {{"a", 1}, {"aZ", 1}, {"aZH", 4}, {"aZHb", 5}, {"aZHb?", 9}};
    for (const auto& [shown, bytes] : fits)
        EXPECT_EQ(TextFit(measuring, text, font.width(shown)), bytes) << shown;

    Canvas canvas({200, 20});
    SetFont(canvas.port, font);
    Move(canvas.port, 0, 12);
    DrawText(canvas.port, text);
    EXPECT_EQ(ScreenText(canvas.bitmap.surface()).all(), "aZHb?");
    EXPECT_EQ(canvas.port.position.x, font.width("aZHb?"));
    // The source was set through a free function and outlasts the test, so later tests would
    // otherwise measure with these look-alikes.
    SetLookAlikeSource(nullptr);
}

TEST(Pixels, AFillSetsEveryPixelOfItsSpanAndNoOther) {
    constexpr uint32_t fill = 0xFF123456;
    constexpr uint32_t untouched = 0xA5A5A5A5;
    for (const size_t count : {0, 1, 15, 16, 17, 31, 33, 64, 1000, 4097}) {
        std::vector<uint32_t> pixels(count + 2, untouched);
        // The span begins one pixel into the vector, with a guard pixel on either side. The counts
        // include zero, values around 16 and 32, and long runs with a remainder.
        host::fill_pixels(std::span(pixels).subspan(1, count), fill);
        EXPECT_EQ(pixels.front(), untouched) << count;
        EXPECT_EQ(pixels.back(), untouched) << count;
        EXPECT_EQ(std::count(pixels.begin() + 1, pixels.end() - 1, fill), static_cast<ptrdiff_t>(count)) << count;
    }
}

TEST(Pixels, ANewBitmapIsOpaqueBlackOrPenZero) {
    for (const Size size : {Size{1, 1}, Size{17, 3}, Size{1000, 7}}) {
        const BitMap true_color(size);
        EXPECT_TRUE(std::ranges::all_of(true_color.surface().pixels, [](uint32_t pixel) {
            return pixel == 0xFF000000;
        })) << size.width;
        // Rows lie next to each other without padding: 17 by 3 gives 51 pixels.
        EXPECT_EQ(true_color.surface().pixels.size(), static_cast<size_t>(size.width) * size.height);
        const BitMap palette(size, BitMap::palette_depth);
        EXPECT_TRUE(std::ranges::all_of(palette.surface().pixels, [](uint32_t pixel) { return pixel == 0; }))
            << size.width;
    }
}

TEST(Pixels, ABitmapToPaintOverKnowsWhetherAllItsPixelsAreSet) {
    BitMap true_color = BitMap::to_paint_over({5, 3}, BitMap::true_color_depth);
    ASSERT_EQ(true_color.surface().pixels.size(), 15u);
    // 14 of 15 pixels are painted, and the missing one is noticed only in builds without NDEBUG.
    host::fill_pixels(std::span(true_color.surface().pixels).first(14), 0xFF102030);
#ifndef NDEBUG
    EXPECT_FALSE(true_color.all_set());
#endif
    // Opaque black counts as painted too, so the check cannot mistake a black pixel for one left
    // out.
    true_color.surface().pixels.back() = 0xFF000000;
    EXPECT_TRUE(true_color.all_set());

    const BitMap palette = BitMap::to_paint_over({5, 3}, BitMap::palette_depth);
    EXPECT_TRUE(std::ranges::all_of(palette.surface().pixels, [](uint32_t pixel) { return pixel == 0; }));
    EXPECT_TRUE(palette.all_set());
}

struct PaletteGraphics : UiTest {
    PaletteGraphics() : UiTest({.depth = 8}) {}
};

TEST_F(PaletteGraphics, PensAreCountedAndRunOut) {
    ColorMap& map = screen().color_map();
    const Pen first = map.ObtainBestPen(0x102030);
    // The nearby colour shares the pen and adds a second holder, so after one release the pen is
    // still in use and cannot be had exclusively.
    EXPECT_EQ(map.ObtainBestPen(0x112131, PRECISION_IMAGE), first);
    map.ReleasePen(first);
    EXPECT_FALSE(map.ObtainPen(first, PenAccess::exclusive));

    for (Rgb blue = 1; blue < 256; ++blue)
        map.ObtainBestPen(0xC00000 | blue);
    EXPECT_EQ(map.ObtainBestPen(0x142434), first) << "a full palette shares its nearest colour";
    // Two holders remain, the first request and the one on the full palette, so it takes two
    // releases to free the pen.
    map.ReleasePen(first);
    map.ReleasePen(first);
    EXPECT_TRUE(map.ObtainPen(first, PenAccess::exclusive));
    // The pen holds the colour asked for, or did, but an exclusive pen is not shared.
    EXPECT_NE(map.ObtainBestPen(0x102030), first);
}

TEST_F(PaletteGraphics, BitmapsHoldPens) {
    const Pen pen = screen().color_map().ObtainBestPen(red);
    Canvas canvas({3, 1}, screen().depth());
    // No pen has this exact colour; the fill takes the nearest one, the red obtained above.
    FillPixelArray(canvas.port, {0, 0, 1, 1}, 0xF01010);
    const uint8_t written[] = {1, 2};
    WriteChunkyPixels(canvas.port, {1, 0, 2, 1}, written);

    uint8_t pens[3] = {};
    // This reads pen numbers where rows() reads colours: pen 1 shows as black and pen 2 as white.
    ReadPixelArray8(canvas.port, canvas.bitmap.bounds(), pens);
    EXPECT_THAT(pens, testing::ElementsAre(pen, 1, 2));
    EXPECT_EQ(canvas.rows(), "r.#");
}

} // namespace
