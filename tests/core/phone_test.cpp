/*
 * Checks how phone numbers are split into groups and how countries are found by dial code or name.
 * Both kinds of lookup depend on a country list that the service can replace for the whole
 * program.
 */
#include "base/latin1.h"
#include "core/countries.h"
#include "core/phone_numbers.h"

#include <gtest/gtest.h>

TEST(PhoneNumbers, AreGroupedByTheBuiltInTable) {
    // The longest dial code wins, so 1242 is taken before 1. Blanks that were typed are regrouped,
    // and a number without a known code is not grouped.
    const std::pair<const char*, const char*> cases[] = {
        {"+49301234567", "+49 3012 34567"},
        {"+1 212 5550100", "+1 212 555 0100"},
        {"+15550100", "+1 555 0100"},
        {"+7 701 123 45 67", "+7 701 123 4567"},
        {"12425550100", "+1242 555 0100"},
        {"+599 1234567", "+599 1234567"},
        {"451234567890", "+45 1234 567890"},
        {"0171 555", "0171 555"},
        {"+999123", "999123"},
        {"", ""},
    };
    for (const auto& [phone, shown] : cases)
        EXPECT_EQ(loginwin_format_phone(phone), shown);
    // These are the lengths that the table allows: the last group may have 7 digits, though this
    // number fills only 5.
    EXPECT_EQ(loginwin_phone_groups("49301234567"), (std::vector<size_t>{2, 4, 7}));
}

TEST(PhoneNumbers, TheServicesListTakesOver) {
    // The first row is malformed and is skipped, so 33 is unknown below. A pattern's leading digit
    // chooses it: 7700900123 takes `7XXX XXX XXX`.
    loginwin_set_country_list(
        "broken\t33\nGB\t44\t\tXXXX XXXXXX|7XXX XXX XXX\nRU\t7\t\tXXX XXXXXXX\nKZ\t7\t6,7\tX XXXXXXXXX\n");
    EXPECT_EQ(loginwin_format_phone("+447700900123"), "+44 7700 900 123");
    EXPECT_EQ(loginwin_format_phone("+442079460000"), "+44 2079 460000");
    EXPECT_EQ(loginwin_format_phone("+77011234567"), "+7 7 011234567");
    EXPECT_EQ(loginwin_phone_groups("447700900123"), (std::vector<size_t>{2, 4, 3, 3}));
    EXPECT_EQ(loginwin_dial_code_of_phone("+33123456789"), "");
    // An empty list brings the built-in table back, for later tests as well.
    loginwin_set_country_list("");
    EXPECT_EQ(loginwin_dial_code_of_phone("+33123456789"), "33");
}

TEST(Countries, AreFoundByCodeOrByNameWithoutAccents) {
    EXPECT_EQ(search_countries("").size(), 231U);
    EXPECT_EQ(search_countries("+4").size(), 12U);
    EXPECT_EQ(search_countries("+4").front()->iso, "AT");
    EXPECT_EQ(country_name(*search_countries(" COTE ").at(0)), "Côte d'Ivoire"_l1);
    EXPECT_EQ(loginwin_country_by_dial("1")->iso, "US");
}
