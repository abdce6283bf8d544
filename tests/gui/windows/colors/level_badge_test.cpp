// The "Level n" badge: whole, shortened to the number, or left out, and its gradient.

#include "gui/draw/drawing_test.h"
#include "gui/windows/colors/level_badge.h"

namespace {

constexpr Rect row{0, 0, 300, 40};
constexpr int left = 10;

// The shift binds tighter than the mask, so 0x2040F0 gives 0x20.
int red_of(Rgb colour) {
    return static_cast<int>(colour >> 16 & 0xFF);
}

TEST(LevelBadge, ShortensToTheNumberWhereTheWholeDoesNotFitAndIsLeftOutWhereNothingDoes) {
    DrawingState drawing;
    Sheet whole({300, 40});
    // The badge returns its right edge, so taking off the left one gives its width.
    const int full = colorwin_level_badge(whole.port, left, row.right(), row, 12) - left;
    ASSERT_GT(full, 0);

    Sheet narrow({300, 40});
    // Room exactly as wide as the whole badge is already too little for it, so it needs some to
    // spare. The same holds below for the shortened one, which then returns the left edge
    // unchanged.
    const int shortened = colorwin_level_badge(narrow.port, left, left + full, row, 12) - left;
    EXPECT_GT(shortened, 0);
    EXPECT_LT(shortened, full);

    Sheet none({300, 40});
    EXPECT_EQ(colorwin_level_badge(none.port, left, left + shortened, row, 12), left);
    EXPECT_EQ(none.painted(), Rect{}) << "nothing is drawn";
}

TEST(LevelBadge, RunsFromBlueOnTheLeftToPinkOnTheRightOnADeepScreen) {
    DrawingState drawing;
    Sheet sheet({300, 40});
    const int right = colorwin_level_badge(sheet.port, left, row.right(), row, 3);
    // Sampled a few pixels inside either end at mid height, to stay clear of the badge's edges.
    const Rgb start = sheet.at(left + 2, row.center().y);
    const Rgb end = sheet.at(right - 3, row.center().y);
    EXPECT_LT(red_of(start), 0x70) << std::hex << start;
    EXPECT_GT(red_of(end), 0xC0) << std::hex << end;
}

} // namespace
