/*
 * Drives the invite link windows of a chat client against a local test service and checks both
 * sides: what the windows show and what the service then holds. The tests change the service's
 * state directly through its world to play other people, act on the windows by their visible text,
 * and wait for a condition before they look at a result. Answers to a menu or a box are lined up
 * with `meanwhile` or `meanwhile_when` before the click that brings it up. One fixture seeds the
 * group with a permanent link before the login, the other derives from it and leaves that link
 * out. The ring test stands apart: it needs neither window nor service and checks a plain
 * calculation.
 */
#include "e2e/admin/admin_test.h"
#include "gui/chat/tabs/folder_tabs.h"
#include "gui/features/invite_links/invite_links.h"
#include "gui/features/invite_links/parts.h"
#include "gui/features/members/members.h"
#include "gui/widgets/editor/clipboard.h"
#include "gui/widgets/list_panel/entry.h"
#include "support/ui/qr_reader.h"

#include <set>

namespace {

/// "Weekend Hikers" has a primary link.
class InviteLinksTest : public AdminTest {
protected:
    // The link is seeded before the login, so the client finds it there from its first request.
    // The inner block ends the hold on the world before `log_in` needs the service.
    void SetUp() override {
        {
            auto world = server.world();
            localdc::Chat& group = world->chats.at(world->named("Weekend Hikers"));
            // The `permanent` mark is what sets this link apart: `links_at_service` leaves such
            // links out, so a test that makes one link counts 1, not 2.
            group.settings["invites"].push_back(localdc::make(
                "chatInviteExported",
                {{"link", "https://t.me/+hikers"}, {"admin_id", robin}, {"date", world->now()}, {"permanent", true}}));
        }
        log_in();
    }

    // The button's text tells that the window is up, not that the links have come. A test that
    // needs a link waits for the link's own text as well.
    void open_links() {
        open_invite_links(row_titled("Weekend Hikers"));
        await_text("Create a New Link");
    }

    /// The group's links at the service, newest first, but for the permanent one.
    std::vector<localdc::Json> links_at_service() {
        // Returns copies, so a caller may keep the result after the world is let go. Each call
        // reads the service afresh, which is why waiting conditions call it again instead of
        // holding on to one result.
        auto world = server.world();
        const localdc::Chat& group = world->chats.at(world->named("Weekend Hikers"));
        std::vector<localdc::Json> links;
        for (const localdc::Json& invite : group.settings.value("invites", localdc::Json::array())) {
            if (!invite.value("permanent", false))
                links.push_back(invite);
        }
        return links;
    }

    /// Sam joins through the link, as if by his own client.
    void sam_joins(const std::string& link) {
        auto world = server.world();
        localdc::Chat& group = world->chats.at(world->named("Weekend Hikers"));
        // Joining leaves two traces, as the windows read them from different answers: the count in
        // the link's `usage` and the person in the group's `importers`. A link that was never used
        // goes from the default 0 to 1; with a limit of 50 it then reads "1 joined, 49 remaining".
        // The group's members are left alone, so its count stays at 7.
        for (localdc::Json& invite : group.settings["invites"]) {
            if (invite.value("link", "") == link)
                invite["usage"] = invite.value("usage", 0) + 1;
        }
        const localdc::Json importer =
            localdc::make("chatInviteImporter", {{"user_id", sam}, {"date", world->now()}, {"requested", false}});
        group.settings["importers"].push_back({{"link", link}, {"importer", importer}});
    }

    // The steps are lined up in the order in which they are needed: first the menu entry, then
    // Return for the question that follows. The right click comes last because it sets them off.
    // `entry` is captured as a copy of its own, so the step does not lean on the parameter.
    void pick_and_confirm(std::string_view row, const std::string& entry) {
        meanwhile([this, entry] { click(entry); });
        meanwhile([this] { press_key(RAWKEY_RETURN); });
        right_click(locate(row).box.center());
    }

    // Compares whole titles, so "Invite links" does not count as "Invite link". Several tests have
    // both of these names in play.
    bool has_window(std::string_view title) { return std::ranges::count(window_titles(), title) > 0; }

    // A hidden window does not count, and with two of one title the first is taken. The box is a
    // copy: it does not follow a window that moves or closes later, so tests take it again after
    // opening a window anew.
    Rect window_box(std::string_view title) {
        for (const host::HeadlessWindow* window : desktop().windows()) {
            if (window->is_visible() && window->options().title == title)
                return window->box();
        }
        throw std::runtime_error("no window " + std::string(title));
    }

    // Looks for the text inside one window only, since words such as "Done" or "Cancel" may show
    // in several at once. The window must be open already, or `window_box` throws; only the text
    // inside it is waited for.
    void click_in(std::string_view window, std::string_view text) {
        const Rect box = window_box(window);
        wait_until([&] { return shows_in(box, text); }, text);
        click(locate_in(box, text).box.center());
    }

    /// "Invite via Link" of the picker that the add-member button beside the panel's member count opens.
    void open_invite_link_from_add_members() {
        // The button has no text to look for, so it is found by its place: 26 pixels in from the
        // right edge of the info list, level with the member count. This needs the group's chat to
        // be open and the group to have exactly 7 members.
        const Rect count = locate_in(main_window().info_list, "7 MEMBERS").box;
        click(Point{box_of(main_window().info_list).right() - 26, count.center().y});
        await_text("Invite via Link");
        click("Invite via Link");
        // Two windows are open from here on, the picker and "Invite link" over it. Closing the
        // second leaves the picker, which `reopen_invite_link` relies on and which some tests must
        // close themselves.
        await([&] { return has_window("Invite link"); });
    }

    /// What the service keeps as the last message from Robin to `peer`.
    std::string last_text_to(localdc::Id peer) {
        auto world = server.world();
        const std::set<int32_t>& ids = world->history(robin, peer);
        // The set keeps its ids in ascending order, so the last one belongs to the newest message.
        // A history without messages gives an empty string, which lets a waiting condition simply
        // ask again.
        return ids.empty() ? std::string() : world->message_at(robin, peer, *ids.rbegin()).content.value("message", "");
    }
};

/// "Weekend Hikers" as the seed has it, without a permanent link.
class NoPrimaryLinkTest : public InviteLinksTest {
protected:
    // Takes the place of the base class's set-up and does not call it, as that would add the
    // permanent link these tests have to do without.
    void SetUp() override { log_in(); }

    /// Robin's permanent link of the group at the service, or nothing.
    std::string permanent_link() {
        auto world = server.world();
        const localdc::Chat& group = world->chats.at(world->named("Weekend Hikers"));
        for (const localdc::Json& invite : group.settings.value("invites", localdc::Json::array())) {
            // A revoked link or another administrator's does not count as Robin's primary link, so
            // the result stays empty until a usable one of his own exists.
            if (invite.value("permanent", false) && !invite.value("revoked", false) && invite["admin_id"] == robin)
                return invite.value("link", "");
        }
        return {};
    }

    void reopen_invite_link() {
        click_in("Invite link", "Close");
        await([&] { return !has_window("Invite link"); });
        click("Invite via Link");
        await([&] { return has_window("Invite link"); });
        // Lets work begun by the reopening finish first. The callers count requests next, and one
        // still under way would otherwise be missed.
        await_worker();
    }
};

/// A group without a primary link gets one from the service once "Invite link" shows it; it is asked for once.
TEST(InviteLinkRing, ShowsWhatIsLeftOfTheLinksTimeOrUses) {
    using Flag = InviteLinkRow::Flag;
    // A fixed time keeps the expected shares exact, whenever the test runs.
    constexpr UnixTime now = 1'800'000'000;
    const auto link = [](int32_t limit, int32_t usage, UnixTime start, UnixTime expiry, uint32_t flags = 0) {
        InviteLinkRow row{
            .date = now - 1000, .start_date = start, .expiry_date = expiry, .usage_limit = limit, .usage = usage};
        row.flags = Flags<Flag>::from_bits(flags);
        return row;
    };
    // The share gone is 255 times what is used, divided by the whole and rounded down: 5 of 10
    // uses give 127, 8 of 10 give 204, and 1000 of 4000 seconds give 63. A link without limit or
    // expiry has no ring, hence 255. Using up the limit, or reaching the expiry second itself,
    // already means expired. Revoked wins over expired, as the link with 10 of 10 uses shows,
    // while a subscription keeps its own badge and still draws its share of 1 in 4.
    const struct {
        InviteLinkRow link;
        LinkBadge badge;
        unsigned gone; ///< Of 255; all of it leaves no ring to draw.
    } cases[] = {
        {link(0, 0, 0, 0), LinkBadge::permanent, 255},
        {link(0, 0, 0, 0, 0x1), LinkBadge::revoked, 255},
        {link(10, 5, 0, 0), LinkBadge::expiring, 127},
        {link(10, 8, 0, 0), LinkBadge::expiring_soon, 204},
        {link(10, 10, 0, 0), LinkBadge::expired, 255},
        {link(0, 0, now - 1000, now + 3000), LinkBadge::expiring, 63},
        {link(0, 0, now - 4000, now), LinkBadge::expired, 255},
        {link(10, 10, 0, 0, 0x1), LinkBadge::revoked, 255},
        {link(4, 1, 0, 0, 0x200), LinkBadge::subscription, 63},
        {link(3'000'000, 1'500'000, 0, 0), LinkBadge::expiring, 127},
    };
    for (const auto& [row, badge, gone] : cases) {
        const uint32_t flags = invite_link_row_look(row, now).flags;
        SCOPED_TRACE(testing::Message() << row.usage << "/" << row.usage_limit << " until " << row.expiry_date);
        // Compares all bits outside the share at once, so a flag too many fails the test just as a
        // wrong badge does. The share itself sits from bit 16 upwards and is shifted down for the
        // next check.
        EXPECT_EQ(flags & ~ProgressFlag::no_ring, ProgressFlag::state(badge));
        EXPECT_EQ((flags & ProgressFlag::no_ring) >> 16, gone);
    }
}

TEST_F(NoPrimaryLinkTest, InviteLinkAsksForTheMissingPrimaryLinkOnce) {
    open_chat("Weekend Hikers", "cake at the top");
    open_invite_link_from_add_members();
    // The service is asked first, because the link is made there and its text is not known in
    // advance. Only then can the test look for that text in the window.
    await([&] { return !permanent_link().empty(); });
    const std::string link = permanent_link();
    ASSERT_TRUE(link.starts_with("https://"));
    const Rect window = window_box("Invite link");
    wait_until([&] { return shows_in(window, link.substr(8)); }, "the new primary link");
    click_in("Invite link", "Copy Link");
    EXPECT_EQ(TextEdit_ClipReadText(200), link);
    reopen_invite_link();
    EXPECT_TRUE(shows_in(window_box("Invite link"), link.substr(8)));
    // The window has been opened twice by now, so a count of 1 shows that the second opening used
    // the link already received.
    EXPECT_EQ(server.requests("messages.exportChatInvite").size(), 1U);
}

/// When the service makes none, the link box stays empty and its buttons are off; nobody asks again.
TEST_F(NoPrimaryLinkTest, WithoutAPrimaryLinkCopyAndShareAreOff) {
    server.fail_next("messages.exportChatInvite", {400, "CHAT_ADMIN_REQUIRED"});
    // Puts a known text on the clipboard, so that finding it unchanged later proves that "Copy
    // Link" did nothing.
    TextEdit_ClipWriteText("before");
    open_chat("Weekend Hikers", "cake at the top");
    open_invite_link_from_add_members();
    await_request("messages.exportChatInvite");
    // The refusal must have reached the window before the buttons are tried; a click while the
    // request is still open would test another state.
    await_worker();
    screenshot("invite_link_without_a_link");
    // `click_in` waits for the text before it clicks, so this also shows that the buttons are
    // still drawn and merely do not act.
    click_in("Invite link", "Copy Link");
    click_in("Invite link", "Share Link");
    EXPECT_FALSE(has_window("Share with..."));
    EXPECT_EQ(TextEdit_ClipReadText(200), "before");
    reopen_invite_link();
    EXPECT_EQ(server.requests("messages.exportChatInvite").size(), 1U);
    EXPECT_TRUE(permanent_link().empty());
}

TEST_F(NoPrimaryLinkTest, OffersNoEmptyPrimaryLink) {
    open_invite_links(row_titled("Weekend Hikers"));
    await_text("Create a New Link");
    // While the links load the place is kept; once they are there it goes.
    await([&] { return !shows("Primary link"); });
    EXPECT_FALSE(shows("Copy Link") || shows("Share Link")) << "nothing to copy or share";
}

// Takes one link through its whole life in order, each step building on the one before: made with
// a limit of 10, raised to 50, used once, revoked, then deleted.
TEST_F(InviteLinksTest, CreatesEditsRevokesAndDeletesALimitedLink) {
    open_links();
    screenshot("invite_links");
    click("Create a New Link");
    await_text("Limit by number of users");
    type("Hikers only");
    click("10");
    screenshot("new_link");
    const Rect approval = locate("Approve New Members").box;
    // Looks at a strip 400 pixels wide to the right of the label, 8 pixels taller above and below,
    // where the switch is drawn. A single pixel in the danger colour fails the check.
    EXPECT_EQ(count_pixels({approval.right(), approval.y - 8, 400, approval.height + 16}, draw_color(Slot::danger)), 0)
        << "a switch that is off looks off, not wrong";
    click("Create");
    await_request("messages.exportChatInvite");
    // The answer closes the editor, whose field also shows the title.
    await([&] { return !has_window("New Link"); });
    await_text("10 can join");
    EXPECT_TRUE(shows("Hikers only"));
    // Stops the test here when no link was made, since `front()` on an empty list is undefined.
    // The link's address is kept for `sam_joins`, which finds the link by it; an edit leaves it
    // the same.
    ASSERT_EQ(links_at_service().size(), 1u);
    const std::string link = links_at_service().front().value("link", "");
    EXPECT_EQ(links_at_service().front().value("usage_limit", 0), 10);
    EXPECT_EQ(links_at_service().front().value("title", ""), "Hikers only");

    pick_from_menu(locate("Hikers only").box.center(), "Edit");
    await_text("Limit by number of users");
    // The box for a limit of one's own is titled "Expire after", although it takes a number of
    // users here.
    click("Custom");
    await([&] { return has_window("Expire after"); });
    EXPECT_TRUE(shows("10")) << "the field starts with the link's limit";
    // Two presses clear the "10" the field starts with. The refused "200001" stays in the field,
    // so six presses are needed for that one.
    press_key(RAWKEY_BACKSPACE);
    press_key(RAWKEY_BACKSPACE);
    type("200001");
    press_key(RAWKEY_RETURN);
    EXPECT_TRUE(has_window("Expire after")) << "more than 200,000 is refused";
    for (int count = 0; count < 6; ++count)
        press_key(RAWKEY_BACKSPACE);
    type("50");
    press_key(RAWKEY_RETURN);
    await([&] { return !has_window("Expire after"); });
    click("Save");
    await_request("messages.editExportedChatInvite");
    await([&] { return links_at_service().front().value("usage_limit", 0) == 50; });
    // The service has stored it before the answer reaches the window, which the answer closes.
    await([&] { return !has_window("Edit Link"); });

    // The join happens at the service alone, so the open window knows nothing of it. Closing it
    // and opening it again fetches the new count: 50 allowed less 1 joined leaves 49.
    sam_joins(link);
    click("Done");
    open_links();
    await_text("1 joined, 49 remaining");
    click("Hikers only");
    await_text("Link created by");
    await_text("Sam Okafor");
    screenshot("link_details");
    click("Done");

    pick_and_confirm("Hikers only", "Revoke");
    await_text("Revoked links");
    // Waits for the service as well as for the window, because "Delete" is picked next and is
    // meant for a link that is already revoked.
    await([&] { return links_at_service().front().value("revoked", false); });

    pick_and_confirm("Hikers only", "Delete");
    await([&] { return links_at_service().empty(); });
    await_no_text("Revoked links");
}

/// A link that another administrator deleted meanwhile is refused: the editor says so and stays, and so does a
/// revoke.
TEST_F(InviteLinksTest, ALinkGoneMeanwhileIsRefusedWithTheReason) {
    {
        // Two links, one for each way to be refused: "Trail crew" is lost while its editor is
        // open, "Night crew" before it is revoked from the menu.
        auto world = server.world();
        localdc::Chat& group = world->chats.at(world->named("Weekend Hikers"));
        for (const std::string title : {"Trail crew", "Night crew"})
            group.settings["invites"].push_back(localdc::make(
                "chatInviteExported",
                {{"link", "https://t.me/+" + title}, {"title", title}, {"admin_id", robin}, {"date", world->now()}}));
    }
    // Removes the link at the service only. The client is not told, so its window goes on listing
    // the link, and the next change to it runs into the refusal.
    const auto forget_link = [&](std::string_view title) {
        auto world = server.world();
        localdc::Json& invites = world->chats.at(world->named("Weekend Hikers")).settings["invites"];
        invites.erase(std::remove_if(invites.begin(), invites.end(),
                                     [&](const localdc::Json& invite) { return invite.value("title", "") == title; }),
                      invites.end());
    };
    bool told = false;
    // Must be called before the action that fails, as it lies in wait for the box and closes it
    // with Return. It serves one box; for the next, `told` has to be set back to false, or the
    // wait after it would pass at once.
    const auto tell = [&] {
        meanwhile_when([&] { return shows("INVITE_HASH_EXPIRED"); },
                       [&] {
                           told = true;
                           press_key(RAWKEY_RETURN);
                       });
    };
    open_links();
    await_text("Night crew");
    pick_from_menu(locate("Trail crew").box.center(), "Edit");
    await_text("Limit by number of users");
    forget_link("Trail crew");
    tell();
    click("Save");
    await([&] { return told; });
    EXPECT_TRUE(has_window("Edit Link")) << "the editor stays to try again";
    press_key(RAWKEY_ESC);
    // With the editor out of the way, the title has to vanish from the list too, so the refusal
    // also makes the window drop the lost link.
    await_no_text("Trail crew");

    forget_link("Night crew");
    told = false;
    // Three answers are lined up before the right click: the menu entry, Return for the question,
    // and then the box with the refusal.
    meanwhile([this] { click("Revoke"); });
    meanwhile([this] { press_key(RAWKEY_RETURN); });
    tell();
    right_click(locate("Night crew").box.center());
    await([&] { return told; });
}

/// A new link or a revoke that the service takes and never answers may have been made: the box says so in place
/// of an error code or a question mark, and the editor stays to try again.
TEST_F(InviteLinksTest, ALinkChangeWithoutAnAnswerIsToldAsUncertain) {
    std::string told;
    const auto tell = [&] {
        told.clear();
        // Waits for a bare error code too. Were the box to show one, the test would fail at the
        // comparison of the text, with that text in the report, and not by waiting in vain.
        meanwhile_when([&] { return shows("did not answer") || shows("rc="); },
                       [&] {
                           told = box_text();
                           press_key(RAWKEY_RETURN);
                       });
    };
    open_links();
    click("Create a New Link");
    await_text("Limit by number of users");
    type("Hikers only");
    tell();
    server.mishandle_next("messages.exportChatInvite", localdc::Mishap::ignore);
    click("Create");
    await_request("messages.exportChatInvite");
    await([&] { return !told.empty(); });
    EXPECT_THAT(told, testing::HasSubstr("Telegram did not answer: it is not known whether the link was saved."));
    EXPECT_TRUE(has_window("New Link")) << "the editor stays to try again";
    click("Create");
    // Asks for the second request by its number, as the first one, left without an answer, is
    // still on the service's record.
    await_request("messages.exportChatInvite", 2);
    await([&] { return !has_window("New Link"); });
    await_text("Hikers only");
    // "Create" was pressed twice, but the ignored request made no link, so there is one and not
    // two.
    EXPECT_EQ(links_at_service().size(), 1u);

    server.mishandle_next("messages.editExportedChatInvite", localdc::Mishap::ignore);
    meanwhile([this] { click("Revoke"); });
    meanwhile([this] { press_key(RAWKEY_RETURN); });
    tell();
    right_click(locate("Hikers only").box.center());
    await_request("messages.editExportedChatInvite");
    await([&] { return !told.empty(); });
    EXPECT_THAT(told, testing::HasSubstr("Telegram did not answer: it is not known whether the link was changed."));
    // The ignored revoke changed nothing at the service, which is why the box may speak only of
    // not knowing.
    EXPECT_FALSE(links_at_service().front().value("revoked", false));
}

/// Links that the service refuses to list, or does not answer for, are told over "Invite links" rather than shown as
/// a group without links, a refusal with the service's reason; the window opened again shows them.
TEST_F(InviteLinksTest, LinksThatDoNotComeAreTold) {
    // A case with an error stands for a refusal, and a case with only the method's name for a
    // request that gets no answer.
    const FailureCase cases[] = {
        {{"messages.getExportedChatInvites", localdc::RpcError{400, "CHAT_ADMIN_REQUIRED"}},
         "The invite links could not be loaded: CHAT_ADMIN_REQUIRED"},
        {{"messages.getExportedChatInvites"}, "Telegram did not answer, so the invite links could not be loaded."},
    };
    for (const FailureCase& row : cases) {
        expect_told_in_box(row, "Invite links", [&] { open_invite_links(row_titled("Weekend Hikers")); });
        EXPECT_FALSE(shows("hikers"));
        // The window is closed after each case so that the next one loads the links anew.
        press_key(RAWKEY_ESC);
        await([&] { return !has_window("Invite links"); });
    }
    open_links();
    await_text("t.me/+hikers");
}

/// The links asked for again after a change that are refused or left unanswered are told over "Invite links", which
/// keeps the links it showed: before, it showed a group without links.
TEST_F(InviteLinksTest, LinksThatCannotBeBroughtUpToDateAfterAChangeAreTold) {
    const FailureCase cases[] = {
        {{"messages.getExportedChatInvites", localdc::RpcError{400, "CHAT_ADMIN_REQUIRED"}},
         "The list could not be brought up to date. Open the window again to try once more."},
        {{"messages.getExportedChatInvites"},
         "Telegram did not answer, so the list could not be brought up to date. Open the window again to try once "
         "more."},
    };
    // The links must be on show before the failures start, or there would be none for the window
    // to keep.
    open_links();
    await_text("t.me/+hikers");
    for (const FailureCase& row : cases) {
        click("Create a New Link");
        await_text("Limit by number of users");
        // Only the listing fails, not the making: "Create" succeeds in both rounds, and the
        // request for the new list after it goes wrong. That is why the service holds 2 links at
        // the end.
        expect_told_in_box(row, "Invite links", [&] { click("Create"); });
        EXPECT_TRUE(shows("t.me/+hikers")) << "the links shown stay";
    }
    EXPECT_EQ(links_at_service().size(), 2u) << "both made";
    press_key(RAWKEY_ESC);
    await([&] { return !has_window("Invite links"); });
    open_links();
    await([&] { return times_shown("No one joined yet") == 2; }); // the two new links
}

/// Who asked to join through a link, and who joined, that the service refuses to list or does not answer for is said
/// to be missing in "Invite link", which would otherwise look like a link that nobody used; opened again, it lists
/// them.
TEST_F(InviteLinksTest, ThePeopleOfALinkThatDoNotComeAreTold) {
    {
        auto world = server.world();
        world->chats.at(world->named("Weekend Hikers"))
            .settings["invites"]
            .push_back(localdc::make("chatInviteExported", {{"link", "https://t.me/+crew"},
                                                            {"title", "Trail crew"},
                                                            {"admin_id", robin},
                                                            {"date", world->now()}}));
    }
    // Gives the link one user, so that an empty list of people is plainly wrong and not just a
    // link without use.
    sam_joins("https://t.me/+crew");
    const FailureCase cases[] = {
        {{"messages.getChatInviteImporters", localdc::RpcError{400, "CHAT_ADMIN_REQUIRED"}},
         "The list could not be loaded in full. Open the link again to try once more."},
        {{"messages.getChatInviteImporters"},
         "Telegram did not answer, so the list could not be loaded in full. Open the link again to try once more."},
    };
    for (const FailureCase& row : cases) {
        open_links();
        await_text("Trail crew");
        // A link that nobody asked to join through has only the page of who joined to ask for.
        expect_told_in_window(row, [&] {
            click("Trail crew");
            await([&] { return has_window("Trail crew"); });
        });
        EXPECT_FALSE(shows_in(window_box("Trail crew"), "Sam Okafor")) << "who joined did not come";
        // The count comes with the link itself and not with the list of people, so it still shows
        // 1 when that list fails.
        EXPECT_TRUE(shows_in(window_box("Trail crew"), "1 joined"));
        click_in("Trail crew", "Done");
        await([&] { return !has_window("Trail crew"); });
        // Both windows are closed before the next round, so that the links and the people are
        // asked for again from the start.
        click_in("Invite links", "Done");
        await([&] { return !has_window("Invite links"); });
    }
    open_links();
    await_text("Trail crew");
    click("Trail crew");
    await([&] { return has_window("Trail crew") && shows_in(window_box("Trail crew"), "Sam Okafor"); });
    EXPECT_FALSE(shows("could not be loaded"));
}

TEST_F(InviteLinksTest, CopiesTheQrCodeOfTheLinkAsAPicture) {
    open_links();
    await_text("t.me/+hikers");
    pick_from_menu(locate("t.me/+hikers").box.center(), "Get QR Code");
    await_text("Everyone on Telegram");
    screenshot("qr_code");
    click("Copy");
    await_text("QR Code copied to clipboard.");
    // Reads the copied picture back as a QR code. It must hold the full address with its scheme,
    // though the list shows the link without it.
    const std::string decoded = scan_qr_picture(desktop().clipboard_picture());
    EXPECT_EQ(decoded, "https://t.me/+hikers");
}

TEST_F(InviteLinksTest, SharesTheQrCodeAsAPhotoAndSaysItWent) {
    open_links();
    await_text("t.me/+hikers");
    pick_from_menu(locate("t.me/+hikers").box.center(), "Get QR Code");
    await_text("Everyone on Telegram");
    click_in("Invite by QR Code", "Share");
    await([&] { return has_window("Share with..."); });
    click_in("Share with...", "Sam Okafor");
    click_in("Share with...", "Send");
    await([&] { return !has_window("Share with..."); });
    await_text("Done!");
    await_request("messages.sendMedia");
    // The address goes along as the photo's message, so the one who gets it can also use the link
    // without scanning.
    EXPECT_EQ(server.last_request("messages.sendMedia").value("message", ""), "https://t.me/+hikers");
}

TEST_F(InviteLinksTest, LetsInOneWhoAskedToJoinAndFindsRequestsByName) {
    {
        auto world = server.world();
        localdc::Chat& group = world->chats.at(world->named("Weekend Hikers"));
        // `requested` is true here, unlike in `sam_joins`: these two are waiting to be let in and
        // are not members yet.
        for (const localdc::Id user : {world->named("Elena Petrova"), world->named("Tom Becker")}) {
            const localdc::Json importer =
                localdc::make("chatInviteImporter", {{"user_id", user}, {"date", world->now()}, {"requested", true}});
            group.settings["importers"].push_back({{"link", "https://t.me/+hikers"}, {"importer", importer}});
        }
    }
    open_join_requests(row_titled("Weekend Hikers"));
    await_text("Tom Becker");
    // The search matches the start of a surname: "pet" finds Petrova and drops Becker. With one
    // row left, "Add to Group" below can only mean Elena.
    type("pet");
    await_no_text("Tom Becker");
    EXPECT_TRUE(shows("Elena Petrova"));
    screenshot("member_requests");
    click("Add to Group");
    await_request("messages.hideChatJoinRequest");
    EXPECT_TRUE(server.last_request("messages.hideChatJoinRequest").value("approved", false));
    await([&] {
        auto world = server.world();
        return world->chats.at(world->named("Weekend Hikers")).members.contains(world->named("Elena Petrova"));
    });
    // Tom's request was never answered, but "pet" still stands in the search field and does not
    // match him, so the list is empty once Elena is in.
    await_text("No users found.");
}

TEST_F(InviteLinksTest, AddMembersShowsTheGroupsPrimaryLinkToCopyAndShare) {
    // Joins before the chat is opened, so that the window has a count other than zero to show.
    sam_joins("https://t.me/+hikers");
    open_chat("Weekend Hikers", "cake at the top");
    open_invite_link_from_add_members();
    const Rect window = window_box("Invite link");
    wait_until([&] { return shows_in(window, "t.me/+hikers") && shows_in(window, "1 joined"); }, "the primary link");
    screenshot("invite_link_from_add_members");
    EXPECT_FALSE(shows_in(window, "Private Group")) << "the type is not changed here";
    EXPECT_FALSE(shows_in(window, "Save"));

    click_in("Invite link", "Copy Link");
    EXPECT_EQ(TextEdit_ClipReadText(200), "https://t.me/+hikers");
    EXPECT_TRUE(shows_in(window, "copied"));

    click_in("Invite link", "Share Link");
    await([&] { return has_window("Share with..."); });
    click_in("Share with...", "Sam Okafor");
    click_in("Share with...", "Send");
    await([&] { return last_text_to(sam).find("https://t.me/+hikers") != std::string::npos; });

    click_in("Invite link", "Close");
    await([&] { return !has_window("Invite link"); });
}

TEST_F(InviteLinksTest, InviteLinkAndGroupTypeTakeTurnsAsOneWindow) {
    open_chat("Weekend Hikers", "cake at the top");
    click(locate_in(main_window().info_list, "Manage").box.center());
    await([&] { return has_window("Edit group"); });
    click_in("Edit group", "Group type");
    await([&] { return has_window("Group type"); });

    // Opened while "Group type" is still on screen, which is what puts the taking of turns to the
    // test.
    open_invite_link_from_add_members();
    EXPECT_FALSE(has_window("Group type")) << "one of the two is open at a time";
    await_text("t.me/+hikers");
    click_in("Invite link", "Close");
    // The picker that "Invite link" was opened from is still there and is closed under its own
    // title, which holds the member count.
    click_in("7 of 200.000 members", "Cancel");
    // Edit group has gone behind the main window, which "Manage" brings it before again.
    click(locate_in(main_window().info_list, "Manage").box.center());

    click_in("Edit group", "Group type");
    await([&] { return has_window("Group type"); });
    const Rect group_type = window_box("Group type");
    // The window must come back with its own rows and buttons, and not with what "Invite link" had
    // put in their place.
    wait_until([&] { return shows_in(group_type, "Private Group"); }, "the type rows");
    EXPECT_TRUE(shows_in(group_type, "Content protection"));
    EXPECT_TRUE(shows_in(group_type, "Cancel")) << "its own buttons again";
    click_in("Group type", "Cancel");
    await([&] { return !has_window("Group type"); });
}

/// "Invite link" and the profile's "Info" are remembered under one id, but each opens at its own size.
TEST_F(InviteLinksTest, InviteLinkAndTheProfileInfoOpenAtTheirOwnSizes) {
    // Closes nothing itself: the caller must close "Info" before going on. The menu entry is lined
    // up first, then the click on the folder bar opens the menu that has it.
    const auto open_info = [&] {
        meanwhile([&] { click("My Profile"); });
        click(point_in(main_window().folder_bar_side, 30, 20));
        await([&] { return has_window("Info") && shows("@robinhale"); });
        return window_box("Info").size();
    };
    const auto close = [&](std::string_view title) {
        ASSERT_TRUE(has_window(title));
        press_key(RAWKEY_ESC);
        await([&] { return !has_window(title); });
    };
    const auto open_link = [&] {
        open_invite_link_from_add_members();
        await_text("t.me/+hikers");
        return window_box("Invite link").size();
    };
    // Opens the two in turn, info, link, info, link, so that each is opened again right after the
    // other. A size carried over from one to the other would show in one of the last two checks.
    const Size info = open_info();
    close("Info");
    open_chat("Weekend Hikers", "cake at the top");
    const Size link = open_link();
    ASSERT_NE(link, info) << "the two are made at different sizes";
    close("Invite link");
    // The picker has to go as well, because `open_link` starts from the main window and opens a
    // new one.
    close("7 of 200.000 members");
    EXPECT_EQ(open_info(), info);
    close("Info");
    EXPECT_EQ(open_link(), link);
}

TEST_F(InviteLinksTest, TheDetailsWindowIsNamedAfterTheLink) {
    {
        auto world = server.world();
        localdc::Json& invites = world->chats.at(world->named("Weekend Hikers")).settings["invites"];
        const auto add = [&](std::string_view link, localdc::Json fields) {
            fields["link"] = "https://t.me/+" + std::string(link);
            fields["admin_id"] = robin;
            fields["date"] = world->now() - 600;
            invites.push_back(localdc::make("chatInviteExported", fields));
        };
        // A title wins even though the link has expired. Without one, an expiry 60 seconds ago or
        // 2 of 2 uses gives "Expired link", whereas a revoked link keeps the plain "Invite link"
        // although its time is over too. The last one still has a day to run.
        add("named", {{"title", "Trail crew"}, {"expire_date", world->now() - 60}});
        add("lapsed", {{"expire_date", world->now() - 60}});
        add("filled", {{"usage_limit", 2}, {"usage", 2}});
        add("dropped", {{"revoked", true}, {"expire_date", world->now() - 60}});
        add("plain", {{"expire_date", world->now() + 86400}});
    }
    const struct {
        std::string_view row;
        std::string_view title;
    } cases[] = {
        {"Trail crew", "Trail crew"}, {"lapsed", "Expired link"}, {"filled", "Expired link"},
        {"dropped", "Invite link"},   {"plain", "Invite link"},
    };
    for (const auto& [row, title] : cases) {
        SCOPED_TRACE(row);
        open_links();
        await_text(row);
        click(row);
        // A link without a title is found in the list by the end of its address. The text inside
        // is waited for as well, since the title alone does not show that the details are there.
        await([&] { return has_window(title) && shows_in(window_box(title), "Link created by"); });
        click_in(title, "Done");
        await([&] { return !has_window(title); });
        click_in("Invite links", "Done");
        await([&] { return !has_window("Invite links"); });
    }
    for (const localdc::Request& request : server.requests("messages.getChatInviteImporters"))
        EXPECT_EQ(request.body.value("limit", 0), 20) << "each list of a link begins with a short page";
}

TEST_F(InviteLinksTest, EditGroupCountsALinkMadeFromIt) {
    open_chat("Weekend Hikers", "cake at the top");
    click(locate_in(main_window().info_list, "Manage").box.center());
    await([&] { return has_window("Edit group"); });
    const auto count_shown = [&](std::string_view count) {
        const Rect window = window_box("Edit group");
        // The condition is asked over and over while the window fills, so a row that is not there
        // yet counts as "not shown" and is not looked up.
        if (!shows_in(window, "Invite links"))
            return false;
        const Rect row = locate_in(window, "Invite links").box;
        // Searches a strip as wide as the window but only as high as the row, so that the same
        // digit in another row does not count.
        return shows_in(Rect{window.x, row.y, window.width, row.height}, count);
    };
    // The one link at the start is the permanent one. Waiting for it first makes sure that the 2
    // at the end is a change made while "Edit group" stayed open.
    await([&] { return count_shown("1"); });

    click_in("Edit group", "Invite links");
    await_text("Create a New Link");
    click("Create a New Link");
    await_text("Limit by number of users");
    click("Create");
    await([&] { return !has_window("New Link"); });
    click_in("Invite links", "Done");
    await([&] { return count_shown("2"); });
}

} // namespace
