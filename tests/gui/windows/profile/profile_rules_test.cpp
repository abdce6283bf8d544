/*
 * Checks the text rules behind the profile window: how a username must be spelled, which dates
 * count as a birthday, and how names and the bio are trimmed and measured. The longer rules are
 * driven by tables that pair an input with its expected answer, and a loop prints the input with a
 * failure. The functions get plain values, and the tests share no state.
 */
#include "core/catalog.h"
#include "gui/windows/profile/profile_rules.h"

#include <gtest/gtest.h>

namespace {

TEST(ProfileRules, UsernameSpelling) {
    // The four-letter names show the order of the checks: "ab-c", "5abc" and "_abc" are blamed for
    // their characters, while "abcd" is blamed for its length. Five characters, as in "ab_cd", are
    // enough, and an empty name draws no complaint.
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"", ""},
        {"ab_cd", ""},
        {"robin_walks", ""},
        {"ab-c", "Only a-z, 0-9, and underscores allowed."},
        {"5abc", "This username is invalid."},
        {"_abc", "This username is invalid."},
        {"abcd", "This username is too short."},
        {"a", "This username is too short."},
    };
    for (const auto& [name, verdict] : cases) {
        const TextId status = profile_username_syntax(name);
        // no_status stands for no complaint and is turned into an empty text before any catalog
        // lookup.
        EXPECT_EQ(status == no_status ? std::string_view() : cat_text(status), verdict) << name;
    }
    EXPECT_TRUE(profile_same_username("RobinHale", "robinhale"));
    EXPECT_FALSE(profile_same_username("robinhal", "robinhale"));
    EXPECT_EQ(cat_text(profile_username_error("USERNAME_OCCUPIED")), "This username is already taken.");
    EXPECT_EQ(cat_text(profile_username_error("USERNAME_PURCHASE_AVAILABLE")), "This username is already taken.");
    EXPECT_EQ(cat_text(profile_username_error("USERNAME_INVALID")), "This username is invalid.");
    // An error that does not concern the username gives no text of its own.
    EXPECT_EQ(profile_username_error("FLOOD_WAIT_3"), no_status);
}

TEST(ProfileRules, Birthdays) {
    const struct {
        std::string_view text;
        std::optional<Birthday> birthday;
    } cases[] = {
        {"29.02.2023", std::nullopt},
        {"29.02.2024", Birthday{29, 2, 2024}},
        {"29.02", Birthday{29, 2, 0}},
        {"29.02.", Birthday{29, 2, 0}},
        {"31.04.1990", std::nullopt},
        {"1.1.1899", std::nullopt},
        {"1.1.2027", std::nullopt},
        {"1.1.2026", Birthday{1, 1, 2026}},
        {"5.3", Birthday{5, 3, 0}},
        {"5", std::nullopt},
        {"0.3", std::nullopt},
        {"5.13", std::nullopt},
        {"", std::nullopt},
    };
    // 2026 is passed as the current year, so 2026 is still accepted and 2027 is not. A date
    // without a year is stored with year 0 and may be 29 February.
    for (const auto& [text, birthday] : cases)
        EXPECT_EQ(profile_parse_birthday(text, 2026), birthday) << text;

    EXPECT_EQ(profile_birthday_field({5, 3, 1990}), "05.03.1990");
    EXPECT_EQ(profile_birthday_field({5, 3, 0}), "05.03.");
    EXPECT_EQ(profile_birthday_field({}), "");
    EXPECT_EQ(profile_birthday_text({5, 3, 1990}), "March 5, 1990");
    EXPECT_EQ(profile_birthday_text({29, 2, 0}), "February 29");
    // The day sits in the low byte, the month in the next one and the year from bit 16 up: 5 + 768
    // + 130416640.
    EXPECT_EQ(profile_unpack_birthday(5 | 3 << 8 | 1990 << 16), (Birthday{5, 3, 1990}));
}

TEST(ProfileRules, NamesAndBio) {
    EXPECT_EQ(profile_trim_blanks("  Robin  "), "Robin");
    EXPECT_EQ(profile_trim_blanks("   "), "");
    // The room left goes below zero instead of stopping there: 70 - 71 = -1.
    EXPECT_EQ(profile_bio_room(std::string(71, 'a')), -1);
    EXPECT_EQ(profile_bio_room(""), 70);
}

} // namespace
