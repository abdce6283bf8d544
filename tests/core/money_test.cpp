#include "core/money.h"

#include "base/latin1.h"
#include "core/text_encoding.h"

#include <gtest/gtest.h>

TEST(Money, EachCurrencyIsWrittenItsOwnWay) {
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
    };
    for (const auto& [amount, code, expected] : cases)
        EXPECT_EQ(pay_format_price(amount, code), expected);
    EXPECT_EQ(pay_format_price(123456, "EUR"), "1 234,56 " + txt_from_utf8("€"));
}
