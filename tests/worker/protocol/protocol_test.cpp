/*
 * Exercises the transport between the interface and its worker: sending commands, owning
 * attachments, starting and stopping the worker's thread of control, and building chat messages
 * within their limits. Commands go to one port and their replies return to another; where no
 * worker is needed, a test uses one port as both and takes the message out itself.
 */
#include "worker/protocol/chat_message.h"
#include "worker/protocol/client.h"
#include "worker/protocol/sending.h"

#include <gtest/gtest.h>

#include <future>

namespace {

// worker_send_cmd cuts a text to the 511 characters that fit inline, while worker_send_cmd_text
// attaches a longer one. The sizes 511 and 512 stand on both sides of that limit.
TEST(Senders, ALongTextTravelsWholeOnlyThroughItsOwnSender) {
    const PortRef port = CreateMsgPort();
    for (const size_t size : {0, 511, 512, 20'000}) {
        const std::string text(size, 'x');
        ASSERT_TRUE(worker_send_cmd_text(port, port, WCMD_SEND_MESSAGE, 3, 4, text));
        const auto whole = GetMsg<WorkerMsg>(port);
        EXPECT_EQ(whole->long_text(), text);
        EXPECT_EQ(static_cast<bool>(whole->data), size > 511);

        ASSERT_TRUE(worker_send_cmd(port, port, WCMD_SEARCH, 0, 0, text));
        EXPECT_EQ(GetMsg<WorkerMsg>(port)->text, text.substr(0, 511));
    }
}

// The attachment holds a second reference to the record, so a count back at 1 shows that the
// refused send destroyed it.
TEST(Senders, WithoutAWorkerNothingIsSentAndTheRecordIsFreed) {
    const auto record = std::make_shared<int>();
    EXPECT_FALSE(worker_send_cmd_block(nullptr, CreateMsgPort(), WCMD_GET_VIEWS, 0, 0, attach(record)));
    EXPECT_EQ(record.use_count(), 1);
}

TEST(WorkerMsg, LeavesNoTextInItsMemory) {
    // The message is built in a buffer that the test owns, so its bytes can still be inspected
    // after the destructor has run.
    alignas(WorkerMsg) char memory[sizeof(WorkerMsg)] = {};
    const auto holds_token = [&] { return std::string_view(memory, sizeof memory).find("tok_1") != std::string::npos; };
    WorkerMsg* message = new (memory) WorkerMsg;
    message->text = "tok_1";
    // Without this the last check would pass even if the search could not find the text at all.
    ASSERT_TRUE(holds_token());
    std::destroy_at(message);
    EXPECT_FALSE(holds_token());
}

TEST(Attachment, IsTakenOnceAndOnlyAsItsOwnType) {
    Attachment data = attach(MessageIdList{{1, 2}});
    // The death happens in a child process, so the attachment is still whole here for the takes
    // that follow.
    EXPECT_DEATH(data.get<DialogIndexList>(), "another kind of record");
    EXPECT_EQ(data.take<MessageIdList>()->ids.size(), 2U);
    EXPECT_EQ(data.take<MessageIdList>(), nullptr);
}

/// Replies each command as it comes, until the quit.
void serve_commands(const PortRef& port) {
    for (WorkerCode code{}; code != WCMD_QUIT;) {
        WaitPort(port);
        auto command = GetMsg<WorkerMsg>(port);
        // The code is copied before the command is moved into its reply. The quit is replied to as
        // well, since the loop tests the code only afterwards.
        code = command->code;
        ReplyMsg(std::move(command));
    }
}

/// Waits for the reply of the command that was sent last.
void await_reply(const PortRef& port) {
    WaitPort(port);
    EXPECT_EQ(GetMsg<WorkerMsg>(port)->type, NT_REPLYMSG);
}

// The gate holds the worker back, so the first ping is certain to be queued before the worker
// looks at its port.
TEST(WorkerStart, TakesCommandsBeforeTheWorkerRunsAndWakesItForLaterOnes) {
    const PortRef gui_port = CreateMsgPort();
    std::promise<void> gate;
    // A shared future keeps the lambda copyable, which a plain future would not.
    const PortRef worker_port =
        worker_start(gui_port, [opened = gate.get_future().share()](const WorkerStartup& startup) {
            opened.wait();
            serve_commands(startup.command_port);
        });
    ASSERT_NE(worker_port, nullptr);
    EXPECT_TRUE(worker_send_cmd(worker_port, gui_port, WCMD_PING));
    gate.set_value();
    await_reply(gui_port);
    // Now the worker sleeps on its port, whose signal must be its own.
    EXPECT_TRUE(worker_send_cmd(worker_port, gui_port, WCMD_PING));
    await_reply(gui_port);
    worker_stop(gui_port, worker_port);
}

// This worker returns without reading its port, so the stop must come back although no command
// will be served.
TEST(WorkerStart, StopsAWorkerThatHasEndedByItself) {
    const PortRef port = CreateMsgPort();
    const PortRef worker_port = worker_start(port, [](const WorkerStartup&) {});
    ASSERT_NE(worker_port, nullptr);
    worker_stop(port, worker_port);
}

TEST(SendFileTarget, SharesOneArgumentWithItsFlags) {
    const SendFileTarget target{77, {SendFileFlag::as_file, SendFileFlag::delete_after}};
    // The low digits 0x4D are the dialog 77, and the two flags are the bits 0x80000000 and
    // 0x04000000. One of them is the sign bit, hence the comparison as unsigned.
    EXPECT_EQ(static_cast<uint32_t>(target.pack()), 0x8400004DU);
    EXPECT_EQ(SendFileTarget::unpack(target.pack()).dialog, 77);
    EXPECT_EQ(SendFileTarget::unpack(target.pack()).flags, target.flags);
}

// The text is cut to 65520. The bold entity starts at 65510 and keeps 10 of its 25, while the
// italic one starts at the cut itself, has nothing left and is dropped.
TEST(ChatMessage, AnOverLongTextIsCutAndItsEntitiesWithIt) {
    const std::vector<ChatMsgEntity> entities{{65'510, 25, EntityKind::bold}, {65'520, 5, EntityKind::italic}};
    const auto message = wk_hist_chatmsg_new(1, 2, 3, {}, "Ada", std::string(70'000, 'x'), entities);
    EXPECT_EQ(message->text.size(), 65'520U);
    EXPECT_EQ(message->entities, (std::vector<ChatMsgEntity>{{65'510, 10, EntityKind::bold}}));
}

// One entity above 255 loses them all; the list is not shortened to the limit.
TEST(ChatMessage, TooManyEntitiesAreAllDropped) {
    const auto kept = [](size_t count) {
        const std::vector<ChatMsgEntity> entities(count, {0, 1, EntityKind::bold});
        return wk_hist_chatmsg_new(1, 2, 3, {}, "", "text", entities)->entities.size();
    };
    EXPECT_EQ(kept(255), 255U);
    EXPECT_EQ(kept(256), 0U);
}

} // namespace
