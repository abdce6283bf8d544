/*
 * Builds the short texts for times, periods, phone lines and counts, mostly by choosing a catalog
 * text and filling in numbers. Dates for display go through the local day, while the calendar
 * stamp is worked out in UTC. The two auto-delete texts share one set of thresholds and differ
 * only in their wording, and the count texts share one routine for grouping digits.
 */
#include "gui/kit/formats.h"

#include "core/phone_numbers.h"
#include "gui/chat/common/meta_texts.h"
#include "gui/chat/list/status_texts.h"
#include "platform/system/locale.h"
#include "texts/kit.h"

#include <algorithm>

namespace {

constexpr int32_t days_per_week = 7;

struct PeriodTexts {
    TextId hours, days, weeks, months, years;
};

// The first limit that holds picks the unit, and the count is cut to a whole number. 7 days are
// past the 6-day limit and give 7 / 7 = 1 week; 31 days are past the 21-day limit and give 31 / 31
// = 1 month.
std::string short_period(int32_t seconds, const PeriodTexts& texts) {
    constexpr int32_t days_per_month = 31;
    const int32_t days = seconds / seconds_per_day;
    if (seconds <= 9 * seconds_per_hour)
        return cat_format(texts.hours, seconds / seconds_per_hour);
    if (seconds <= 6 * seconds_per_day)
        return cat_format(texts.days, days);
    if (seconds <= 3 * days_per_week * seconds_per_day)
        return cat_format(texts.weeks, days / days_per_week);
    if (seconds <= 11 * days_per_month * seconds_per_day)
        return cat_format(texts.months, days / days_per_month);
    // Past 341 days a period counts as one year, up to 366 days so that a leap year is included;
    // anything longer has no text.
    return seconds <= 366 * seconds_per_day ? cat_format(texts.years, 1) : "";
}

} // namespace

std::string gui_last_seen_text(const ChatListRow& user) {
    if (user.has(RowFlag::bot))
        return std::string(cat_text(Text::peer_bot));
    // The user's own row is settled here only while online; otherwise it gets the same status text
    // as anyone else's.
    if (user.has(RowFlag::self) && user.status_kind == UserStatusKind::online)
        return std::string(cat_text(Text::peer_online));
    return ChatList_UserStatusText(user).text;
}

std::string gui_peer_subtitle(const ChatListRow& row, std::string_view text) {
    // The leading "+" marks a phone number and is taken off before formatting.
    if (text.starts_with('+'))
        return loginwin_format_phone(text.substr(1));
    if (!text.empty())
        return std::string(text);
    if (!row.is_user())
        return std::string(cat_text(Text::peer_group));
    return std::string(cat_text(row.has(RowFlag::bot) ? Text::peer_bot : Text::peer_unknown_phone));
}

std::string gui_format_date_at_time(UnixTime time) {
    const std::string date = meta_format_day(cat_text(Text::long_date_template), time_local_day(time));
    return cat_format(Text::date_at_time, date, time_format_hm(time));
}

std::string gui_format_short_date(UnixTime time) {
    return meta_format_day(cat_text(Text::month_and_day_template), time_local_day(time));
}

std::string gui_join_request_date_text(UnixTime time) {
    // Counts calendar days, not spans of 24 hours: at 00:10 a request from 23:50 is already one
    // day old.
    const int32_t days_ago = time_today() - time_local_day(time);
    if (days_ago == 0)
        return cat_format(Text::requested_to_join_today, time_format_hm(time));
    if (days_ago == 1)
        return cat_format(Text::requested_to_join_yesterday, time_format_hm(time));
    return cat_format(Text::requested_to_join_on, gui_format_short_date(time), time_format_hm(time));
}

std::string gui_session_date_text(UnixTime time) {
    return row_date_text(time);
}

std::string ical_timestamp(int64_t time) {
    // Adding a day before the second remainder keeps the result in 0 to 86399 for times before
    // 1970 too: -1 gives 86399, and the day below becomes -1 instead of 0.
    const int64_t second = (time % seconds_per_day + seconds_per_day) % seconds_per_day;
    const CivilDate date = time_civil_from_days(static_cast<DayNumber>((time - second) / seconds_per_day));
    return format_text("%04ld%02ld%02ldT%02ld%02ld%02ldZ", date.year, date.month, date.day, second / seconds_per_hour,
                       second % seconds_per_hour / seconds_per_minute, second % seconds_per_minute);
}

std::string gui_format_clock_duration(int32_t seconds) {
    const int32_t hours = seconds / seconds_per_hour;
    const int32_t minutes = seconds % seconds_per_hour / seconds_per_minute;
    if (hours == 0)
        return format_text("%ld:%02ld", minutes, seconds % seconds_per_minute);
    return format_text("%ld:%02ld:%02ld", hours, minutes, seconds % seconds_per_minute);
}

std::string gui_ttl_short_text(int32_t seconds) {
    return short_period(seconds, {Text::ttl_hours, Text::ttl_days, Text::ttl_weeks, Text::ttl_months, Text::ttl_years});
}

std::string gui_ttl_badge_text(int32_t seconds) {
    return short_period(seconds, {Text::ttl_badge_hours, Text::ttl_badge_days, Text::ttl_badge_weeks,
                                  Text::ttl_badge_months, Text::ttl_badge_years});
}

std::string gui_days_period_text(int32_t days) {
    constexpr int32_t days_per_month = 30;
    constexpr int32_t most_days_as_weeks = 25;
    if (days == 0)
        return {};
    if (days <= most_days_as_weeks) {
        // 1 to 6 days would divide to 0 and are raised to one week; 25 days give 3 weeks.
        const int32_t weeks = std::max(1, days / days_per_week);
        return cat_format(weeks == 1 ? Text::period_one_week : Text::period_n_weeks, weeks);
    }
    // 26 to 29 days would divide to 0 and are raised to one month; 60 days give 2.
    const int32_t months = std::max(1, days / days_per_month);
    return cat_format(months == 1 ? Text::period_one_month : Text::period_n_months, months);
}

std::string format_grouped_numbers(TextId text, std::initializer_list<int64_t> numbers) {
    std::string_view rest = cat_text(text);
    std::string result;
    for (const int64_t number : numbers) {
        const size_t place = rest.find("%ld");
        // Numbers without a placeholder left are dropped; placeholders without a number stay in
        // the text as they are.
        if (place == std::string_view::npos)
            break;
        result.append(rest.substr(0, place)).append(format_grouped_number(number));
        // Steps over the three bytes of "%ld". Only the catalog text is searched, never the digits
        // already inserted.
        rest.remove_prefix(place + 3);
    }
    return result.append(rest);
}

BoostExpiryText gui_boost_expiry_text(UnixTime expires, UnixTime available, UnixTime now) {
    // From the moment `available` is reached the text shows the expiry date and no longer needs
    // refreshing.
    if (now >= available)
        return {.text = cat_format(Text::boost_expires_on, gui_format_short_date(expires))};
    const std::string remaining = gui_format_clock_duration(static_cast<int32_t>(available - now));
    return {.text = cat_format(Text::boost_available_in, remaining), .counting_down = true};
}

std::string format_grouped_number(int64_t number, size_t size) {
    const std::string& separator = OpenLocale().group_separator;
    const char mark = separator.empty() ? '.' : separator.front();
    const std::string digits = std::to_string(number < 0 ? -number : number);
    std::string grouped = number < 0 ? "-" : "";
    for (size_t index = 0; index < digits.size(); ++index) {
        // A mark goes in wherever the digits still to come are a multiple of three: in "1234567"
        // before the 2 and the 5. The test of `index` prevents one in front of "123".
        if (index > 0 && (digits.size() - index) % 3 == 0)
            grouped += mark;
        grouped += digits[index];
    }
    // One byte of `size` is set aside, as for a terminator: 32 leaves room for 31 characters, and
    // 0 gives an empty text.
    return grouped.substr(0, size > 0 ? size - 1 : 0);
}

std::string format_count_text(int64_t number, TextId singular, TextId plural) {
    const std::string_view text = cat_text(number == 1 ? singular : plural);
    const size_t place = text.find("%ld");
    // A text may do without the number, such as a singular that spells it out, and is then
    // returned whole.
    if (place == std::string_view::npos)
        return std::string(text);
    return std::string(text.substr(0, place)) + format_grouped_number(number) + std::string(text.substr(place + 3));
}
