/*
 * Turns a typed date and clock time into a moment: both texts are split into numbers, the schedule
 * window's helper makes a local time of them, and that must lie after now, within longest_until.
 */
#include "gui/features/members/until_date.h"

#include "base/ascii.h"
#include "gui/windows/schedule/schedule_window.h"

#include <vector>

namespace {

/// The numbers of a text made of `count` decimal numbers with `separator` between them, and nothing else.
std::optional<std::vector<int64_t>> numbers_of(std::string_view text, char separator, size_t count) {
    const std::vector<std::string_view> parts = split(trim(text), separator);
    // A date needs three parts, so "31.12" gives nothing.
    if (parts.size() != count)
        return std::nullopt;
    std::vector<int64_t> numbers;
    for (const std::string_view part : parts) {
        const std::optional<int64_t> number = parse_integer<int64_t>(part);
        if (!number || *number < 0)
            return std::nullopt;
        numbers.push_back(*number);
    }
    return numbers;
}

} // namespace

std::optional<UnixTime> until_from_text(std::string_view date, std::string_view clock, UnixTime now) {
    const auto time = schedwin_local_moment(numbers_of(date, '.', 3), numbers_of(clock, ':', 2));
    // A time equal to now is refused too.
    if (!time || *time <= int64_t{now} || *time - int64_t{now} > longest_until)
        return std::nullopt;
    return static_cast<UnixTime>(*time);
}
