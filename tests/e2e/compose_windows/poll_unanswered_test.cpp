// A poll whose send got no answer, though the service has it.

#include "e2e/chats/chats_test.h"
#include "gui/draw/glyph_button.h"
#include "platform/host/keys.h"

#include <gmock/gmock.h>

#include <algorithm>

namespace {

using namespace std::chrono_literals;

class UnansweredPollTest : public ChatsTest {
protected:
    UnansweredPollTest() : ChatsTest(0) {}

    void SetUp() override {
        server.world()->add_chat(localdc::ChatKind::channel, robin, "Ridge Quiz");
        log_in();
    }

    bool has_window(std::string_view title) { return std::ranges::count(window_titles(), title) > 0; }

    size_t polls_at_the_service() {
        const auto world = server.world();
        const localdc::Id channel = world->named("Ridge Quiz");
        size_t polls = 0;
        for (const int32_t id : world->history(robin, channel)) {
            const localdc::Json& media = world->message_at(robin, channel, id).content.value("media", localdc::Json());
            polls += media.is_object() && media.value("_", "") == "messageMediaPoll" ? 1 : 0;
        }
        return polls;
    }
};

/// The service carried the poll out and its answer was lost: the window keeps the poll and says that it is not known
/// whether it went. Once the poll shows in the chat, the window closes as after a send, and nothing goes twice.
TEST_F(UnansweredPollTest, ItsWindowClosesOnceThePollShowsInTheChat) {
    open_chat("Ridge Quiz", "Channel created");
    meanwhile([&] { click("Poll"); });
    click(main_window().attach_button);
    await([&] { return shows("Poll options"); });
    type("Tea or coffee?\n\nTea\nCoffee");
    server.mishandle_next("messages.sendMedia", localdc::Mishap::drop_after);
    std::string told;
    meanwhile_when([&] { return shows("did not answer"); },
                   [&] {
                       told = box_text();
                       press_key(RAWKEY_RETURN);
                   });
    click("Create");
    await_request("messages.sendMedia");
    await([&] { return !told.empty(); });
    EXPECT_THAT(told, testing::HasSubstr("it is not known whether the poll was sent"));

    for (int step = 0; step < 12 && !view_shows("Tea or coffee?"); ++step)
        advance_for_worker(5s); // the connection comes back, and with it what the chat missed
    await([&] { return view_shows("Tea or coffee?"); });
    await([&] { return !has_window("New poll") && !has_window("New poll - waiting for Telegram..."); });
    EXPECT_EQ(server.requests("messages.sendMedia").size(), 1U);
    EXPECT_EQ(polls_at_the_service(), 1U);
}

} // namespace
