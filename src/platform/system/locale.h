#pragma once

#include "platform/system/clock.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

/// The user's conventions, in Latin-1. Names that it cannot spell are the English ones.
struct Locale {
    std::vector<std::string> language_codes; ///< such as "de", the preferred one first; never empty
    std::string country_code;                ///< such as "AT", or empty

    std::array<std::string, 7> day_names; ///< Sunday first
    std::array<std::string, 7> short_day_names;
    std::array<std::string, 12> month_names;
    std::array<std::string, 12> short_month_names;
    int first_weekday = 0; ///< 0 is Sunday

    std::string date_format; ///< templates for `FormatDate`
    std::string short_date_format;
    std::string time_format;
    std::string short_time_format;

    std::string decimal_point;
    std::string group_separator;
};

/// Read from the environment at the first call.
const Locale& OpenLocale();

/// Fills in a template. It knows %a %A %b %B %d %e %m %y %Y %w for the date and %H %I %M %S %p %R %T for the time;
/// %e, and any number written as in %-m, has no padding.
std::string FormatDate(const Locale& locale, std::string_view format, DateStamp date);

/// Translations in Latin-1, by number.
using Catalog = std::unordered_map<int32_t, std::string>;

/// Reads "PROGDIR:Catalogs/LANGUAGE/NAME" for the first that has one of `language` and the user's languages.
/// Nothing when there is none, or when English comes first.
///
/// The file is UTF-8, one "number=text" per line, with \n, \t, \e and \\ as escapes; other lines are ignored.
std::optional<Catalog> OpenCatalog(const Locale& locale, std::string_view name, std::string_view language);
