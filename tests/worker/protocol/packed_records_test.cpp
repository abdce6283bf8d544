// The records whose fields the worker reads out of one packed text or argument: each writes exactly what the
// worker's handler parses.

#include "core/service_results.h"
#include "worker/protocol/message.h"
#include "worker/protocol/records/bots.h"
#include "worker/protocol/records/deleting.h"
#include "worker/protocol/records/opening.h"
#include "worker/protocol/records/polls.h"
#include "worker/protocol/records/reactions.h"
#include "worker/protocol/records/sending.h"
#include "worker/protocol/records/topics.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// The parts of a command that the table compares. The text is an owned copy, so it outlives the
// message it came from.
struct Written {
    int32_t a = 0;
    int32_t b = 0;
    std::string text;
};

// Fills a fresh message through seam_write and returns what it holds. Reading through long_text
// gives the text whether it travels inline or attached, and it is copied before the local message
// is destroyed.
template <SeamCommand Record>
Written written(const Record& record) {
    WorkerMsg command;
    seam_write(record, command);
    return {command.a, command.b, std::string(command.long_text())};
}

// The records are of different types, so each case wraps its writing in a function that returns
// the common Written.
TEST(Records, PackedTextsAreWrittenAsTheWorkerReadsThem) {
    struct Case {
        const char* name;
        std::function<Written()> write;
        Written expected;
    };
    // A quote's offset comes before its text, so blanks in "12 a b" after the first belong to the
    // quote. A button's data goes as hex, "ok" becoming "6f6b", while a game button has none and
    // sends an empty text. A topic is opened at a message by its bare number, and "?40" asks for
    // the topic of message 40. A discussion's mode is told by nothing, by "g", or by "c" and the
    // comment's number.
    const Case cases[] = {
        {"quote",
         [] { return written(QuoteReply{.chat = 4, .message = 9, .quote = {.offset = 12, .text = "a b"}}); },
         {4, 9, "12 a b"}},
        {"no quote", [] { return written(QuoteReply{.chat = 4}); }, {4, 0, ""}},
        {"forward", [] { return written(ForwardMessage{.source = 3, .message = 7, .target = -1}); }, {3, 7, "-1"}},
        {"delete for all",
         [] { return written(DeleteMessage{.chat = 2, .message = 5, .for_everyone = true}); },
         {2, 5, "1"}},
        {"delete for me", [] { return written(DeleteMessage{.chat = 2, .message = 5}); }, {2, 5, "0"}},
        {"vote",
         [] {
             // Each option is a run of bytes written as two lower-case hex digits per byte, with a
             // blank between options: {0x0A} and {0x01, 0xFF} give "0a 01ff". An empty list gives
             // an empty text, which is how a vote is retracted.
             return written(Vote{.chat = 1, .message = 2, .options = {{0x0A}, {0x01, 0xFF}}});
         },
         {1, 2, "0a 01ff"}},
        {"retract", [] { return written(Vote{.chat = 1, .message = 2}); }, {1, 2, ""}},
        {"remove option",
         [] { return written(RemovePollOption{.chat = 1, .message = 2, .option = {0x30}}); },
         {1, 2, "30"}},
        {"button", [] { return written(PressBotButton{.chat = 6, .message = 8, .data = "ok"}); }, {6, 8, "6f6b"}},
        {"game", [] { return written(PressBotButton{.chat = 6, .message = 8}); }, {6, 8, ""}},
        {"topic", [] { return written(OpenTopic{.forum = 5, .topic = 3}); }, {5, 3, ""}},
        {"topic at", [] { return written(OpenTopic{.forum = 5, .topic = 3, .message = 40}); }, {5, 3, "40"}},
        {"message's topic",
         [] { return written(OpenTopic{.forum = 5, .topic = 40, .message = 40, .find_topic = true}); },
         {5, 40, "?40"}},
        {"comments", [] { return written(ShowDiscussion{.chat = 2, .post = 10}); }, {2, 10, ""}},
        {"original",
         [] { return written(ShowDiscussion{.chat = 2, .post = 10, .mode = DiscussionMode::original_group}); },
         {2, 10, "g"}},
        {"comment",
         [] { return written(ShowDiscussion{.chat = 2, .post = 10, .mode = DiscussionMode::comment, .comment = 77}); },
         {2, 10, "c77"}},
        {"readers",
         [] { return written(ReadDatesWanted{.chat = 3, .message = 4, .query = ReadDatesQuery::readers}); },
         {3, 4, "\x01"}},
        {"one reaction",
         [] {
             // The first character of the text is the query's bits, and the emoji follows it
             // without a blank. The two flags here make 6, while readers alone makes 1.
             return written(ReadDatesWanted{.chat = 3,
                                            .message = 4,
                                            .query = {ReadDatesQuery::reactions, ReadDatesQuery::filtered},
                                            .emoji = "+1"});
         },
         {3, 4, "\x06+1"}},
    };
    // The case's name is printed with a mismatch, since the values alone would not tell which
    // record failed.
    for (const Case& c : cases) {
        const Written got = c.write();
        EXPECT_EQ(got.a, c.expected.a) << c.name;
        EXPECT_EQ(got.b, c.expected.b) << c.name;
        EXPECT_EQ(got.text, c.expected.text) << c.name;
    }
}

// The chat and the flags are packed into a, the message replied to goes into b, the path into the
// text, and the caption is attached as a string.
TEST(Records, AFileSharesItsArgumentWithItsFlagsAndCarriesItsCaptionApart) {
    WorkerMsg command;
    SendFile{.chat = 77, .flags = SendFileFlag::as_file, .reply_to = 5, .path = "/a/b.png", .caption = "hi"}.write(
        command);
    EXPECT_EQ(SendFileTarget::unpack(command.a).dialog, 77);
    EXPECT_EQ(SendFileTarget::unpack(command.a).flags, Flags<SendFileFlag>(SendFileFlag::as_file));
    EXPECT_EQ(command.b, 5);
    EXPECT_EQ(command.text, "/a/b.png");
    // Checked with an assertion, because the caption is dereferenced right after it.
    ASSERT_TRUE(command.data.holds<std::string>());
    EXPECT_EQ(*command.data.get<std::string>(), "hi");

    // Without a caption nothing is attached, so the presence of data alone says whether there is
    // one.
    WorkerMsg bare;
    SendFile{.chat = 77, .path = "/a/b.png"}.write(bare);
    EXPECT_FALSE(bare.data);

    WorkerMsg album;
    // An album packs its chat and flags into a just as a single file does, but its paths travel in
    // an attached AlbumRequest instead of the text.
    SendAlbum{.chat = 9, .flags = SendFileFlag::caption_above, .album = {.paths = {"x", "y"}}}.write(album);
    EXPECT_EQ(SendFileTarget::unpack(album.a).dialog, 9);
    EXPECT_EQ(SendFileTarget::unpack(album.a).flags, Flags<SendFileFlag>(SendFileFlag::caption_above));
    ASSERT_TRUE(album.data.holds<AlbumRequest>());
    EXPECT_EQ(album.data.get<AlbumRequest>()->paths.size(), 2U);
}

// One message tells the three outcomes apart: a negative rc is a failure, an rc of 1 asks for an
// alert, and an attached string is an address to open.
TEST(Records, ABotsAnswerTellsAFailureFromAnAlertAndALink) {
    WorkerMsg failed;
    // The error code is stored negated and comes back positive in failure, while the text then
    // holds the error's name.
    failed.rc = -API_ERR_RPC;
    failed.b = 8;
    failed.text = "BOT_RESPONSE_TIMEOUT";
    const BotAnswer failure = BotAnswer::read(failed);
    EXPECT_TRUE(failure.failed);
    EXPECT_EQ(failure.failure, API_ERR_RPC);
    EXPECT_EQ(failure.text, "BOT_RESPONSE_TIMEOUT");
    EXPECT_FALSE(failure.as_alert);
    EXPECT_EQ(failure.message, 8);

    WorkerMsg alert;
    alert.rc = 1;
    alert.text = "Done";
    EXPECT_TRUE(BotAnswer::read(alert).as_alert);
    EXPECT_FALSE(BotAnswer::read(alert).failed);

    WorkerMsg link;
    link.data = attach(std::string("https://example.invalid/game"));
    // With rc left at 0 the answer is no alert, and the address is taken from the attachment, not
    // from the text.
    const BotAnswer opened = BotAnswer::read(link);
    EXPECT_FALSE(opened.as_alert);
    ASSERT_TRUE(opened.address);
    EXPECT_EQ(*opened.address, "https://example.invalid/game");
}

} // namespace
