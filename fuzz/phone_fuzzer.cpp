// The service's list of calling codes and number patterns, and a number grouped by it.
//
// The input is the list, a zero byte, and the number.

#include "base/ascii.h"
#include "base/verify.h"
#include "core/phone_numbers.h"

#include <algorithm>

namespace {

std::string digits_of(std::string_view text) {
    std::string digits;
    std::ranges::copy_if(text, std::back_inserter(digits), is_digit);
    return digits;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const size_t zero = input.find('\0');
    const std::string_view list = input.substr(0, zero);
    const std::string_view phone = zero == std::string_view::npos ? std::string_view() : input.substr(zero + 1);

    loginwin_set_country_list(list);
    const std::string digits = digits_of(phone);
    if (const auto country = loginwin_country_of_phone(digits))
        VERIFY(std::string_view(digits).starts_with(country->dial), "A number's country is that of its calling code");
    loginwin_dial_code_of_phone(phone);
    const std::vector<size_t> groups = loginwin_phone_groups(digits);
    VERIFY(groups.empty() || groups.front() <= digits.size(), "The calling code is part of the number");

    // Grouping only places blanks and the pattern's signs: every digit stays, in its order.
    const std::string formatted = loginwin_format_phone(digits.substr(0, 39));
    VERIFY(digits.starts_with('0') || digits_of(formatted) == digits.substr(0, 39), "A grouped number lost a digit");
    return 0;
}
