#pragma once

// Stored times are UTC; the local zone matters only when one is shown. Callable from any thread.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

/// Seconds since 1970-01-01 00:00 UTC.
using UnixTime = uint32_t;

/// A local date, as days since 1970-01-01.
using DayNumber = int32_t;

inline constexpr int32_t seconds_per_minute = 60;
inline constexpr int32_t seconds_per_hour = 3600;
inline constexpr int32_t seconds_per_day = 86400;

/// The worker tells how far the service's clock is ahead of `current_unix_seconds` while it is logged in, and nothing
/// when it no longer is.
void time_set_service_offset(std::optional<int32_t> seconds);

/// The service's time while that is known, else the machine's.
UnixTime time_now();

/// Seconds east of UTC at `time`: by TZONE or TZ, else by the host's zone.
int32_t time_zone_offset(int64_t time);

/// Makes the next call read TZONE and TZ again.
void time_forget_zone();

/// Local seconds since 1970, and back.
int64_t time_to_local(int64_t time);
int64_t time_from_local(int64_t local_seconds);

DayNumber time_local_day(int64_t time);

/// By the machine's clock.
DayNumber time_today();

struct CivilDate {
    int year = 1970;
    int month = 1; ///< 1 to 12
    int day = 1;

    bool operator==(const CivilDate&) const = default;
};

CivilDate time_civil_from_days(DayNumber day);

/// A month or day beyond its range counts on into the next year or month.
DayNumber time_days_from_civil(CivilDate date);

/// 28 to 31. The year 0, which is a leap year, stands for a date whose year is not known.
int time_days_in_month(int year, int month);

/// 0 is Sunday.
int time_weekday(DayNumber day);

/// The local time of day, as "09:05".
std::string time_format_hm(int64_t time);

/// By a template of `FormatDate`, in the user's locale.
std::string time_format_date(std::string_view format, DayNumber day);

/// Without the 0 that starts a word before another digit: "December 05, 2026" reads "December 5, 2026".
std::string time_without_leading_zeros(std::string_view date);
