/*
 * Checks conversion between UTF-8 and the program's own text, where a Latin-1 character takes one
 * byte and other characters and emoji are escapes of three to five bytes, and the drawing and
 * caching of emoji pictures. The TextEncoding fixture loads the emoji table before a test and
 * frees it afterwards. That table and the switch for emoji images are shared by the whole process,
 * so a test that releases the table must load it and turn the images on again before it can draw.
 * Damaged glyphs and damaged table files are fed in as well, to see that they are refused or do no
 * harm.
 */
#include "base/latin1.h"
#include "base/text_cut.h"
#include "core/emoji_picture.h"
#include "core/latin1_case.h"
#include "core/text_encoding.h"
#include "platform/system/files.h"

#include <gtest/gtest.h>

#include <array>
#include <random>
#include <thread>

namespace {

class TextEncoding : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(txt_emoji_load()); }
    void TearDown() override { txt_emoji_free(); }
};

TEST_F(TextEncoding, Latin1KeycapAndFamilyRoundTripWithTheirOffsets) {
    const std::string utf8 = "aé1️⃣👨‍👩‍👧z";
    const MappedText mapped = txt_from_utf8_map(utf8);
    // One entry for each UTF-16 unit, giving the byte where its character starts. The keycap is
    // three units and one escape at byte 2, the family is eight units and one escape at byte 5, so
    // z lands at byte 8 and the end, unit 14, at byte 9.
    EXPECT_EQ(mapped.unit_offsets, (std::vector<uint32_t>{0, 1, 2, 2, 2, 5, 5, 5, 5, 5, 5, 5, 5, 8}));
    EXPECT_EQ(mapped.offset_of(14), 9U);
    EXPECT_EQ(txt_to_utf8(mapped.text), utf8);
    EXPECT_EQ(txt_utf16_length(mapped.text), 14U);
    EXPECT_EQ(txt_to_plain(mapped.text), "aé??z"_l1);
}

TEST_F(TextEncoding, EveryEmojiRoundTripsByCodePointsAndByName) {
    ASSERT_GT(txt_emoji_count(), 3500U);
    for (EmojiNumber emoji = 0; emoji < txt_emoji_count(); ++emoji) {
        CVText escape;
        txt_put_emoji(escape, emoji);
        const std::string utf8 = txt_to_utf8(escape);
        ASSERT_EQ(txt_from_utf8(utf8), escape) << utf8;
        ASSERT_EQ(txt_to_utf8(txt_to_shortcodes(escape).text), utf8) << txt_emoji_name(emoji);
    }
}

// The sizes step at fixed code points: U+0100 to U+20FF take three bytes, U+2100 to U+220FF four,
// and what lies above takes five. The fifth case has a character on either side of both steps.
TEST_F(TextEncoding, TextInEveryScriptComesBackExactly) {
    // The text, and how many bytes of program text each of its characters takes.
    const std::pair<std::string_view, std::vector<size_t>> cases[] = {
        {"Привет", {3, 3, 3, 3, 3, 3}},
        {"日本語", {4, 4, 4}},
        {"Grüße, Ελλάδα 😀 ok", {1, 1, 1, 1, 1, 1, 1, 3, 3, 3, 3, 3, 3, 1, 3, 1, 1, 1}},
        {"𠀋𝐁 \U0002A6D6\U0010FFFD", {4, 4, 1, 5, 5}},
        {"\u0100\u20FF\u2100\U000220FF\U00022100", {3, 3, 4, 4, 5}},
        {"1 \u00A9 a\u200B\u200D\uFE0F\uFE0Eb \u2026\u2014\uFFFD", {1, 1, 1, 1, 1, 3, 3, 4, 4, 1, 1, 3, 3, 4}},
    };
    for (const auto& [utf8, sizes] : cases) {
        const CVText text = txt_from_utf8(utf8);
        EXPECT_EQ(txt_to_utf8(text), utf8);
        EXPECT_EQ(txt_to_utf8(txt_to_shortcodes(text).text), utf8);
        EXPECT_EQ(txt_utf16_length(text), utf16_length_of_utf8(utf8)) << utf8;
        std::vector<size_t> units;
        // Walks the text by the size just stored, so a unit of size zero would never let the loop
        // end.
        for (std::string_view rest = text; !rest.empty(); rest.remove_prefix(units.back())) {
            units.push_back(txt_next_unit(rest).size);
            EXPECT_EQ(first_character_size(rest), units.back());
        }
        EXPECT_EQ(units, sizes) << utf8;
        // Every cut ends between two characters.
        for (size_t limit = 0; limit <= text.size(); ++limit)
            EXPECT_EQ(txt_to_utf8(cut_text(text, limit)),
                      txt_to_utf8(text).substr(0, txt_to_utf8(cut_text(text, limit)).size()));
    }
    const MappedText mapped = txt_from_utf8_map("Я𝐁b");
    // The letter outside the 16-bit range is a surrogate pair in UTF-16, so both of its units
    // point at byte 3, where its four bytes start.
    EXPECT_EQ(mapped.unit_offsets, (std::vector<uint32_t>{0, 3, 3, 7}));
    EXPECT_EQ(mapped.offset_of(4), 8U);
    // The size counts one byte more than the text may fill: "ab" and the three bytes of the
    // Cyrillic letter would make exactly 5 and are refused. The c behind it would fit, but nothing
    // is taken after the first character that does not.
    EXPECT_EQ(txt_from_utf8("abПc", {}, 5), "ab");
    EXPECT_EQ(cut_text(txt_from_utf8("a😀Я"), 6), txt_from_utf8("a😀"));
}

TEST_F(TextEncoding, WhatIsNotUtf8BecomesAQuestionMark) {
    // A sequence that is cut short gives one question mark, as does a whole one for a surrogate or
    // for a value above U+10FFFF, while lone continuation bytes give one each. On a single line a
    // newline is a question mark too, but U+2028 is a space.
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"a\nb\u2028c\x04\xC2\x90", "a?b c??"},
        {"\xE2\x82x\xFF\xF0", "?x??"},
        {"\xED\xA0\x80!", "?!"},
        {"\xF4\x90\x80\x80", "?"},
        {"\x80\x80\x80", "???"},
    };
    for (const auto& [utf8, expected] : cases)
        EXPECT_EQ(txt_from_utf8(utf8), expected) << utf8;
    // With several lines allowed U+2028 turns into a newline, and with formatting kept the control
    // byte passes through.
    EXPECT_EQ(txt_from_utf8("a\nb\u2028\x04", {TextFlag::multi_line, TextFlag::keep_formatting}), "a\nb\n\x04");
    // Bytes that look like an escape but hold no character are stray, as they were before there were such escapes.
    for (const std::string_view stray : {"\x80\x80", "\x80\x80\xA0", "\x8F\x9F\x9F\x9F\x9F", "\x8C\x80\x80\x80"})
        EXPECT_EQ(txt_next_unit(stray).kind, TextUnit::Kind::stray) << txt_to_utf8(stray);
}

TEST_F(TextEncoding, WhatLatin1LacksIsShownAsALookAlike) {
    // Only what Latin-1 lacks is replaced, so the ó of the third case stays while its neighbours
    // lose their strokes and accents. Zero-width characters leave nothing behind, and a character
    // without a look-alike becomes a question mark.
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"“a” – b… 5 €", "\"a\" - b... 5 EUR"},
        {"𝐁𝐨𝐥𝐝 𝟗 ⓐ① Ａ ┌─┐│", "Bold 9 a1 A +-+|"},
        {"Łódź Привет 日", "Lódz Privet ?"_l1},
        {"1 © a\u200B\u200D\uFE0Fb", "1 © ab"_l1},
    };
    for (const auto& [utf8, expected] : cases) {
        EXPECT_EQ(txt_to_plain(txt_from_utf8(utf8)), expected) << utf8;
        EXPECT_EQ(txt_to_shortcodes(txt_from_utf8(utf8), TextFlag::look_alikes).text, expected) << utf8;
    }
    EXPECT_EQ(txt_character_look_alike(U'Ж'), "ZH");
    EXPECT_EQ(txt_character_look_alike(0x200D), "");
}

TEST_F(TextEncoding, LowerCaseFoldsTheScriptsWithCapitalsAndLeavesTheRest) {
    // The multiplication sign sits among the Latin-1 capitals at 0xD7, where adding 0x20 blindly
    // would make it a division sign. In the second case Ą has an even code point and Ŀ and Ł odd
    // ones, so parity alone does not tell a capital.
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"ÀBÇ Привет ЁЖ", "àbç привет ёж"},
        {"ΑΣΩ Ŀ Ł Ą", "ασω ŀ ł ą"},
        {"Ա日本😀", "ա日本😀"},
        {"ß ÿ × ǅ", "ß ÿ × ǅ"},
        {"Ѣ Ӂ Ԁ", "ѣ ӂ ԁ"},
    };
    for (const auto& [utf8, expected] : cases)
        EXPECT_EQ(txt_to_utf8(text_lower_case(txt_from_utf8(utf8))), expected) << utf8;
    // A broken escape stays as it is.
    EXPECT_EQ(text_lower_case("\x8F\x9F\x9F\x9F\x9F"
                              "A"),
              "\x8F\x9F\x9F\x9F\x9F"
              "a");
}

TEST_F(TextEncoding, SizesCutBetweenCharactersAndStrayBytesVanish) {
    EXPECT_EQ(txt_from_utf8("ab😀", {}, 5), "ab");
    EXPECT_EQ(txt_from_utf8("ab€c", {}, 5), "ab");
    // The emoji needs four bytes of UTF-8, which with the "a" fills all 5 and leaves no room for
    // the extra byte that the size counts.
    EXPECT_EQ(txt_to_utf8("a:smile:", 5), "a");
    EXPECT_EQ(txt_to_utf8("\x85:unknown: :: :smile:\x90"), ":unknown: :: 😄");
    EXPECT_FALSE(txt_to_shortcodes(txt_from_utf8("a😄"), {}, 8).complete);
    EXPECT_EQ(txt_utf16_length(std::string(20000, '\xE9')), 20000U);
}

TEST_F(TextEncoding, PicturesArePremultipliedAtEverySize) {
    const EmojiNumber smile = txt_emoji_by_name("smile").value();
    // Pictures start switched off, and until they are switched on every request is answered with
    // an empty span.
    EXPECT_TRUE(txt_emoji_picture(smile, 16).empty());
    txt_set_emoji_images(true);
    EXPECT_TRUE(txt_emoji_picture(smile, 129).empty());
    for (const int size : {4, 17, 64, 128}) {
        const std::span pixels = txt_emoji_picture(smile, size);
        ASSERT_EQ(pixels.size(), size_t(size * size));
        // The middle pixel, for size 17 number 17 * 8 + 8 = 144 of 289, must be nearly opaque;
        // alpha is the top byte. In premultiplied pixels no colour may exceed alpha, which the
        // loop below checks for the byte next to it.
        EXPECT_GT(pixels[size * (size / 2) + size / 2] >> 24, 250U);
        for (const uint32_t pixel : pixels)
            ASSERT_LE(pixel >> 16 & 0xFF, pixel >> 24);
    }
}

TEST_F(TextEncoding, PicturesMadeAheadWhilePicturesAreOffAreTheOnesDrawnAndAreKeptInOrder) {
    const EmojiNumber smile = txt_emoji_by_name("smile").value();
    const auto count = static_cast<EmojiNumber>(txt_emoji_count());
    // Mixed with usable keys are a number one past the last emoji, a size below the smallest drawn
    // above and one that is refused there; they must not upset the rest.
    const EmojiPictureKey ahead[] = {{smile, 17}, {count, 17}, {smile, 3}, {0, 20}, {smile, 129}};
    txt_emoji_pictures_ahead(ahead);
    EXPECT_TRUE(txt_emoji_pictures_kept().empty())
        << "what is made ahead and not drawn is not listed for the next start";
    EXPECT_TRUE(txt_emoji_picture(smile, 17).empty()) << "pictures are still off";

    txt_set_emoji_images(true);
    const std::span first = txt_emoji_picture(smile, 17);
    // Copied, because a span only views pixels that it does not own, and the table is released
    // before the comparison.
    const std::vector<uint32_t> made_ahead(first.begin(), first.end());
    txt_emoji_picture(0, 20);
    // Drawing the smile again moves it behind emoji 0, as the list of kept pictures runs from the
    // least to the most recently used.
    txt_emoji_picture(smile, 17);
    EXPECT_EQ(txt_emoji_pictures_kept(), (std::vector<EmojiPictureKey>{{0, 20}, {smile, 17}}));
    txt_emoji_release();
    ASSERT_TRUE(txt_emoji_load());
    txt_set_emoji_images(true);
    const std::span drawn = txt_emoji_picture(smile, 17);
    ASSERT_EQ(drawn.size(), size_t{17 * 17});
    EXPECT_TRUE(std::ranges::equal(made_ahead, drawn));
}

TEST_F(TextEncoding, ATableLoadedWhenUsedIsReadOnceByWhicheverThreadAsksFirst) {
    const size_t count = txt_emoji_count();
    txt_set_emoji_images(true);
    txt_emoji_release();
    txt_emoji_load_when_used();
    txt_set_emoji_images(true); // before the table is read, as the program's start does
    std::array<size_t, 4> counts{};
    std::array<std::string, 4> texts;
    std::vector<std::thread> readers;
    for (size_t reader = 0; reader < counts.size(); ++reader) {
        // The index is captured by value because the loop goes on changing it. Every thread writes
        // only its own slots, and they are read after the joins, so no lock is needed.
        readers.emplace_back([&, reader] {
            texts[reader] = txt_to_utf8(txt_from_utf8("😀"));
            counts[reader] = txt_emoji_count();
        });
    }
    for (std::thread& reader : readers)
        reader.join();
    for (size_t reader = 0; reader < counts.size(); ++reader) {
        EXPECT_EQ(counts[reader], count);
        EXPECT_EQ(texts[reader], "😀");
    }
    EXPECT_TRUE(txt_emoji_images_on());
    EXPECT_EQ(txt_emoji_picture(0, 17).size(), size_t{17 * 17});

    // A table that replaces one still to be read is not read over afterwards.
    txt_emoji_release();
    // Leaves a read pending again. Had the failed load below not cancelled it, asking for the
    // count would read the real table and not give 0.
    txt_emoji_load_when_used();
    write_file("cut.dat", {});
    EXPECT_FALSE(txt_emoji_load_from("cut.dat"));
    EXPECT_EQ(txt_emoji_count(), 0U);
    EXPECT_FALSE(txt_emoji_images_on());
}

TEST(EmojiPictures, AverageByAreaAndRefuseBadGlyphs) {
    // Two palette entries, then a stored DEFLATE block of four indexes.
    const Bytes glyph = from_hex("0100000000ff804001010400fbff01000001").value();
    EXPECT_EQ(decode_emoji_glyph(glyph, 2, 1), EmojiPixels{0x80402001});
    // A side of 3 would need nine indexes, and the block holds four.
    EXPECT_FALSE(decode_emoji_glyph(glyph, 3, 1));
    Bytes beyond_palette = glyph;
    // With two palette entries only 0 and 1 are valid indexes.
    beyond_palette.back() = 2;
    EXPECT_FALSE(decode_emoji_glyph(beyond_palette, 2, 1));
}

TEST(EmojiPictures, TheCacheDropsTheLeastRecentlyUsed) {
    EmojiPictureCache cache;
    for (EmojiNumber emoji = 0; emoji < 100; ++emoji) {
        // At four bytes a pixel this is 65,536 bytes a picture. Looking up picture 0 in every
        // round keeps it recent, so picture 1 is the first to go.
        cache.insert(emoji, 128, EmojiPixels(128 * 128));
        EXPECT_FALSE(cache.find(0, 128).empty());
    }
    EXPECT_TRUE(cache.find(1, 128).empty());
    EXPECT_LE(cache.bytes(), EmojiPictureCache::budget_bytes);
}

TEST_F(TextEncoding, ADamagedEmojiFileLeavesNoEmojiOrAHarmlessTable) {
    const Bytes whole = read_file_start("PROGDIR:emoji.dat", 300'000).value();
    for (const size_t size : {0, 15, 16, 40, 100'000}) {
        write_file("cut.dat", ByteView(whole).first(size));
        EXPECT_FALSE(txt_emoji_load_from("cut.dat"));
        // Without a table the emoji is still carried as an ordinary character, so the text
        // survives; only its picture, name and plain form are lost.
        EXPECT_EQ(txt_to_utf8(txt_from_utf8("😀")), "😀");
        EXPECT_EQ(txt_to_plain(txt_from_utf8("😀")), "?");
        EXPECT_EQ(txt_to_utf8(":smile:"), ":smile:");
    }

    // The fixed seed makes every run damage the same bytes.
    std::mt19937 random(1);
    for (int round = 0; round < 40; ++round) {
        Bytes damaged = whole;
        // Odd rounds hit only the first 64 bytes, even rounds any place in the file.
        for (int flip = 0; flip < 3; ++flip)
            damaged[random() % (round % 2 ? 64 : damaged.size())] = random();
        write_file("damaged.dat", damaged);
        // The result is left open, since a changed byte may go unnoticed. What counts is that the
        // calls below get through with whatever was loaded.
        txt_emoji_load_from("damaged.dat");
        txt_set_emoji_images(true);
        txt_to_utf8(txt_from_utf8("😀 1️⃣ 🇩🇪") + ":smile:");
        for (EmojiNumber emoji = 0; emoji < 50; ++emoji)
            txt_emoji_picture(emoji, 8);
    }
}

} // namespace
