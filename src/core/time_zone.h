#pragma once

// Time zones as the variables TZONE and TZ spell them, such as "CET-1CEST,M3.5.0,M10.5.0/3" or "Europe/London".

#include "core/time.h"

/// The yearly moment at which a zone changes its offset.
struct TzRule {
    static constexpr int last_week = 5;

    int month = 1;
    int week = 1;
    int weekday = 0;                            ///< 0 is Sunday
    int32_t time_of_day = 2 * seconds_per_hour; ///< by the offset in force before the change
};

/// Offsets are seconds east of UTC.
struct TimeZone {
    struct Daylight {
        int32_t offset;
        TzRule start;
        TzRule end;
    };

    int32_t standard_offset = 0;
    std::optional<Daylight> daylight;

    int32_t offset_at(int64_t time) const;
};

std::optional<TimeZone> time_parse_zone(std::string_view text);

// These take what they read off the front of `text`.

/// Seconds *west* of UTC, as the text has them.
std::optional<int32_t> time_parse_offset(std::string_view& text);
std::optional<TzRule> time_parse_rule(std::string_view& text);
std::string_view time_parse_zone_name(std::string_view& text);

int64_t time_rule_instant(int year, TzRule rule, int32_t offset_before);
