/*
 * Recognises a card's brand from its first digits and uses that to group the number and to tell
 * how long its security code is, and also normalises and checks the number, the expiry and the
 * holder's name. The functions keep no state, so they can run on every keystroke with half-typed
 * input. Brand lookups go through one table and one prefix match, which accepts a number that is
 * still shorter than the prefix. For the expiry, `card_expiry_digits` comes first, and both the
 * formatting and the check build on its result.
 */
#include "gui/windows/checkout/card_rules.h"

#include "core/time.h"

#include <algorithm>
#include <array>

namespace {

using Brand = CardBrand;

// The catch-all must stay first: `card_brand_row` falls back on it and `card_cvc_length` skips it.
// Both ends of a range need the same number of digits, as they are compared as text.
constexpr std::array<CardBrandRow, 34> card_brand_table{{
    {"", "", 19, Brand::any},
    {"34", "34", 15, Brand::amex},
    {"37", "37", 15, Brand::amex},
    {"30", "30", 16, Brand::diners},
    {"36", "36", 14, Brand::diners},
    {"38", "39", 16, Brand::diners},
    {"35", "35", 16, Brand::jcb},
    {"60", "60", 16, Brand::discover},
    {"64", "65", 16, Brand::discover},
    {"50", "59", 16, Brand::mastercard},
    {"22", "27", 16, Brand::mastercard},
    {"67", "67", 16, Brand::mastercard},
    {"62", "62", 16, Brand::unionpay},
    {"81", "81", 16, Brand::unionpay},
    {"40", "49", 16, Brand::visa},
    {"413600", "413600", 13, Brand::visa},
    {"444509", "444509", 13, Brand::visa},
    {"444550", "444550", 13, Brand::visa},
    {"450603", "450603", 13, Brand::visa},
    {"450617", "450617", 13, Brand::visa},
    {"450628", "450629", 13, Brand::visa},
    {"450636", "450636", 13, Brand::visa},
    {"450640", "450641", 13, Brand::visa},
    {"450662", "450662", 13, Brand::visa},
    {"463100", "463100", 13, Brand::visa},
    {"476142", "476142", 13, Brand::visa},
    {"476143", "476143", 13, Brand::visa},
    {"492901", "492902", 13, Brand::visa},
    {"492920", "492920", 13, Brand::visa},
    {"492923", "492923", 13, Brand::visa},
    {"492928", "492930", 13, Brand::visa},
    {"492937", "492937", 13, Brand::visa},
    {"492939", "492939", 13, Brand::visa},
    {"492960", "492960", 13, Brand::visa},
}};

constexpr size_t most_number_digits = 19;
constexpr size_t shortest_number = 13;

// `count` tells how many groups are in use; the rest are 0.
struct Pattern {
    std::array<int, 4> groups;
    size_t count;
};

constexpr Pattern amex_pattern{{4, 6, 5, 0}, 3};
constexpr Pattern diners_pattern{{4, 6, 4, 0}, 3};
constexpr Pattern plain_pattern{{4, 4, 4, 4}, 4};

bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

} // namespace

bool card_prefix_match(const CardBrandRow& row, std::string_view digits) {
    if (row.low.empty())
        return true;
    // Only the digits that both have are compared. "6" fits the row 64 to 65, "66" does not, and
    // an empty number fits every row.
    const size_t length = std::min(digits.size(), row.low.size());
    const std::string_view head = digits.substr(0, length);
    return head >= row.low.substr(0, length) && head <= row.high.substr(0, length);
}

const CardBrandRow& card_brand_row(std::string_view digits) {
    const CardBrandRow* best = &card_brand_table[0];
    for (size_t i = 1; i < card_brand_table.size(); ++i) {
        const CardBrandRow& row = card_brand_table[i];
        // With `>=` the later of two equally long prefixes wins, so the order of rows matters
        // while few digits are typed.
        if (card_prefix_match(row, digits) && (best == &card_brand_table[0] || row.low.size() >= best->low.size()))
            best = &row;
    }
    return *best;
}

std::string card_digits(std::string_view text, size_t most) {
    std::string digits;
    for (const char c : text) {
        if (is_digit(c) && digits.size() < most)
            digits += c;
    }
    return digits;
}

std::string card_format_number(std::string_view digits) {
    const CardBrandRow& row = card_brand_row(digits);
    const Pattern& pattern = row.brand == Brand::amex                             ? amex_pattern
                             : row.brand == Brand::diners && row.max_digits == 14 ? diners_pattern
                                                                                  : plain_pattern;
    std::string text;
    size_t at = 0;
    for (size_t group = 0; group < pattern.count && at < digits.size(); ++group) {
        const size_t length = std::min<size_t>(pattern.groups[group], digits.size() - at);
        text += digits.substr(at, length);
        at += length;
        // The blank waits for the first digit of the next group, so the text never ends in one and
        // a backspace always takes a digit. For Amex, "341234567890123" becomes "3412 345678
        // 90123".
        if (length == static_cast<size_t>(pattern.groups[group]) && at < digits.size() && group + 1 < pattern.count)
            text += ' ';
    }
    // Digits beyond the pattern join the last group, so none is lost.
    text += digits.substr(at);
    return text.substr(0, 47);
}

std::string card_expiry_digits(std::string_view digits) {
    std::string text(digits.substr(0, 15));
    // No month starts with 2 to 9, so "428" is read as "0428". A lone "1" waits, as 10 to 12 are
    // possible, and "1328" is cut to "13".
    if (!text.empty() && text[0] >= '2' && text[0] <= '9')
        text.insert(text.begin(), '0');
    else if (text.size() >= 2 && text[0] == '1' && text[1] >= '3')
        return text.substr(0, 2);
    return text.substr(0, 4);
}

std::string card_format_expiry(std::string_view digits) {
    const std::string text = card_expiry_digits(digits);
    if (text.size() < 2 || (text[0] == '1' && text[1] >= '3'))
        return text;
    return text.substr(0, 2) + "/" + text.substr(2);
}

std::string card_upper(std::string_view text, size_t most) {
    std::string upper(text.substr(0, most));
    for (char& c : upper) {
        const auto byte = static_cast<unsigned char>(c);
        // In Latin-1 the small letters lie 0x20 above the capitals: 0xE9 becomes 0xC9. 0xF7 is the
        // division sign, and 0xFF has no capital there.
        if ((c >= 'a' && c <= 'z') || (byte >= 0xE0 && byte <= 0xFE && byte != 0xF7))
            c = static_cast<char>(byte - 0x20);
    }
    return upper;
}

CardCheck card_check_luhn(std::string_view digits) {
    if (digits.size() > most_number_digits)
        return CardCheck::wrong;
    if (digits.size() < shortest_number)
        return CardCheck::incomplete;
    int sum = 0;
    bool doubled = false;
    for (auto c = digits.rbegin(); c != digits.rend(); ++c) {
        int digit = *c - '0';
        // Every second digit from the right is doubled, and taking 9 off gives the sum of the two
        // digits: 8 becomes 16, then 7.
        if (doubled && (digit *= 2) > 9)
            digit -= 9;
        sum += digit;
        doubled = !doubled;
    }
    return sum % 10 == 0 ? CardCheck::sound : CardCheck::wrong;
}

CardExpiry card_check_expiry(std::string_view digits, int this_year, int this_month) {
    if (digits.size() < 2)
        return {};
    const int month = (digits[0] - '0') * 10 + (digits[1] - '0');
    // A bad month is wrong at two digits already, before the year is typed.
    if (month < 1 || month > 12)
        return {CardCheck::wrong};
    if (digits.size() < 4)
        return {};
    const int year = 2000 + (digits[2] - '0') * 10 + (digits[3] - '0');
    if (year < this_year || (year == this_year && month < this_month))
        return {CardCheck::wrong};
    return {CardCheck::sound, static_cast<uint16_t>(month), static_cast<uint16_t>(year)};
}

CardExpiry card_check_expiry(std::string_view digits) {
    const CivilDate today = time_civil_from_days(time_local_day(time_now()));
    return card_check_expiry(digits, today.year, today.month);
}

int card_cvc_length(std::string_view number_digits) {
    const std::string_view digits = number_digits.substr(0, 31);
    std::optional<Brand> brand;
    for (size_t i = 1; i < card_brand_table.size(); ++i) {
        const CardBrandRow& row = card_brand_table[i];
        if (!card_prefix_match(row, digits))
            continue;
        // Two brands still possible means 4, the longer code. "6" fits Discover and Mastercard and
        // gives 4; "4" fits only Visa rows and gives 3.
        if (brand && *brand != row.brand)
            return 4;
        brand = row.brand;
    }
    return !brand || *brand == Brand::amex ? 4 : 3;
}
