/*
 * Checks how a period in seconds is worded and how long the passcode entry stays shut after failed
 * tries.
 */
#include "gui/windows/security/security_window.h"
#include "platform/system/clock.h"

#include <gtest/gtest.h>

namespace {

TEST(SecurityWindow, PeriodsReadAsHoursAndMinutes) {
    const struct {
        int32_t seconds;
        std::string_view text;
    } cases[] = {
        {60, "1 minute"},  {300, "5 minutes"},  {3'600, "1 hour"}, {7'200, "2 hours"},
        {5'400, "1h 30m"}, {18'000, "5 hours"}, {30, "0 hours"},
    };
    for (const auto& [seconds, text] : cases)
        EXPECT_EQ(secwin_period_text(seconds), text) << seconds;
}

// The count of failures lives outside the test, so the steps build on one another: three free
// tries, then a wait before each further one.
TEST(SecurityWindow, EachFailureAfterTheThirdWaitsFiveSecondsLonger) {
    ManualClock clock;
    for (int failure = 1; failure <= 3; ++failure) {
        EXPECT_TRUE(passcode_try_allowed()) << failure;
        passcode_note_try(false);
    }
    for (int failures = 3; failures <= 9; ++failures) {
        // Three failures cost 5 seconds, four cost 10, and from eight on the wait stays at 30.
        const Duration wait = std::chrono::seconds(std::min(failures - 2, 6) * 5);
        EXPECT_FALSE(passcode_try_allowed()) << failures;
        clock.advance(wait - 2ms);
        EXPECT_FALSE(passcode_try_allowed()) << failures;
        clock.advance(2ms);
        EXPECT_TRUE(passcode_try_allowed()) << failures;
        // This failure starts the next, longer wait.
        passcode_note_try(false);
    }
    // A success lifts the wait at once, without the clock moving.
    passcode_note_try(true);
    EXPECT_TRUE(passcode_try_allowed());
    secwin_close();
}

} // namespace
