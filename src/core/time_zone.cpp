/*
 * Reads zone texts and works out the offset they give at a moment. `time_parse_zone` looks a place
 * name up in a table of rule texts and parses the rules it finds there with itself; otherwise the
 * small parsers each cut their part off the front of one shared view, so they must run in the
 * order in which the parts are written. Summer time that is not spelled out is filled in with
 * European or American rules. `TimeZone::offset_at` then turns both yearly rules into UTC instants
 * and sees on which side of them the time lies.
 */
#include "core/time_zone.h"

#include "base/ascii.h"
#include "base/format.h"

#include <algorithm>

namespace {

struct NamedZones {
    std::string_view names; ///< separated by blanks
    std::string_view rules;
};

constexpr std::string_view central_europe = "CET-1CEST,M3.5.0,M10.5.0/3";

// The rules go back through `time_parse_zone`, so a "/" in them must come after the first comma,
// or they would be taken for a place name.
constexpr NamedZones named_zones[] = {
    {"Europe/London", "GMT0BST,M3.5.0/1,M10.5.0"},
    {"Europe/Dublin", "GMT0IST,M3.5.0/1,M10.5.0"},
    {"Europe/Lisbon Atlantic/Canary Atlantic/Madeira Atlantic/Faroe", "WET0WEST,M3.5.0/1,M10.5.0"},
    {"Europe/Athens Europe/Helsinki Europe/Kiev Europe/Kyiv Europe/Riga Europe/Tallinn Europe/Vilnius Europe/Sofia "
     "Europe/Bucharest",
     "EET-2EEST,M3.5.0/3,M10.5.0/4"},
    {"Europe/Chisinau", "EET-2EEST,M3.5.0,M10.5.0/3"},
    {"Europe/Kaliningrad", "EET-2"},
    {"Europe/Moscow", "MSK-3"},
    {"Europe/Minsk Europe/Istanbul", "<+03>-3"},
    {"America/New_York America/Toronto", "EST5EDT,M3.2.0,M11.1.0"},
    {"America/Chicago", "CST6CDT,M3.2.0,M11.1.0"},
    {"America/Denver", "MST7MDT,M3.2.0,M11.1.0"},
    {"America/Phoenix", "MST7"},
    {"America/Los_Angeles America/Vancouver", "PST8PDT,M3.2.0,M11.1.0"},
    {"America/Anchorage", "AKST9AKDT,M3.2.0,M11.1.0"},
    {"Pacific/Honolulu", "HST10"},
    {"Australia/Sydney Australia/Melbourne", "AEST-10AEDT,M10.1.0,M4.1.0/3"},
    {"Pacific/Auckland", "NZST-12NZDT,M9.5.0,M4.1.0/3"},
    {"Asia/Tokyo", "JST-9"},
    {"UTC Etc/UTC", "UTC0"},
};

struct NamePair {
    std::string_view standard;
    std::string_view daylight;
};

constexpr NamePair european_names[] = {
    {"WET", "WEST"}, {"CET", "CEST"}, {"MET", "MEST"}, {"EET", "EEST"}, {"GMT", "BST"}};

constexpr size_t shortest_zone_name = 3;
constexpr int march = 3;
constexpr int october = 10;
constexpr int november = 11;

bool take(std::string_view& text, char wanted) {
    const bool found = text.starts_with(wanted);
    // Nothing is removed when the character is missing, so a caller can go on to test for another
    // one.
    text.remove_prefix(found ? 1 : 0);
    return found;
}

std::optional<uint16_t> take_number(std::string_view& text) {
    const std::string_view digits = text.substr(0, text.find_first_not_of("0123456789"));
    text.remove_prefix(digits.size());
    return parse_integer<uint16_t>(digits);
}

std::optional<std::string_view> rules_for_name(std::string_view name) {
    for (const NamedZones& zones : named_zones) {
        if (std::ranges::count(split(zones.names, ' '), name) > 0)
            return zones.rules;
    }
    // European places that are not listed, such as "Europe/Paris", get the central rules; other
    // unknown names get none.
    return name.starts_with("Europe/") ? std::optional(central_europe) : std::nullopt;
}

TimeZone::Daylight default_daylight(std::string_view zone_name, int32_t standard_offset, int32_t offset) {
    const auto names_zone = [&](const NamePair& pair) { return zone_name.starts_with(pair.standard); };
    // Without rules of its own, a zone that is neither UTC nor European changes on the second
    // Sunday of March and the first of November, at the 02:00 that `TzRule` starts with.
    if (!zone_name.starts_with("UTC") && std::ranges::none_of(european_names, names_zone))
        return {offset, {.month = march, .week = 2}, {.month = november, .week = 1}};
    // All of Europe changes at 01:00 UTC.
    return {offset,
            {.month = march, .week = TzRule::last_week, .time_of_day = standard_offset + seconds_per_hour},
            {.month = october, .week = TzRule::last_week, .time_of_day = offset + seconds_per_hour}};
}

std::optional<TimeZone::Daylight> parse_daylight(std::string_view text, std::string_view zone_name,
                                                 int32_t standard_offset) {
    if (time_parse_zone_name(text).empty())
        return std::nullopt;
    // Summer time is one hour ahead unless the text gives its own offset after the name.
    int32_t offset = standard_offset + seconds_per_hour;
    if (text.find_first_of("+-0123456789") == 0) {
        const std::optional<int32_t> west = time_parse_offset(text);
        if (!west)
            return std::nullopt;
        offset = -*west;
    }
    if (!take(text, ','))
        return default_daylight(zone_name, standard_offset, offset);
    const std::optional<TzRule> start = time_parse_rule(text);
    // The end is parsed only after a valid start and a comma.
    const std::optional<TzRule> end = start && take(text, ',') ? time_parse_rule(text) : std::nullopt;
    // An incomplete pair of rules gives no summer time at all, and `time_parse_zone` then still
    // returns the zone with its standard offset.
    return end ? std::optional<TimeZone::Daylight>({offset, *start, *end}) : std::nullopt;
}

/// A bare European name, such as "CET-1" or "CEST-2", means the zone with its summer time.
std::optional<TimeZone> complete_european_zone(std::string_view name, int32_t west) {
    for (const NamePair& pair : european_names) {
        if (name != pair.standard && name != pair.daylight)
            continue;
        // The offset of a summer name is brought back to standard time first: "CEST-2" is -7200
        // west, plus 3600 is -3600, so the text becomes "CET-1CEST". That has a second name after
        // the offset, so parsing it does not lead back here.
        const int32_t hours = (west + (name == pair.daylight ? seconds_per_hour : 0)) / seconds_per_hour;
        return time_parse_zone(format_text("%s%ld%s", pair.standard, hours, pair.daylight));
    }
    return std::nullopt;
}

} // namespace

int32_t TimeZone::offset_at(int64_t time) const {
    if (!daylight)
        return standard_offset;
    // The year is that of local standard time, since the rules are for local years.
    const int year = time_civil_from_days(static_cast<DayNumber>((time + standard_offset) / seconds_per_day)).year;
    const int64_t start = time_rule_instant(year, daylight->start, standard_offset);
    // Summer time is in force until its end, so that rule is read with the summer offset.
    const int64_t end = time_rule_instant(year, daylight->end, daylight->offset);
    // South of the equator summer runs across the new year, so the start comes after the end: in
    // Sydney, January is summer because it lies before the end in April.
    const bool is_summer = start < end ? time >= start && time < end : time >= start || time < end;
    return is_summer ? daylight->offset : standard_offset;
}

std::optional<TimeZone> time_parse_zone(std::string_view text) {
    take(text, ':');
    // A "/" before any comma marks a place name; in "CET-1CEST,M3.5.0,M10.5.0/3" it comes later
    // and belongs to a time. With neither, both searches give `npos` and the text is read as
    // rules.
    if (text.find('/') < text.find(',')) {
        const auto rules = rules_for_name(text);
        return rules ? time_parse_zone(*rules) : std::nullopt;
    }

    const std::string_view name = time_parse_zone_name(text);
    const std::optional<int32_t> west = time_parse_offset(text);
    if (name.size() < shortest_zone_name || !west)
        return std::nullopt;
    // Completion applies only when nothing follows the offset; "CET-1CEST" already names its
    // summer time.
    if (const auto completed = text.empty() ? complete_european_zone(name, *west) : std::nullopt)
        return completed;
    // The text counts west of UTC and `TimeZone` counts east, hence the change of sign.
    return TimeZone{-*west, parse_daylight(text, name, -*west)};
}

std::optional<int32_t> time_parse_offset(std::string_view& text) {
    const bool negative = !take(text, '+') && take(text, '-');
    const std::optional<uint16_t> hours = take_number(text);
    if (!hours)
        return std::nullopt;
    int32_t seconds = *hours * seconds_per_hour;
    // Minutes, then seconds, both optional: "5:30" gives 18000 + 1800 = 19800.
    for (const int32_t unit : {seconds_per_minute, 1}) {
        if (take(text, ':'))
            seconds += take_number(text).value_or(0) * unit;
    }
    return negative ? -seconds : seconds;
}

std::optional<TzRule> time_parse_rule(std::string_view& text) {
    // Each call moves `text` on, so month, week and weekday have to be read in this order.
    const auto number_after = [&](char mark) { return take(text, mark) ? take_number(text) : std::nullopt; };
    const auto month = number_after('M');
    const auto week = number_after('.');
    const auto weekday = number_after('.');
    if (!month || !week || !weekday)
        return std::nullopt;

    TzRule rule{*month, *week, *weekday};
    // Without "/" the rule keeps its default of 02:00, but a "/" with no time after it makes the
    // whole rule fail.
    const std::optional<int32_t> time_of_day = take(text, '/') ? time_parse_offset(text) : rule.time_of_day;
    if (!time_of_day)
        return std::nullopt;
    rule.time_of_day = *time_of_day;
    return rule;
}

std::string_view time_parse_zone_name(std::string_view& text) {
    // A name in angle brackets may hold digits and signs, as in "<+03>", and keeps its brackets.
    // If ">" is missing, `npos` loses to `size() - 1` and the rest of the text is the name.
    const size_t length = text.starts_with('<') ? std::min(text.find('>'), text.size() - 1) + 1
                                                : std::ranges::find_if_not(text, is_alpha) - text.begin();
    const std::string_view name = text.substr(0, length);
    text.remove_prefix(length);
    return name;
}

int64_t time_rule_instant(int year, TzRule rule, int32_t offset_before) {
    const DayNumber first = time_days_from_civil({year, rule.month, 1});
    const DayNumber next_month = time_days_from_civil({year, rule.month + 1, 1});
    // The first such weekday of the month, then whole weeks on; the 7 keeps the remainder from
    // being negative. October 2026 starts on a Thursday, so its first Sunday is 1 + 3, the 4th.
    DayNumber day = first + (rule.weekday - time_weekday(first) + 7) % 7 + (rule.week - 1) * 7;
    // Week 5 means the last one, which may be the fourth: in October 2026 four weeks after the 4th
    // is 1 November, so it steps back to the 25th.
    while (rule.week == TzRule::last_week && day >= next_month)
        day -= 7;
    return int64_t{day} * seconds_per_day + rule.time_of_day - offset_before;
}
