/*
 * Checks the table of languages and the guess of a text's language from its script, letters and
 * common words. The guess is a language number, which the table turns into a code to compare; an
 * empty code means that nothing was settled on. Numbers 0 and 95 lie just outside the table and
 * give empty texts.
 */
#include "core/language_detection.h"

#include "base/latin1.h"

#include <gtest/gtest.h>

namespace {

std::string repeated(std::string_view text, int count) {
    std::string result;
    while (count-- > 0)
        result += text;
    return result;
}

} // namespace

TEST(Languages, NumbersCodesAndNamesLineUp) {
    EXPECT_EQ(tr_language_index("ru"), 15);
    EXPECT_EQ(tr_language_name(tr_language_index("guz")), "Gusii");
    EXPECT_EQ(tr_language_code(tr_chooser_count()), "yi");
    EXPECT_EQ(tr_language_name(94), "Norwegian");
    EXPECT_EQ(tr_language_native_name(7), "Français"_l1);
    EXPECT_EQ(tr_language_native_name(15), "");
    EXPECT_EQ(tr_language_index(""), no_language);
    for (const int outside : {0, 95}) {
        EXPECT_EQ(tr_language_code(outside), "");
        EXPECT_EQ(tr_language_name(outside), "");
    }
}

TEST(LanguageDetection, ScriptsWordsAndLettersDecide) {
    // One common word alone settles nothing. The `zzz` rows pin a limit of 80 words: after 78 of
    // them `the` and `and` are the last two counted and the German words come too late, while
    // after 79 only `the` still counts.
    const std::pair<std::string, std::string_view> cases[] = {
        {"", ""},
        {"я 123", ""},
        {"Привет, как дела?", "ru"},
        {"България", "bg"},
        {"объявлены", "ru"},
        {"їў", "be"},
        {"їә", "tt"},
        {"مرحبا", "ar"},
        {"چطوری", "fa"},
        {"שלום", "he"},
        {"Καλημέρα", "el"},
        {"안녕하세요", "ko"},
        {"こんにちは世界", "ja"},
        {"一二三四五六七八九十", "zh"},
        {"一二三四五六七八九十です", ""},
        {"абв αβγ აბგ", ""},
        {"hallo danke приветпока", "de"},
        {"the and of that", "en"},
        {"the", ""},
        {"the and hallo ä", ""},
        {"'THE' don't", "en"},
        {"the’ and\xFF", "en"},
        {"tiếng", "vi"},
        {"ŁÓDŹ", "pl"},
        {"ßßßßßß the and of that please thanks", "en"},
        {repeated("zzz ", 78) + "the and hallo danke bitte", "en"},
        {repeated("zzz ", 79) + "the and", ""},
        {repeated(".", 2000) + "the and", ""},
    };
    for (const auto& [text, code] : cases)
        EXPECT_EQ(tr_language_code(tr_detect_language(text)), code) << text;
}

TEST(LanguageDetection, OnlyTheStartIsSearchedForLetters) {
    EXPECT_FALSE(tr_text_has_letters("12:30 !!!"));
    EXPECT_TRUE(tr_text_has_letters("12:30 ч"));
    // A hundred emoji are searched to their end and hold no letter. With one more the text outruns
    // the search, and is then taken to have letters.
    EXPECT_FALSE(tr_text_has_letters(repeated("😀", 100)));
    EXPECT_TRUE(tr_text_has_letters(repeated("😀", 101)));
}
