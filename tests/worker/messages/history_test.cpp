#include "localdc/codec/codec.h"
#include "messages_test.h"
#include "tl/message_record.h"
#include "worker/history/threads.h"
#include "worker/peers/dialog_table.h"
#include "worker/protocol/chat_row.h"
#include "worker/protocol/scripts.h"

#include <numeric>

namespace {

class History : public MessagesTest {
protected:
    /// Their ids run from 1.
    void log_in_with_messages(int count) {
        for (int i = 1; i < count; ++i)
            server.world()->send_text(sam, robin, "Text");
        meet_sam();
    }

    std::vector<int32_t> take_ids(WorkerCode code) {
        std::vector<int32_t> ids;
        for (const CVChatMsg& message : take_messages(code))
            ids.push_back(message.id);
        return ids;
    }

    static std::vector<int32_t> run(int32_t first, int32_t last, int32_t except = 0) {
        std::vector<int32_t> ids(std::abs(last - first) + 1);
        std::iota(ids.begin(), ids.end(), std::min(first, last));
        if (first > last)
            std::ranges::reverse(ids);
        std::erase(ids, except);
        return ids;
    }

    /// Wherever it comes up, this message is an object of a newer layer.
    void make_undecodable(int32_t id) {
        server.on_raw("messages.getHistory", [this, id](const localdc::Request& request) {
            const Json page = server.built_in(request);
            Bytes wire = localdc::encode(page);
            for (const Json& message : page["messages"]) {
                if (message["id"] == id)
                    std::ranges::search(wire, localdc::encode(message)).front() ^= 1;
            }
            return std::string(text_of(wire));
        });
    }
};

TEST_F(History, PagesTellWhereTheyEnd) {
    log_in_with_messages(100);
    send(WCMD_GET_HISTORY, chat);
    EXPECT_EQ(take_ids(WEVT_HISTORY_MSG), run(81, 100));
    EXPECT_EQ(await(WEVT_HISTORY_DONE).b, 0);

    send(WCMD_HISTORY_BEFORE, chat, 81);
    EXPECT_EQ(take_ids(WEVT_BEFORE_MSG), run(80, 51));
    EXPECT_EQ(await(WEVT_BEFORE_DONE).b, 30);
    send(WCMD_HISTORY_BEFORE, chat, 4);
    EXPECT_EQ(await(WEVT_BEFORE_DONE).b, 3);

    send(WCMD_HISTORY_AROUND, chat, 40);
    EXPECT_EQ(take_ids(WEVT_AROUND_MSG), run(55, 24));
    EXPECT_EQ(await(WEVT_AROUND_DONE).text, "");
    send(WCMD_HISTORY_AROUND, chat, 95);
    EXPECT_EQ(await(WEVT_AROUND_DONE).text, "1");

    send(WCMD_HISTORY_AFTER, chat, 55);
    EXPECT_EQ(take_ids(WEVT_AFTER_MSG), run(56, 85));
    EXPECT_EQ(await(WEVT_AFTER_DONE).text, "");
    send(WCMD_HISTORY_AFTER, chat, 85);
    EXPECT_EQ(take_ids(WEVT_AFTER_MSG), run(86, 100));
    EXPECT_EQ(await(WEVT_AFTER_DONE).text, "1");
}

TEST_F(History, EveryFailureEndsWithItsDoneEvent) {
    log_in_with_messages(3);
    const std::pair<WorkerCode, WorkerCode> requests[] = {{WCMD_GET_HISTORY, WEVT_HISTORY_DONE},
                                                          {WCMD_HISTORY_BEFORE, WEVT_BEFORE_DONE},
                                                          {WCMD_HISTORY_AROUND, WEVT_AROUND_DONE},
                                                          {WCMD_HISTORY_AFTER, WEVT_AFTER_DONE}};
    for (const auto& [command, done] : requests) {
        server.fail_next("messages.getHistory", {400, "PEER_ID_INVALID"});
        send(command, chat, 2);
        EXPECT_EQ(await(done).rc, -1);
        send(command, 999, 2);
        EXPECT_EQ(await(done).rc, -1);
    }
    EXPECT_THAT(status_log(), HasSubstr("tg_get_history rc=95 400 PEER_ID_INVALID"));
}

TEST_F(History, AnUndecodableMessageIsSteppedOver) {
    log_in_with_messages(50);
    make_undecodable(50);
    send(WCMD_GET_HISTORY, chat);
    EXPECT_EQ(take_ids(WEVT_HISTORY_MSG), run(30, 49));
    EXPECT_EQ(await(WEVT_HISTORY_DONE).b, 0);
    send(WCMD_HISTORY_AFTER, chat, 45);
    EXPECT_EQ(take_ids(WEVT_AFTER_MSG), run(46, 49));

    make_undecodable(38);
    send(WCMD_HISTORY_BEFORE, chat, 40);
    EXPECT_EQ(take_ids(WEVT_BEFORE_MSG), run(39, 9, 38));
    EXPECT_THAT(status_log(), HasSubstr("history (vor 39): Nachricht uebersprungen"));
}

TEST_F(History, MissingReplyTargetsAreFetchedTogetherAndOnce) {
    log_in_with_messages(30);
    for (const int32_t target : {1, 2, 1, 30})
        send(WCMD_SEND_MESSAGE, chat, target, "Reply");
    settle();
    stop_worker();
    log_in();
    server.forget_requests();

    EXPECT_EQ(history().at(17).reply_text, "Text");
    EXPECT_EQ(history().at(19).reply_text, "Hello");
    ASSERT_EQ(server.requests("messages.getMessages").size(), 1U);
    EXPECT_EQ(server.last_request("messages.getMessages")["id"].size(), 2U);
}

TEST_F(History, ReadingAsksOnlyWhenSomethingIsUnread) {
    log_in_with_messages(3);
    send(WCMD_READ_HISTORY, chat);
    send(WCMD_READ_HISTORY, chat);
    settle();
    EXPECT_EQ(server.requests("messages.readHistory").size(), 1U);
    EXPECT_EQ(server.last_request("messages.readHistory")["max_id"], 3);
}

TEST_F(History, AScriptGetsAHundredMessagesInPages) {
    log_in_with_messages(120);
    send_data(WCMD_SCRIPT_REQUEST, ScriptOp::send, 6, attach(ScriptRequest{.dialog = chat, .text = "Hi :fire:"}));
    EXPECT_EQ(await(WEVT_SCRIPT_REPLY).rc, 0);
    send_data(WCMD_SCRIPT_REQUEST, ScriptOp::history, 7,
              attach(ScriptRequest{.dialog = chat, .count = 500, .text = {}}));
    const Event reply = await(WEVT_SCRIPT_REPLY);
    EXPECT_EQ(reply.b, 7);
    ASSERT_EQ(reply.text, "100");
    const auto& messages = reply.record<ScriptHistory>().messages;
    EXPECT_EQ(messages.front().id, 22);
    EXPECT_EQ(messages.front().sender, "Sam Okafor");
    EXPECT_EQ(messages.back().text, "Hi :fire:");
    EXPECT_EQ(messages.back().sender_id, robin);
}

TEST_F(History, AThreadShowsItsStartersAndCountsNewComments) {
    const localdc::Id group = server.world()->add_chat(localdc::ChatKind::supergroup, robin, "Talk", {sam}).id;
    const int32_t root = server.world()->send_text(sam, group, "Root").ids.at(group);
    log_in();
    in_worker([&] {
        chat = wk_dlg_append(channel_ref(group), root);
        TlMessage starter;
        starter.id = root;
        starter.peer = channel_ref(group);
        worker_thread_store_starters(chat, {&starter, 1});
    });
    const std::vector<CVChatMsg> empty = history();
    ASSERT_EQ(empty.size(), 2U);
    EXPECT_TRUE(empty[0].thread_flags.has(ThreadFlag::thread_root));
    EXPECT_EQ(empty[1].text, "No comments here yet...");

    send(WCMD_SEND_MESSAGE, chat, 0, "Comment");
    EXPECT_EQ(await(WEVT_HISTORY_MSG, [&](const Event& event) { return event.a == chat; }).record<CVChatMsg>().reply_id,
              0);
    EXPECT_EQ(await_message().reply_text, "Root");
    EXPECT_EQ(await_message(WEVT_MSG_COUNTERS).id, root);
    EXPECT_EQ(history().at(1).text, "Discussion started");
}

TEST_F(History, RowsPreviewTheirLastMessage) {
    const auto add_group = [&](std::string_view title) {
        return server.world()->add_chat(localdc::ChatKind::group, robin, title, {sam}).id;
    };
    const localdc::Id theirs = add_group("Theirs");
    const localdc::Id ours = add_group("Ours");
    server.world()->send_text(sam, theirs, "Two\nlines");
    server.world()->send_text(robin, ours, "Mine");
    const int32_t pinned = server.world()->send_text(sam, robin, "A text that is too long to be quoted").ids.at(sam);
    as_sam("messages.updatePinnedMessage", {{"id", pinned}});
    log_in();

    std::vector<std::string> previews;
    for (const Event& event : take_all(WEVT_CHAT_LIST_ROW))
        previews.push_back(event.record<ChatListRow>().sender.str() + '|' + event.record<ChatListRow>().preview.str());
    EXPECT_THAT(previews,
                testing::UnorderedElementsAre("Sam|Two lines", "You|Mine",
                                              txt_from_utf8("|Sam Okafor pinned «A text that is too long...»")));
}

} // namespace
