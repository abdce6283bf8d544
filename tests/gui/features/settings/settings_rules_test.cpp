// The rules behind the settings windows that need no window: periods, session icons, extensions and phone entry.

#include "gui/features/contacts/phone_entry.h"
#include "gui/features/settings/account_lists.h"
#include "gui/features/settings/auto_delete.h"
#include "gui/features/settings/settings_state.h"
#include "worker/protocol/account.h"

#include <gtest/gtest.h>

namespace {

// The short text takes the next unit as soon as 23 hours or 11 months of 31 days (341 * 86'400 =
// 29'462'400) are exceeded. The long text stays at 23 hours until the day is full and adds a
// second unit: 864'000 seconds are ten days, told as 1 week 3 days, where the short text drops the
// 3 days.
TEST(AutoDeletePeriods, ReadAsShortAndLongTexts) {
    const struct {
        int32_t seconds;
        std::string_view short_text, long_text;
    } cases[] = {
        {3'600, "1 hour", "1 hour"},       {82'800, "23 hours", "23 hours"},
        {82'801, "1 day", "23 hours"},     {86'399, "1 day", "23 hours"},
        {86'400, "1 day", "1 day"},        {864'000, "1 week", "1 week 3 days"},
        {1'209'600, "2 weeks", "2 weeks"}, {29'462'400, "11 months", "11 months"},
        {29'462'401, "1 year", "1 year"},  {31'536'000, "1 year", "1 year"},
    };
    for (const auto& [seconds, short_text, long_text] : cases) {
        EXPECT_EQ(gui_ttl_period_text(seconds), short_text) << seconds;
        EXPECT_EQ(gui_ttl_long_text(seconds), long_text) << seconds;
    }
}

// 129'600 seconds are a day and a half: exactly between two steps the upper one wins, and one
// second less falls back. Values outside the steps go to the nearest end, so 40'000'000 gives the
// same index as a year.
TEST(AutoDeletePeriods, TheNearestStepGoesUpWhenHalfway) {
    const std::pair<int32_t, int32_t> cases[] = {
        {0, 0}, {100'000, 0}, {129'600, 1}, {129'599, 0}, {40'000'000, 15}, {31'536'000, 15}, {604'800, 6},
    };
    for (const auto& [seconds, index] : cases)
        EXPECT_EQ(gui_ttl_nearest_index(seconds), index) << seconds;
}

// The list of choices outlives each call, so the order of the three builds matters.
TEST(AutoDeletePeriods, ACustomDefaultStaysAmongTheChoices) {
    gui_ttl_choices_build(172'800);
    EXPECT_EQ(gui_ttl_choices(), (std::vector<int32_t>{0, 86'400, 172'800, 604'800, 2'678'400}));
    // A week is a standard choice already: nothing is added, and the two days of the call before
    // remain.
    gui_ttl_choices_build(604'800);
    EXPECT_EQ(gui_ttl_choices(), (std::vector<int32_t>{0, 86'400, 172'800, 604'800, 2'678'400}));
    // A new custom value takes the place of the former one, and the order stays ascending, which
    // puts -1 before 0.
    gui_ttl_choices_build(-1);
    EXPECT_EQ(gui_ttl_choices(), (std::vector<int32_t>{-1, 0, 86'400, 604'800, 2'678'400}));
}

// Fills in the fields that the cases vary; the others keep the defaults of SessionRow.
SessionRow session(int32_t app, std::string_view device, std::string_view platform, std::string_view version = {},
                   bool current = false) {
    SessionRow row;
    row.api_id = app;
    if (current)
        row.flags.set(SessionFlag::current);
    row.device_model = device;
    row.platform = platform;
    row.system_version = version;
    return row;
}

// Id 99 leaves the choice to the device, platform and version texts, while 6 gives Android even
// beside "iPhone 15" and "iOS". With 2040 the platform decides, and the unknown "BeOS" falls back
// to Linux. Words must not match by accident: "Chromebook" is not the browser Chrome, and
// "AmigaOS" is none of the known systems.
TEST(SessionIcons, FollowTheAppAndThenTheWordsOfItsTexts) {
    const struct {
        SessionRow row;
        Icon icon;
        unsigned color;
    } cases[] = {
        {session(99, "PC", "Ubuntu 24.04"), Icon::device_ubuntu, 7},
        {session(99, "Firefox 128", ""), Icon::device_firefox, 5},
        {session(2040, "Desktop", "BeOS"), Icon::device_linux, 4},
        {session(2040, "Desktop", "Windows 11"), Icon::device_windows, 3},
        {session(2496, "Edg/120", "Windows"), Icon::device_edge, 5},
        {session(2496, "Browser", ""), Icon::device_web, 5},
        {session(6, "iPhone 15", "iOS"), Icon::device_android, 1},
        {session(1, "Mac", "macOS 14"), Icon::device_iphone, 6},    // the iOS app wins over the system
        {session(1, "Safari", "macOS 14"), Icon::device_safari, 5}, // but a browser wins over that
        {session(99, "iPad Pro", ""), Icon::device_ipad, 6},
        {session(99, "Chromebook", "Linux"), Icon::device_other, 3},
        {session(99, "Phone", "", "Android 14"), Icon::device_android, 1},
        {session(99, "Phone", "iOS", ""), Icon::device_iphone, 6},
        {session(2834, "Mac", ""), Icon::device_apple_desktop, 3},
        {session(99, "Amiga", "AmigaOS 4.1"), Icon::device_other, 3},
        // This device is a desktop, also where its application id is that of a phone's app.
        {session(1, "PC x86_64", "", "Linux 6.8", true), Icon::device_linux, 4},
        {session(1, "PC x86_64", "", "Windows 11", true), Icon::device_windows, 3},
        {session(1, "PC x86_64", "", "", true), Icon::device_linux, 4},
    };
    for (const auto& [row, icon, color] : cases) {
        const SessionLook look = classify_session(row);
        EXPECT_EQ(look.icon, icon) << row.device_model.view() << " / " << row.platform.view();
        EXPECT_EQ(look.color, color) << row.device_model.view();
    }
}

// A missing dot is added, a repeated extension is dropped, and the separators between those that
// stay are kept as typed.
TEST(FileConfirmations, TheWhitelistIsStoredOnceEachInLowerCase) {
    EXPECT_EQ(gui_normalise_extensions(".JPG, png png x"), ".jpg, .png .x");
    // An extension of 38 letters is dropped whole instead of being cut; 37 letters are the most
    // that pass.
    EXPECT_EQ(gui_normalise_extensions(std::string(38, 'a') + " ok"), ".ok");
    EXPECT_EQ(gui_normalise_extensions(std::string(37, 'a')), "." + std::string(37, 'a'));
    EXPECT_EQ(gui_normalise_extensions(" \t\n"), "");
}

// Eight digits are enough where seven are not. Some short numbers that begin with 333 or 42 pass
// as well, but not every one: "4212" is refused while "42123" is taken.
TEST(NewContactPhone, TooShortNumbersAreRefused) {
    const std::pair<std::string_view, bool> cases[] = {
        {"+1 234 567", false}, {"+12345678", true}, {"333", true}, {"4242", true}, {"42123", true},
        {"421234", true},      {"4212", false},     {"42", true},  {"", false},
    };
    for (const auto& [phone, valid] : cases)
        EXPECT_EQ(gui_new_contact_phone_valid(phone), valid) << phone;
}

// The second argument is the cursor in the typed text. The result carries its own cursor, which
// has to follow the spaces put in and the characters taken out.
TEST(NewContactPhone, DigitsAreGroupedAsTheyAreTyped) {
    const PhoneEntry typed = gui_new_contact_phone_format("+4930123456", 11);
    EXPECT_EQ(typed.text.substr(0, 4), "+49 ");
    EXPECT_EQ(typed.cursor, typed.text.size());
    EXPECT_EQ(gui_new_contact_phone_format("+49a", 4).text, "+49");
    EXPECT_EQ(gui_new_contact_phone_format("+4-9", 4).text, "+49");      // inside the calling code
    EXPECT_EQ(gui_new_contact_phone_format("+49-30", 6).text, "+49-30"); // where it is full
    EXPECT_EQ(gui_new_contact_phone_format("abc", 3).text, "");
    EXPECT_EQ(gui_new_contact_phone_format("+", 1).text, "+");
    // The ghost repeats what is typed and shows a dash for each digit still to come; without a
    // known calling code, as after "+0", there is no pattern to show.
    EXPECT_EQ(gui_new_contact_phone_format("+49", 3).ghost, "+49 ---- -------");
    EXPECT_EQ(gui_new_contact_phone_format("+0", 2).ghost, "");
}

// What stands before the later plus is dropped, as when a full number is pasted behind a calling
// code already filled in. The cursor moves back with it: in "+1 +" from 4 to 1.
TEST(NewContactPhone, APlusAfterTheCallingCodeStartsTheNumberAnew) {
    const PhoneEntry typed = gui_new_contact_phone_format("+1 +4930123456", 14);
    EXPECT_EQ(typed.text.substr(0, 4), "+49 ");
    EXPECT_EQ(typed.cursor, typed.text.size());
    EXPECT_EQ(gui_new_contact_phone_format("+1 +", 4).text, "+");
    EXPECT_EQ(gui_new_contact_phone_format("+1 +", 4).cursor, 1U);
}

} // namespace
