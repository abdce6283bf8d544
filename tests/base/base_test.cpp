#include "base/bytes.h"
#include "base/fixed_text.h"
#include "base/format.h"
#include "base/latin1.h"
#include "base/secret.h"
#include "base/verify.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <stdexcept>

TEST(Format, TakesTheSizeFromTheArgument) {
    EXPECT_EQ(format_text("%ld %lu %08lx", -1, -1, -1), "-1 4294967295 ffffffff");
    EXPECT_EQ(format_text("%ld %lld %016llx", int64_t{1} << 40, -5, uint64_t{0xFEDCBA9876543210}),
              "1099511627776 -5 fedcba9876543210");
    EXPECT_EQ(format_text("%02ld:%+d %.2f %c 100%%", 7, 3, 1.5, 'x'), "07:+3 1.50 x 100%");
}

TEST(Format, CutsAndPadsTextsByBytes) {
    EXPECT_EQ(format_text("[%.*s|%5s|%-4s]", 3, "Größe"_l1, "äß"_l1, FixedText<8>("ab")), "[Grö|   äß|ab  ]"_l1);
    EXPECT_EQ(format_text("%2$s %1$s", "b", std::string("a")), "a b");
}

TEST(Format, SurvivesATranslationThatDoesNotMatch) {
    EXPECT_EQ(format_text("%s %ld %s %n 5%", 12, "text"), "12 text %s %n 5%");
    EXPECT_EQ(format_text("%0$s %9$s", "a"), "%0$s %9$s");
    EXPECT_LE(format_text("%2000000000d", 1).size(), 4096u);
    // A flag written many times counts once; before, the run of zeros aborted the program.
    EXPECT_EQ(format_text("[%00000000000005d|%--+-+3d|%   #  #x]", 42, 7, 255), "[00042|+7 | 0xff]");
}

TEST(FixedText, NeverSplitsACharacter) {
    // The second escape's following bytes look like lead bytes.
    const std::string_view two_emoji = "a\x90\x81\x82\x91\x91\x91z";
    EXPECT_EQ(FixedText<4>(two_emoji).size(), 1u);
    EXPECT_EQ(FixedText<7>(two_emoji).size(), 4u);
    EXPECT_EQ(FixedText<8>(two_emoji).size(), 7u);
    EXPECT_EQ(FixedUtf8<4>("a€"), "a");

    FixedText<4> text = "ab";
    EXPECT_FALSE(text.append("cd"));
    text = text.view().substr(1);
    EXPECT_EQ(text, FixedText<9>("bc"));
}

TEST(Bytes, ReaderKeepsByteOrderAndFailsForGood) {
    const Bytes bytes = from_hex("0102Fffe03").value();
    ByteReader reader(bytes);
    EXPECT_EQ(reader.le<uint16_t>(), 0x0201);
    EXPECT_EQ(reader.be<int16_t>(), -2);
    EXPECT_TRUE(reader.ok());
    EXPECT_EQ(reader.be<uint16_t>(), 0);
    EXPECT_EQ(reader.be<uint8_t>(), 0);
    EXPECT_FALSE(reader.ok());
    EXPECT_FALSE(from_hex("0g"));
}

TEST(Bytes, HexDigitsAreOfEitherCaseAndNothingElse) {
    EXPECT_EQ(from_hex("09afAF"), Bytes({0x09, 0xAF, 0xAF}));
    EXPECT_EQ(from_hex(""), Bytes());
    // The neighbours of each range of digits.
    for (const std::string_view wrong : {"/0", "0:", "@0", "0G", "`0", "0g", " 1", "abc"})
        EXPECT_FALSE(from_hex(wrong)) << wrong;
}

TEST(Secret, WipesAStringBeyondItsLength) {
    std::string text = "a password that lives on the heap";
    const ByteView memory = bytes_of(text);
    text.resize(2);
    wipe(text);
    EXPECT_TRUE(equal_bytes(memory, Bytes(memory.size(), 0)));
}

namespace {

/// Stands for the message box: says on standard error what the user would read, and fails itself once more.
void tell_and_fail_again(std::string_view sentence) {
    std::fprintf(stderr, "told: %.*s|", static_cast<int>(sentence.size()), sentence.data());
    VERIFY(false, "Failed while telling");
}

[[noreturn]] void throw_disk_full() {
    throw std::runtime_error("the disk is full");
}

/// What escapes it goes to `std::terminate`, as it would from a thread; the test framework would catch it otherwise.
void run_uncaught(void (*work)()) noexcept {
    work();
}

} // namespace

/// A program that has to end says why to standard error and, through its last word, to the user; once only, so that
/// a failure while it tells ends the program instead of telling for ever.
TEST(Verify, AFailureIsToldOnceBeforeTheProgramEnds) {
    EXPECT_DEATH(
        {
            set_last_word(tell_and_fail_again);
            VERIFY(1 + 1 == 3, "The sum is wrong");
        },
        "base_test.cpp:[0-9]+: The sum is wrong.\n"
        "told: The sum is wrong\\|.*: Failed while telling.\n$");
    EXPECT_DEATH(
        {
            set_last_word_private(false);
            set_last_word(tell_and_fail_again);
            run_uncaught(throw_disk_full);
        },
        "^An unexpected failure: the disk is full.\n"
        "told: An unexpected failure: the disk is full\\|");
    EXPECT_DEATH(
        {
            set_last_word(tell_and_fail_again);
            set_last_word(nullptr);
            VERIFY(false, "Nobody is told");
        },
        "Nobody is told.\n$");
}

/// Behind a passcode, and before it is known whether there is one, an exception's words stay unsaid: they may name
/// files and people. The sentence of a failed assertion is the program's own and is said all the same.
TEST(Verify, APrivateFailureKeepsTheExceptionsWordsToItself) {
    EXPECT_DEATH(
        {
            set_last_word(tell_and_fail_again);
            run_uncaught(throw_disk_full);
        },
        "^An unexpected failure.\ntold: An unexpected failure\\|");
    EXPECT_DEATH(
        {
            set_last_word_private(false);
            set_last_word_private(true);
            set_last_word(tell_and_fail_again);
            run_uncaught(throw_disk_full);
        },
        "^An unexpected failure.\ntold: An unexpected failure\\|");
    EXPECT_DEATH(
        {
            set_last_word_private(true);
            set_last_word(tell_and_fail_again);
            VERIFY(false, "The sum is wrong");
        },
        "told: The sum is wrong\\|");
}
