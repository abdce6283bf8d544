/*
 * Finds the country of a phone number by its calling code and lays the national digits into that
 * country's patterns. While the service's list has entries, they alone are searched; otherwise the
 * built-in table is. Formatting and grouping both cut off the calling code and try each pattern
 * through `group`, but choose among the results by different rules. A `PhoneCountry` only points
 * at its texts, so it must be used before the list is set again.
 */
#include "core/phone_numbers.h"

#include "base/ascii.h"
#include "base/format.h"
#include "core/countries.h"

#include <algorithm>

namespace {

constexpr size_t most_service_entries = 400;
constexpr size_t longest_number = 39;

struct ServiceCountryEntry {
    std::string dial;
    std::string prefixes; ///< what may follow the calling code, separated by commas
    std::string patterns;
};

std::vector<ServiceCountryEntry> service_entries;

// Several entries can share a calling code, so code and prefix are measured together and the
// longest match wins. For digits starting 1204, code 1 with prefix 204 scores 4 and beats code 1
// with prefix 2, which scores 2. On a tie the earlier entry stays.
std::optional<PhoneCountry> country_by_service(std::string_view digits) {
    std::optional<PhoneCountry> best;
    size_t best_length = 0;
    for (const ServiceCountryEntry& entry : service_entries) {
        if (!digits.starts_with(entry.dial))
            continue;
        for (const std::string_view prefix : split(entry.prefixes, ',')) {
            const size_t length = entry.dial.size() + prefix.size();
            if (length > best_length && digits.substr(entry.dial.size()).starts_with(prefix)) {
                best = {entry.dial, entry.patterns};
                best_length = length;
            }
        }
    }
    return best;
}

std::optional<PhoneCountry> country_by_table(std::string_view digits) {
    // Tries the longest beginning first and drops a digit from the end each time: 4930, 493, then
    // 49.
    for (std::string_view dial = digits; !dial.empty(); dial.remove_suffix(1)) {
        if (const CountryRow* country = loginwin_country_by_dial(dial))
            return PhoneCountry{country->dial, country->pattern};
    }
    return std::nullopt;
}

// Drops spaces and one leading plus, then cuts to the limit; other punctuation stays.
std::string bare_number(std::string_view phone) {
    std::string bare(phone);
    std::erase(bare, ' ');
    return bare.substr(bare.starts_with('+') ? 1 : 0, longest_number);
}

/// A national number laid into one pattern.
struct Grouping {
    std::string text;
    int fixed_digits = 0; ///< of the pattern, that the number has too
    bool fits = true;     ///< false when it has another digit for one of them
    bool whole = false;   ///< the number has exactly as many digits as the pattern

    /// Among patterns that fit, one of the number's length comes first, then the one with more fixed digits.
    bool is_better_than(const Grouping& other) const {
        // With equal length and equal fixed digits, the later pattern wins.
        return fits && (whole != other.whole ? whole : fixed_digits >= other.fixed_digits);
    }
};

// An X takes any digit, a digit in the pattern is compared with the number's, and other characters
// are copied as separators. "301234567" in "XXXX XXXXX" gives "3012 34567". A short number ends
// the loop at once, so no separator trails; surplus digits are appended ungrouped.
Grouping group(std::string_view national, std::string_view pattern) {
    Grouping grouping;
    for (; !pattern.empty() && !national.empty(); pattern.remove_prefix(1)) {
        const char wanted = pattern.front();
        if (wanted != 'X' && !is_digit(wanted)) {
            grouping.text += wanted;
            continue;
        }
        grouping.fixed_digits += wanted != 'X' && wanted == national.front();
        grouping.fits &= wanted == 'X' || wanted == national.front();
        grouping.text += national.front();
        national.remove_prefix(1);
    }
    grouping.whole = national.empty() && std::ranges::none_of(pattern, [](char c) { return c == 'X' || is_digit(c); });
    grouping.text += national;
    return grouping;
}

} // namespace

void loginwin_set_country_list(std::string_view list) {
    service_entries.clear();
    for (const std::string_view line : split(list, '\n')) {
        const std::vector<std::string_view> fields = split(line, '\t');
        // An empty calling code would match every number, so such a line is skipped, as are lines
        // with missing fields and those beyond the limit.
        if (fields.size() >= 4 && !fields[1].empty() && service_entries.size() < most_service_entries)
            service_entries.push_back({std::string(fields[1]), std::string(fields[2]), std::string(fields[3])});
    }
}

std::optional<PhoneCountry> loginwin_country_of_phone(std::string_view digits) {
    return service_entries.empty() ? country_by_table(digits) : country_by_service(digits);
}

std::string loginwin_dial_code_of_phone(std::string_view phone) {
    // The bare number is a temporary, but the country's views point into the list or table, and
    // the code is copied before returning.
    return std::string(loginwin_country_of_phone(bare_number(phone)).value_or(PhoneCountry{}).dial);
}

std::vector<size_t> loginwin_phone_groups(std::string_view digits) {
    const std::optional<PhoneCountry> country = loginwin_country_of_phone(digits);
    if (!country)
        return {};

    std::string_view best;
    int best_fixed_digits = -1;
    for (const std::string_view pattern : split(country->patterns, '|')) {
        const Grouping grouping = group(digits.substr(country->dial.size()), pattern);
        if (grouping.fixed_digits > best_fixed_digits) {
            best = pattern;
            best_fixed_digits = grouping.fits ? grouping.fixed_digits : -1;
        }
    }

    // Code 49 with the pattern "XXXX XXXXX" gives 2, 4, 5. Only spaces separate groups here.
    std::vector<size_t> lengths{country->dial.size()};
    for (const std::string_view digits_of_group : split(best, ' ')) {
        if (!digits_of_group.empty())
            lengths.push_back(digits_of_group.size());
    }
    return lengths;
}

std::string loginwin_format_phone(std::string_view phone) {
    if (phone.starts_with('0'))
        return std::string(phone);
    const std::string number = bare_number(phone);
    const std::optional<PhoneCountry> country = loginwin_country_of_phone(number);
    if (!country)
        return number;

    const std::string national = number.substr(country->dial.size());
    // The ungrouped number stands if no pattern fits. It has no fixed digits and is not `whole`,
    // so the first pattern that fits replaces it.
    Grouping best{national};
    for (const std::string_view pattern : split(country->patterns, '|')) {
        if (Grouping grouping = group(national, pattern); grouping.is_better_than(best))
            best = std::move(grouping);
    }
    return format_text("+%s %s", country->dial, best.text);
}
