// The texts written for outside programs: a desktop notification's, and an iCalendar file's.

#include "core/emoji.h"
#include "core/text_encoding.h"
#include "gui/features/message_actions/calendar_text.h"
#include "gui/features/notifications/notify_text.h"

#include <gtest/gtest.h>

namespace {

/// Program text from UTF-8, with its emoji as the program keeps them.
std::string program(std::string_view utf8) {
    EXPECT_TRUE(txt_emoji_load());
    return txt_from_utf8(utf8, TextFlag::multi_line);
}

TEST(NotifyText, EmojiBecomeTheirShortNamesOrAreLeftOut) {
    struct Case {
        std::string_view utf8;
        size_t size;
        std::string_view shown;
    };
    const Case cases[] = {
        {"a\xF0\x9F\x98\x80"
         "b",
         100, "a:grinning:b"},
        {"\xE2\x9D\xA4\xEF\xB8\x8F x", 100, ":heart: x"},
        {"a\xF0\x9F\xA7\xBF"
         "b",
         100, "ab"}, // the nazar amulet has no short name
        // ":grinning:" and the terminator do not fit after the "a"; the later letter still does.
        {"a\xF0\x9F\x98\x80"
         "b",
         12, "ab"},
        {"a\xF0\x9F\x98\x80"
         "b",
         13, "a:grinning:b"},
        {"abc", 3, "ab"},
        {"abc", 1, ""},
        {"", 100, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(gui_notify_text(program(c.utf8), c.size), c.shown) << c.utf8 << " in " << c.size;
}

TEST(NotifyText, OtherScriptsReachTheDesktopWhole) {
    EXPECT_EQ(gui_notify_text(program("Привет 😀 日本"), 100), program("Привет :grinning: 日本"));
    // No character is cut: after "Пр" there is room for two bytes, but not for the three of "и".
    EXPECT_EQ(txt_to_utf8(gui_notify_text(program("Привет"), 9)), "Пр");
    std::string file;
    gui_ical_write_text(file, program("Встреча, 日本"));
    EXPECT_EQ(file, "Встреча\\, 日本");
}

TEST(ICalendarText, EscapesItsSeparatorsAndLineFeeds) {
    std::string file = "SUMMARY:";
    gui_ical_write_text(file, program("a,b;\\\nc"));
    EXPECT_EQ(file, "SUMMARY:a\\,b\\;\\\\\\nc");

    std::string emoji;
    gui_ical_write_text(emoji, program("Gipfel \xF0\x9F\x98\x80 \xC3\xA0 8"));
    EXPECT_EQ(emoji, "Gipfel \xF0\x9F\x98\x80 \xC3\xA0 8") << "in UTF-8";
}

} // namespace
