/*
 * Turns counts, periods and prices into catalogue wording for the colour window. Digits and
 * billionths go to the gift windows' formatters, while periods and issue counts choose a catalogue
 * text here and fill it in.
 */
#include "gui/windows/colors/color_texts.h"

#include "base/format.h"
#include "core/catalog.h"
#include "gui/windows/gifts/gift_texts.h"
#include "texts/colors.h"

namespace {

std::string count_text(int64_t count, TextId one, TextId many) {
    return cat_format(count == 1 ? one : many, static_cast<int32_t>(count));
}

} // namespace

std::string colorwin_group_digits(uint64_t value) {
    return gift_format_int(value);
}

std::string colorwin_nano_text(uint64_t amount) {
    return gift_format_nano(amount);
}

std::string colorwin_duration_text(int32_t seconds) {
    constexpr int32_t hour = 3'600;
    constexpr int32_t day = 86'400;
    constexpr int32_t week = 604'800;
    constexpr int32_t month = 2'678'400;
    if (seconds < 3'541) {
        if (seconds >= 60 && seconds < 120)
            return std::string(cat_text(Text::one_minute));
        return cat_format(Text::n_minutes, seconds / 60);
    }
    if (seconds < day)
        return count_text(seconds / hour, Text::colors_one_hour, Text::colors_n_hours);
    if (seconds < week)
        return count_text(seconds / day, Text::colors_one_day, Text::colors_n_days);
    if (seconds < month) {
        // 1,296,000 seconds are 15 days: 2 weeks with 1 day left over, so both are written.
        const int32_t days = seconds / day;
        std::string text = count_text(days / 7, Text::period_one_week, Text::period_n_weeks);
        if (days % 7 != 0)
            text += " " + count_text(days % 7, Text::colors_one_day, Text::colors_n_days);
        constexpr size_t most_bytes = 39;
        // A translation that takes more than 39 bytes loses its days and keeps its weeks.
        return text.size() > most_bytes ? count_text(days / 7, Text::period_one_week, Text::period_n_weeks) : text;
    }
    // The limit is 341 days, which still gives 11 months of 31 days.
    if (seconds <= 29'462'400)
        return count_text(seconds / month, Text::period_one_month, Text::period_n_months);
    // Adding half a year rounds to the nearest one: 47,304,000 seconds, a year and a half, give 2.
    // The sum needs 64 bits, since large periods would overflow 32.
    return count_text((int64_t{seconds} + 15'768'000) / 31'536'000, Text::colors_one_year, Text::colors_n_years);
}

std::string colorwin_issued_text(int32_t total) {
    if (total == 1)
        return std::string(cat_text(Text::colors_unique));
    std::string count;
    // 2,000 becomes "2K" and 12,345 "12K", but 2,500 is written in full.
    if (total >= 10'000 || total % 1'000 == 0)
        count = total < 1'000'000 ? format_text("%ldK", total / 1'000) : format_text("%ldM", total / 1'000'000);
    else
        count = colorwin_group_digits(static_cast<uint64_t>(total));
    return cat_format(Text::colors_one_of, count);
}

std::string colorwin_stars_text(int64_t stars) {
    if (stars < 1'000'000)
        return colorwin_group_digits(static_cast<uint64_t>(stars));
    // Fractions are dropped: 1,234,567 gives "1234K".
    if (stars < 100'000'000)
        return format_text("%luK", static_cast<uint32_t>(stars / 1'000));
    return format_text("%luM", static_cast<uint32_t>(stars / 1'000'000));
}
