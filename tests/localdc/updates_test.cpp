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

struct Sequence : Differences {
    Json state() { return server.call_as(me, make("updates.getState")); }

    /// A change of Robin's own that no pts orders.
    void group_changes(Id group) { server.world()->announce(server.world()->chats.at(group)); }

    /// The next pushed container that is numbered.
    static Json numbered_push(Client& client) {
        for (Json pushed = client.receive(); !pushed.is_null(); pushed = client.receive()) {
            if (name_of(pushed) == "updates" && pushed.value("seq", 0) != 0)
                return pushed;
        }
        return {};
    }

    Json pin(Id peer) {
        return make(
            "messages.toggleDialogPin",
            {{"pinned", true}, {"peer", make("inputDialogPeer", {{"peer", server.world()->input_peer(peer)}})}});
    }
};

// Each container of the account's own changes takes the next number; what a pts orders, typing and status take none.
TEST_F(Sequence, GrowsByOnePerContainerOfTheAccountsOwnChanges) {
    const Id group = server.world()->add_chat(ChatKind::group, sam, "Group", {me}).id;
    const int32_t start = state()["seq"];
    EXPECT_EQ(state()["qts"], 0); // nothing here is counted by it
    group_changes(group);
    EXPECT_EQ(state()["seq"], start + 1);
    {
        const auto world = server.world(); // one round, one container
        world->announce(world->chats.at(group));
        world->announce(world->chats.at(group));
    }
    EXPECT_EQ(state()["seq"], start + 2);
    {
        const auto world = server.world();
        world->send_text(sam, me, "counted by the pts");
        world->set_online(world->users.at(sam), true);
        world->set_typing(sam, me);
    }
    EXPECT_EQ(state()["seq"], start + 2);

    const int32_t pts = my_pts();
    EXPECT_EQ(name_of(difference_from(pts)), "updates.differenceEmpty");
    EXPECT_EQ(difference_from(pts)["seq"], start + 2);
    server.world()->send_text(sam, me, "new");
    group_changes(group);
    EXPECT_EQ(difference_from(pts)["state"]["seq"], start + 3);
}

// A session gets every number once and in turn: pushed, or in the answer to its own call, which is then not pushed to
// it again, or alone when the answer to its call could not carry it.
TEST_F(Sequence, ASessionMeetsEveryNumberOnceAndInTurn) {
    const Id group = server.world()->add_chat(ChatKind::group, sam, "Group", {me}).id;
    Client desk(server, me);
    const int32_t start = desk.call(make("updates.getState"))["seq"];

    EXPECT_EQ(desk.call(pin(sam)), true); // answered with a Bool: the number comes alone, the change is known
    const Json own = numbered_push(desk);
    EXPECT_EQ(own["seq"], start + 1);
    EXPECT_EQ(own["updates"], Json::array());
    group_changes(group); // from elsewhere
    EXPECT_EQ(numbered_push(desk)["seq"], start + 2);

    const Json sam_as_input = server.world()->input_user(sam); // not in the call: the world's handle locks it
    const Json answer = desk.call(
        make("contacts.addContact", {{"id", sam_as_input}, {"first_name", "Sam"}, {"last_name", ""}, {"phone", ""}}));
    EXPECT_EQ(answer["seq"], start + 3);
    group_changes(group);
    EXPECT_EQ(numbered_push(desk)["seq"], start + 4);

    // A world saved before the numbers were kept reads them as 0.
    Json saved = world_to_json(*server.world());
    for (Json& entry : saved["users"])
        (entry.is_array() ? entry[1] : entry).erase("seq");
    World older([] { return 0; });
    world_from_json(older, saved);
    EXPECT_EQ(older.users.at(me).seq, 0);
}

// A change that tells another account too gives the caller none of that account's numbers, even when the other one
// is connected and its number is the one that the caller's sequence would take next.
TEST_F(Sequence, TheCallerIsToldOnlyItsOwnAccountsNumbers) {
    const Id group = server.world()->add_chat(ChatKind::group, sam, "Group", {me}).id;
    Client desk(server, me);
    Client phone(server, sam);
    phone.call(make("updates.getState")); // which makes its session one that is told
    const int32_t start = desk.call(make("updates.getState"))["seq"];
    server.world()->users.at(sam).seq = start; // Sam's next number is Robin's next too
    const int32_t id = server.world()->id_of(server.world()->send_text(sam, me, "react to this"), me);

    const Json sam_as_peer = server.world()->input_peer(sam);
    const Json answer = desk.call(
        make("messages.sendReaction", {{"peer", sam_as_peer},
                                       {"msg_id", id},
                                       {"reaction", Json::array({make("reactionEmoji", {{"emoticon", "👍"}})})}}));
    EXPECT_EQ(answer["seq"], start + 1);
    EXPECT_EQ(numbered_push(phone)["seq"], start + 1); // Sam's own
    group_changes(group);
    EXPECT_EQ(numbered_push(desk)["seq"], start + 2);
}

// A read of a channel made elsewhere is the reader's own: the channel's difference tells it as it was told then.
TEST_F(Differences, AChannelsDifferenceTellsTheCallersReadMadeSince) {
    const Id club = server.world()->add_chat(ChatKind::supergroup, sam, "Club", {me}).id;
    int32_t before = 0;
    int32_t read_to = 0;
    int32_t after_read = 0;
    {
        const auto world = server.world();
        before = world->box(club).pts;
        world->send_text(sam, club, "one");
        read_to = world->id_of(world->send_text(sam, club, "two"), me);
        world->send_text(sam, club, "three");
        world->read_history(me, club, read_to);
        after_read = world->box(club).pts;
        world->send_text(sam, club, "four");
        world->send_text(sam, club, "five");
    }
    const Json difference = channel_difference_from(club, before);
    EXPECT_EQ(texts_of(difference["new_messages"]), (std::vector<std::string>{"one", "two", "three", "four", "five"}));
    const Json& read = difference["other_updates"].back();
    EXPECT_EQ(name_of(read), "updateReadChannelInbox");
    EXPECT_EQ(read["max_id"], read_to);
    EXPECT_EQ(read["still_unread_count"], 1); // "three", as it was then
    EXPECT_EQ(read["pts"], after_read);

    const Json later = channel_difference_from(club, after_read + 1);
    EXPECT_EQ(texts_of(later["new_messages"]), (std::vector<std::string>{"five"}));
    for (const Json& update : later["other_updates"])
        EXPECT_NE(name_of(update), "updateReadChannelInbox");
}

// A read with no message after it is told too, and the common difference names its channel for it, though the channel
// itself has not changed since the caller's date.
TEST(ChannelRead, WithNothingAfterItIsToldByTheChannelsDifference) {
    int32_t now = 1'700'000'000;
    TestServer server{ServerOptions{.clock = [&now] { return now; }}};
    const Id club = server.world()->add_chat(ChatKind::supergroup, sam, "Club", {me}).id;
    int32_t last = 0;
    {
        const auto world = server.world();
        world->send_text(sam, club, "one");
        last = world->id_of(world->send_text(sam, club, "two"), me);
    }
    const Json state = server.call_as(me, make("updates.getState"));
    const auto news_since = [&](int32_t date) {
        const Json difference = server.call_as(
            me, make("updates.getDifference", {{"pts", state["pts"]}, {"date", date}, {"qts", state["qts"]}}));
        return difference.value("other_updates", Json::array()).size();
    };
    now += 60;
    EXPECT_EQ(news_since(now), 0U) << "nothing since";
    const int32_t pts = server.world()->box(club).pts;
    const Json input = server.world()->input_channel(club);
    const auto channel_difference = [&] {
        return server.call_as(
            me,
            make("updates.getChannelDifference",
                 {{"channel", input}, {"filter", make("channelMessagesFilterEmpty")}, {"pts", pts}, {"limit", 100}}));
    };
    EXPECT_EQ(name_of(channel_difference()), "updates.channelDifferenceEmpty");

    server.world()->read_history(me, club, last);
    EXPECT_EQ(news_since(now), 1U) << "the channel is named";
    const Json difference = channel_difference();
    EXPECT_EQ(name_of(difference), "updates.channelDifference");
    EXPECT_TRUE(difference.value("new_messages", Json::array()).empty());
    EXPECT_EQ(difference["pts"], pts);
    EXPECT_TRUE(difference["final"]);
    ASSERT_EQ(difference["other_updates"].size(), 1U);
    const Json& read = difference["other_updates"][0];
    EXPECT_EQ(name_of(read), "updateReadChannelInbox");
    EXPECT_EQ(read["max_id"], last);
    EXPECT_EQ(read["still_unread_count"], 0);
}

} // namespace
} // namespace localdc
