/*
 * Exercises the translation preferences, the language chooser and the choice of messages that
 * offer a translation, with a map in place of the stored preferences. The fixture lends the tr_
 * functions three hooks: one reads a key from the map, one writes it, and one counts announced
 * changes. Lending again replaces all stored values at once, which takes a test from one set of
 * preferences to the next, but the count runs on through the whole test. The last two tests are
 * plain calculations and need no hooks.
 */
#include "base/latin1.h"
#include "gui/features/translation/language_chooser.h"
#include "gui/features/translation/translate_settings.h"
#include "gui/features/translation/translate_window.h"
#include "gui/features/translation/translation.h"
#include "worker/protocol/chat_message.h"

#include <gmock/gmock.h>

#include <map>
#include <optional>

namespace {

/// The preferences behind the hooks, and how often a change was announced.
class TranslateSettingsTest : public testing::Test {
protected:
    void SetUp() override { lend({}); }
    // The hooks capture this fixture, so they have to be taken back before it is destroyed.
    void TearDown() override { tr_set_context({}); }

    void lend(std::map<std::string, std::string, std::less<>> values) {
        prefs = std::move(values);
        tr_set_context(
            {.get = [this](std::string_view key) -> std::string_view {
                 // The view points into the map's own string and is valid until that entry is
                 // written or the map replaced. A missing key and an empty value both read as
                 // empty text.
                 const auto found = prefs.find(key);
                 return found != prefs.end() ? std::string_view(found->second) : std::string_view{};
             },
             .set = [this](std::string_view key, std::string_view value) { prefs[std::string(key)] = value; },
             .changed = [this] { ++announced; }});
    }

    // Codes instead of numbers keep the expectations free of the order of the language table.
    std::vector<std::string_view> skipped_codes() {
        std::vector<std::string_view> codes;
        for (const LanguageNumber language : tr_skipped())
            codes.push_back(tr_language_code(language));
        return codes;
    }

    std::map<std::string, std::string, std::less<>> prefs;
    int announced = 0;
};

// An overlong entry is dropped, not shortened: "deutschland" must not turn into "de". Empty
// entries between commas are passed over, and a list with nothing in it reads as the
// user-interface language.
TEST_F(TranslateSettingsTest, TheSkipListDropsUnknownRepeatedAndOverlongCodes) {
    const struct {
        std::optional<std::string> stored;
        std::vector<std::string_view> expected;
    } cases[] = {
        {std::nullopt, {"en"}}, // the user-interface language
        {"", {"en"}},           {"de,xx,de,fr", {"de", "fr"}}, {"german,fr", {"fr"}}, {"deutschland,ru", {"ru"}},
        {",,uk,", {"uk"}},      {"no,hi", {"no", "hi"}}, // detected languages that cannot be chosen are kept
    };
    for (const auto& [stored, expected] : cases) {
        lend(stored ? std::map<std::string, std::string, std::less<>>{{"translateskip", *stored}}
                    : std::map<std::string, std::string, std::less<>>{});
        EXPECT_EQ(skipped_codes(), expected) << stored.value_or("(missing)");
    }
    // Reading cleans the list only in memory; the stored text loses its unknown and repeated codes
    // when the list is written.
    lend({{"translateskip", "de,xx,de,fr"}});
    tr_write_skip();
    EXPECT_EQ(prefs["translateskip"], "de,fr");
    EXPECT_EQ(announced, 0) << "writing alone announces nothing";
}

TEST_F(TranslateSettingsTest, AFullListTakesNoMoreLanguages) {
    std::string hundred;
    // Language numbers start at 1, and the second condition ends the list early where the table
    // has fewer than a hundred languages.
    for (int language = 1; language <= 100 && language <= tr_language_count(); ++language)
        hundred += std::string(language > 1 ? "," : "") + std::string(tr_language_code(language));
    lend({{"translateskip", hundred}});
    EXPECT_EQ(tr_skipped().size(), 94u);
    tr_add_skipped(tr_language_index("de"));
    EXPECT_EQ(announced, 0) << "already listed";

    // The numbers run from 1 to 94 and then from 1 to 6 again, which fills the list to a hundred
    // entries. The repeats are kept here, as the summary below counts them.
    std::vector<LanguageNumber> full(100, 0);
    for (size_t i = 0; i < full.size(); ++i)
        full[i] = static_cast<LanguageNumber>(i % 94 + 1);
    tr_replace_skipped(full);
    // A hundred codes of three letters with 99 commas between them come to 399 characters.
    EXPECT_LE(prefs["translateskip"].size(), 399u);
    // The replacement and this call announce one change between them, and the count of a hundred
    // shows that no_language was not added.
    tr_add_skipped(no_language);
    EXPECT_EQ(announced, 1);
    EXPECT_EQ(tr_skip_summary(), "100 languages");
}

TEST_F(TranslateSettingsTest, AddingAnnouncesAndTheSummaryNamesOneLanguage) {
    lend({{"translateskip", "fr"}});
    EXPECT_EQ(tr_skip_summary(), "French");
    // A new language goes to the end of the list; the codes are not sorted.
    tr_add_skipped(tr_language_index("de"));
    EXPECT_EQ(prefs["translateskip"], "fr,de");
    EXPECT_EQ(announced, 1);
    EXPECT_EQ(tr_skip_summary(), "2 languages");
}

TEST_F(TranslateSettingsTest, TheTargetAvoidsTheTextsOwnLanguage) {
    const LanguageNumber en = tr_language_index("en");
    const LanguageNumber ru = tr_language_index("ru");
    const LanguageNumber de = tr_language_index("de");
    lend({{"translateto", "ru"}, {"translateskip", "en"}});
    // A Russian text cannot be translated into the chosen Russian, so English takes its place; the
    // German text next gets the chosen target.
    EXPECT_EQ(tr_target_for(ru), en);
    EXPECT_EQ(tr_target_for(de), ru);
    // An empty skip list gives the same result, as it reads as the user-interface language.
    lend({{"translateto", "ru"}, {"translateskip", ""}});
    EXPECT_EQ(tr_target_for(ru), en);
    lend({{"translateto", "xx"}});
    EXPECT_EQ(tr_target_index(), en) << "an unknown code counts as none";
}

// With nothing stored, the button is off and the translation of chats is on, so each switch has
// its own default. "yes" counts as on and "0" as off.
TEST_F(TranslateSettingsTest, TheSwitchesReadTheirFirstCharacter) {
    EXPECT_FALSE(tr_show_button());
    EXPECT_TRUE(tr_translate_chats());
    lend({{"translatebutton", "1"}, {"translatechats", "yes"}});
    EXPECT_TRUE(tr_show_button());
    EXPECT_TRUE(tr_translate_chats());
    lend({{"translatechats", "0"}});
    EXPECT_FALSE(tr_translate_chats());
    // The last lend left this key out, so the "1" can only come from the setter, which also
    // announces the change.
    tr_set_show_button(true);
    EXPECT_EQ(prefs["translatebutton"], "1");
    EXPECT_EQ(announced, 1);
}

TEST_F(TranslateSettingsTest, OnlyMessagesWithLettersInAnotherLanguageOfferTranslate) {
    CVChatMsg german;
    german.text = "Guten Morgen";
    german.extra_flags.set(ExtraFlag::has_language);
    german.language = tr_language_index("de");
    // The flag stays set while the language is none: such a text has letters, but nobody could
    // tell their language. It still offers a translation, unlike the message without the flag.
    CVChatMsg unknown = german;
    unknown.language = no_language;
    CVChatMsg no_letters = german;
    no_letters.extra_flags.set(ExtraFlag::has_language, false);

    EXPECT_TRUE(tr_skip_message(&german)) << "the entry is off by default";
    lend({{"translatebutton", "1"}, {"translateskip", "en"}});
    EXPECT_FALSE(tr_skip_message(&german));
    EXPECT_FALSE(tr_skip_message(&unknown));
    EXPECT_TRUE(tr_skip_message(&no_letters));
    EXPECT_TRUE(tr_skip_message(nullptr));
    // The same message is now skipped, because its language is on the skip list.
    lend({{"translatebutton", "1"}, {"translateskip", "de"}});
    EXPECT_TRUE(tr_skip_message(&german));
}

// Ticked languages come first in the order they were given, here French before German, and the
// others follow.
TEST_F(TranslateSettingsTest, TheChooserOffersTheFirst83TickedFirstAndSearchesBothNames) {
    const LanguageNumber en = tr_language_index("en");
    const LanguageNumber de = tr_language_index("de");
    const LanguageNumber fr = tr_language_index("fr");
    const std::vector<LanguageNumber> ticked{fr, de};
    const std::vector<LanguageNumber> order = tr_chooser_order(ticked);
    ASSERT_EQ(order.size(), 83u);
    EXPECT_THAT(std::vector(order.begin(), order.begin() + 3), testing::ElementsAre(fr, de, en));
    EXPECT_THAT(order, testing::Not(testing::Contains(tr_language_index("hi"))));

    // Case is ignored also for the Latin-1 letter in "FRANÇ", an empty prefix matches even an
    // empty name, and a name shorter than the prefix does not match.
    const struct {
        std::string_view name, prefix;
        bool matches;
    } names[] = {
        {"Deutsch", "de", true},           {"German", "ger", true}, {"Deutsch", "DE", true}, {"German", "xyz", false},
        {"Français"_l1, "FRANÇ"_l1, true}, {"Fr", "Fre", false},    {"", "", true},
    };
    for (const auto& [name, prefix, matches] : names)
        EXPECT_EQ(tr_name_starts_with(name, prefix), matches) << name << " / " << prefix;

    // Saving keeps the stored languages that the chooser does not offer, and drops those it offered unticked.
    const LanguageNumber hi = tr_language_index("hi");
    // English and German are ticked and come out in the chooser's order, German first. Hindi was
    // not on offer, so it is kept at the end; French was offered and left unticked, so it goes.
    const std::vector<LanguageNumber> stored{en, hi, fr};
    EXPECT_THAT(tr_chooser_saved_list(order, std::vector{en, de}, stored), testing::ElementsAre(de, en, hi));
}

// Adding one to 0xFFFF'FFFF wraps to zero and would lose the top bit, and adding one to
// 0x7FFF'FFFF gives the top bit alone. Both go to 0x8000'0001 instead.
TEST(TranslateRequestNumbers, CarryTheWindowsBitAndNeverTheBitAlone) {
    EXPECT_EQ(tr_next_request_number(0x8000'0000), 0x8000'0001u);
    EXPECT_EQ(tr_next_request_number(0xFFFF'FFFF), 0x8000'0001u);
    EXPECT_EQ(tr_next_request_number(0x7FFF'FFFF), 0x8000'0001u);
    EXPECT_EQ(tr_next_request_number(0x8000'0041), 0x8000'0042u);
}

// The threshold is sixty per cent of the candidates but at least 6: 20 give 12 and 25 give 15,
// while 6 candidates must all agree. Five are too few and give 0.
TEST(ChatLanguage, TheShareOfKnownMessagesThatMakesAChatsLanguage) {
    const struct {
        int candidates;
        bool cut;
        int threshold;
    } cases[] = {{5, false, 0}, {6, false, 6}, {10, false, 6}, {20, false, 12}, {25, true, 15}};
    for (const auto& [candidates, cut, threshold] : cases)
        EXPECT_EQ(gui_translate_threshold(candidates, cut), threshold) << candidates;
}

} // namespace
