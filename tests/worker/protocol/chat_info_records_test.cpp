/*
 * Passes records for media counts, sessions, websites, file sending, pinning and common chats
 * through a WorkerMsg and checks both ends. A command is written into a message and its a, b, text
 * and data are inspected. An event is read from a message that the test fills by hand, or from one
 * that the matching command has just filled.
 */
#include "worker/protocol/message.h"
#include "worker/protocol/records/chat_info.h"
#include "worker/protocol/records/sending.h"
#include "worker/protocol/records/sessions.h"
#include "worker/protocol/records/websites.h"

#include <gtest/gtest.h>

namespace {

// A word that is no number stops the reading, so "4 x 7 1 1 1 1 1" yields 4 and the 7 after the x
// is not used. A -1 in the text is a number like others and reading goes on past it. A ninth
// number is ignored.
TEST(MediaCounts, BlanksAreSkippedAndAnUnreadableNumberEndsTheCounts) {
    // The value that a count keeps when the text did not supply it.
    constexpr int32_t u = -1;
    const struct {
        std::string_view text;
        MediaCounts counts;
    } cases[] = {
        {"1 2 3 4 5 6 7 8", {1, 2, 3, 4, 5, 6, 7, 8}},
        {"  12   0 3 0 0 9 0 1 ", {12, 0, 3, 0, 0, 9, 0, 1}},
        {"4 2", {4, 2, u, u, u, u, u, u}},
        {"4 x 7 1 1 1 1 1", {4, u, u, u, u, u, u, u}},
        {"3 -1 2 0 0 0 0 0", {3, -1, 2, 0, 0, 0, 0, 0}},
        {"", {u, u, u, u, u, u, u, u}},
        {"1 2 3 4 5 6 7 8 9", {1, 2, 3, 4, 5, 6, 7, 8}},
    };
    for (const auto& each : cases) {
        WorkerMsg event;
        event.a = 7;
        event.text.append(each.text);
        const ChatMediaCounts counts = ChatMediaCounts::read(event);
        EXPECT_EQ(counts.chat, 7);
        EXPECT_EQ(counts.counts, each.counts) << '"' << each.text << '"';
    }
}

// The fields that share one number or one text on the seam come back as the worker takes them apart.
TEST(PackedRecords, FieldsSurviveTheWayThroughTheirMessage) {
    // The values put all ones in one half or set the top bit, where a signed half could spoil the
    // other.
    for (const uint64_t hash :
         {uint64_t{0}, uint64_t{1}, uint64_t{0xFFFF'FFFF}, uint64_t{0x8000'0000'0000'0001}, ~uint64_t{0}}) {
        WorkerMsg message;
        // The high half goes into a and the low half into b. For 0xFFFFFFFF that is a = 0 and b =
        // -1, and without the cast of b to unsigned its sign would fill the high half.
        EndSession{.hash = hash}.write(message);
        // As the worker reads it back.
        EXPECT_EQ(static_cast<uint64_t>(int64_t{message.a} << 32 | static_cast<uint32_t>(message.b)), hash);
        // The event finds the hash where the command put it, so one message serves both.
        WorkerMsg website;
        DisconnectWebsite{.hash = hash}.write(website);
        EXPECT_EQ(WebsiteDisconnected::read(website).hash, hash);
        EXPECT_FALSE(WebsiteDisconnected::read(website).all);
    }
    // With all set the hash 5 is not sent. Both numbers are 0, just as for a hash of 0, so the
    // mark in the text is what tells the two apart.
    WorkerMsg all;
    DisconnectWebsite{.hash = 5, .all = true}.write(all);
    EXPECT_EQ(all.a, 0);
    EXPECT_EQ(all.b, 0);
    EXPECT_TRUE(WebsiteDisconnected::read(all).all);
    EXPECT_EQ(WebsiteDisconnected::read(all).error, "");
    // A refusal's name follows the mark of all, or stands alone.
    all.text.append("FLOOD_WAIT_5");
    EXPECT_TRUE(WebsiteDisconnected::read(all).all);
    EXPECT_EQ(WebsiteDisconnected::read(all).error, "FLOOD_WAIT_5");
    WorkerMsg refused;
    refused.text.append("HASH_INVALID");
    EXPECT_FALSE(WebsiteDisconnected::read(refused).all);
    EXPECT_EQ(WebsiteDisconnected::read(refused).error, "HASH_INVALID");

    WorkerMsg file;
    SendFile{.chat = 12'345, .flags = {SendFileFlag::as_file, SendFileFlag::from_script}, .path = "/a b"}.write(file);
    const SendFileTarget target = SendFileTarget::unpack(file.a);
    EXPECT_EQ(target.dialog, 12'345);
    EXPECT_EQ(target.flags, (Flags<SendFileFlag>{SendFileFlag::as_file, SendFileFlag::from_script}));
    EXPECT_EQ(file.text, "/a b");
    EXPECT_FALSE(file.data) << "no caption, nothing attached";
    WorkerMsg captioned;
    SendFile{.chat = 1, .path = "x", .caption = "seen"}.write(captioned);
    // Asserted, because the next line dereferences the pointer.
    ASSERT_NE(captioned.data.get<std::string>(), nullptr);
    EXPECT_EQ(*captioned.data.get<std::string>(), "seen");

    WorkerMsg pin;
    PinSubchat{.chat = 3, .peer = {.kind = PeerKind::channel, .id = "777"}, .pinned = true}.write(pin);
    EXPECT_EQ(pin.long_text(), std::to_string(static_cast<int32_t>(PeerKind::channel)) + " 777");
    EXPECT_EQ(pin.b, 1);

    WorkerMsg common;
    common.b = 1;
    common.text.append("12");
    EXPECT_TRUE(CommonChats::read(common).blocked);
    EXPECT_EQ(CommonChats::read(common).count, 12);
    // An empty text leaves the count without a value, which differs from a count of 0.
    common.text = {};
    EXPECT_FALSE(CommonChats::read(common).count.has_value());
}

} // namespace
