/*
 * Paints gift cards, gift tiles, bubbles, confetti, sparkles and labels into pictures held in
 * memory and checks the pixels, rectangles and flags that come back. The fixture supplies one
 * gift, one layout, one style and a black 200 by 200 base, and tests change only what they are
 * about. Where exact pixels would say too little, difference() reduces two pictures to the box in
 * which they disagree, which is then compared with the expected place. Pictures that a gift needs
 * arrive through deliver(), and requests records which ones the painting asked for.
 */
#include "drawing_test.h"

#include "gui/draw/gift_paint.h"
#include "gui/draw/label_bubble.h"
#include "gui/draw/particles.h"
#include "platform/system/clock.h"

namespace {

constexpr Argb black = opaque(rgb_black);

/// The smallest rectangle around the pixels in which two pictures differ.
Rect difference(const ArgbImage& a, const ArgbImage& b) {
    // Starts empty and stays so for equal pictures. Only a's size is walked, so b must be at least
    // as large.
    Rect box;
    for (int y = 0; y < a.height; ++y) {
        for (int x = 0; x < a.width; ++x)
            box = a.at(x, y) == b.at(x, y) ? box : box.united({x, y, 1, 1});
    }
    return box;
}

// GoogleTest builds a new object for each test, so changes to gift or style do not reach the next
// one. The bases are constructed before the members, so DrawingState is in place when the font is
// opened.
class Painter : public testing::Test, protected DrawingState {
protected:
    const TextFont& font = OpenDiskFont(default_font_family, 13);
    const ArgbImage blank{200, 200, black};
    const GiftCardLayout layout{.font_height = 13, .sticker_top = 40};
    GiftTileStyle style{.font_height = 13, .surround = rgb_white};
    GiftLook gift{.id = 1,
                  .has_backdrop = true,
                  .center_color = 0x80C0F0,
                  .edge_color = 0x4070B0,
                  .pattern_color = 0x102040,
                  .text_color = rgb_white};
};

TEST_F(Painter, Arithmetic) {
    // Sines are scaled by 1024 and rounded, and angles wrap: 750 is two turns and 30 degrees,
    // hence 512.
    for (const auto& [degrees, sine] :
         {std::pair{90, 1024}, {30, 512}, {45, 724}, {181, -18}, {-90, -1024}, {750, 512}})
        EXPECT_EQ(paint_sin(degrees), sine);
    // Progress is held within 0 to 1000. The values fit 1000 minus the whole root of 1000² -
    // progress²: at 999 the root of 1999 gives 44, so 956.
    for (const auto& [progress, eased] : {std::pair{-5, 0}, {500, 134}, {999, 956}, {2000, 1000}})
        EXPECT_EQ(paint_ease_circ(progress), eased);
    // Halfway, the step of 127.5 is cut to 127 in both channels: red 255 - 127 = 0x80, blue 0 +
    // 127 = 0x7F.
    EXPECT_EQ(paint_lerp_color(0xFF0000, 0x0000FF, 1, 2), 0x80007FU);
    // Coverage is counted in sixteenths, so 16 is a pixel wholly inside.
    EXPECT_EQ(paint_round_coverage({1, 0}, {0, 0, 10, 10}, 4), 3);
    EXPECT_EQ(paint_round_coverage({0, 0}, {0, 0, 10, 10}, 0), 16);
}

TEST_F(Painter, SpritesAreBlendedTintedAndClipped) {
    // Colours are premultiplied: red 0x80 at alpha 0x80 is full red at half strength.
    const ArgbImage sprite(4, 4, 0x80800000);
    ArgbImage canvas(4, 1, opaque(0x0000FF));
    // The sprite reaches columns 0 and 1 but the clip starts at 1, so one pixel changes: red 0x80
    // is added and blue falls to 255 * 127 / 255 = 0x7F.
    paint_blend(canvas, sprite, {-2, -2}, 255, std::nullopt, {1, 0, 9, 9});
    // The tint replaces the sprite's red but keeps its alpha. The clip ends before column 3, which
    // stays blue.
    paint_blend(canvas, sprite, {2, 0}, 255, 0x00FF00, {0, 0, 3, 1});
    paint_blend(canvas, sprite, {0, 0}, 0, std::nullopt, bounds_of(canvas));
    EXPECT_EQ(canvas.pixels, (std::vector<Argb>{0xFF0000FF, 0xFF80007F, 0xFF00807F, 0xFF0000FF}));
}

TEST_F(Painter, CardIsPaintedAgainForAnotherRibbonBorderOrBase) {
    // Each later call changes one argument of the call before it, so a result reused without
    // comparing that argument would fail here.
    const ArgbImage first = paint_gift_card(gift, layout, blank, {"gift", &font}, 0x808080).image;
    EXPECT_EQ(paint_gift_card(gift, layout, blank, {"gift", &font}, 0x808080).image, first);

    const Rect ribbon = difference(paint_gift_card(gift, layout, blank, {"#1234", &font}, 0x808080).image, first);
    EXPECT_FALSE(ribbon.empty());
    EXPECT_TRUE((Rect{100, 10, 90, 90}.contains(ribbon)));
    EXPECT_EQ(paint_gift_card(gift, layout, blank, {"#1234", &font}, 0xFF0000).image.at(7, 100), 0xFFFF0000);
    const ArgbImage green(200, 200, 0xFF00FF00);
    EXPECT_EQ(paint_gift_card(gift, layout, green, {"#1234", &font}, 0xFF0000).image.at(0, 0), 0xFF00FF00);
}

TEST_F(Painter, GiftsAreIncompleteUntilTheirPicturesArrive) {
    gift.model_picture = 7;
    gift.pattern_picture = 8;
    // In the first round both pictures are missing, in the second only the pattern, so either one
    // alone must keep a gift incomplete.
    for (const uint32_t missing : {7, 8}) {
        EXPECT_FALSE(paint_gift_card(gift, layout, blank, {}, 0).complete);
        EXPECT_FALSE(paint_gift_tile(gift, style, {}).complete);
        deliver(PictureKind::photo, missing, 0xE08020);
        img_reset_budget();
    }
    // Card and tile both need the pictures, yet each picture is asked for once.
    EXPECT_EQ(requests, (std::vector<Request>{{PictureKind::photo, 7}, {PictureKind::photo, 8}}));

    // Time stands still while this lives, so the paints below cannot run out of it and leave a
    // picture for later.
    const ManualClock no_decode_is_put_off;
    const GiftCard card = paint_gift_card(gift, layout, blank, {}, 0);
    EXPECT_TRUE(card.complete);
    EXPECT_TRUE(looks_like(card.image.at(100, 80), 0xE08020));
    EXPECT_TRUE(paint_gift_tile(gift, style, {}).complete);
}

TEST_F(Painter, TilesDifferByRibbonAndSelection) {
    const ArgbImage plain = paint_gift_tile(gift, style, {"#1", &font}).image;
    EXPECT_NE(paint_gift_tile(gift, style, {"#2", &font}).image, plain);
    style.selected = true;
    EXPECT_EQ(difference(paint_gift_tile(gift, style, {"#1", &font}).image, plain), (Rect{13, 13, 101, 102}));
}

TEST_F(Painter, SquareTileHasAPillOnlyWithAPrice) {
    // A width alone gives no pill, since the gift has no price yet.
    style.pill_content_width = 30;
    EXPECT_FALSE(paint_gift_tile(gift, style, {}).pill);
    gift.price = 500;
    // The pill is 30 of content plus 8 at either side, 46 in all.
    EXPECT_EQ(paint_gift_tile(gift, style, {}).pill->area, (Rect{40, 83, 46, 21}));
    style.pill_content_width = 5000; // clipped to the tile
    EXPECT_TRUE(paint_gift_tile(gift, style, {}).pill);
}

TEST_F(Painter, BubbleHasItsTailAtTheLowerLeft) {
    const GiftCardLayout bubble{.font_height = 13, .bubble = {10, 10, 60, 30}};
    // The box ends before x 70 and y 40, so {69, 39} is its rounded last corner. The tail fills
    // the opposite corner and reaches left of the box, but only near the bottom.
    EXPECT_EQ(paint_bubble_coverage(bubble, {10, 10}), 0);
    EXPECT_EQ(paint_bubble_coverage(bubble, {69, 39}), 0);
    EXPECT_EQ(paint_bubble_coverage(bubble, {10, 39}), 16);
    EXPECT_EQ(paint_bubble_coverage(bubble, {8, 39}), 16);
    EXPECT_EQ(paint_bubble_coverage(bubble, {8, 30}), 0);
}

TEST_F(Painter, ConfettiKeepsComingAndFadesAway) {
    Confetti confetti;
    int64_t now = 0;
    // Ten seconds in steps of 20 ms; the number of pieces must level off rather than grow with
    // time.
    for (; now < 10'000; now += 20)
        paint_confetti_spawn(confetti, now);
    EXPECT_GE(confetti.pieces.size(), 7U);
    EXPECT_LE(confetti.pieces.size(), 15U);

    const Rect clip{0, 0, 200, 150};
    ArgbImage canvas = blank;
    // Four seconds on, every piece has faded. This paint must leave the pieces in place, as the
    // next one goes back to now and needs them.
    paint_confetti(confetti, canvas, {50, 50, 100, 100}, now + 4000, 255, clip);
    EXPECT_EQ(canvas, blank);
    paint_confetti(confetti, canvas, {50, 50, 100, 100}, now, 255, clip);
    EXPECT_NE(canvas, blank);
    EXPECT_TRUE(clip.contains(difference(canvas, blank)));
}

TEST_F(Painter, SparklesStayInTheirFieldWhenItChanges) {
    // Kept for both sizes, so particles laid out for 120 have to move into a field of 40, while
    // time also starts again from 0.
    Sparkles sparkles;
    for (const int size : {120, 40}) {
        ArgbImage canvas = blank;
        for (int64_t now = 0; now < 4000; now += 500)
            paint_particles(sparkles, canvas, {20, 30}, size, now, rgb_white, 0xFF0000);
        const Rect painted = difference(canvas, blank);
        EXPECT_TRUE((Rect{20, 30, size, size}.contains(painted)));
        EXPECT_GT(painted.width, size / 2);
    }
}

TEST_F(Painter, LabelSlidesInAndDropsAPointerNearItsEnds) {
    EXPECT_FALSE(paint_label_build(font, "", {}, 13));
    LabelBubble label = *paint_label_build(font, "Plush Frog #12", {0x4070B0, 0x80C0F0, rgb_white}, 13);
    const ArgbImage empty(label.canvas.width, label.canvas.height, black);
    // Paints on a fresh copy each time, so the box holds one paint only.
    const auto painted = [&](int pointer_x, int progress) {
        ArgbImage canvas = empty;
        paint_label(label, canvas, pointer_x, 0, progress);
        return difference(canvas, empty);
    };
    EXPECT_TRUE(painted(50, 0).empty());
    EXPECT_EQ(painted(50, 1000), (Rect{2, 14, label.pill.width, 22}));
    // Halfway it is still above its final 14: the label comes down from the top.
    EXPECT_EQ(painted(50, 500).y, 8);
    // Without the pointer 4 of the 22 rows are gone; at x 10 it would sit too close to the rounded
    // end.
    EXPECT_EQ(painted(10, 1000).height, 18);
}

} // namespace
