// A gap too long to catch up message by message: the held histories are stale, and loading them again gives what the
// service has.

#include "worker/messages/messages_test.h"

namespace {

class LongGap : public MessagesTest {
protected:
    void SetUp() override {
        club = server.world()->add_chat(localdc::ChatKind::supergroup, sam, "Club", {robin}).id;
        meet_sam();
    }

    void sam_writes(localdc::Id to, int count) {
        const auto world = server.world();
        for (int number = 1; number <= count; ++number)
            world->send_text(sam, to, "Message " + std::to_string(number));
    }

    /// The dialogs that the worker says are stale; -1 for all.
    std::vector<int32_t> stale() {
        std::vector<int32_t> dialogs;
        for (const Event& event : take_all(WEVT_HISTORY_STALE))
            dialogs.push_back(event.a);
        return dialogs;
    }

    /// The newest page as the worker loads it again, and the ids that the service has for it.
    void expect_history_as_at_the_service(localdc::Id peer) {
        chat = dialog_of(peer);
        const std::vector<CVChatMsg> page = history();
        ASSERT_FALSE(page.empty());
        EXPECT_EQ(page.back().text, "Message 1000");
        const auto world = server.world();
        const std::set<int32_t>& ids = world->history(robin, peer);
        std::vector<int32_t> newest(std::prev(ids.end(), static_cast<std::ptrdiff_t>(page.size())), ids.end());
        std::vector<int32_t> loaded;
        for (const CVChatMsg& message : page)
            loaded.push_back(message.id);
        EXPECT_EQ(loaded, newest);
    }

    localdc::Id club = 0;
};

TEST_F(LongGap, AThousandMessagesWhileAwayMakeEveryHistoryStale) {
    server.faults()->refuse_connections = true;
    server.drop_connections();
    await(WEVT_CONNECTION, [](const Event& event) { return event.a == 0; });
    sam_writes(robin, 1000);
    sam_writes(club, 1000);
    server.faults()->refuse_connections = false;
    tick();
    await(WEVT_HISTORY_STALE, [](const Event& event) { return event.a == no_dialog; });
    expect_history_as_at_the_service(sam);
    expect_history_as_at_the_service(club);
}

TEST_F(LongGap, AThousandLostUpdatesMakeTheChannelStale) {
    const DialogIndex dialog = dialog_of(club);
    server.faults()->lose_updates = true;
    sam_writes(club, 999);
    server.faults()->lose_updates = false;
    {
        const auto world = server.world();
        world->send_text(sam, club, "one more");
        world->send_text(sam, club, "Message 1000");
    }
    await(WEVT_HISTORY_STALE, [&](const Event& event) { return event.a == dialog; });
    EXPECT_THAT(stale(), testing::Not(testing::Contains(no_dialog)));
    expect_history_as_at_the_service(club);
}

} // namespace
