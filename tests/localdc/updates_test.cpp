// What the differences say after changes that a client missed.

#include "client.h"

#include "localdc/world/world.h"

namespace localdc {
namespace {

constexpr Id me = first_account.id;
constexpr Id sam = second_account.id;

std::vector<std::string> texts_of(const Json& messages) {
    std::vector<std::string> texts;
    for (const Json& message : messages)
        texts.push_back(message.value("message", ""));
    return texts;
}

struct Differences : testing::Test {
    int32_t my_pts() { return server.call_as(me, make("updates.getState"))["pts"]; }

    Json difference_from(int32_t pts) {
        return server.call_as(me, make("updates.getDifference", {{"pts", pts}, {"date", 0}, {"qts", 0}}));
    }

    Json channel_difference_from(Id channel, int32_t pts) {
        return server.call_as(me,
                              make("updates.getChannelDifference", {{"channel", server.world()->input_channel(channel)},
                                                                    {"filter", make("channelMessagesFilterEmpty")},
                                                                    {"pts", pts},
                                                                    {"limit", 100}}));
    }

    /// Sam writes three messages and deletes the middle one.
    void three_written_one_deleted(Id to) {
        const auto world = server.world();
        world->send_text(sam, to, "first");
        const Message& deleted = world->send_text(sam, to, "second");
        world->send_text(sam, to, "third");
        world->delete_messages(sam, to, {world->id_of(deleted, sam)}, true);
    }

    TestServer server;
};

// A message that is gone by the time the client asks is not new to it: only its deletion is told.
TEST_F(Differences, AMessageDeletedMeanwhileIsNotAmongTheNewOnes) {
    const int32_t pts = my_pts();
    three_written_one_deleted(me);
    const Json difference = difference_from(pts);
    EXPECT_EQ(texts_of(difference["new_messages"]), (std::vector<std::string>{"first", "third"}));
    EXPECT_EQ(name_of(difference["other_updates"].back()), "updateDeleteMessages");
    EXPECT_EQ(difference["state"]["pts"], my_pts());
}

TEST_F(Differences, NorInAChannel) {
    const Id club = server.world()->add_chat(ChatKind::supergroup, sam, "Club", {me}).id;
    const int32_t pts = server.world()->box(club).pts;
    three_written_one_deleted(club);
    const Json difference = channel_difference_from(club, pts);
    EXPECT_EQ(texts_of(difference["new_messages"]), (std::vector<std::string>{"first", "third"}));
    EXPECT_EQ(name_of(difference["other_updates"].back()), "updateDeleteChannelMessages");
    EXPECT_EQ(difference["pts"], server.world()->box(club).pts);
}

} // namespace
} // namespace localdc
