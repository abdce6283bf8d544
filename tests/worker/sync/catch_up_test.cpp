// Whatever happens to the connection, the client ends up with the service's messages: none lost, none twice.

#include "worker/messages/messages_test.h"

#include <array>
#include <map>
#include <set>

namespace {

class CatchUp : public MessagesTest {
protected:
    using View = std::map<int32_t, std::string>;

    void SetUp() override {
        meet_sam();
        m_view = service_view();
    }

    localdc::Id peer() const { return m_peer == sam ? robin : m_peer; }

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

    void move_to_a_supergroup() { move_to(localdc::ChatKind::supergroup); }

    void move_to(localdc::ChatKind kind) {
        stop_worker();
        m_peer = server.world()->add_chat(kind, sam, "Club", {robin}).id;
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
            if (event.code == WEVT_READ_INBOX && event.a == dialog_of(m_peer)) {
                m_unread = static_cast<int>(event.b);
            } else if (event.code == WEVT_MSG_DELETED) {
                m_view.erase(event.rc);
            } else if (event.code == WEVT_HISTORY_MSG || event.code == WEVT_NEW_MSG) {
                const CVChatMsg& message = event.record<CVChatMsg>();
                m_shown.insert(message.text);
                const bool is_new = m_view.insert_or_assign(message.id, message.text).second;
                m_unread += is_new && event.code == WEVT_HISTORY_MSG && !message.is_outgoing();
                EXPECT_TRUE(is_new || event.code == WEVT_NEW_MSG) << message.text << " came twice";
            }
        }
        return m_view;
    }

    /// Many new messages, with edits and deletions of some of them in between.
    void sam_writes_edits_and_deletes(int count) {
        const auto world = server.world();
        for (int number = 1; number <= count; ++number) {
            sam_writes(1);
            const std::set<int32_t>& ids = world->history(robin, m_peer);
            if (number % 7 == 0) {
                localdc::Message& edited = *world->find_message(robin, m_peer, *std::prev(ids.end(), 3));
                edited.content["message"] = "Edited " + std::to_string(number);
                world->announce_edit(edited);
            }
            if (number % 11 == 0) {
                const int32_t deleted = *std::prev(ids.end(), 2);
                world->delete_messages(sam, m_peer, {world->id_of(world->message_at(robin, m_peer, deleted), sam)},
                                       true);
            }
        }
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
protected:
    std::set<std::string> m_shown; ///< every text that the client was given
    int m_unread = 0;              ///< as the chat list counts them
    localdc::Id m_peer = sam;      ///< the chat, as Robin knows it

private:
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

/// The state that the start asks for is lost with its connection: it is asked for again, and the reconnections that
/// follow catch up as any do, without taking the histories for too old.
TEST_F(CatchUp, AStateLostAtTheStartIsAskedForAgain) {
    start_with_some_messages();
    stop_worker();
    server.mishandle_next("updates.getState", localdc::Mishap::drop_after);
    log_in();
    settle();
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        server.faults()->lose_updates = true;
        sam_changes_things();
        server.faults()->lose_updates = false;
        server.drop_connections();
        expect_equal_views();
        tick();
    }
    EXPECT_THAT(status_log(), testing::Not(testing::HasSubstr("getState rc="))) << status_log();
}

enum class Where { private_chat, group, supergroup };

class StalledCatchUp : public CatchUp, public testing::WithParamInterface<Where> {
protected:
    void SetUp() override {
        CatchUp::SetUp();
        if (GetParam() == Where::group)
            move_to(localdc::ChatKind::group);
        else if (GetParam() == Where::supergroup)
            move_to(localdc::ChatKind::supergroup);
        start_with_some_messages();
    }
};

/// Missed while away, a message deleted meanwhile is not shown for a moment either, nor does it notify.
TEST_P(StalledCatchUp, AMessageWrittenAndDeletedMeanwhileNeverShows) {
    server.faults()->lose_updates = true;
    {
        const auto world = server.world();
        const localdc::Message& gone = world->send_text(sam, peer(), "Gone");
        world->delete_messages(sam, peer(), {world->id_of(gone, sam)}, true);
    }
    sam_writes(1);
    server.faults()->lose_updates = false;
    server.drop_connections();
    expect_equal_views();
    EXPECT_FALSE(m_shown.contains("Gone"));
}

/// Read on another device, then written to: what came after the read is unread, in whatever order it is told.
TEST_P(StalledCatchUp, MessagesAfterAReadElsewhereStayUnread) {
    server.faults()->lose_updates = true;
    {
        const auto world = server.world();
        world->read_history(robin, m_peer, *world->history(robin, m_peer).rbegin());
    }
    sam_writes(2);
    server.faults()->lose_updates = false;
    server.drop_connections();
    expect_equal_views();
    EXPECT_EQ(m_unread, 2);
}

/// Read on another device while away, with nothing written after it: once caught up, nothing is unread. The read comes
/// later than the chat's last change, which the client knows of already.
TEST_P(StalledCatchUp, AReadElsewhereWithNothingAfterItLeavesNothingUnread) {
    clock.advance(1min);
    const size_t fetched = server.requests("updates.getDifference").size();
    server.drop_connections(); // the catch-up after it moves the client's date on
    ASSERT_TRUE(server.wait_for("updates.getDifference", fetched + 1));
    settle();
    server.faults()->lose_updates = true;
    {
        const auto world = server.world();
        world->read_history(robin, m_peer, *world->history(robin, m_peer).rbegin());
    }
    server.faults()->lose_updates = false;
    server.drop_connections();
    const DialogIndex dialog = dialog_of(m_peer);
    await(WEVT_READ_INBOX, [&](const Event& event) { return event.a == dialog && event.b == 0; });
    expect_equal_views();
}

/// A stalled program finds a burst of pushes waiting when it goes on.
TEST_P(StalledCatchUp, ABurstOfChangesAfterAStalledProgram) {
    server.faults()->withhold_updates = true;
    sam_writes_edits_and_deletes(250);
    server.faults()->withhold_updates = false;
    expect_equal_views();
}

/// A stalled service sends nothing; the connection is lost meanwhile and what it carried never arrives.
TEST_P(StalledCatchUp, ChangesThatNeverArrivedAfterAStalledService) {
    server.faults()->lose_updates = true;
    sam_writes_edits_and_deletes(250);
    server.faults()->lose_updates = false;
    server.drop_connections();
    expect_equal_views();
}

std::string name_of(const testing::TestParamInfo<Where>& info) {
    constexpr std::array names{"private_chat", "group", "supergroup"};
    return names[static_cast<size_t>(info.param)];
}

INSTANTIATE_TEST_SUITE_P(In, StalledCatchUp, testing::Values(Where::private_chat, Where::group, Where::supergroup),
                         name_of);

} // namespace
