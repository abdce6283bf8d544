#pragma once

// How a bank card's fields are written and checked while they are typed. Digits are ASCII; nothing here keeps them.

#include <cstdint>
#include <string>
#include <string_view>

/// The check of a field so far: wrong, not yet complete, or sound.
enum class CardCheck : int8_t { wrong = -1, incomplete = 0, sound = 1 };

enum class CardBrand : uint8_t { any = 0, amex, diners, discover, jcb, mastercard, unionpay, visa };

struct CardBrandRow {
    std::string_view low;
    std::string_view high;
    uint8_t max_digits = 0;
    CardBrand brand = CardBrand::any;
};

/// Whether the number lies within the row's prefixes, over the shorter of the two.
bool card_prefix_match(const CardBrandRow& row, std::string_view digits);
/// Of the rows that match, the one with the longest prefix; the catch-all row when none does.
const CardBrandRow& card_brand_row(std::string_view digits);

/// Only the digits, at most `most`.
std::string card_digits(std::string_view text, size_t most);

/// The digits in the groups of their brand, with a blank between groups.
std::string card_format_number(std::string_view digits);
/// "04/28" as the expiry is typed; "13" stays without a slash, so that its check fails.
std::string card_format_expiry(std::string_view digits);
/// The expiry digits that the check reads, in the form that `card_format_expiry` gives.
std::string card_expiry_digits(std::string_view digits);
/// Letters in upper case, Latin-1 included.
std::string card_upper(std::string_view text, size_t most);

CardCheck card_check_luhn(std::string_view digits);

struct CardExpiry {
    CardCheck check = CardCheck::incomplete;
    uint16_t month = 0;
    uint16_t year = 0; ///< Four digits.
};

/// MMYY against today's month; a card that expires this month is still good.
CardExpiry card_check_expiry(std::string_view digits, int this_year, int this_month);
/// The same against the clock.
CardExpiry card_check_expiry(std::string_view digits);

/// 4 unless the number belongs to one brand that takes 3.
int card_cvc_length(std::string_view number_digits);
