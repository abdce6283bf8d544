#include "gui/windows/schedule/schedule_window.h"

#include "base/format.h"
#include "platform/system/environment.h"

#include <gtest/gtest.h>

namespace {

int64_t local(int year, int month, int day, int hour, int minute, int second = 0) {
    return time_from_local(int64_t{time_days_from_civil({year, month, day})} * seconds_per_day + hour * seconds_per_hour
                           + minute * seconds_per_minute + second);
}

TEST(ScheduleTime, TakesADayAndATimeOfTheComingYear) {
    const auto now = static_cast<UnixTime>(local(2024, 1, 10, 10, 0, 30));
    struct Case {
        const char* date;
        const char* clock;
        int64_t expected; ///< 0: refused
    };
    const Case cases[] = {
        {"29.02.2024", "10:00", local(2024, 2, 29, 10, 0)},
        {"1.3.24", "9:5", local(2024, 3, 1, 9, 5)}, // a short year, one-digit numbers
        {" 12.1.2024 x", "23:59 y", local(2024, 1, 12, 23, 59)},
        {"10.01.2024", "10:02", local(2024, 1, 10, 10, 2)},
        {"09.01.2025", "10:00", local(2025, 1, 9, 10, 0)},
        {"10.01.2024", "10:01", 0}, // 30 seconds ahead
        {"10.01.2025", "10:01", 0}, // 366 days ahead
        {"29.02.2025", "10:00", 0},
        {"31.04.2024", "10:00", 0},
        {"0.3.2024", "10:00", 0},
        {"1.13.2024", "10:00", 0},
        {"1.3.2024", "24:00", 0},
        {"1.3.2024", "10:60", 0},
        {"1.3.2024", "-1:30", 0},
        {"1.3.2024", "10:-5", 0},
        {"-1.3.2024", "10:00", 0},
        {"1.3", "10:00", 0},
        {"1.3.2024", "10", 0},
        {"", "", 0},
        {"1.1.999999999999", "10:00", 0},
    };
    for (const Case& test : cases) {
        const auto time = schedwin_time_from_text(test.date, test.clock, now);
        if (test.expected == 0)
            EXPECT_FALSE(time) << test.date << " " << test.clock;
        else
            EXPECT_EQ(time, std::optional(static_cast<UnixTime>(test.expected))) << test.date << " " << test.clock;
    }

    // 2^32 seconds after a month from now: in 32 bits the time would wrap into the allowed year.
    const int64_t far = int64_t{now} + 30 * seconds_per_day + (int64_t{1} << 32);
    const CivilDate day = time_civil_from_days(time_local_day(far));
    EXPECT_FALSE(
        schedwin_time_from_text(format_text("%ld.%ld.%ld", day.day, day.month, day.year), time_format_hm(far), now));
}

/// The hour before the clocks change still has the offset that it had: typed in Berlin's zone, each time is that much
/// ahead of universal time.
TEST(ScheduleTime, TheHourBeforeAChangeOfTheClocksKeepsItsOffset) {
    SetVar("TZ", "CET-1CEST,M3.5.0,M10.5.0/3");
    time_forget_zone();
    const auto universal = [](int month, int day, int hour, int minute) {
        return int64_t{time_days_from_civil({2025, month, day})} * seconds_per_day + hour * seconds_per_hour
               + minute * seconds_per_minute;
    };
    const auto now = static_cast<UnixTime>(universal(3, 1, 12, 0));
    const struct {
        const char* date;
        const char* clock;
        int64_t expected;
    } cases[] = {
        {"30.3.2025", "1:30", universal(3, 30, 0, 30)},    // winter time, before the clocks go forward
        {"30.3.2025", "3:30", universal(3, 30, 1, 30)},    // summer time
        {"26.10.2025", "1:30", universal(10, 25, 23, 30)}, // summer time, before the clocks go back
        {"26.10.2025", "4:00", universal(10, 26, 3, 0)},   // winter time
    };
    for (const auto& [date, clock, expected] : cases)
        EXPECT_EQ(schedwin_time_from_text(date, clock, now), std::optional(static_cast<UnixTime>(expected)))
            << date << " " << clock;
    SetVar("TZ", "UTC");
    time_forget_zone();
}

} // namespace
