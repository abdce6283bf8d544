#include "e2e/people/people_test.h"

namespace {

using localdc::Json;

/// Maya sends the link of a group of Sam's that asks its admins before anybody joins.
class JoinTest : public PeopleTest {
protected:
    void SetUp() override {
        {
            const auto world = server.world();
            localdc::Chat& club = world->add_chat(localdc::ChatKind::supergroup, sam, "Book Club", {sam});
            club.full["about"] = "One book a month, and cake.";
            club.settings["invites"] = Json::array({localdc::make(
                "chatInviteExported",
                {{"link", "https://t.me/+bookclub"}, {"admin_id", sam}, {"request_needed", true}, {"date", 1}})});
            world->send_text(peer("Maya Lindqvist"), robin, "Join us: https://t.me/+bookclub");
        }
        log_in();
        open_chat("Maya Lindqvist", "Join us");
    }
};

TEST_F(JoinTest, AnInvitationWithApprovalSendsAJoinRequest) {
    const auto open_invitation = [&] {
        click(locate_in(main_window().chat_view, "t.me/+bookclub").box.center());
        await([&] { return has_window("Book Club") && shows("Request to Join"); });
    };
    open_invitation();
    const Json check = request_of("messages.checkChatInvite");
    EXPECT_EQ(check.at("hash"), "bookclub");
    EXPECT_TRUE(shows("One book a month, and cake."));
    EXPECT_TRUE(shows("This group accepts new members only after"));
    EXPECT_TRUE(shows("1 member"));
    screenshots("join_request", open_invitation);

    click("Request to Join");
    EXPECT_EQ(request_of("messages.importChatInvite").at("hash"), "bookclub");
    await([&] { return !has_window("Book Club"); });
    await([&] { return view_shows("You will be added to the group once an admin approves your request."); });
}

} // namespace
