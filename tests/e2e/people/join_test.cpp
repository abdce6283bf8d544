/*
 * Drives the program through joining a group by an invite link in a chat message, and checks both
 * the requests it sends and the text it shows. The fixture puts the group, its single invite and
 * the message into the server's world before logging in, so a test begins with the link on screen.
 * The tests then alter that invite, the account or the group, or have a request left unanswered,
 * and click the link. Opening it leads to messages.checkChatInvite; the button in the window that
 * follows leads to messages.importChatInvite.
 */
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
            // The only entry of the array, which is why the tests reach it as element 0. With
            // request_needed set the window offers "Request to Join"; the tests that erase it get
            // "Join Group".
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
    // Also handed to screenshots(), which switches the theme twice and runs this after each
    // switch, so the window is open again for the click on its button.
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

/// A link or a join that the service refuses says why: in a message box, or in the chat.
TEST_F(JoinTest, ARefusedLinkOrJoinIsExplained) {
    const auto open_invitation = [&] { click(locate_in(main_window().chat_view, "t.me/+bookclub").box.center()); };
    const struct {
        const char* what;
        std::function<void(localdc::World&, Json& invite)> arrange;
        bool at_check; ///< The link itself is refused, before anybody joins.
        // Whether the refusal comes in a message box, answered with Return, or as text in the
        // chat. Not read when at_check is set: that path always waits for a box.
        bool in_box;
        std::string_view told;
    } cases[] = {
        {"revoked", [](localdc::World&, Json& invite) { invite["revoked"] = true; }, true, true,
         "invite link is invalid"},
        {"no room in the account",
         [&](localdc::World& world, Json&) { world.users.at(robin).full["channel_limit"] = 0; }, false, true,
         "Please leave some"},
        {"a full group",
         [&](localdc::World& world, Json&) {
             // The world carries over from case to case, so the limit of 0 from the case before
             // has to go, or it would still apply here.
             world.users.at(robin).full.erase("channel_limit");
             // Sam is already a member, so a limit of 1 leaves no place for Robin.
             world.chats.at(world.named("Book Club")).full["member_limit"] = 1;
         },
         false, false, "Unable to join this group because it has too many members."},
    };
    for (const auto& [what, arrange, at_check, in_box, told] : cases) {
        SCOPED_TRACE(what);
        {
            auto world = server.world();
            Json& invite = world->chats.at(world->named("Book Club")).settings["invites"][0];
            // Both keys go before arrange runs: the first erase turns the request into a direct
            // join, the second undoes the "revoked" case for those after it.
            invite.erase("request_needed");
            invite.erase("revoked");
            arrange(*world, invite);
        }
        bool shown = false;
        const auto answer = [&] {
            meanwhile_when([&] { return shows(told); },
                           [&] {
                               shown = true;
                               press_key(RAWKEY_RETURN);
                           });
        };
        if (at_check) {
            // Set up ahead of the click that brings the box, whose closure sets the flag awaited
            // below.
            answer();
            open_invitation();
            await([&] { return shown; });
            EXPECT_FALSE(has_window("Book Club"));
            continue;
        }
        open_invitation();
        await([&] { return has_window("Book Club") && shows("Join Group"); });
        if (in_box)
            answer();
        // Earlier cases leave their requests in the list, so the wait is for one more than were
        // there before the click: with 1 already made, it waits for the second.
        const size_t asked = server.requests("messages.importChatInvite").size();
        click("Join Group");
        await_request("messages.importChatInvite", asked + 1);
        if (in_box)
            await([&] { return shown; });
        else
            await([&] { return view_shows(told); });
        EXPECT_FALSE(server.world()->chats.at(peer("Book Club")).members.contains(robin));
    }
}

/// A link or a join that the service takes and never answers is told as such, and blames neither the link nor the
/// group.
TEST_F(JoinTest, ALinkOrAJoinWithoutAnAnswerIsToldSo) {
    server.world()->chats.at(peer("Book Club")).settings["invites"][0].erase("request_needed");
    const auto open_invitation = [&] { click(locate_in(main_window().chat_view, "t.me/+bookclub").box.center()); };

    std::string told;
    meanwhile_when([&] { return shows("Telegram did not answer"); },
                   [&] {
                       // Read before Return is pressed, while the box is still there. The text
                       // doubles as the sign that the box came, as the wait below is for it to be
                       // non-empty.
                       told = ScreenText(desktop().picture(), desktop().active_window()->box()).all();
                       // A sentence wrapped in the box is read with line breaks, which would keep
                       // the phrase below from matching.
                       std::ranges::replace(told, '\n', ' ');
                       press_key(RAWKEY_RETURN);
                   });
    server.mishandle_next("messages.checkChatInvite", localdc::Mishap::ignore);
    open_invitation();
    await_request("messages.checkChatInvite");
    await([&] { return !told.empty(); });
    EXPECT_THAT(told, testing::HasSubstr("the invite link could not be opened"));
    EXPECT_FALSE(has_window("Book Club"));

    open_invitation();
    await([&] { return has_window("Book Club") && shows("Join Group"); });
    // Set only once the invitation is open, so that the check gets its answer and the join does
    // not.
    server.mishandle_next("messages.importChatInvite", localdc::Mishap::ignore);
    click("Join Group");
    await_request("messages.importChatInvite");
    await([&] { return view_shows("Telegram did not answer: it is not known whether you joined."); });
    EXPECT_FALSE(view_shows("invalid"));
}

} // namespace
