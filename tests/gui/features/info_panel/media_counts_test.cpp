/*
 * Checks that parse_media_counts reads up to eight numbers from a text and leaves -1 in the places
 * it has no number for.
 */
#include "gui/features/info_panel/media_counts.h"

#include <gtest/gtest.h>

namespace {

TEST(MediaCounts, BlanksAreSkippedAndAnUnreadableNumberEndsTheCounts) {
    // Marks a place left unread. A written -1 looks the same but does not stop the reading: "3 -1
    // 2" still gives 2 in third place.
    constexpr int32_t u = -1;
    const struct {
        std::string_view text;
        MediaCounts counts;
    } cases[] = {
        {"1 2 3 4 5 6 7 8", {1, 2, 3, 4, 5, 6, 7, 8}},
        {"  12   0 3 0 0 9 0 1 ", {12, 0, 3, 0, 0, 9, 0, 1}},
        {"4 2", {4, 2, u, u, u, u, u, u}},
        {"4 x 7 1 1 1 1 1", {4, u, u, u, u, u, u, u}},
        {"3 -1 2 0 0 0 0 0", {3, -1, 2, 0, 0, 0, 0, 0}},
        {"", {u, u, u, u, u, u, u, u}},
        {"1 2 3 4 5 6 7 8 9", {1, 2, 3, 4, 5, 6, 7, 8}},
    };
    for (const auto& each : cases)
        EXPECT_EQ(parse_media_counts(each.text), each.counts) << '"' << each.text << '"';
}

} // namespace
