/*
 * Checks the short texts that sum up two-step verification, the login e-mail and waiting times.
 * The first two are read from state that secwin_password_state stores and that outlives the call,
 * so those tests clear it when they end. The waiting time depends on its argument alone.
 */
#include "gui/windows/security/security_state.h"
#include "gui/windows/security/security_window.h"

#include <gtest/gtest.h>

namespace {

// Closes the window's state when the test leaves its scope, also after a failed assertion, so that
// "Loading..." can be expected again by whichever test comes next.
struct Forget {
    ~Forget() { secwin_close(); }
};

TEST(SecuritySummaries, TwoStepVerificationReadsFromTheLastState) {
    const Forget forget;
    EXPECT_EQ(secwin_password_summary(), "Loading...");
    // Tabs part the text into a hint, an address that awaits its code, and the login e-mail. A
    // filled second part makes the summary "Off" even with flag 1 set.
    const struct {
        int32_t flags;
        std::string_view text;
        std::string_view summary;
    } cases[] = {
        {0, "", "Off"},
        {1, "hint\t\t", "On"},
        {1, "hint\tn***@example.org\t", "Off"}, // still waiting for the e-mail's code
        {1 | 8, "\t\t", "On"},
    };
    for (const auto& [flags, text, summary] : cases) {
        secwin_password_state(flags, 0, text);
        EXPECT_EQ(secwin_password_summary(), summary) << text;
    }
}

TEST(SecuritySummaries, TheLoginEmailKeepsAtMostFourStarsOfARun) {
    const Forget forget;
    // The size counts a place for the terminator: 8 leaves the seven characters "r****@e". Runs of
    // stars are shortened separately, so "a**b***c" stays whole.
    const struct {
        std::string_view pattern;
        size_t size;
        std::string_view shown;
    } cases[] = {
        {"r********@example.org", 140, "r****@example.org"},
        {"a**b***c", 140, "a**b***c"},
        {"not an address", 140, "Off"},
        {"", 140, ""},
        {"r********@example.org", 8, "r****@e"},
    };
    for (const auto& [pattern, size, shown] : cases) {
        secwin_password_state(0, 0, "\t\t" + std::string(pattern));
        // The full pattern is kept; the shortening happens in the summary.
        EXPECT_EQ(secwin_login_email_text(), pattern);
        EXPECT_EQ(secwin_login_email_summary(size), shown) << pattern;
    }
}

// Hours are rounded up, so 7199 seconds read as 2 hours, and days begin at 48 hours. A negative
// wait reads as zero.
TEST(SecuritySummaries, WaitsReadAsAClockBelowAnHourAndThenInHoursOrDays) {
    const struct {
        int64_t seconds;
        std::string_view text;
    } cases[] = {
        {-5, "0:00"},           {30, "0:30"},           {3'599, "59:59"},
        {3'600, "1 hour"},      {7'199, "2 hours"},     {47 * 3'600, "47 hours"},
        {48 * 3'600, "2 days"}, {7 * 86'400, "7 days"},
    };
    for (const auto& [seconds, text] : cases)
        EXPECT_EQ(secwin_wait_text(seconds), text) << seconds;
}

} // namespace
