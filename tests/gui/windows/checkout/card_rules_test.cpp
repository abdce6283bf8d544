/*
 * Tables of input and expected results pin down how a card's number, expiry and name are formatted
 * and checked as they are typed, and how the checkout code shortens counts, decodes hex, filters
 * addresses and cleans button titles. The functions are called directly, with no window and no
 * state carried between tests. The expiry check is given the current year and month, so its
 * results do not depend on the clock.
 */
#include "gui/windows/checkout/card_rules.h"
#include "gui/windows/checkout/checkout_state.h"

#include <gtest/gtest.h>

namespace {

TEST(CardRules, NumbersAreGroupedByTheirBrand) {
    // In 4242 4242 4242 4242 each pair adds 8 + 2 to the Luhn sum, 80 in all, which divides by 10;
    // ending in 1 it makes 79 and is wrong. Too few digits are incomplete rather than wrong, as
    // the user may still be typing. Digits beyond the brand's length stay in the last group.
    const struct {
        std::string_view digits;
        std::string_view shown;
        CardCheck check;
        int cvc_length;
    } cases[] = {
        {"4242424242424242", "4242 4242 4242 4242", CardCheck::sound, 3},
        {"4242424242424241", "4242 4242 4242 4241", CardCheck::wrong, 3},
        {"378282246310005", "3782 822463 10005", CardCheck::sound, 4},
        {"36227206271667", "3622 720627 1667", CardCheck::sound, 3},
        {"5555555555554444", "5555 5555 5555 4444", CardCheck::sound, 3},
        {"4242", "4242", CardCheck::incomplete, 3},
        {"42424", "4242 4", CardCheck::incomplete, 3},
        {"9", "9", CardCheck::incomplete, 4},
        {"42424242424242424242", "4242 4242 4242 42424242", CardCheck::wrong, 3},
    };
    for (const auto& [digits, shown, check, cvc_length] : cases) {
        EXPECT_EQ(card_format_number(digits), shown) << digits;
        EXPECT_EQ(card_check_luhn(digits), check) << digits;
        EXPECT_EQ(card_cvc_length(digits), cvc_length) << digits;
    }
}

TEST(CardRules, TheLongestMatchingPrefixNamesTheBrand) {
    // These two numbers first differ at the sixth digit, so a prefix that long decides between 13
    // and 16 digits.
    EXPECT_EQ(card_brand_row("4136001234567").max_digits, 13);
    EXPECT_EQ(card_brand_row("4136011234567").max_digits, 16);
    EXPECT_EQ(card_brand_row("4929291").max_digits, 13);
    EXPECT_EQ(card_brand_row("36").brand, CardBrand::diners);
    EXPECT_EQ(card_brand_row("").brand, CardBrand::visa); // every row matches no digits; the last longest wins
    EXPECT_EQ(card_brand_row("1").brand, CardBrand::any);
    EXPECT_EQ(card_cvc_length(""), 4); // brands disagree
}

TEST(CardRules, TheExpiryGetsItsSlashAsItIsTyped) {
    // A 4 cannot begin a two-digit month, so it becomes 04 at once, while 0 and 1 wait for another
    // digit. 13 and 19 are no months and get no slash. Digits after the fourth are dropped.
    const struct {
        std::string_view typed;
        std::string_view shown;
    } cases[] = {{"1", "1"},         {"13", "13"}, {"19", "19"},  {"4", "04/"},    {"0428", "04/28"},
                 {"12345", "12/34"}, {"0", "0"},   {"11", "11/"}, {"428", "04/28"}};
    for (const auto& [typed, shown] : cases)
        EXPECT_EQ(card_format_expiry(typed), shown) << typed;
}

TEST(CardRules, ACardIsGoodUntilTheEndOfItsMonth) {
    // Judged as of June 2027: 0627 still holds and 0527 has run out. An impossible month such as
    // 00 or 13 is wrong before any year is typed.
    const struct {
        std::string_view digits;
        CardCheck check;
    } cases[] = {
        {"", CardCheck::incomplete}, {"0", CardCheck::incomplete},  {"00", CardCheck::wrong},
        {"13", CardCheck::wrong},    {"06", CardCheck::incomplete}, {"0627", CardCheck::sound},
        {"0527", CardCheck::wrong},  {"0126", CardCheck::wrong},    {"1230", CardCheck::sound},
    };
    for (const auto& [digits, check] : cases)
        EXPECT_EQ(card_check_expiry(digits, 2027, 6).check, check) << digits;
    const CardExpiry expiry = card_check_expiry("0627", 2027, 6);
    EXPECT_EQ(expiry.month, 6);
    EXPECT_EQ(expiry.year, 2027);
}

TEST(CardRules, NamesAreUpperCasedLatin1Included) {
    // In Latin-1 a small letter lies 0x20 above its capital, so E9 becomes C9. F7 is the division
    // sign and FF has no capital there, so both stay.
    EXPECT_EQ(card_upper("ren\xE9 m\xFCller \xF7 \xFF", 127), "REN\xC9 M\xDCLLER \xF7 \xFF");
    EXPECT_EQ(card_upper("abc", 2), "AB");
    // The limit counts the digits kept, not the characters read.
    EXPECT_EQ(card_digits("4242 42x42-4", 5), "42424");
}

TEST(Checkout, NumbersForTheStarsWindow) {
    // Values are cut, not rounded: 999'999 stays 999.9K instead of turning into 1000K, and 1050
    // loses its .05. Millions are the largest unit.
    const struct {
        uint64_t value;
        std::string_view compact;
    } cases[] = {{999, "999"},        {1000, "1K"},          {1050, "1K"}, {1100, "1.1K"},          {999'999, "999.9K"},
                 {1'500'000, "1.5M"}, {12'345'678, "12.3M"}, {0, "0"},     {5'000'000'000, "5000M"}};
    for (const auto& [value, compact] : cases)
        EXPECT_EQ(paywin_compact_number(value), compact) << value;
}

TEST(Checkout, TheTemporaryPasswordIsReadInEitherCase) {
    const SecretBytes expected{0xAB, 0x01, 0xFF};
    EXPECT_EQ(paywin_decode_hex("ab01ff", 96), expected);
    EXPECT_EQ(paywin_decode_hex("AB01FF", 96), expected);
    EXPECT_EQ(paywin_decode_hex("AB01FF7", 96), expected); // an odd last digit is ignored
    // The limit is in bytes of the result, not in hex digits.
    EXPECT_EQ(paywin_decode_hex("AB01FF", 2).size(), 2u);
    EXPECT_TRUE(paywin_decode_hex("", 96).empty());
}

TEST(Checkout, OnlyWebPagesOpenForVerification) {
    EXPECT_TRUE(paywin_is_https("https://bank.localhost/3ds?id=1"));
    EXPECT_TRUE(paywin_is_https("HTTPS://bank.localhost/"));
    // Besides other schemes, an address without a host and one with a space in it are refused.
    for (const std::string_view url : {"http://bank.localhost/", "file:///etc/passwd", "javascript:alert(1)",
                                       "https://", "https://bank /x", "tg://resolve"})
        EXPECT_FALSE(paywin_is_https(url)) << url;
}

TEST(Checkout, SavedCardTitlesCannotShiftTheButtons) {
    // In a MUI requester's button string a bar separates buttons and a leading star marks the
    // default one. A star further in is left alone.
    EXPECT_EQ(paywin_button_title("Visa *4242"), "Visa *4242");
    EXPECT_EQ(paywin_button_title("*New|Card"), " New/Card");
}

} // namespace
