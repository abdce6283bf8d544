// Messages that wait in the outbox for a chat or a topic whose row a start does not have: a topic's comes when the
// topic is opened, an old chat's with a later page of the chat list.

#include "e2e/chats/chats_test.h"
#include "gui/session/messages/message_lists.h"
#include "gui/session/open_chat/open_chat.h"

namespace {

class OutboxTopicsTest : public ChatsTest {
protected:
    void SetUp() override {
        ChatsTest::SetUp();
        forum = peer("Open Workshop");
        for (const auto& [id, topic] : server.world()->find_chat(forum)->topics)
            electronics = topic["title"] == "Electronics" ? id : electronics;
        ASSERT_NE(electronics, 0);
    }

    void open_electronics() {
        click(row_of("Open Workshop"));
        await([&] { return shows_in(main_window().topic_list, "Electronics"); });
        click(locate_in(main_window().topic_list, "Electronics").box.center());
        await([&] { return view_shows("a capacitor."); });
    }

    /// The newest record of the open chat with this text; null when there is none.
    static const CVChatMsg* shown(std::string_view text) {
        const ChatMsgList* list = gui_msglist_get(gui_current_chat());
        for (auto record = list->records.rbegin(); record != list->records.rend(); ++record) {
            if ((*record)->text == text)
                return record->get();
        }
        return nullptr;
    }

    void await_state(std::string_view text, SendState state) {
        await([&] {
            const CVChatMsg* message = shown(text);
            return message && message->send_state == state && (state != SendState::sent || message->id > 0);
        });
    }

    /// How often the service has Robin's message with the text in the forum, and how often in the Electronics topic.
    std::pair<size_t, size_t> at_the_service(std::string_view text) {
        const auto world = server.world();
        std::pair<size_t, size_t> count;
        for (const int32_t id : world->history(robin, forum)) {
            const localdc::Message& message = world->message_at(robin, forum, id);
            const bool ours = message.from == robin && message.content.value("message", "") == text;
            count.first += ours;
            count.second += ours && message.thread == electronics;
        }
        return count;
    }

    /// Writes the text in the Electronics topic while the service is away, and starts the program again.
    void write_offline_and_restart(std::string_view text) {
        open_electronics();
        server.faults()->refuse_connections = true;
        server.drop_connections();
        await_worker();
        type(std::string(text) + "\n");
        await_state(text, SendState::sending);
        stop();
        server.faults()->refuse_connections = false;
    }

    localdc::Id forum = 0;
    int32_t electronics = 0;
};

/// After a start the message waits until its topic is known and then goes to it, once, without a word of refusal.
TEST_F(OutboxTopicsTest, AMessageWrittenOfflineGoesToItsTopicAfterARestart) {
    write_offline_and_restart("Topic message while down");
    start();
    await_main_window();
    await([&] {
        advance(1s);
        return at_the_service("Topic message while down").first > 0;
    });
    EXPECT_EQ(at_the_service("Topic message while down"), std::make_pair(size_t{1}, size_t{1}));

    open_electronics();
    await_state("Topic message while down", SendState::sent);
    screenshot("topic_message_sent");
    await_worker();
    EXPECT_EQ(at_the_service("Topic message while down"), std::make_pair(size_t{1}, size_t{1}));
}

/// A refusal after a start is shown in the topic with the failed mark, and Retry sends it to the topic.
TEST_F(OutboxTopicsTest, ARefusalAfterARestartIsShownInTheTopicAndRetryGoesThere) {
    write_offline_and_restart("Refused in a topic");
    server.fail_next("messages.sendMessage", {400, "CHAT_WRITE_FORBIDDEN"});
    start();
    await_main_window();
    open_electronics();
    await_state("Refused in a topic", SendState::failed);
    screenshot("topic_message_failed");
    EXPECT_EQ(at_the_service("Refused in a topic").first, 0U);

    pick_from_menu(message_with("Refused in a topic"), "Retry");
    await_state("Refused in a topic", SendState::sent);
    EXPECT_EQ(at_the_service("Refused in a topic"), std::make_pair(size_t{1}, size_t{1}));
}

/// Robin with more chats than the first page of the chat list holds.
class OutboxOldChatTest : public ChatsTest {
protected:
    OutboxOldChatTest() : ChatsTest(130) {}

    size_t at_the_service(localdc::Id person, std::string_view text) {
        const auto world = server.world();
        size_t count = 0;
        for (const int32_t id : world->history(robin, person)) {
            const localdc::Message& message = world->message_at(robin, person, id);
            count += message.from == robin && message.content.value("message", "") == text;
        }
        return count;
    }
};

/// A message to a chat far down the list, written offline, goes once after a start that loads only the first page.
TEST_F(OutboxOldChatTest, AMessageToAChatFarDownGoesAfterARestart) {
    for (int turns = 0; turns < 100 && gui_chat_rows().size() < 120; ++turns) {
        wheel(main_window().chat_list, 20);
        await_worker();
    }
    ASSERT_GE(gui_chat_rows().size(), 120U);
    settle();
    const ChatListRow* oldest = nullptr;
    for (const ChatListRow* row : gui_chat_rows()) {
        if (list_shows(row->title.view()) && (!oldest || row->top_date < oldest->top_date))
            oldest = row;
    }
    ASSERT_NE(oldest, nullptr);
    const std::string title = oldest->title.str();
    const localdc::Id person = peer(title);
    const DialogIndex chat = oldest->id;
    click(row_of(title));
    await([&] { return gui_current_chat() == chat && gui_msglist_get(chat)->history_loaded; });
    server.faults()->refuse_connections = true;
    server.drop_connections();
    await_worker();
    type("To an old friend\n");
    await([&] { return view_shows("To an old friend"); });
    stop();
    server.faults()->refuse_connections = false;

    start();
    await_main_window();
    await([&] {
        advance(1s);
        return at_the_service(person, "To an old friend") > 0;
    });
    await_worker();
    EXPECT_EQ(at_the_service(person, "To an old friend"), 1U);
}

} // namespace
