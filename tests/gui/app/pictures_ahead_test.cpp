/*
 * Checks the text lists of emoji pictures and of smooth shape masks, and the cache that the shapes
 * come from. Both lists are formatted and parsed back, with unusable lines dropped one by one. The
 * last test closes the circle: what the cache reports as kept can be handed to the next start to
 * be made ahead.
 */
#include "gui/app/pictures_ahead.h"

#include <gtest/gtest.h>

namespace {

TEST(PicturesAhead, TheEmojiListReadsBackAndWhatIsNoEntryIsLeftOut) {
    // Sizes 4 and 128 and emoji 65535 are the outermost values accepted; the parse below refuses
    // 3, 129 and 65536.
    const std::vector<EmojiPictureKey> pictures = {{0, 4}, {1200, 17}, {65535, 128}};
    EXPECT_EQ(pictures_ahead_parse_emoji(pictures_ahead_format_emoji(pictures)), pictures);

    const std::vector<EmojiPictureKey> expected = {{3, 20}, {7, 13}};
    EXPECT_EQ(pictures_ahead_parse_emoji("3 20\n"
                                         "bad\n"
                                         "3\n"     // no size
                                         "3 3\n"   // smaller than any picture
                                         "3 129\n" // larger than any picture
                                         "-1 20\n" // no emoji
                                         "65536 20\n"
                                         "3 20 1\n" // one number too many
                                         "7 13"),
              expected);
    EXPECT_TRUE(pictures_ahead_parse_emoji("").empty());
}

TEST(PicturesAhead, TheShapeListReadsBackAndWhatNoMaskCouldBeIsLeftOut) {
    const std::vector<SmoothShape> shapes = {
        {.box = {0, 0, 40, 40}, .radius = 20},
        {.box = {1, 0, 61, 28}, .radius = 14, .thickness = 3},
        {.box = {1, 1, 100, 100}, .radius = 50, .thickness = 8, .angle = 0},
        {.box = {0, 1, 20, 20}, .radius = 10, .angle = SmoothShape::full_turn},
    };
    EXPECT_EQ(pictures_ahead_parse_shapes(pictures_ahead_format_shapes(shapes)), shapes);

    const std::vector<SmoothShape> expected = {{.box = {0, 0, 8, 6}, .radius = 3}};
    // The numbers are x, y, width, height, radius, thickness and angle, with -1 for a shape
    // without an angle. In an 8 by 6 box the shorter side sets the limit, so radius 3 passes and 4
    // does not.
    EXPECT_EQ(pictures_ahead_parse_shapes("2 0 8 6 3 0 -1\n"    // a box not at 0 or 1
                                          "0 0 0 6 0 0 -1\n"    // no width
                                          "0 0 8 1281 0 0 -1\n" // beyond any mask
                                          "0 0 8 6 4 0 -1\n"    // a radius beyond half the box
                                          "0 0 8 6 3 -1 -1\n"   // no thickness
                                          "0 0 8 6 3 0 5761\n"  // beyond a full turn
                                          "0 0 8 6 3 0\n"       // no angle
                                          "0 0 8 6 3 0 -1\n"),
              expected);
}

TEST(PicturesAhead, TheMasksOfOneStartAreThoseMadeAheadOfTheNext) {
    // The cache outlives a test, so it is emptied before and after.
    draw_free_shape_cache();
    const std::vector<SmoothShape> shapes = {
        {.box = {0, 0, 40, 40}, .radius = 20},
        {.box = {1, 0, 61, 28}, .radius = 14, .thickness = 3},
    };
    draw_shapes_ahead(shapes);
    EXPECT_EQ(draw_kept_shapes(), shapes);
    // Asking again for the first shape makes it the latest used, which moves it behind the second.
    draw_shapes_ahead(std::span(shapes).first(1));
    EXPECT_EQ(draw_kept_shapes(), std::vector({shapes[1], shapes[0]})) << "the least recently used come first";
    draw_free_shape_cache();
}

} // namespace
