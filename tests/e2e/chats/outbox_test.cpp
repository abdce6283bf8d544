#include "e2e/chats/chats_test.h"
#include "gui/features/messages/message_lists.h"
#include "gui/features/open_chat/open_chat.h"

namespace {

using localdc::Mishap;

class OutboxTest : public ChatsTest {
protected:
    void SetUp() override {
        ChatsTest::SetUp();
        open_chat("Sam Okafor", "Do you still have my head torch?");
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

    bool has_window(std::string_view title) { return std::ranges::count(window_titles(), title) > 0; }

    /// How often the service has the text among Robin's messages to Sam.
    size_t times_at_the_service(std::string_view text) {
        const auto world = server.world();
        size_t count = 0;
        for (const int32_t id : world->history(robin, sam)) {
            const localdc::Message& message = world->message_at(robin, sam, id);
            count += message.from == robin && message.content.value("message", "") == text;
        }
        return count;
    }
};

TEST_F(OutboxTest, AMessageWrittenOfflineIsShownSendingThenSent) {
    server.faults()->refuse_connections = true;
    server.drop_connections();
    await_worker();
    type("Written in a tunnel\n");
    await_state("Written in a tunnel", SendState::sending);
    EXPECT_TRUE(view_shows("Written in a tunnel"));
    screenshot("sending");
    EXPECT_EQ(times_at_the_service("Written in a tunnel"), 0U);
    await([&] { return has_window("Connecting to Telegram ..."); });

    server.faults()->refuse_connections = false;
    clock().advance(30s); // the back-off ends
    await_state("Written in a tunnel", SendState::sent);
    await([&] { return has_window("Corvalen") && !has_window("Connecting to Telegram ..."); });
    await_worker();
    EXPECT_EQ(times_at_the_service("Written in a tunnel"), 1U);
    EXPECT_FALSE(shown("Written in a tunnel")->id < 0);
    const ChatMsgList& list = *gui_msglist_get(gui_current_chat());
    EXPECT_EQ(std::ranges::count_if(list.records, [](const MessageRecord& record) { return record->id < 0; }), 0);
}

TEST_F(OutboxTest, ARefusedMessageIsShownFailedAndCanBeRetried) {
    server.fail_next("messages.sendMessage", {400, "CHAT_WRITE_FORBIDDEN"});
    type("Try me twice\n");
    await_state("Try me twice", SendState::failed);
    screenshot("failed");
    EXPECT_EQ(times_at_the_service("Try me twice"), 0U);

    pick_from_menu(message_with("Try me twice"), "Retry");
    await_state("Try me twice", SendState::sent);
    EXPECT_EQ(times_at_the_service("Try me twice"), 1U);
}

TEST_F(OutboxTest, AFailedMessageCanBeDeleted) {
    server.fail_next("messages.sendMessage", {400, "CHAT_WRITE_FORBIDDEN"});
    type("Never mind\n");
    await_state("Never mind", SendState::failed);
    pick_from_menu(message_with("Never mind"), "Delete");
    await([&] { return !shown("Never mind"); });
    EXPECT_FALSE(view_shows("Never mind"));
}

TEST_F(OutboxTest, AMessageWhoseAnswerWasLostArrivesOnceAfterARestart) {
    server.mishandle_next("messages.sendMessage", Mishap::hold_answer);
    type("Said just before closing\n");
    await_request("messages.sendMessage");
    await_state("Said just before closing", SendState::sending);
    stop();
    server.release_answers();

    start();
    await_main_window();
    open_chat("Sam Okafor", "Said just before closing");
    await_state("Said just before closing", SendState::sent);
    await_worker();
    EXPECT_EQ(times_at_the_service("Said just before closing"), 1U);
}

} // namespace
