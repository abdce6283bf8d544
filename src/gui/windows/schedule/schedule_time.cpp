// A typed local date and time as the moment for a scheduled message.

#include "base/ascii.h"
#include "gui/windows/schedule/schedule_window.h"

#include <vector>

namespace {

constexpr int64_t shortest_delay = 59; ///< A time must lie further ahead than this, in seconds.
constexpr int64_t longest_delay = 365LL * seconds_per_day;

/// Reads numbers as "%ld" does, with `separator` between them; what follows the last is ignored.
std::optional<std::vector<int64_t>> read_numbers(std::string_view text, char separator, size_t count) {
    std::vector<int64_t> numbers;
    size_t at = 0;
    while (numbers.size() < count) {
        if (!numbers.empty()) {
            if (at >= text.size() || text[at] != separator)
                return std::nullopt;
            ++at;
        }
        while (at < text.size() && (text[at] == ' ' || text[at] == '\t'))
            ++at;
        const size_t start = at;
        if (at < text.size() && (text[at] == '-' || text[at] == '+'))
            ++at;
        const size_t digits = at;
        // Twelve digits keep every number far inside 64 bits; a longer one is refused below as out of range.
        while (at < text.size() && at - digits < 12 && text[at] >= '0' && text[at] <= '9')
            ++at;
        if (at == digits)
            return std::nullopt;
        const std::optional<int64_t> number = parse_integer<int64_t>(text.substr(start, at - start));
        if (!number)
            return std::nullopt;
        numbers.push_back(*number);
    }
    return numbers;
}

} // namespace

std::optional<int64_t> schedwin_local_moment(const std::optional<std::vector<int64_t>>& day_month_year,
                                             const std::optional<std::vector<int64_t>>& hour_minute) {
    if (!day_month_year || day_month_year->size() != 3 || !hour_minute || hour_minute->size() != 2)
        return std::nullopt;
    const int64_t day = (*day_month_year)[0], month = (*day_month_year)[1];
    int64_t year = (*day_month_year)[2];
    const int64_t hour = (*hour_minute)[0], minute = (*hour_minute)[1];
    if (year >= 0 && year <= 99)
        year += 2000;
    if (month < 1 || month > 12 || day < 1 || day > 31 || hour < 0 || hour > 23 || minute < 0 || minute > 59)
        return std::nullopt;
    // A year this far off cannot lie within a year of now, and would overflow the day count.
    if (year < 1970 || year > 9999 || day > time_days_in_month(static_cast<int>(year), static_cast<int>(month)))
        return std::nullopt;
    const DayNumber days =
        time_days_from_civil({static_cast<int>(year), static_cast<int>(month), static_cast<int>(day)});
    return time_from_local(int64_t{days} * seconds_per_day + hour * seconds_per_hour + minute * seconds_per_minute);
}

std::optional<UnixTime> schedwin_time_from_text(std::string_view date, std::string_view clock, UnixTime now) {
    const auto time = schedwin_local_moment(read_numbers(date, '.', 3), read_numbers(clock, ':', 2));
    if (!time || *time <= int64_t{now} + shortest_delay || *time > int64_t{now} + longest_delay)
        return std::nullopt;
    return static_cast<UnixTime>(*time);
}
