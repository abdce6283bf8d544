/*
 * Checks how gift amounts, prices, message templates and form answers turn into text or fields.
 * The number formatters take their separators from one shared locale, set with gift_set_locale, so
 * the fixture resets it around each test. Price and button labels build on the same number
 * formats, which is why they show the default separators here. Template expansion fills a
 * GiftTokens object that is used again from one call to the next, with fixed limits on its text
 * and tokens.
 */
#include "gui/windows/gifts/gift_state.h"
#include "gui/windows/gifts/gift_texts.h"
#include "platform/system/locale.h"

#include <gtest/gtest.h>

namespace {

class GiftTexts : public testing::Test {
protected:
    void SetUp() override { gift_set_locale(nullptr); }
    // The locale test hands over a pointer to a local variable, which is gone by now, so the
    // pointer must not outlive the test.
    void TearDown() override { gift_set_locale(nullptr); }
};

TEST_F(GiftTexts, StarsAndGramsAreWrittenWithTheDefaultSeparators) {
    // The size counts one place more than the text may fill: 1000 in 4 is cut from "1.000" to
    // "1.0".
    const struct {
        uint64_t value;
        size_t size;
        std::string_view stars;
    } whole[] = {
        {0, 32, "0"},
        {999, 32, "999"},
        {1000, 32, "1.000"},
        {1'234'567, 32, "1.234.567"},
        {UINT64_MAX, 32, "18.446.744.073.709.551.615"},
        {1000, 4, "1.0"},
    };
    for (const auto& [value, size, text] : whole)
        EXPECT_EQ(gift_format_int(value, size), text) << value << " in " << size;

    // A gram is 1'000'000'000 nano. The fraction has nine digits less its trailing zeros:
    // 1'234'000'000'005 splits into 1234 and 000000005, while 2'000'000'000 loses its comma too.
    const struct {
        uint64_t nano;
        std::string_view grams;
    } fractions[] = {
        {0, "0"},
        {1, "0,000000001"},
        {999'999'999, "0,999999999"},
        {1'500'000'000, "1,5"},
        {2'000'000'000, "2"},
        {1'234'000'000'005, "1.234,000000005"},
    };
    for (const auto& [nano, text] : fractions)
        EXPECT_EQ(gift_format_nano(nano), text) << nano;
}

TEST_F(GiftTexts, TheLocaleGivesTheSeparators) {
    Locale locale;
    locale.group_separator = ",";
    locale.decimal_point = ".";
    gift_set_locale(&locale);
    EXPECT_EQ(gift_format_int(1'234'567), "1,234,567");
    EXPECT_EQ(gift_format_nano(1'234'500'000'000), "1,234.5");
    // The locale is changed in place without another gift_set_locale, and the next call must see
    // it. An empty group separator becomes whichever of point and comma the decimals don't use.
    locale.group_separator.clear();
    EXPECT_EQ(gift_format_int(1'200), "1,200") << "not 1.200 where decimals follow a point";
    EXPECT_EQ(gift_format_nano(1'234'500'000'000), "1,234.5");
    locale.decimal_point.clear();
    EXPECT_EQ(gift_format_nano(1'234'500'000'000), "1.234,5");
    locale.decimal_point = ",";
    EXPECT_EQ(gift_format_nano(1'234'500'000'000), "1.234,5");
}

TEST_F(GiftTexts, PricesTakeTheSingularOnlyForExactlyOne) {
    EXPECT_EQ(gift_price_text(false, 1), "1 Star");
    EXPECT_EQ(gift_price_text(false, 1500), "1.500 Stars");
    EXPECT_EQ(gift_price_text(true, 1'000'000'000), "1 Gram");
    EXPECT_EQ(gift_price_text(true, 1'500'000'000), "1,5 Grams");
    EXPECT_EQ(gift_price_text(true, 1), "0,000000001 Grams");
    // The literal is split because a hex escape takes every hex digit after it: "\x012" would be
    // one character.
    EXPECT_EQ(gift_buy_label(false, 2500), "Buy for \x01"
                                           "2.500");
    EXPECT_EQ(gift_buy_label(true, 2'500'000'000), "Buy for \x02"
                                                   "2,5");
}

std::vector<std::pair<std::string, bool>> tokens_of(const GiftTokens& tokens) {
    std::vector<std::pair<std::string, bool>> list;
    for (size_t i = 0; i < tokens.count; ++i)
        list.emplace_back(tokens.tokens[i].text, tokens.tokens[i].emphasised);
    return list;
}

TEST_F(GiftTexts, ArgumentsBecomeBoldTokensWithTheirBlanks) {
    GiftTokens tokens;
    // Tokens end after a blank, also within an argument. The blank after "#7" is a token of its
    // own, since it isn't bold.
    gift_expand(tokens, "Do you want to buy %s for %s?", "Lamp #7", "10 Stars");
    const std::vector<std::pair<std::string, bool>> expected{
        {"Do ", false}, {"you ", false}, {"want ", false}, {"to ", false}, {"buy ", false}, {"Lamp ", true},
        {"#7", true},   {" ", false},    {"for ", false},  {"10 ", true},  {"Stars", true}, {"?", false},
    };
    EXPECT_EQ(tokens_of(tokens), expected);
    EXPECT_EQ(tokens.tokens[7].word(), "");

    // A missing argument leaves nothing, but a placeholder beyond the last argument stays as "%s".
    gift_expand(tokens, "%s and %s and %s", std::nullopt, "b");
    const std::vector<std::pair<std::string, bool>> missing{{" ", false}, {"and ", false}, {"b", true},
                                                            {" ", false}, {"and ", false}, {"%s", false}};
    EXPECT_EQ(tokens_of(tokens), missing);
}

TEST_F(GiftTexts, AnExpansionKeepsWithinItsBuffer) {
    GiftTokens tokens;
    const std::string long_argument(600, 'x');
    gift_expand(tokens, "a %s z", long_argument);
    EXPECT_LE(tokens.buffer.size(), GiftTokens::capacity - 1);
    // The closing byte survives although the argument was cut and " z" no longer fits.
    EXPECT_EQ(tokens.buffer.back(), '\x02');

    std::string many;
    for (int i = 0; i < 200; ++i)
        many += "w ";
    gift_expand(tokens, many, std::nullopt);
    EXPECT_EQ(tokens.count, GiftTokens::most_tokens);
}

TEST_F(GiftTexts, TheFormAnswerIsReadFieldByField) {
    // Runs of blanks count as one, an id keeps at most 23 characters, and absent fields stay zero
    // or false. For -1 the sign sets balance_unknown and the digit is still read as 1.
    const struct {
        std::string_view text;
        GiftFormAnswer answer;
    } cases[] = {
        {"81 250 0 100", {"81", 250, false, 100, false}},
        {"81  250  1  -1", {"81", 250, true, 1, true}},
        {"123456789012345678901234567 5 0 9", {"12345678901234567890123", 5, false, 9, false}},
        {"81 250", {"81", 250, false, 0, false}},
        {"", {"", 0, false, 0, false}},
    };
    for (const auto& [text, expected] : cases) {
        const GiftFormAnswer answer = giftwin_parse_form(text);
        EXPECT_EQ(answer.form_id, expected.form_id) << text;
        EXPECT_EQ(answer.price, expected.price) << text;
        EXPECT_EQ(answer.grams, expected.grams) << text;
        EXPECT_EQ(answer.balance, expected.balance) << text;
        EXPECT_EQ(answer.balance_unknown, expected.balance_unknown) << text;
    }
}

} // namespace
