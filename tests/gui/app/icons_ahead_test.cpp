/*
 * Checks that icon sizes survive being written as text and parsed again, with malformed or
 * out-of-range lines skipped.
 */
#include "gui/app/icons_ahead.h"

#include <gtest/gtest.h>

namespace {

TEST(IconsAhead, TheListReadsBackAndWhatIsNoEntryIsLeftOut) {
    const std::vector<IconSize> sizes = {{Icon{12}, 20}, {Icon{3}, 14}};
    EXPECT_EQ(icons_ahead_parse(icons_ahead_format(sizes)), sizes);

    const std::vector<IconSize> expected = {{Icon{12}, 20}, {Icon::none, 13}, {Icon{3}, 14}};
    // Here -1 stands for Icon::none, so that line is kept.
    EXPECT_EQ(icons_ahead_parse("12 20\nbad\n-1 13\n5 0\n7 99999\n 4\n70000 13\n3 14"), expected);
    EXPECT_TRUE(icons_ahead_parse("").empty());
}

} // namespace
