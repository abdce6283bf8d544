/*
 * Checks that program text with one byte per character becomes UTF-8, with control characters as
 * blanks: byte F6 becomes C3 B6, and a line feed a space.
 */
#include "integration/notifications/desktop_notifications.h"

#include <gtest/gtest.h>

namespace {

TEST(NotifyServiceText, IsValidUtf8WithTheControlCharactersBlanked) {
    const struct {
        std::string program_text;
        std::string utf8;
    } cases[] = {
        {"Gr\xF6\xDF"
         "e",
         "Gr\xC3\xB6\xC3\x9F"
         "e"},
        {"line\nfeed\ttab\x7f", "line feed tab "},
        {"keep \"quotes\" $(x) & <b>", "keep \"quotes\" $(x) & <b>"},
    };
    for (const auto& [program_text, utf8] : cases)
        EXPECT_EQ(notify_service_text(program_text), utf8) << program_text;
}

} // namespace
