/*
 * Checks and converts the texts of the profile editors: a username's spelling, a birthday as
 * typed, shown and packed, and the room left for the bio. The functions keep nothing between
 * calls, and bad input comes back as a text id or an empty optional, so callers choose how to
 * report it. A birthday goes round through the field form: what is written for editing can be
 * parsed again, with year 0 standing for a year that was not given.
 */
#include "gui/windows/profile/profile_rules.h"

#include "base/format.h"
#include "core/text_encoding.h"
#include "core/time.h"
#include "texts/profile.h"

#include <charconv>

namespace {

constexpr int shortest_username = 5;
constexpr int first_birth_year = 1900;

bool is_username_character(char character) {
    return (character >= 'a' && character <= 'z') || (character >= 'A' && character <= 'Z')
           || (character >= '0' && character <= '9') || character == '_';
}

char lower(char character) {
    return character >= 'A' && character <= 'Z' ? static_cast<char>(character - 'A' + 'a') : character;
}

} // namespace

TextId profile_username_syntax(std::string_view username) {
    if (username.empty())
        return no_status;
    for (const char character : username) {
        if (!is_username_character(character))
            return Text::profile_username_characters;
    }
    // By now each character is known to be allowed, so this concerns the first one alone. It comes
    // before the length, so "1ab" is reported as invalid and not as short.
    if ((username[0] >= '0' && username[0] <= '9') || username[0] == '_')
        return Text::profile_username_invalid;
    if (username.size() < shortest_username)
        return Text::profile_username_short;
    return no_status;
}

bool profile_same_username(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (size_t index = 0; index < a.size(); ++index) {
        if (lower(a[index]) != lower(b[index]))
            return false;
    }
    return true;
}

TextId profile_username_error(std::string_view error) {
    if (error.find("OCCUPIED") != std::string_view::npos || error.find("PURCHASE_AVAILABLE") != std::string_view::npos)
        return Text::profile_username_taken;
    if (error.find("USERNAME_INVALID") != std::string_view::npos)
        return Text::profile_username_invalid;
    return no_status;
}

// Two numbers are enough. "05.03." reads 5 and 3, steps over the second dot, finds no third number
// and yields 5 March with year 0.
std::optional<Birthday> profile_parse_birthday(std::string_view text, int this_year) {
    int numbers[3] = {};
    int count = 0;
    size_t at = 0;
    // Like "%ld.%ld.%ld": blanks before each number, a dot between them; what follows the last is ignored.
    while (count < 3) {
        while (at < text.size() && text[at] == ' ')
            ++at;
        const auto [end, error] = std::from_chars(text.data() + at, text.data() + text.size(), numbers[count]);
        if (error != std::errc())
            break;
        ++count;
        at = static_cast<size_t>(end - text.data());
        if (at >= text.size() || text[at] != '.')
            break;
        ++at;
    }
    if (count < 2)
        return std::nullopt;
    const Birthday birthday{numbers[0], numbers[1], count == 3 ? numbers[2] : 0};
    // The month must be in range before it is passed on to look up the days of that month.
    if (birthday.month < 1 || birthday.month > 12)
        return std::nullopt;
    if (birthday.year != 0 && (birthday.year < first_birth_year || birthday.year > this_year))
        return std::nullopt;
    if (birthday.day < 1 || birthday.day > time_days_in_month(birthday.year, birthday.month))
        return std::nullopt;
    return birthday;
}

std::string profile_birthday_field(const Birthday& birthday) {
    if (birthday.day == 0)
        return {};
    // The dot at the end invites a year, and the parser accepts the text unchanged if none is
    // added.
    if (birthday.year == 0)
        return format_text("%02ld.%02ld.", birthday.day, birthday.month);
    return format_text("%02ld.%02ld.%04ld", birthday.day, birthday.month, birthday.year);
}

std::string profile_birthday_text(const Birthday& birthday) {
    // The year 2000 stands in for a birthday without one; it has a 29 February.
    const int year = birthday.year != 0 ? birthday.year : 2000;
    const DayNumber day = time_days_from_civil({.year = year, .month = birthday.month, .day = birthday.day});
    std::string text =
        time_format_date(cat_text(birthday.year != 0 ? Text::day_year_template : Text::day_template), day);
    if (!text.empty())
        return time_without_leading_zeros(text);
    if (birthday.year != 0)
        return format_text("%ld.%ld.%ld", birthday.day, birthday.month, birthday.year);
    return format_text("%ld.%ld.", birthday.day, birthday.month);
}

// The result points into the caller's text and is valid just as long as that is. A text of blanks
// alone becomes empty in the first loop.
std::string_view profile_trim_blanks(std::string_view text) {
    while (!text.empty() && text.back() == ' ')
        text.remove_suffix(1);
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    return text;
}

Birthday profile_unpack_birthday(int32_t packed) {
    // Unsigned, so that shifting the year down brings in no sign bits. 0x07C60305 gives day 5,
    // month 3 and year 0x07C6, which is 1990.
    const auto bits = static_cast<uint32_t>(packed);
    return {static_cast<int>(bits & 0xFF), static_cast<int>(bits >> 8 & 0xFF), static_cast<int>(bits >> 16)};
}

int profile_bio_room(std::string_view bio) {
    return profile_longest_bio - static_cast<int>(txt_utf16_length(bio));
}
