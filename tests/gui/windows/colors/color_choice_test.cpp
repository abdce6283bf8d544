// What "Apply" sends for a choice against the stored look, and the texts of the colour window.

#include "core/catalog.h"
#include "gui/windows/colors/color_choice.h"
#include "gui/windows/colors/color_texts.h"
#include "gui/windows/gifts/gift_texts.h"
#include "platform/system/locale.h"

#include <gtest/gtest.h>

namespace {

PeerAppearance stored_with(uint8_t color, uint64_t pattern) {
    PeerAppearance look;
    look.key = 77;
    look.color_index = color;
    look.name_pattern_id = pattern;
    return look;
}

// The id is what tells one gift from another here, and it is the number to look for in the
// expected commands.
GiftRecord gift(int64_t id) {
    GiftRecord record;
    record.id = id;
    record.mine = true;
    record.has_colors = true;
    return record;
}

TEST(ColorApply, TheNamePageSendsTheColourAndPatternOrNothing) {
    // A choice starts as a copy of the stored look, so comparing the two at once yields no
    // command.
    const PeerAppearance stored = stored_with(3, 0);
    ColorChoice choice = colorwin_choice_of(&stored, 77, false);
    EXPECT_EQ(colorwin_own_command(choice, &stored, ColorPage::name), std::nullopt);

    choice.name_pattern_id = 5368;
    // The command carries the colour as its number, then the pattern, the name's gift and the worn
    // gift as text.
    EXPECT_EQ(colorwin_own_command(choice, &stored, ColorPage::name), (LookCommand{3, "5368 0 0"}));

    // A gift replaces colour and pattern: the choice still holds pattern 5368, yet 0 is sent for
    // it, and no_color goes out as 255.
    choice.name_gift = gift(99);
    choice.name_color = no_color;
    EXPECT_EQ(colorwin_own_command(choice, &stored, ColorPage::name), (LookCommand{255, "0 99 0"}));

    // Without a stored look the default is sent, since the service may not have one.
    const ColorChoice fresh = colorwin_choice_of(nullptr, 15, false);
    EXPECT_EQ(fresh.name_color, 15 % 7);
    EXPECT_EQ(colorwin_own_command(fresh, nullptr, ColorPage::name), (LookCommand{1, "0 0 0"}));
}

TEST(ColorApply, TheProfilePageSendsTheWornGiftOnlyWhenItChanges) {
    PeerAppearance stored = stored_with(1, 0);
    stored.profile_color_index = 4;
    ColorChoice choice = colorwin_choice_of(&stored, 77, false);
    EXPECT_EQ(colorwin_own_command(choice, &stored, ColorPage::profile), std::nullopt);

    choice.profile_color = 6;
    // The profile page marks its number with 0x100, which tells colour 6 here from colour 6 on the
    // name page.
    EXPECT_EQ(colorwin_own_command(choice, &stored, ColorPage::profile), (LookCommand{6 | 0x100, "0 0 0"}));

    // Wearing a gift where none is worn, and taking a worn one off.
    choice = colorwin_choice_of(&stored, 77, false);
    // 0x3FF is 0xFF for no colour, the page's 0x100, and 0x200, which appears in this test when
    // the worn gift changes.
    choice.profile_gift = gift(42);
    choice.profile_color = no_color;
    EXPECT_EQ(colorwin_own_command(choice, &stored, ColorPage::profile), (LookCommand{0x3FF, "0 0 42"}));

    stored.status.kind = PeerEmojiStatus::Kind::collectible;
    stored.status.collectible_id = 42;
    stored.profile_color_index = no_color;
    // The worn gift is taken from the collectible status, so an untouched choice again sends
    // nothing.
    ColorChoice worn = colorwin_choice_of(&stored, 77, false);
    ASSERT_TRUE(worn.profile_gift);
    EXPECT_EQ(colorwin_own_command(worn, &stored, ColorPage::profile), std::nullopt);
    // Taking the gift off sends 0 as its id, just as a plain colour change does; the 0x200 bit is
    // what tells them apart.
    worn.profile_gift.reset();
    EXPECT_EQ(colorwin_own_command(worn, &stored, ColorPage::profile), (LookCommand{0x3FF, "0 0 0"}));
}

TEST(ColorApply, AGroupKeepsItsNameColourAndFollowsTheStatus) {
    PeerAppearance stored = stored_with(2, 11);
    stored.profile_color_index = 5;
    ColorChoice choice = colorwin_choice_of(&stored, 9, true);
    const ChannelLevels group{.group = true, .dialog = 31};
    EXPECT_EQ(colorwin_channel_command(choice, &stored, group), std::nullopt);

    // On its own, a changed name colour gives a group no command at all.
    choice.name_color = 6;
    EXPECT_EQ(colorwin_channel_command(choice, &stored, group), std::nullopt) << "a group has no name colour";

    choice.status_id = 777;
    choice.status_changed = true;
    choice.status_expiry = 1'700'000'000;
    // The group's dialog replaces the colour as the command's number. The 2 is the stored name
    // colour, not the 6 chosen above; 11 is its pattern and 5 the profile colour. The new status
    // and its expiry stand at the end.
    EXPECT_EQ(colorwin_channel_command(choice, &stored, group),
              (LookCommand{31, "1 2 11 0 0 5 0 0 1 777 1 1700000000"}));

    const ChannelLevels channel{.group = false, .dialog = 32};
    // Made afresh, so the status change above is gone and its numbers are 0. For a channel the
    // same 6 does count.
    choice = colorwin_choice_of(&stored, 9, true);
    choice.name_color = 6;
    EXPECT_EQ(colorwin_channel_command(choice, &stored, channel), (LookCommand{32, "1 6 11 0 0 5 0 0 0 0 0 0"}));
}

TEST(ColorTexts, NumbersAndPeriods) {
    // Amounts are in billionths, so 1'500'000'000 is 1.5. Trailing zeros go, and without a locale
    // a comma marks the decimals and a point the groups.
    EXPECT_EQ(colorwin_nano_text(1'500'000'000), "1,5");
    EXPECT_EQ(colorwin_nano_text(1'234'000'000), "1,234");
    EXPECT_EQ(colorwin_nano_text(2'000'000'000), "2");
    EXPECT_EQ(colorwin_nano_text(1'000'000), "0,001");
    EXPECT_EQ(colorwin_group_digits(1'234'567), "1.234.567");
    EXPECT_EQ(colorwin_group_digits(999), "999");

    // 12'345 is cut to 12K, but 2'500 is written in full, since 2K would lose a fifth of it; 3'000
    // loses nothing as 3K.
    const std::pair<int32_t, std::string_view> issued[] = {{10'000, "1 of 10K"},  {12'345, "1 of 12K"},
                                                           {2'500, "1 of 2.500"}, {3'000, "1 of 3K"},
                                                           {1, "unique"},         {2'000'000, "1 of 2M"}};
    for (const auto& [total, text] : issued)
        EXPECT_EQ(colorwin_issued_text(total), text) << total;

    // 691'200 seconds are eight days, hence a week and a day. 90 seconds drop their odd 30, and
    // 5'356'800 are 62 days, shown as two months.
    const std::pair<int32_t, std::string_view> periods[] = {
        {691'200, "1 week 1 day"}, {1'209'600, "2 weeks"},  {90, "1 minute"},
        {3'540, "59 minutes"},     {3'600, "1 hour"},       {28'800, "8 hours"},
        {172'800, "2 days"},       {5'356'800, "2 months"}, {31'536'000 * 2, "2 years"}};
    for (const auto& [seconds, text] : periods)
        EXPECT_EQ(colorwin_duration_text(seconds), text) << seconds;
}

TEST(ColorTexts, PricesFollowTheLocaleAsTheGiftWindowsDo) {
    Locale locale;
    locale.decimal_point = ".";
    gift_set_locale(&locale);
    EXPECT_EQ(colorwin_group_digits(1'200), "1,200") << "no point between groups where decimals follow one";
    EXPECT_EQ(colorwin_stars_text(1'200), gift_format_int(1'200));
    EXPECT_EQ(colorwin_issued_text(2'500), "1 of 2,500");
    EXPECT_EQ(colorwin_nano_text(1'234'500'000'000), "1,234.5");
    // Changed in place without another gift_set_locale call, yet the next texts follow it: the
    // pointer is kept, not a copy.
    locale.group_separator = " ";
    locale.decimal_point = ",";
    EXPECT_EQ(colorwin_group_digits(1'234'567), "1 234 567");
    EXPECT_EQ(colorwin_nano_text(2'500'000'000), "2,5");
    // The locale is a local object, so the pointer must be cleared before it goes out of scope.
    // This also brings back the default separators that NumbersAndPeriods expects.
    gift_set_locale(nullptr);
}

} // namespace
