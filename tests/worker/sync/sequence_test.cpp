// The numbered containers of the account's own changes: one whose number was missed makes the worker fetch the
// difference, and one that came before is not applied twice.

#include "worker/messages/messages_test.h"

namespace {

class Sequence : public MessagesTest {
protected:
    void SetUp() override {
        meet_sam();
        m_group = server.world()->add_chat(localdc::ChatKind::group, sam, "Group", {robin}).id;
        settle();
        forget_events();
    }

    /// A change of Robin's that no pts orders, in a numbered container of its own.
    void the_group_changes() { server.world()->announce(server.world()->chats.at(m_group)); }

    int32_t service_seq() { return server.call_as(robin, make("updates.getState"))["seq"]; }

    Json typing(std::string_view action, int32_t seq) {
        const Json update = make("updateUserTyping", {{"user_id", sam}, {"action", make(action)}});
        return make("updates", {{"updates", Json::array({update})},
                                {"users", Json::array()},
                                {"chats", Json::array()},
                                {"date", server.world()->now()},
                                {"seq", seq}});
    }

private:
    localdc::Id m_group = 0;
};

TEST_F(Sequence, ANumberThatNeverCameAsksForTheDifference) {
    server.faults()->lose_updates = true;
    the_group_changes();
    server.faults()->lose_updates = false;
    server.forget_requests();
    the_group_changes(); // the next number but one
    EXPECT_TRUE(server.wait_for("updates.getDifference")) << status_log();
}

TEST_F(Sequence, ANumberTakenBeforeIsIgnoredAndAnUnnumberedContainerIsNot) {
    the_group_changes();
    settle();
    const int32_t taken = service_seq();
    server.push(typing("sendMessageRecordAudioAction", taken), robin);
    server.push(typing("sendMessageTypingAction", 0), robin);
    // Both come in this order: the first typing told is the second one's.
    EXPECT_EQ(await(WEVT_TYPING).b, to_underlying(ChatAction::typing));
}

} // namespace
