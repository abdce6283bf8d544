/*
 * Reads the user's conventions from the C library and the environment into one `Locale`, and fills
 * in date templates with it. The first `OpenLocale` builds a temporary `Conventions`, which turns
 * the C library's strings into Latin-1, and copies what it needs into a static that later calls
 * share. `FormatDate` walks a template and asks `date_field` for one field at a time; the compound
 * fields call `FormatDate` again with a simpler template.
 */
#include "platform/system/locale.h"

#include "base/ascii.h"
#include "base/format.h"
#include "platform/system/charset.h"
#include "platform/system/environment.h"
#include "platform/system/host_locale.h"

#include <langinfo.h>

namespace {

/// The user's locale, falling back on the English one for whatever Latin-1 cannot spell.
class Conventions {
public:
    // The text goes from the locale's own charset through UTF-8 to Latin-1. A question mark in the
    // result marks a character that was lost, and a failed conversion is turned into one too, so
    // both end in the same English fallback. The whole text is replaced, not the one character.
    std::string text(int item) const {
        const auto utf8 = m_to_utf8.convert(user_text(item));
        const std::string latin1 = latin1_from_utf8(utf8.value_or("?"));
        return contains(latin1, "?") ? nl_langinfo_l(item, m_english.handle()) : latin1;
    }

    // Counts up from `first_item`, which works because the C library numbers the names of days and
    // of months consecutively: from `DAY_1`, seven steps reach Saturday.
    template <size_t Count>
    std::array<std::string, Count> texts(int first_item) const {
        std::array<std::string, Count> names;
        for (std::string& name : names)
            name = text(first_item++);
        return names;
    }

    // The bytes as the C library holds them, in the locale's own charset. The view points into the
    // locale's data, so it must not outlive this object.
    std::string_view user_text(int item) const { return nl_langinfo_l(item, m_user.handle()); }

private:
    // Has to stay above `m_to_utf8`, whose initializer asks this locale for its charset; members
    // are initialized in the order of their declaration.
    HostLocale m_user{LC_ALL_MASK, ""};
    HostLocale m_english{LC_ALL_MASK, "C"};
    Utf8FromCharset m_to_utf8{user_text(CODESET)};
};

/// Such as "de_AT.UTF-8".
std::string message_locale_name() {
    // The order is the C library's own precedence for messages: the first variable that is found
    // wins.
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        if (const auto name = GetVar(variable))
            return *name;
    }
    return {};
}

// With LANGUAGE "de:en_GB" and LANG "de_AT.UTF-8" this gives "de", "en", "de": repeats are kept.
// "C" and "POSIX" start with a capital, so their code is empty and they are dropped.
std::vector<std::string> preferred_languages() {
    std::vector<std::string> codes;
    const std::string names = GetVar("LANGUAGE").value_or("") + ':' + message_locale_name();
    for (const std::string_view name : split(names, ':')) {
        const std::string_view code = name.substr(0, name.find_first_not_of("abcdefghijklmnopqrstuvwxyz"));
        if (code.size() == 2 || code.size() == 3)
            codes.emplace_back(code);
    }
    if (codes.empty())
        codes.emplace_back("en");
    return codes;
}

// "de_AT.UTF-8" gives "AT", and a name without an underscore gives an empty string.
std::string country_of(std::string_view locale_name) {
    const size_t underscore = locale_name.find('_');
    return underscore == std::string_view::npos ? "" : to_upper(locale_name.substr(underscore + 1, 2));
}

Locale read_locale() {
    const Conventions user;
    const std::string short_date = user.text(D_FMT);
    const std::string time = user.text(T_FMT);
    // Only the order of day and month is taken from the short format; the long date is one of two
    // fixed templates. "%D" counts because it stands for "%m/%d/%y".
    const bool month_first = short_date.starts_with("%m") || short_date == "%D";
    const bool twelve_hours = contains(time, "%r") || contains(time, "%p");
    // The answer is a raw byte and not text, so it bypasses the conversion. Two means Monday; any
    // other value leaves Sunday as the first day.
    const bool monday_first = user.user_text(_NL_TIME_FIRST_WEEKDAY).starts_with('\2');
    // A thin blank is not in Latin-1, so `text` falls back on the "C" locale, whose separator is
    // empty. Empty here but not in the user's own locale therefore means that a separator was
    // lost, and a plain blank takes its place.
    const std::string group_separator = user.text(THOUSEP);
    // Several languages group digits with a thin blank.
    const bool groups_by_blank = group_separator.empty() && !user.user_text(THOUSEP).empty();

    return {.language_codes = preferred_languages(),
            .country_code = country_of(message_locale_name()),
            .day_names = user.texts<7>(DAY_1),
            .short_day_names = user.texts<7>(ABDAY_1),
            .month_names = user.texts<12>(MON_1),
            .short_month_names = user.texts<12>(ABMON_1),
            .first_weekday = monday_first ? 1 : 0,
            .date_format = month_first ? "%A, %B %e, %Y" : "%A, %e %B %Y",
            .short_date_format = short_date,
            .time_format = twelve_hours ? "%-I:%M:%S %p" : "%H:%M:%S",
            .short_time_format = twelve_hours ? "%-I:%M %p" : "%H:%M",
            .decimal_point = user.text(RADIXCHAR),
            .group_separator = groups_by_blank ? " " : group_separator};
}

enum class Padding { zeros, none };

// Null for a letter that it does not know, which makes `FormatDate` copy the characters as they
// stand.
std::optional<std::string> date_field(const Locale& locale, char letter, Padding padding, DateStamp stamp) {
    const std::chrono::sys_days day(std::chrono::days(stamp.days + DateStamp::epoch_day));
    const std::chrono::year_month_day date(day);
    // Counts from 0 for Sunday, which is the order of the name arrays. Months count from 1, hence
    // the `month - 1` below.
    const unsigned weekday = std::chrono::weekday(day).c_encoding();
    const unsigned month = unsigned{date.month()};
    const int hour = stamp.minute / 60;
    const auto number = [&](auto value) { return format_text(padding == Padding::zeros ? "%02d" : "%d", value); };

    switch (letter) {
    // clang-format off
    case 'a': return locale.short_day_names[weekday];
    case 'A': return locale.day_names[weekday];
    case 'b': return locale.short_month_names[month - 1];
    case 'B': return locale.month_names[month - 1];
    case 'd': return number(unsigned{date.day()});
    case 'e': return std::to_string(unsigned{date.day()});
    case 'm': return number(month);
    case 'y': return number(int{date.year()} % 100);
    case 'Y': return std::to_string(int{date.year()});
    case 'w': return std::to_string(weekday);
    case 'H': return number(hour);
    // Hour 0 gives 11 % 12 + 1 = 12, hour 12 gives 23 % 12 + 1 = 12, and hour 13 gives 24 % 12 + 1
    // = 1.
    case 'I': return number((hour + 11) % 12 + 1);
    case 'M': return number(stamp.minute % 60);
    // No remainder is taken, so `tick` has to count from the start of the minute.
    case 'S': return number(stamp.tick / DateStamp::ticks_per_second);
    case 'p': return hour < 12 ? "AM" : "PM";
    // The inner template sets its own padding, so "%-D" gives the same as "%D". These four expand
    // to plain fields only, which ends the recursion.
    case 'D': return FormatDate(locale, "%m/%d/%y", stamp);
    case 'F': return FormatDate(locale, "%Y-%m-%d", stamp);
    case 'R': return FormatDate(locale, "%H:%M", stamp);
    case 'T': return FormatDate(locale, "%H:%M:%S", stamp);
    case '%': return "%";
    default:  return std::nullopt;
        // clang-format on
    }
}

} // namespace

const Locale& OpenLocale() {
    // Initialized once, even when several threads ask at the same time. Changes to the environment
    // after that have no effect.
    static const Locale locale = read_locale();
    return locale;
}

// At 13:05, "%-I:%M" takes three characters for "1", copies the colon, then takes two for "05".
std::string FormatDate(const Locale& locale, std::string_view format, DateStamp date) {
    std::string result;
    while (!format.empty()) {
        const Padding padding = format.starts_with("%-") ? Padding::none : Padding::zeros;
        const size_t letter = padding == Padding::none ? 2 : 1;
        // The size check keeps a "%" or "%-" at the very end from reading past the template; it is
        // copied as text.
        const bool is_field = format.front() == '%' && letter < format.size();
        const auto field = is_field ? date_field(locale, format[letter], padding, date) : std::nullopt;
        result += field.value_or(std::string(1, format.front()));
        // Without a field just one character is consumed, so an unknown "%Q" comes out unchanged,
        // first the "%" and then the "Q".
        format.remove_prefix(field ? letter + 1 : 1);
    }
    return result;
}
