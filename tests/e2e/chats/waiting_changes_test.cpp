// Changes to a message that wait for the service's answer say so at once, and the message follows the answer.

#include "e2e/chats/chats_test.h"
#include "gui/session/messages/message_lists.h"
#include "platform/host/keys.h"

#include <gmock/gmock.h>

#include <functional>

namespace {

class WaitingChangesTest : public ChatsTest {
protected:
    static constexpr std::string_view asked = "Do you still have my head torch?";

    void SetUp() override {
        ChatsTest::SetUp();
        open_chat("Sam Okafor", asked);
    }

    /// The message as the GUI keeps it; null once it is gone.
    const CVChatMsg* shown_message() {
        const std::optional<FoundMessage> found =
            gui_msglist_find_if([](const CVChatMsg& message) { return message.text == asked; });
        return found ? found->record().get() : nullptr;
    }

    bool waits() {
        const CVChatMsg* message = shown_message();
        return message && message->change_waits;
    }
};

/// A deletion or a reaction whose answer is late marks the message with a clock at once (before, nothing showed for
/// the seconds until the box), and the mark goes when the answer comes with the change.
TEST_F(WaitingChangesTest, ADeletionOrAReactionShowsAClockUntilItsAnswer) {
    const struct {
        const char* method;
        std::function<void()> act;
        std::function<bool()> done;
    } cases[] = {
        {"messages.sendReaction", [this] { double_click(message_with(asked)); },
         [this] { return shown_message() && !shown_message()->reactions.empty(); }},
        {"messages.deleteMessages",
         [this] {
             meanwhile([this] { click("Delete"); });
             meanwhile([this] { press_key(RAWKEY_RETURN); });
             right_click(message_with(asked));
         },
         [this] { return !shown_message(); }},
    };
    for (const auto& change : cases) {
        SCOPED_TRACE(change.method);
        const size_t before = server.requests(change.method).size();
        server.mishandle_next(change.method, localdc::Mishap::hold_answer);
        change.act();
        await_request(change.method, before + 1);
        await([&] { return waits(); });
        screenshot(std::string("change_waits_") + change.method);
        EXPECT_FALSE(change.done());
        server.release_answers();
        await(change.done);
        EXPECT_FALSE(waits());
    }
}

/// Without an answer the box tells it as now, and the clock goes with the box.
TEST_F(WaitingChangesTest, AnUnansweredReactionTakesTheClockAway) {
    expect_told_in_box({{"messages.sendReaction"}, "it is not known whether your reaction was changed"}, {},
                       [&] { double_click(message_with(asked)); });
    EXPECT_FALSE(waits());
    EXPECT_TRUE(shown_message());
}

} // namespace
