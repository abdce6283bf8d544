#include "base/format.h"
#include "worker/protocol/message.h"
#include "worker/protocol/records/calls.h"
#include "worker/protocol/records/communities.h"
#include "worker/protocol/records/polls.h"
#include "worker/protocol/records/sending.h"

#include <gtest/gtest.h>

#include <string>

namespace {

/// What a message carries, as a line: its numbers, its inline text and the kind of what is attached.
std::string carried(const WorkerMsg& message) {
    std::string data = "none";
    if (message.data.holds<std::string>())
        data = "text:" + *message.data.get<std::string>();
    else if (message.data.holds<PollRequest>())
        data = format_text("poll:%s", message.data.get<PollRequest>()->question.view());
    else if (message.data.holds<ChatListRow>())
        data = "row";
    else if (message.data)
        data = "other";
    return format_text("a=%ld b=%ld rc=%ld text=[%s] data=%s", message.a, message.b, message.rc, message.text.view(),
                       data);
}

template <typename Record>
std::string written(const Record& record) {
    WorkerMsg command;
    seam_write(record, command);
    return carried(command);
}

TEST(SeamFields, CommandsFillTheMessageAsTheWorkerReadsIt) {
    PollRequest poll;
    poll.question.append("Lunch?");
    const std::string long_text(600, 'x');
    const std::pair<std::string, std::string> cases[] = {
        {written(SetTyping{.chat = 7, .typing = true}), "a=7 b=1 rc=0 text=[] data=none"},
        {written(SetTyping{.chat = 7}), "a=7 b=0 rc=0 text=[] data=none"},
        {written(SetSendOptions{.silent = true, .schedule_date = 1'700'000'000}),
         "a=1 b=1700000000 rc=0 text=[] data=none"},
        // The selector goes into b beside the chat.
        {written(LeaveCommunity{.chat = 12}), "a=12 b=2 rc=0 text=[] data=none"},
        {written(CommunitiesWanted{.chat = 12}), "a=12 b=0 rc=0 text=[] data=none"},
        {written(CallsPageWanted{.offset = 20, .tag = 5}), "a=20 b=5 rc=0 text=[] data=none"},
        {written(AddPollOption{.chat = 3, .message = 44, .text = "Soup"}), "a=3 b=44 rc=0 text=[Soup] data=none"},
        {written(SendPoll{.chat = 3, .reply_to = 9, .poll = poll}), "a=3 b=9 rc=0 text=[] data=poll:Lunch?"},
        // A long text stays inline while it fits, and is attached when it does not.
        {written(SendText{.chat = 2, .reply_to = 0, .text = "hi"}), "a=2 b=0 rc=0 text=[hi] data=none"},
        {written(SendText{.chat = 2, .reply_to = 1, .text = long_text}), "a=2 b=1 rc=0 text=[] data=text:" + long_text},
    };
    for (const auto& [got, expected] : cases)
        EXPECT_EQ(got, expected);
}

TEST(SeamFields, EventsTakeTheirFieldsBack) {
    WorkerMsg failed;
    failed.a = 5;
    failed.text.append("POLL_ANSWERS_INVALID");
    const PollFailed poll = seam_read<PollFailed>(failed);
    EXPECT_EQ(poll.chat, 5);
    EXPECT_EQ(poll.error, "POLL_ANSWERS_INVALID");

    WorkerMsg progress;
    progress.a = 8;
    progress.b = 64;
    progress.rc = to_underlying(ProgressSource::script);
    const SendProgress sent = seam_read<SendProgress>(progress);
    EXPECT_EQ(sent.chat, 8);
    EXPECT_EQ(sent.percent, 64);
    EXPECT_EQ(sent.source, ProgressSource::script);

    // The row is taken over: the message no longer owns it.
    WorkerMsg row;
    row.a = 3;
    row.b = -2;
    row.data = attach(ChatListRow{});
    const CallRow call = seam_read<CallRow>(row);
    EXPECT_EQ(call.kind.bits(), 3u);
    EXPECT_EQ(call.tag, -2);
    EXPECT_NE(call.row, nullptr);
    EXPECT_FALSE(row.data);

    WorkerMsg bare;
    EXPECT_EQ(seam_read<CallRow>(bare).row, nullptr);
}

} // namespace
