/*
 * Checks two helpers of the desktop notifications: the lookup of an emoji's short name, and the
 * sending of a command line to another program's public port. The second test opens a port itself
 * and plays the receiving program.
 */
#include "integration/notifications/desktop_notifications.h"
#include "platform/system/public_port.h"

#include <gmock/gmock.h>

namespace {

// The variation selector U+FE0F makes no difference to the result, but the text must be one emoji:
// two hearts in a row have no name.
TEST(EmojiShortname, FindsTheNameOfOneEmoji) {
    struct Case {
        std::string_view emoji;
        std::optional<std::string_view> name;
    };
    const Case cases[] = {
        {"\xE2\x9D\xA4\xEF\xB8\x8F", "heart"}, // with U+FE0F
        {"\xE2\x9D\xA4", "heart"},
        {"\xE2\x80\xBC", "bangbang"},   // the first
        {"\xF0\x9F\xAA\xB2", "beetle"}, // the last
        {"\xE2\x9C\x85", "white_check_mark"},
        {"\xF0\x9F\x91\x8D", "thumbsup"},
        {"\xF0\x9F\x92\xAF", "100"},
        {"\xF0\x9F\x94\x91", "key"},
        {"\xF0\x9F\x98\x80", "grinning"},
        {"\xF0\x9F\xA4\xA9", "star_struck"},
        {"\xF0\x9F\xA7\xBF", std::nullopt}, // the nazar amulet has none
        {"\xE2\x9D\xA4\xE2\x9D\xA4", std::nullopt},
        {"a", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(notify_emoji_shortname(c.emoji), c.name) << c.name.value_or("none");
}

TEST(NotifySend, ACommandReachesAnotherProgramsPort) {
    const auto port = PublicPort::open("FILES", PortNaming::plain_first);
    ASSERT_TRUE(port);
    // A port that does not exist makes the call return false.
    EXPECT_FALSE(notify_send("NOSUCHPORT", "SHOW"));
    ASSERT_TRUE(notify_send("FILES", "OPEN \"T:a b\""));
    WaitPort(port->port());
    std::unique_ptr<Message> message = GetMsg(port->port());
    // The port hands out the base class, so the cast also proves which kind of message was sent.
    auto* command = dynamic_cast<PortCommand*>(message.get());
    ASSERT_TRUE(command);
    EXPECT_EQ(command->line, "OPEN \"T:a b\"");
}

} // namespace
