#pragma once

// How phone numbers are grouped: by the service's list of calling codes once it has come, else by the built-in table.
// GUI thread only.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

/// Lines of ISO code, calling code, prefixes and patterns, separated by tabs. An empty list brings the table back.
void loginwin_set_country_list(std::string_view list);

/// Valid until the list changes.
struct PhoneCountry {
    std::string_view dial;
    std::string_view patterns; ///< separated by "|"; a digit in one must be that digit
};

/// `digits` has no "+".
std::optional<PhoneCountry> loginwin_country_of_phone(std::string_view digits);

/// Empty when the number has no known calling code.
std::string loginwin_dial_code_of_phone(std::string_view phone);

/// The length of the calling code, then those of the national groups; none when the code is unknown.
std::vector<size_t> loginwin_phone_groups(std::string_view digits);

/// "+49 3012 34567". A national number, which starts with 0, stays as it is.
std::string loginwin_format_phone(std::string_view phone);
