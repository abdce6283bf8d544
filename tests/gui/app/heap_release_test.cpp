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

} // namespace
