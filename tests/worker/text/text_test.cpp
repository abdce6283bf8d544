#include "base/latin1.h"
#include "platform/system/locale.h"
#include "tl/message_record.h"
#include "worker/text/formats.h"
#include "worker/text/markup.h"
#include "worker/text/splitting.h"
#include "worker/text/summaries.h"
#include "worker/text/templates.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace {

/// Writes "_" for the user's thousands separator and "|" for the decimal point.
std::string in_locale(std::string text) {
    // An empty separator falls back to "." for thousands and "," for decimals; of a longer one
    // only the first byte is used.
    const Locale& locale = OpenLocale();
    std::replace(text.begin(), text.end(), '_', locale.group_separator.empty() ? '.' : locale.group_separator[0]);
    std::replace(text.begin(), text.end(), '|', locale.decimal_point.empty() ? ',' : locale.decimal_point[0]);
    return text;
}

TEST(Templates, OnlyKnownPlaceholdersOfThePatternAreFilled) {
    EXPECT_EQ(wk_text_fill_template("{from} added {user}", {{"from", "Ada"}}), "Ada added {user}");
    // The first brace opens no known name and stays as text, "{a}" after it is filled, and the
    // last "{a" is never closed.
    EXPECT_EQ(wk_text_fill_template("{{a} {a", {{"a", "1"}}), "{1 {a");
    // The value put in for {user} is itself "{users}" and must not be filled in a second pass.
    EXPECT_EQ(wk_text_fill_template("{user}{users}", {{"user", "{users}"}, {"users", "2"}}), "{users}2");
}

TEST(Templates, LinksFollowTheirTextIntoNestedSentences) {
    const SpannedText inner = wk_text_fill_spans("by {who}", {{"who", SpannedText::link("Ada", "tg://user?id=7")}});
    const SpannedText outer = wk_text_fill_spans("{what} {by}, {by}", {{"what", "Pinned"}, {"by", inner}});
    EXPECT_EQ(outer.text, "Pinned by Ada, by Ada");
    // The link starts at 3 in the inner sentence. That sentence lands at 7 and again at 15 in the
    // outer one, which gives 10 and 18.
    EXPECT_EQ(outer.spans, (std::vector<LinkSpan>{{10, 3, "tg://user?id=7"}, {18, 3, "tg://user?id=7"}}));
}

TEST(Templates, ListsEndWithAnd) {
    EXPECT_EQ(worker_join_list(std::vector<CVText>{"A"}), "A");
    EXPECT_EQ(worker_join_list(std::vector<CVText>{"A", "B", "C"}), "A, B and C");
}

TEST(Formats, Durations) {
    // Minutes are rounded, so 89 gives 1 and 90 gives 2. Hours and days appear only when they come
    // out even: 5400 stays at 90 minutes, and 90000 at 25 hours.
    const std::pair<int32_t, std::string_view> cases[] = {
        {1, "1 seconds"},
        {30, "30 seconds"},
        {89, "1 minute"},
        {90, "2 minutes"},
        {3600, "1 hour"},
        {5400, "90 minutes"},
        {7200, "2 hours"},
        {86400, "1 day"},
        {90000, "25 hours"},
        {172800, "2 days"},
        {INT32_MAX, "35791394 minutes"},
    };
    for (const auto& [seconds, text] : cases)
        EXPECT_EQ(wk_text_duration(seconds), text);
}

TEST(Formats, NumbersAndAmounts) {
    ASSERT_TRUE(txt_emoji_load());
    EXPECT_EQ(wk_text_group_digits(999), "999");
    EXPECT_EQ(wk_text_group_digits(-1234567), in_locale("-1_234_567"));
    // The lowest value has no positive counterpart in 64 bits, so dropping the sign by negation
    // would overflow.
    EXPECT_EQ(wk_text_group_digits(INT64_MIN), in_locale("-9_223_372_036_854_775_808"));
    EXPECT_EQ(wk_text_ton_amount(1'500'000'000), in_locale("1|5"));
    EXPECT_EQ(wk_text_ton_amount(-2'000'000'000), "-2");
    // The whole part is zero here, so the minus sign can't come from it and has to be written
    // separately.
    EXPECT_EQ(wk_text_ton_amount(-1'000), in_locale("-0|000001"));
    EXPECT_EQ(wk_text_fixed6(-48.2081749), "-48.208175");
    // Rounding the sixth decimal carries into the whole part.
    EXPECT_EQ(wk_text_fixed6(0.9999996), "1.000000");
    EXPECT_EQ(worker_amount_text(-1500, "XTR"), txt_from_utf8("⭐") + in_locale("1_500"));
    EXPECT_EQ(wk_text_date_at(1'709'629'500), "March 05, 2024 at 09:05");

    TlMessage gift;
    // Both amounts are set so that the flag alone decides: without it the 25 is shown, with it the
    // first amount divided by 1,000,000,000.
    gift.amount1 = 1'000'000'000;
    gift.amount2 = 25;
    EXPECT_EQ(worker_star_amount_text(gift), "25 Stars");
    gift.action_flags = TlMessage::price_is_ton;
    EXPECT_EQ(worker_star_amount_text(gift), "1 Gram");
}

TEST(Formats, NumbersAreReadOffTheFront) {
    std::string_view cursor = "  -42x";
    EXPECT_EQ(worker_parse_i64(cursor), -42);
    EXPECT_EQ(cursor, "x");
    // The cursor now stands on "x"; with no digits to read the result is 0.
    EXPECT_EQ(worker_parse_i64(cursor), 0);
    EXPECT_EQ(static_cast<uint64_t>(worker_scan_i64("18446744073709551615")), UINT64_MAX);
}

TEST(Formats, OffsetsAndEscapes) {
    // Three units cover a, ä and €, which are 1 + 2 + 3 bytes; the emoji adds two units and four
    // bytes. An offset past the end stops at the text's length, even after a cut-off sequence.
    EXPECT_EQ(worker_utf16_to_byte_offset("aä€😀b", 3), 6U);
    EXPECT_EQ(worker_utf16_to_byte_offset("aä€😀b", 5), 10U);
    EXPECT_EQ(worker_utf16_to_byte_offset("a\xF0\x9F", 99), 3U);
    EXPECT_EQ(worker_percent_encode("Köln a/b&_~"), "K%C3%B6ln%20a%2Fb%26_~");
}

TEST(Summaries, Media) {
    ASSERT_TRUE(txt_emoji_load());
    const CVText star = txt_from_utf8("⭐ ");
    // For paid media the low 16 bits count photos and the bits above them videos: 0x10002 is two
    // photos and one video, told as "3 media".
    const std::tuple<TlMediaKind, std::string_view, int64_t, CVText> cases[] = {
        {TlMediaKind::photo, "ignored", 0, "Photo"},
        {TlMediaKind::sticker, "ignored", 0, ""},
        {TlMediaKind::file, "", 0, "File"},
        {TlMediaKind::file, "plan.pdf", 0, "plan.pdf"},
        {TlMediaKind::poll, "", 0, ""},
        {TlMediaKind::story, "", 2, "Expired story"},
        {TlMediaKind::giveaway, "", 1, "Giveaway Prize"},
        {TlMediaKind::giveaway_results, "", 5, "Winners Selected!"},
        {TlMediaKind::paid_media, "", 3, star + "3 photos"},
        {TlMediaKind::paid_media, "", 0x10000, star + "Video"},
        {TlMediaKind::paid_media, "", 0x10002, star + "3 media"},
    };
    for (const auto& [kind, text, counts, summary] : cases)
        EXPECT_EQ(wk_text_media_summary(kind, text, counts), summary);
}

TEST(Summaries, ASnippetBringsAFarMatchIntoView) {
    EXPECT_EQ(wk_text_search_snippet("the needle is near", "needle"), "the needle is near");
    // The match starts at byte 34, too far in, so the text is cut at a word shortly before it.
    // Case is ignored for Ä as well.
    EXPECT_EQ(wk_text_search_snippet("one two three four five six seven ÄPFEL"_l1, "äpfel"_l1),
              "...six seven ÄPFEL"_l1);
    // With no space to cut at, the snippet starts at the match itself.
    EXPECT_EQ(wk_text_search_snippet(std::string(30, 'x') + "end", "end"), "...end");
    EXPECT_EQ(wk_text_search_snippet(std::string(30, 'x'), "end"), std::string(30, 'x'));
}

TEST(Reactions, AreSpelledWithoutSelectorsAndKeepTheirJoiners) {
    ASSERT_TRUE(txt_emoji_load());
    // U+FE0F is dropped wherever it stands, while U+200D and skin tones stay, since without the
    // joiner one emoji would fall apart into several.
    constexpr std::pair<std::string_view, std::string_view> cases[] = {
        {"❤️", "❤"},
        {"❤", "❤"},
        {"👍", "👍"},
        {"🏳️‍🌈", "🏳\u200D🌈"},
        {"❤️‍🔥", "❤\u200D🔥"},
        {"👩🏻‍❤️‍💋‍👨🏼", "👩🏻\u200D❤\u200D💋\u200D👨🏼"},
        {"", ""},
    };
    for (const auto& [received, spelled] : cases)
        EXPECT_EQ(worker_strip_vs16(txt_from_utf8(received)), spelled) << received;
}

TEST(Splitting, MarksOutOfPlaceNeverMakeAMessageTooLong) {
    // A mention that no mark ends, and a link inside a mention's name: the measure took all that follows for marks, and
    // one message of all 5,000 letters was sent, which the service refuses.
    const std::string letters(5000, 'n');
    // An octal escape ends after three digits, so "\0017" is the byte 1 followed by the character
    // 7.
    const std::string cases[] = {"\001" + letters, "\0017\2\5https://example.org" + letters, "\001\5:" + letters};
    for (const std::string& markup : cases) {
        const std::vector<OutgoingText> messages = wk_text_split_message(markup);
        std::string all;
        for (const OutgoingText& message : messages) {
            EXPECT_LE(utf16_length_of_utf8(message.text), longest_message) << markup.substr(0, 8);
            all += message.text;
        }
        EXPECT_GE(messages.size(), 2U) << markup.substr(0, 8);
        // The address in the second case has no "n", so equal counts mean that no letter was lost
        // or doubled between messages.
        EXPECT_EQ(std::ranges::count(all, 'n'), std::ranges::count(markup, 'n')) << markup.substr(0, 8);
    }
}

} // namespace
