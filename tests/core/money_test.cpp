/*
 * Checks how an amount in a currency's smallest unit becomes a price: where the sign, the symbol
 * and the blank go, which separators are used and how many decimals there are. The texts compared
 * are in the program's own encoding, so symbols that Latin-1 lacks go through `txt_from_utf8`
 * first.
 */
#include "core/money.h"

#include "base/latin1.h"
#include "core/text_encoding.h"

#include <gtest/gtest.h>

TEST(Money, EachCurrencyIsWrittenItsOwnWay) {
    // The decimals depend on the currency: 1234 is `KWD1.234` with three, 12345 is `CLF1.2345`
    // with four, and JPY has none. Small amounts are filled up with zeros, so 5 becomes `$0.05`.
    // `INT64_MIN` has no positive counterpart in `int64_t`, so its digits cannot come from a plain
    // negation. A code that is not known, which includes `usd` in small letters, stands in front
    // as it is, with two decimals.
    const struct {
        int64_t amount;
        std::string_view code;
        std::string_view expected;
    } cases[] = {
        {123456, "USD", "$1,234.56"},
        {5, "USD", "$0.05"},
        {0, "USD", "$0.00"},
        {-5000, "USD", "-$50.00"},
        {INT64_MIN, "USD", "-$92,233,720,368,547,758.08"},
        {100000, "RUB", "1 000,00 RUB"},
        {-100, "UAH", "-1,00UAH"},
        {1234567, "JPY", "¥1,234,567"_l1},
        {0, "JPY", "¥0"_l1},
        {1234, "KWD", "KWD1.234"},
        {12345, "CLF", "CLF1.2345"},
        {123, "MRO", "MRO12.3"},
        {123456789, "DKK", "1234567,89 DKK"},
        {123456, "CHF", "1'234.56 CHF"},
        {250, "AED", "AED 2.50"},
        {1000, "XTR", "XTR10.00"},
        {1000, "EU", "EU10.00"},
        {1000, "usd", "usd10.00"},
        // One of each remaining way of writing; some separators are neither a comma nor a point.
        {123456, "AMD", "1,234.56 AMD"},
        {123456, "ALL", "1.234,56ALL"},
        {123456, "SEK", "1.234,56 SEK"},
        {123456, "CDF", "1,234.56CDF"},
        {123456, "IDR", "IDR1.234,56"},
        {123456, "BRL", "R$ 1.234,56"},
        {123456, "NOK", "NOK 1 234,56"},
        {123456, "MNT", "MNT1 234,56"},
        {123456, "IRR", "1,234/56 IRR"},
        {123456, "KGS", "1 234-56 KGS"},
        {123456, "KZT", "KZT1 234-56"},
        {123456, "TJS", "1 234;56 TJS"},
        {1234567, "BHD", "BHD 1,234.567"},
        {1234567, "CLP", "CLP 1.234.567"},
        {1234567, "ISK", "1.234.567 ISK"},
        {1234567, "XPF", "1,234,567XPF"},
        {1234567, "XOF", "1 234 567CFA"},
        {1234567, "XAF", "1,234,567FCFA"},
        {1234567, "RWF", "RWF 1 234 567"},
        {12, "XAF", "12FCFA"},
        {999, "USD", "$9.99"},
        {100000, "USD", "$1,000.00"},
        {INT64_MAX, "JPY", "¥9,223,372,036,854,775,807"_l1},
    };
    for (const auto& [amount, code, expected] : cases)
        EXPECT_EQ(pay_format_price(amount, code), expected);
    EXPECT_EQ(pay_format_price(123456, "EUR"), "1 234,56 " + txt_from_utf8("€"));
    EXPECT_EQ(pay_format_price(1234567, "VND"), "1.234.567 " + txt_from_utf8("₫"));
    // The minus sign comes before the symbol, not between it and the digits.
    EXPECT_EQ(pay_format_price(-123456, "INR"), "-" + txt_from_utf8("₹") + "1,234.56");
    EXPECT_EQ(pay_format_price(123456, "CNY"), txt_from_utf8("CN¥") + "1,234.56");
    EXPECT_EQ(pay_format_price(1000, "ABCDEFGHIJKLMNOPQRST"), "ABCDEFGHIJKLMNO10.00")
        << "a code stands in for at most 15";
}
