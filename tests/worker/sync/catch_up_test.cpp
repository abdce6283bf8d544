// Whatever happens to the connection, the client ends up with the service's messages: none lost, none twice.

#include "worker/messages/messages_test.h"

#include <map>

namespace {

class CatchUp : public MessagesTest {
protected:
    using View = std::map<int32_t, std::string>;

    void SetUp() override {
        meet_sam();
        m_view = service_view();
    }

    void sam_writes(int count) {
        const auto world = server.world();
        for (int number = 0; number < count; ++number)
            world->send_text(sam, m_peer == sam ? robin : m_peer, "Message " + std::to_string(++m_written));
    }

    /// Of the messages that the client has: one is edited and one deleted. Further ones are added.
    void sam_changes_things() {
        {
            const auto world = server.world();
            localdc::Message& edited = *world->find_message(robin, m_peer, m_view.rbegin()->first);
            edited.content["message"] = "Edited";
            world->announce_edit(edited);
            const int32_t deleted = std::next(m_view.rbegin())->first;
            world->delete_messages(sam, m_peer, {world->id_of(world->message_at(robin, m_peer, deleted), sam)}, true);
        }
        sam_writes(3);
    }

    void move_to_a_supergroup() {
        stop_worker();
        m_peer = server.world()->add_chat(localdc::ChatKind::supergroup, sam, "Club", {robin}).id;
        log_in();
        settle();
        forget_events();
        m_view = service_view();
    }

    View service_view() {
        View view;
        const auto world = server.world();
        for (const int32_t id : world->history(robin, m_peer))
            view[id] = world->message_at(robin, m_peer, id).content.value("message", "");
        return view;
    }

    /// Applies the worker's events as the GUI would.
    const View& client_view() {
        for (const Event& event : take_all()) {
            if (event.code == WEVT_MSG_DELETED) {
                m_view.erase(event.rc);
            } else if (event.code == WEVT_HISTORY_MSG || event.code == WEVT_NEW_MSG) {
                const CVChatMsg& message = event.record<CVChatMsg>();
                const bool is_new = m_view.insert_or_assign(message.id, message.text).second;
                EXPECT_TRUE(is_new || event.code == WEVT_NEW_MSG) << message.text << " came twice";
            }
        }
        return m_view;
    }

    void expect_equal_views() {
        const View expected = service_view();
        for (int round = 0; round < 200 && client_view() != expected; ++round) {
        }
        EXPECT_EQ(client_view(), expected) << status_log();
    }

    void start_with_some_messages() {
        sam_writes(3);
        expect_equal_views();
    }

private:
    localdc::Id m_peer = sam;
    View m_view;
    int m_written = 0;
};

TEST_F(CatchUp, ABurstOfAThousand) {
    server.faults()->withhold_updates = true;
    sam_writes(1000);
    server.faults()->withhold_updates = false;
    expect_equal_views();
}

TEST_F(CatchUp, ACutConnectionWithEditsAndDeletionsMeanwhile) {
    start_with_some_messages();
    server.faults()->lose_updates = true;
    sam_changes_things();
    server.faults()->lose_updates = false;
    server.drop_connections();
    expect_equal_views();
}

TEST_F(CatchUp, AFailedDifferenceIsAskedForAgain) {
    start_with_some_messages();
    server.faults()->lose_updates = true;
    sam_changes_things();
    server.faults()->lose_updates = false;
    server.fail_next("updates.getDifference", {500, "INTERNAL"});
    sam_writes(1);
    ASSERT_TRUE(server.wait_for("updates.getDifference"));
    settle();
    tick();
    expect_equal_views();
}

TEST_F(CatchUp, AChannelsFailedDifferenceToo) {
    move_to_a_supergroup();
    start_with_some_messages();
    server.faults()->lose_updates = true;
    sam_changes_things();
    server.faults()->lose_updates = false;
    server.forget_requests();
    server.fail_next("updates.getChannelDifference", {500, "INTERNAL"});
    sam_writes(1);
    ASSERT_TRUE(server.wait_for("updates.getChannelDifference"));
    settle();
    tick();
    expect_equal_views();
}

TEST_F(CatchUp, AServiceThatIsDownForSeveralTicks) {
    start_with_some_messages();
    server.faults()->refuse_connections = true;
    server.drop_connections();
    await(WEVT_CONNECTION, [](const Event& event) { return event.a == 0; });
    sam_changes_things();
    tick(3);
    server.faults()->refuse_connections = false;
    tick();
    expect_equal_views();
}

} // namespace
