/*
 * Checks that the admin log's event filter lets through the kinds of events it names and holds
 * back the others. The fixture starts a seeded server and writes seven events straight into one
 * group's log; log_with then requests that log as the first account and returns the ids it finds.
 * The expected ids are the positions in which the constructor logged the events, so a new call
 * between the existing ones shifts every later number in the test.
 */
#include "client.h"

#include "localdc/methods/administration.h"
#include "localdc/world/world.h"

namespace localdc {
namespace {

constexpr Id me = first_account.id;

/// Robin's "Weekend Hikers" with one event of each kind that the filter tells apart.
struct AdminLogTest : testing::Test {
    AdminLogTest() : server({.population = Population::seeded}) {
        auto world = server.world();
        for (auto& [id, chat] : world->chats) {
            if (chat.profile.value("title", "") == "Weekend Hikers")
                group = id;
        }
        // If no title matched, group is still 0 and at throws unless a chat has that id, so a
        // renamed seed group fails here.
        Chat& chat = world->chats.at(group);
        const Json someone = world->peer(world->named("Sam Okafor"));
        const auto member = make("channelParticipant", {{"user_id", world->named("Sam Okafor")}});
        // Ban and kick differ only in left: false makes event 1 a ban, true makes event 3 a kick.
        const auto banned = [&](bool left) {
            return make("channelParticipantBanned", {{"peer", someone}, {"left", left}});
        };
        const auto toggle_ban = [&](Json before, Json after) {
            log_action_of(*world, chat, me, "ParticipantToggleBan",
                          {{"prev_participant", std::move(before)}, {"new_participant", std::move(after)}});
        };
        toggle_ban(member, banned(false));
        toggle_ban(banned(false), member);
        toggle_ban(member, banned(true));
        toggle_ban(banned(true), make("channelParticipantLeft", {{"peer", someone}}));
        log_action_of(*world, chat, me, "ParticipantToggleAdmin",
                      {{"prev_participant", member}, {"new_participant", make("channelParticipantAdmin")}});
        log_action_of(*world, chat, me, "ChangeTitle", {{"prev_value", "a"}, {"new_value", "b"}});
        log_action_of(*world, chat, me, "ToggleSlowMode", {{"prev_value", 0}, {"new_value", 10}});
    }

    /// The ids of the events that the log answers with: 1 ban, 2 unban, 3 kick, 4 unkick, 5 promotion, 6 title, 7 slow
    /// mode.
    std::vector<int> log_with(Json filter) {
        Json request = make("channels.getAdminLog", {{"q", ""}, {"max_id", 0}, {"min_id", 0}, {"limit", 100}});
        request["channel"] = server.world()->input_peer(group);
        // Overwrites the constructor name that input_peer gave and keeps its other fields.
        request["channel"]["_"] = "inputChannel";
        if (!filter.is_null())
            request["events_filter"] = make("channelAdminLogEventsFilter", std::move(filter));
        // Filled from the front, which reverses the answer: events 7, 6, 5 come out as 5, 6, 7.
        std::vector<int> ids;
        const Json answer = server.call_as(me, request);
        for (const Json& event : answer["events"])
            ids.insert(ids.begin(), event["id"].get<int>());
        return ids;
    }

    TestServer server;
    Id group = 0;
};

TEST_F(AdminLogTest, TheFilterTakesInOnlyTheKindsThatItNames) {
    using Ids = std::vector<int>;
    EXPECT_EQ(log_with(nullptr), (Ids{1, 2, 3, 4, 5, 6, 7}));
    const struct {
        Json filter;
        Ids expected;
    } cases[] = {
        {{{"ban", true}}, {1}},     {{{"unban", true}}, {2}}, {{{"kick", true}, {"unkick", true}}, {3, 4}},
        {{{"promote", true}}, {5}}, {{{"demote", true}}, {}}, {{{"info", true}, {"settings", true}}, {6, 7}},
    };
    // The demote case expects nothing, because event 5 goes from member to admin and so counts as
    // a promotion alone.
    for (const auto& [filter, expected] : cases)
        EXPECT_EQ(log_with(filter), expected) << filter.dump();
}

} // namespace
} // namespace localdc
