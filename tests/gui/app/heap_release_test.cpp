#include "gui/app/heap_release.h"

#include <gtest/gtest.h>

namespace {

constexpr size_t megabyte = size_t{1} << 20;

TEST(HeapWatch, GivesBackOnlyAfterTheStartAndWhenMuchMoreIsFreeThanAtTheFullest) {
    HeapWatch watch;
    EXPECT_FALSE(watch.freed_enough(100 * megabyte)); // the start keeps what it took ahead

    watch.start(8 * megabyte);
    struct Pass {
        size_t free;
        bool released;
    };
    const Pass passes[] = {
        {9 * megabyte, false},     // a little let go
        {3 * megabyte, false},     // taken again: the fullest so far
        {5 * megabyte - 1, false}, //
        {5 * megabyte, true},      // the step above the fullest
        {5 * megabyte, false},     // given back already
        {6 * megabyte, false},     //
        {7 * megabyte, true},      // counted from the last release
    };
    for (const auto& [free, released] : passes)
        EXPECT_EQ(watch.freed_enough(free), released) << free / megabyte << " MB free";
}

TEST(HeapWatch, APauseGivesBackLessThanTheStepButOnlyWhatWasLetGoSince) {
    HeapWatch watch;
    EXPECT_FALSE(watch.worth_a_pause(100 * megabyte)); // not during the start

    watch.start(8 * megabyte);
    EXPECT_FALSE(watch.worth_a_pause(8 * megabyte)); // nothing let go: an idle loop sleeps on
    EXPECT_FALSE(watch.freed_enough(4 * megabyte));  // taken
    EXPECT_FALSE(watch.worth_a_pause(4 * megabyte + heap_pause_step - 1));
    EXPECT_FALSE(watch.freed_enough(4 * megabyte + heap_pause_step));
    EXPECT_TRUE(watch.worth_a_pause(4 * megabyte + heap_pause_step));

    watch.released(4 * megabyte + heap_pause_step);
    EXPECT_FALSE(watch.worth_a_pause(4 * megabyte + heap_pause_step)); // once per letting go, not again and again
    EXPECT_FALSE(watch.freed_enough(2 * megabyte));
    EXPECT_TRUE(watch.worth_a_pause(3 * megabyte)); // counted from the fullest since
    watch.released(3 * megabyte);

    watch.reused(heap_pause_step - 1); // taken from the free room and given back to it within a pass
    EXPECT_FALSE(watch.worth_a_pause(3 * megabyte));
    watch.reused(1);
    EXPECT_TRUE(watch.worth_a_pause(3 * megabyte));
    watch.released(3 * megabyte);
    EXPECT_FALSE(watch.worth_a_pause(3 * megabyte));
}

} // namespace
