/*
 * Checks time zones, calendar dates and the formatting of times. The zone comes from the
 * environment variables TZONE and TZ and is remembered once read, so set_zone() changes both and
 * then makes the program forget it; TearDown() goes back to UTC for the next test. Where the C
 * library can judge, it is the reference, and elsewhere the expected values are written out.
 */
#include "core/time.h"
#include "platform/system/clock.h"
#include "platform/system/environment.h"

#include <gtest/gtest.h>

namespace {

constexpr int64_t new_year_2025 = 1735689600;
constexpr int64_t july_2025 = 1751328000;

class Time : public testing::Test {
protected:
    void TearDown() override { set_zone("", "UTC"); }

    static void set_zone(std::string_view tzone, std::string_view tz) {
        SetVar("TZONE", tzone);
        SetVar("TZ", tz);
        time_forget_zone();
    }
};

TEST_F(Time, OffsetsAgreeWithTheCLibraryAroundEveryChange) {
    // In such a rule the sign is reversed: CET-1 is an hour ahead of UTC. The rule with "/-1"
    // changes an hour before the midnight that starts the Sunday, so on the Saturday.
    for (const char* zone : {"CET-1CEST,M3.5.0,M10.5.0/3", "Europe/Berlin", "Europe/London", "Europe/Athens",
                             "America/Los_Angeles", "Australia/Sydney", "Pacific/Auckland", "<+0545>-5:45",
                             "<-02>2<-01>,M3.5.0/-1,M10.5.0/0", "America/Halifax"}) {
        set_zone("", zone);
        for (int64_t hour = new_year_2025; hour < new_year_2025 + 730 * seconds_per_day; hour += seconds_per_hour) {
            ASSERT_EQ(time_zone_offset(hour), host_zone_offset(hour)) << zone << " at " << hour;
            // The second before each full hour is checked as well, so a change that comes one
            // second early or late shows up.
            ASSERT_EQ(time_zone_offset(hour - 1), host_zone_offset(hour - 1)) << zone << " before " << hour;
        }
    }
}

TEST_F(Time, BareAndCompetingZones) {
    // TZ decides when it names something other than UTC, as in the three rows with EST5EDT or
    // JST-9. A bare CET, CEST or GMT gets summer time although it states no rule, and CEST-2 still
    // means one hour in winter. An unfinished rule leaves the plain offset.
    const struct {
        const char* tzone;
        const char* tz;
        int winter_hours;
        int summer_hours;
    } cases[] = {
        {"CET-1", "UTC", 1, 2},       {"CEST-2", "UTC", 1, 2},
        {"GMT0", "UTC", 0, 1},        {"JST-9", "UTC0", 9, 9},
        {"JST-9", "EST5EDT", -5, -4}, {"AAA-3BBB,M3.1", "UTC", 3, 3},
        {"X-3", "JST-9", 9, 9},       {"America/Nowhere", "JST-9", 9, 9},
    };
    for (const auto& [tzone, tz, winter_hours, summer_hours] : cases) {
        set_zone(tzone, tz);
        EXPECT_EQ(time_zone_offset(new_year_2025), winter_hours * seconds_per_hour) << tzone;
        EXPECT_EQ(time_zone_offset(july_2025), summer_hours * seconds_per_hour) << tzone;
    }
}

TEST_F(Time, DatesAndTimesOfDay) {
    // Days round down, not towards zero: the second before 1970 belongs to day -1.
    EXPECT_EQ(time_local_day(-1), -1);
    EXPECT_EQ(time_format_hm(-60), "23:59");
    EXPECT_EQ(time_civil_from_days(19782), (CivilDate{2024, 2, 29}));
    // Month 14 of 2023 runs over into February 2024.
    EXPECT_EQ(time_days_from_civil({2023, 14, 29}), 19782);

    set_zone("JST-9", "UTC");
    ManualClock clock;
    // 23:00 UTC on 31 December is already 08:00 on 1 January nine hours further east. The service
    // offset of 300 seconds then makes it 08:05.
    clock.set_date(std::chrono::seconds(new_year_2025) - 1h);
    EXPECT_EQ(time_format_date("%e %B %Y", time_today()), "1 January 2025");
    time_set_service_offset(300);
    EXPECT_EQ(time_format_hm(time_now()), "08:05");
    // TearDown() resets only the zone, so the offset has to be taken back here.
    time_set_service_offset(std::nullopt);
}

TEST_F(Time, ALeadingZeroGoesOnlyAtTheStartOfAWord) {
    // In "05.06." the second zero follows a dot and not a space, so it stays. A time such as 00:05
    // and a lone 0 keep theirs too.
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"December 05, 2026", "December 5, 2026"}, {"05 May", "5 May"}, {"May 10, 2027", "May 10, 2027"},
        {"00:05 05.06.", "00:05 5.06."},           {"0", "0"},          {"", ""},
    };
    for (const auto& [date, shown] : cases)
        EXPECT_EQ(time_without_leading_zeros(date), shown) << date;
}

} // namespace
