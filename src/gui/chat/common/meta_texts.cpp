/*
 * Makes the texts that tell of a message's dates, author, views and payment, in the catalog's
 * language. A date entity is parsed from a pair of numbers, and its flags then choose between a
 * relative text, which carries a time at which it goes stale, and an absolute one put together
 * from parts. The lines about a message are built by appending, so a part that does not apply
 * leaves no gap.
 */
#include "gui/chat/common/meta_texts.h"

#include "base/ascii.h"
#include "platform/system/locale.h"
#include "texts/message_meta.h"
#include "worker/protocol/chat_message.h"

#include <algorithm>

namespace {

struct TimeUnit {
    int64_t seconds;
    TextId one_ago;
    TextId many_ago;
    TextId in_one;
    TextId in_many;
};

// In ascending order, as `largest_unit_within` searches from the end. Months and years have a flat
// 30 and 365 days.
constexpr TimeUnit time_units[] = {
    {1, Text::second_ago, Text::seconds_ago, Text::in_second, Text::in_seconds},
    {seconds_per_minute, Text::minute_ago, Text::minutes_ago, Text::in_minute, Text::in_minutes},
    {seconds_per_hour, Text::hour_ago, Text::hours_ago, Text::in_hour, Text::in_hours},
    {seconds_per_day, Text::day_ago, Text::days_ago, Text::in_day, Text::in_days},
    {30 * seconds_per_day, Text::month_ago, Text::months_ago, Text::in_month, Text::in_months},
    {365 * seconds_per_day, Text::year_ago, Text::years_ago, Text::in_year, Text::in_years},
};

void append_part(std::string& text, char separator, std::string_view part) {
    if (!text.empty())
        text += separator;
    text += part;
}

std::string time_with_seconds(UnixTime time) {
    const int64_t second_of_day = time_to_local(time) - int64_t{time_local_day(time)} * seconds_per_day;
    return format_text("%02ld:%02ld:%02ld", second_of_day / seconds_per_hour,
                       second_of_day % seconds_per_hour / seconds_per_minute, second_of_day % seconds_per_minute);
}

// Needs at least 1 second, for which the first unit matches; `relative_date` deals with 0 before
// it calls.
const TimeUnit& largest_unit_within(int64_t seconds) {
    return *std::find_if(std::rbegin(time_units), std::rend(time_units),
                         [seconds](const TimeUnit& unit) { return unit.seconds <= seconds; });
}

DateText relative_date(int64_t time) {
    const UnixTime now = time_now();
    const int64_t distance = std::abs(time - now);
    if (distance == 0)
        return {std::string(cat_text(Text::date_is_now)), now + 1};

    // The division rounds down, so 119 seconds count as one minute.
    const TimeUnit& unit = largest_unit_within(distance);
    const int64_t count = distance / unit.seconds;
    if (time < now) {
        // The time at which the count moves on. For a moment 150 seconds ago the count is 2, and
        // it becomes 3 at `time` + 180, which is 30 seconds from now.
        return {cat_format(count == 1 ? unit.one_ago : unit.many_ago, count),
                static_cast<UnixTime>(time + (count + 1) * unit.seconds)};
    }
    // Ahead of the moment the count falls. At 150 seconds to go it is 2 and still is at 120, so
    // the text holds until one second later, 31 seconds from now.
    return {cat_format(count == 1 ? unit.in_one : unit.in_many, count),
            static_cast<UnixTime>(time - count * unit.seconds + 1)};
}

/// This year's days go without their year, and so do those of the few months around a near turn of the year.
bool year_is_obvious(DayNumber day) {
    constexpr int far_months = 8;
    // In December, January to March of next year pass, as 3 + 8 < 12, but April does not. In
    // January, October to December of last year pass.
    const CivilDate date = time_civil_from_days(day);
    const CivilDate today = time_civil_from_days(time_today());
    return date.year == today.year || (date.year == today.year + 1 && date.month + far_months < today.month)
           || (date.year == today.year - 1 && today.month + far_months < date.month);
}

TextId date_template(DayNumber day, bool is_long) {
    if (year_is_obvious(day))
        return is_long ? Text::entity_long_day : Text::entity_short_day;
    return is_long ? Text::entity_long_date : Text::entity_short_date;
}

// The parts come as weekday, day and time, each only if its flag is set. Where both the long and
// the short flag are set, the long one wins.
std::string absolute_date(DateEntity date) {
    const DayNumber day = time_local_day(date.time);
    const bool is_long = date.flags.has(DateFlag::long_date);
    std::string text;
    if (date.flags.has(DateFlag::weekday))
        text = meta_format_day(is_long ? "%A" : "%a", day);
    if (is_long || date.flags.has(DateFlag::short_date))
        append_part(text, ' ', meta_format_day(cat_text(date_template(day, is_long)), day));
    if (date.flags.has(DateFlag::long_time))
        append_part(text, ' ', time_with_seconds(date.time));
    else if (date.flags.has(DateFlag::short_time))
        append_part(text, ' ', time_format_hm(date.time));
    // No flag asked for a part, so the date and time are given in numbers.
    if (text.empty())
        return time_format_date(cat_text(Text::entity_numeric_date), day) + ' ' + time_format_hm(date.time);
    return text;
}

std::string date_lines(const CVChatMsg& message) {
    std::string lines = meta_date_time_long(message.date);
    const auto add_date = [&lines](TextId label, UnixTime time) {
        append_part(lines, '\n', cat_format(label, meta_date_time_long(time)));
    };
    if (message.extra_flags.has(ExtraFlag::video_processing))
        append_part(lines, '\n', cat_text(Text::estimated_video_date));
    if (message.edit_date != 0)
        add_date(Text::edited_on, message.edit_date);
    // From here on the message is a forward; a date of 0 means that it is not.
    if (message.fwd_date == 0)
        return lines;

    add_date(Text::original_on, message.fwd_date);
    const UnixTime saved = message.fwd_saved_date;
    // The date of saving gets a line only when it tells something that the two dates above do not.
    if (saved != 0 && saved != message.fwd_date && saved != message.date)
        add_date(Text::forwarded_on, saved);
    if (message.extra_flags.has(ExtraFlag::imported))
        return format_text("%s\n\n%s", cat_text(Text::imported_message), lines);
    return lines;
}

} // namespace

std::optional<DateEntity> meta_parse_pair(std::string_view text) {
    const auto [first, second] = split_once(text, ':');
    const std::optional<UnixTime> time = parse_integer<UnixTime>(first);
    // `first` is as long as the whole text when there is no colon, and such a text is refused.
    // Flags that are not a number count as none: a time alone before the colon still gives a date.
    if (!time || first.size() == text.size())
        return std::nullopt;
    return DateEntity{*time, Flags<DateFlag>::from_bits(parse_integer<uint32_t>(second).value_or(0))};
}

// The relative flag overrides all others. An absolute text leaves the time of change at its
// default.
DateText meta_date_text(DateEntity date) {
    return date.flags.has(DateFlag::relative) ? relative_date(date.time) : DateText{absolute_date(date)};
}

std::string meta_format_day(std::string_view format, DayNumber day) {
    std::string text = time_format_date(format, day);
    // When the format yields nothing, the day is written as year-month-day, zeros included.
    if (text.empty()) {
        const CivilDate date = time_civil_from_days(day);
        return format_text("%ld-%02ld-%02ld", date.year, date.month, date.day);
    }
    // Drops the zero that pads a number: "05.03.2024" becomes "5.3.2024". The zero in 2024 stays
    // because a digit stands before it, and a lone 0 stays because none follows.
    for (size_t i = 0; i + 1 < text.size(); ++i) {
        if (text[i] == '0' && is_digit(text[i + 1]) && (i == 0 || !is_digit(text[i - 1])))
            text.erase(i, 1);
    }
    return text;
}

std::string meta_date_time_long(UnixTime time) {
    return meta_format_day(cat_text(Text::full_date_template), time_local_day(time)) + ' ' + time_with_seconds(time);
}

std::string meta_group_thousands(uint32_t value) {
    const std::string& separator = OpenLocale().group_separator;
    std::string digits = std::to_string(value);
    // Works from the right, so an insertion does not shift the places still to come: 1234567
    // becomes "1234.567" and then "1.234.567". Up to three digits stay as they are.
    for (size_t group_end = digits.size(); group_end > 3; group_end -= 3)
        digits.insert(group_end - 3, 1, separator.empty() ? '.' : separator.front());
    return digits;
}

std::string meta_info_lines(const CVChatMsg& message, WithAuthor with_author) {
    std::string lines = date_lines(message);
    if (with_author == WithAuthor::yes && !message.post_author.empty())
        append_part(lines, '\n', cat_format(Text::post_author_is, message.post_author));
    if (message.paid_stars != 0) {
        const TextId paid = message.paid_stars == 1 ? Text::you_paid_star : Text::you_paid_stars;
        append_part(lines, '\n', cat_format(paid, meta_group_thousands(message.paid_stars)));
    }
    return lines;
}

std::string meta_views_line(const CVChatMsg& message) {
    // A negative count means that there are no views to tell of, and then the shares are left out
    // too. A count of 0 still gets its line.
    if (message.views < 0)
        return {};
    std::string lines = cat_format(Text::views_are, meta_group_thousands(message.views));
    if (message.forwards > 0)
        append_part(lines, '\n', cat_format(Text::shares_are, meta_group_thousands(message.forwards)));
    return lines;
}

std::string_view meta_hidden_account_text() {
    return cat_text(Text::account_was_hidden);
}

std::string meta_copy_text(std::string_view text) {
    return cat_format(Text::copy_to_clipboard_text, text);
}
