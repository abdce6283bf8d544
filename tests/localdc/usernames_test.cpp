/*
 * Switches the public names of a channel on and off, reorders them and hides them in bulk, then
 * checks the outcome. Requests go through the server's API as the first account, while results are
 * read straight from the stored profile, so the checks do not depend on how the API presents
 * names. The fixture plants the three names before each test, which makes their starting order and
 * flags part of what the expectations rest on.
 */
#include "client.h"

#include "localdc/world/world.h"

namespace localdc {
namespace {

constexpr Id me = first_account.id;

/// Robin's "Weekend Hikers", public under three names of which the first is its own.
struct UsernamesTest : testing::Test {
    UsernamesTest() : server({.population = Population::seeded}) {
        auto world = server.world();
        for (auto& [id, chat] : world->chats) {
            if (chat.profile.value("title", "") == "Weekend Hikers")
                group = id;
        }
        // The loop leaves group at 0 when no chat has that title, so this lookup depends on the
        // seeded population containing it.
        Json& profile = world->chats.at(group).profile;
        profile["username"] = "hikers";
        profile["usernames"] =
            Json::array({make("username", {{"username", "hikers"}, {"editable", true}, {"active", true}}),
                         make("username", {{"username", "walkers"}}),
                         make("username", {{"username", "trails"}, {"active", true}})});
    }

    Json call(std::string_view method, Json fields) {
        fields["channel"] = server.world()->input_peer(group);
        // input_peer() labels the object as a peer; these methods take an inputChannel, so only
        // the constructor name is replaced.
        fields["channel"]["_"] = "inputChannel";
        return server.call_as(me, make(method, std::move(fields)));
    }

    // Gives the error text of a refused call and an empty string for an accepted one, so an
    // unexpected success fails the comparison.
    std::string refusal(std::string_view method, Json fields) {
        try {
            call(method, std::move(fields));
        } catch (const RpcError& error) {
            return error.message;
        }
        return "";
    }

    // Lists names in stored order with "+" after the active ones: the fixture starts as hikers+,
    // walkers, trails+.
    std::vector<std::string> shown() {
        std::vector<std::string> names;
        for (const Json& entry : server.world()->chats.at(group).profile["usernames"])
            names.push_back(entry.value("active", false) ? entry["username"].get<std::string>() + "+"
                                                         : entry["username"].get<std::string>());
        return names;
    }

    TestServer server;
    Id group = 0;
};

TEST_F(UsernamesTest, NamesAreShownHiddenAndOrdered) {
    call("channels.toggleUsername", {{"username", "walkers"}, {"active", true}});
    EXPECT_EQ(shown(), (std::vector<std::string>{"hikers+", "walkers+", "trails+"}));
    call("channels.reorderUsernames", {{"order", Json::array({"trails", "hikers", "walkers"})}});
    EXPECT_EQ(shown(), (std::vector<std::string>{"trails+", "hikers+", "walkers+"}));
    // The editable name, hikers, keeps its flag, and the order set just before is kept too.
    call("channels.deactivateAllUsernames", Json::object());
    EXPECT_EQ(shown(), (std::vector<std::string>{"trails", "hikers+", "walkers"}));
}

TEST_F(UsernamesTest, RefusesWhatChangesNothingOrNamesNoOne) {
    EXPECT_EQ(refusal("channels.toggleUsername", {{"username", "trails"}, {"active", true}}), "USERNAME_NOT_MODIFIED");
    EXPECT_EQ(refusal("channels.toggleUsername", {{"username", "nobody"}, {"active", true}}), "USERNAME_INVALID");
    EXPECT_EQ(refusal("channels.reorderUsernames", {{"order", Json::array({"walkers"})}}), "USERNAME_NOT_OCCUPIED");
}

} // namespace
} // namespace localdc
