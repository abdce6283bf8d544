/*
 * Turns a typed date and time of day into a moment through until_from_text, with the present
 * passed in, so that no result hangs on the real clock. Expected moments are built from local
 * midnight plus seconds, and a refused text gives nullopt.
 */
#include "gui/features/members/until_date.h"

#include <gtest/gtest.h>

namespace {

/// Local midnight of a date, as a UnixTime.
int64_t local_midnight(int year, int month, int day) {
    // The day number is widened before the multiplication, as the product passes the signed 32-bit
    // range in January 2038.
    return time_from_local(int64_t{time_days_from_civil({year, month, day})} * seconds_per_day);
}

TEST(UntilDate, ReadsADateAndATimeOfDayThatLieAhead) {
    // From 1 June 2025 the limit of 366 days falls on 2 June 2026, so midnight of that day is
    // still taken and that of the 3rd is not.
    const auto now = static_cast<UnixTime>(local_midnight(2025, 6, 1));
    const struct {
        std::string_view date, clock;
        std::optional<int64_t> expected;
    } cases[] = {
        {"31.12.25", "23:59", local_midnight(2025, 12, 31) + 23 * 3600 + 59 * 60},
        {"1.7.2025", "0:05", local_midnight(2025, 7, 1) + 5 * 60},
        {"31.02.2026", "12:00", std::nullopt}, // February has no 31st
        {"31.04.2026", "12:00", std::nullopt}, // nor April
        {"29.02.2026", "12:00", std::nullopt}, // 2026 is no leap year
        {"01.06.2025", "00:00", std::nullopt}, // now is not ahead
        {"31.05.2025", "12:00", std::nullopt}, // the past
        {"03.06.2026", "00:00", std::nullopt}, // more than 366 days ahead
        {"02.06.2026", "00:00", local_midnight(2026, 6, 2)},
        {"12.06.2025", "24:00", std::nullopt},
        {"12.06.2025", "12:60", std::nullopt},
        {"12.13.2025", "12:00", std::nullopt},
        {"12.06.2025.1", "12:00", std::nullopt},
        {"12.06.2025", "12", std::nullopt},
        {"12.o6.2025", "12:00", std::nullopt},
    };
    for (const auto& [date, clock, expected] : cases) {
        const std::optional<UnixTime> read = until_from_text(date, clock, now);
        EXPECT_EQ(read ? std::optional<int64_t>(*read) : std::nullopt, expected) << date << " " << clock;
    }
}

TEST(UntilDate, KnowsTheLeapDays) {
    // The leap day lies 59 days ahead of this, well within the limit.
    const auto now = static_cast<UnixTime>(local_midnight(2028, 1, 1));
    EXPECT_EQ(until_from_text("29.02.2028", "08:00", now), local_midnight(2028, 2, 29) + 8 * 3600);
}

} // namespace
