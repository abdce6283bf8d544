/*
 * Writes an amount of minor units as a price in the manner of its currency. pay_format_price finds
 * the row of currency_table that lists the code, has format_number turn the amount without its
 * sign into digits and separators, and joins sign, symbol and number in the order the row asks
 * for. Symbols come from a table of their own, so a currency may have a row but no symbol.
 */
#include "core/money.h"

#include "base/ascii.h"
#include "base/format.h"
#include "core/text_encoding.h"

#include <algorithm>

namespace {

constexpr size_t max_symbol_length = 15;

/// Of the symbol, seen from the number.
enum class Place { before, before_apart, after, after_apart };

/// A way of writing amounts, and the currencies that use it.
struct CurrencyRow {
    std::string_view thousands_separator;
    char decimal_separator;
    // How many of the amount's last digits form the fraction: 1234 is 12.34 with two and 1.234
    // with three.
    size_t fraction_digits;
    Place place;
    // Parted by single blanks. Where a list runs over several literals, each but the last must end
    // in a blank, or two codes would join into one.
    std::string_view codes;
};

/// The first row also serves unknown currencies.
constexpr CurrencyRow currency_table[] = {
    {",", '.', 2, Place::before,
     "AFN AUD CAD CNY DOP ETB GBP GHS GTQ HKD INR JMD KES MMK MOP MUR MXN MYR MZN NGN NPR NZD PHP PKR SGD THB TTD "
     "TWD TZS USD WST XCD ZMW ANG PGK TOP SBD SCR SHP SLL SOS SRD STD SVC SZL AOA AWG BBD BMD BSD BWP BZD FJD FKP "
     "GIP GYD HTG KYD LRD MWK NAD"},
    {",", '.', 2, Place::before_apart, "AED BDT DZD EGP HNL ILS LBP LKR MAD NIO PAB PEN QAR SAR SYP YER ZAR"},
    {" ", ',', 2, Place::after_apart, "AZN BGN BYN CZK EUR GEL HUF PLN RUB UZS"},
    {".", ',', 2, Place::after_apart, "BAM HRK RON RSD SEK TRY MKD"},
    {",", '.', 0, Place::after, "VUV XAF XPF BIF DJF GNF KMF"},
    {".", ',', 2, Place::before_apart, "ARS BOB BRL COP UYU VEF"},
    {",", '.', 0, Place::before, "JPY KRW UGX CVE MGA UYI"},
    {",", '.', 3, Place::before, "JOD KWD LYD OMR TND"},
    {",", '.', 2, Place::after, "CDF GMD KHR LAK LSL"},
    {",", '.', 2, Place::after_apart, "AMD MDL MVR"},
    {".", ',', 2, Place::before, "BND CRC IDR"},
    {",", '.', 3, Place::before_apart, "BHD IQD"},
    {".", ',', 0, Place::before_apart, "CLP PYG"},
    {".", ',', 0, Place::after_apart, "ISK VND"},
    {".", ',', 2, Place::after, "ALL"},
    {"'", '.', 2, Place::after_apart, "CHF"},
    {"", ',', 2, Place::after_apart, "DKK"},
    {",", '/', 2, Place::after_apart, "IRR"},
    {" ", '-', 2, Place::after_apart, "KGS"},
    {" ", '-', 2, Place::before, "KZT"},
    {" ", ',', 2, Place::before, "MNT"},
    {" ", ',', 2, Place::before_apart, "NOK"},
    {" ", ';', 2, Place::after_apart, "TJS"},
    {" ", ',', 2, Place::after, "UAH"},
    {" ", ',', 0, Place::after, "XOF"},
    {" ", ',', 0, Place::before_apart, "RWF"},
    {",", '.', 4, Place::before, "CLF"},
    {",", '.', 1, Place::before, "MRO"},
};

struct CurrencySymbol {
    std::string_view code;
    std::string_view utf8;
};

/// All other currencies show their code.
constexpr CurrencySymbol currency_symbols[] = {
    {"AUD", "AU$"}, {"BRL", "R$"}, {"CAD", "CA$"}, {"CNY", "CN¥"},  {"EUR", "€"},   {"GBP", "£"},   {"HKD", "HK$"},
    {"ILS", "₪"},   {"INR", "₹"},  {"JPY", "¥"},   {"KRW", "₩"},    {"MXN", "MX$"}, {"NZD", "NZ$"}, {"THB", "฿"},
    {"TWD", "NT$"}, {"USD", "$"},  {"VND", "₫"},   {"XAF", "FCFA"}, {"XOF", "CFA"},
};

const CurrencyRow& row_of(std::string_view code) {
    const auto row = std::ranges::find_if(currency_table, [=](const CurrencyRow& candidate) {
        const auto codes = split(candidate.codes, ' ');
        // Whole codes are compared, so "US" does not find "USD".
        return std::ranges::find(codes, code) != codes.end();
    });
    return row != std::end(currency_table) ? *row : currency_table[0];
}

// Symbols are stored as UTF-8 and need converting; a code that has none is returned as it came,
// cut to max_symbol_length.
std::string symbol_of(std::string_view code) {
    const auto symbol = std::ranges::find(currency_symbols, code, &CurrencySymbol::code);
    if (symbol == std::end(currency_symbols))
        return std::string(code.substr(0, max_symbol_length));
    return txt_from_utf8(symbol->utf8);
}

std::string format_number(uint64_t minor_units, const CurrencyRow& row) {
    std::string text = std::to_string(minor_units);
    // Zeros in front leave at least one whole digit: with two decimals, 5 becomes "005" and then
    // "0.05".
    if (text.size() <= row.fraction_digits)
        text.insert(0, row.fraction_digits + 1 - text.size(), '0');

    const size_t whole_digits = text.size() - row.fraction_digits;
    if (row.fraction_digits > 0)
        text.insert(whole_digits, 1, row.decimal_separator);
    // Goes from right to left, so that an insertion does not shift the places still to come:
    // 1234567 gets a separator at 4, then at 1. Stopping at three digits keeps one from leading
    // the number.
    for (size_t group_end = whole_digits; group_end > 3; group_end -= 3)
        text.insert(group_end - 3, row.thousands_separator);
    return text;
}

} // namespace

std::string pay_format_price(int64_t amount, std::string_view currency_code) {
    const CurrencyRow& row = row_of(currency_code);
    const auto bits = static_cast<uint64_t>(amount);
    // Negating the unsigned value also gives the magnitude of the lowest int64_t, which has no
    // positive counterpart in that type.
    const std::string number = format_number(amount < 0 ? 0 - bits : bits, row);
    const std::string symbol = symbol_of(currency_code);
    // The sign goes before the symbol as well: -500 is "-$5.00" in USD and "-5.00 CHF" in CHF.
    const std::string_view sign = amount < 0 ? "-" : "";
    const std::string_view blank = row.place == Place::before_apart || row.place == Place::after_apart ? " " : "";
    if (row.place == Place::before || row.place == Place::before_apart)
        return format_text("%s%s%s%s", sign, symbol, blank, number);
    return format_text("%s%s%s%s", sign, number, blank, symbol);
}
