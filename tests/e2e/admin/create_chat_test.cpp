/*
 * Drives the program's windows against a local server to make groups, channels and communities,
 * then checks what was asked of the service, what its world holds afterwards and what the user is
 * told. Menus and questions are answered by callbacks given to meanwhile() before the click that
 * brings them up, while ordinary windows are awaited by title. Requests sent and changes in the
 * world are awaited apart from each other. Failures are arranged in the seeded world or for a
 * coming request, and several tests then try again from the window that stayed.
 */
#include "base/format.h"
#include "core/service_settings.h"
#include "e2e/admin/admin_test.h"
#include "gui/chat/tabs/folder_tabs.h"
#include "gui/features/create_chat/create_chat.h"
#include "gui/features/group_settings/group_settings.h"
#include "gui/kit/chat_picker/picker_state.h"
#include "picture/jpeg_encoder.h"
#include "platform/system/files.h"
#include "platform/system/paths.h"

namespace {

// Logs in to a world where one person refuses invitations, and adds helpers that look for windows
// by title and for chats in the server's world rather than on the screen.
class CreateChatTest : public AdminTest {
protected:
    /// Jonas lets nobody add him to a chat.
    void SetUp() override {
        // Set before log_in(), so the refusal already holds when the program starts to ask.
        server.world()->users.at(peer("Jonas Weber")).settings["refuses_invitations"] = true;
        log_in();
    }

    void from_side_menu(const std::string& entry) {
        // Set first, since the click below opens the menu and the entry has to be picked while it
        // is open. The lambda holds its own copy of the entry.
        meanwhile([this, entry] { click(entry); });
        click(point_in(main_window().folder_bar_side, 30, 20));
    }

    // Matches the start of a title, so "New Channel" is found while its title also says that it
    // waits, and "1 of " finds a picker with one member chosen.
    bool has_window(std::string_view title) {
        return std::ranges::any_of(window_titles(), [&](const std::string& shown) { return shown.starts_with(title); });
    }

    /// The member picker's title counts the chosen.
    bool picker_is_open() {
        return std::ranges::any_of(window_titles(),
                                   [](const std::string& title) { return title.ends_with(" members"); });
    }

    /// Closes the message box once it shows `text` (a part that fits on one of its lines), and notes that it did.
    void answer_box(std::string_view text, bool& shown) {
        // Its lines as one text, since where the box breaks them follows the scale.
        meanwhile_when([this, text = std::string(text)] { return box_text().find(text) != std::string::npos; },
                       [this, &shown] {
                           // This runs after answer_box() has returned, hence the copied text
                           // above; the flag stays the caller's and has to live until the test has
                           // waited for it.
                           shown = true;
                           screenshot("refused");
                           press_key(RAWKEY_RETURN);
                       });
    }

    // Asks the server's world, not the screen. Gives nullptr when no chat has the title, which
    // tests use to show that nothing was made, and the first in the map's order when several have
    // it.
    const localdc::Chat* chat_titled(std::string_view title) {
        auto world = server.world();
        for (const auto& [id, chat] : world->chats) {
            if (chat.profile.value("title", "") == title)
                return &chat;
        }
        return nullptr;
    }
};

// Goes the whole way from the side menu to a sent invite link: name, auto-delete period, members,
// then the link for the one member whom the service left out.
TEST_F(CreateChatTest, CreatesAGroupAndOffersTheLinkToWhoCannotBeAdded) {
    from_side_menu("New Group");
    await([&] { return has_window("New Group"); });
    click("Next");
    EXPECT_TRUE(has_window("New Group")) << "a group needs a name";
    type("Trail Crew");
    // The button is found by its place: 14 left of the right edge of Cancel, at the height of the
    // name. Both texts have to be on screen, so it works only once "Trail Crew" is typed.
    const auto auto_delete_button = [&] {
        click(Point{locate("Cancel").box.right() - 14, locate("Trail Crew").box.center().y});
    };
    // The button offers the period in a menu of its own; only that entry leads to the choice.
    meanwhile([&] { press_key(RAWKEY_ESC); });
    auto_delete_button();
    EXPECT_FALSE(has_window("Auto-Delete Messages"));
    // Two answers wait in a row, the first for the menu and the second for the choice that the
    // menu opens; both are set before the button is clicked.
    meanwhile([&] { click("Auto-Delete"); });
    meanwhile([&] {
        screenshot("auto_delete");
        click("1 day");
        click("Save");
    });
    auto_delete_button();
    // Chosen once, the menu shows the period, and Cancel in the choice keeps it.
    meanwhile([&] {
        screenshot("auto_delete_menu");
        EXPECT_TRUE(shows("1d"));
        click("Auto-Delete");
    });
    // Cancel must leave 1 day as it was, which the request further down proves with its 86400
    // seconds.
    meanwhile([&] { click("Cancel"); });
    auto_delete_button();
    screenshot("new_group");
    press_key(RAWKEY_RETURN);
    await([&] { return picker_is_open(); });
    click("Maya Lindqvist");
    // He can be chosen like anybody else; it is the service that leaves him out, and the answer to
    // the creation brings up the link window.
    click("Jonas Weber");
    click("Create");
    await_request("messages.createChat");
    EXPECT_EQ(server.last_request("messages.createChat").value("ttl_period", 0), 86400) << "the period chosen";
    await([&] { return has_window("Invite via Link"); });
    EXPECT_FALSE(has_window("New Group")) << "the answer closes it";
    EXPECT_TRUE(shows("Jonas Weber"));
    screenshot("invite_via_link");

    const localdc::Chat* group = chat_titled("Trail Crew");
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->kind, localdc::ChatKind::group);
    EXPECT_TRUE(group->members.contains(peer("Maya Lindqvist")));
    EXPECT_FALSE(group->members.contains(peer("Jonas Weber")));

    click("Send Invite Link");
    await_request("messages.exportChatInvite");
    await_request("messages.sendMessage");
    const localdc::Json sent = server.last_request("messages.sendMessage");
    EXPECT_TRUE(sent.value("message", "").starts_with("https://t.me/+")) << sent.dump();
}

/// The account deletes its messages after a week: a new group does too, unless it is given another period.
TEST_F(CreateChatTest, ANewGroupTakesTheAccountsPeriodAndAnOpenWindowKeepsItsName) {
    // 604,800 is 7 * 86,400 seconds. It is set after the login, so the window has to ask for it,
    // and the test waits for that question before it goes on.
    server.world()->users.at(localdc::first_account.id).settings["history_ttl"] = 604'800;
    from_side_menu("New Group");
    await([&] { return has_window("New Group"); });
    await_request("messages.getDefaultHistoryTTL");
    type("Trail Crew");
    from_side_menu("New Group");
    EXPECT_TRUE(shows("Trail Crew")) << "an open window only comes forward";
    press_key(RAWKEY_RETURN);
    await([&] { return picker_is_open(); });
    click("Maya Lindqvist");
    click("Create");
    await_request("messages.createChat");
    EXPECT_EQ(server.last_request("messages.createChat").value("ttl_period", 0), 604'800);
}

/// New Group closed by the window manager while its members are picked takes the picker along.
TEST_F(CreateChatTest, ClosingNewGroupClosesItsMemberPicker) {
    from_side_menu("New Group");
    await([&] { return has_window("New Group"); });
    type("Trail Crew");
    press_key(RAWKEY_RETURN);
    await([&] { return picker_is_open(); });
    // The title is compared whole, so the test closes New Group alone and the picker has to go by
    // itself.
    for (host::HeadlessWindow* window : desktop().windows()) {
        if (window->is_visible() && window->options().title == "New Group")
            window->user_closes();
    }
    settle();
    EXPECT_FALSE(has_window("New Group"));
    EXPECT_FALSE(picker_is_open());
    EXPECT_TRUE(server.requests("messages.createChat").empty());
}

/// The picker's search finds people beyond the contacts it offers, and a found one can be chosen like any other.
/// The member picker is taller than "New Group" and narrower: it stands round it, so that no edge of it shows.
TEST_F(CreateChatTest, TheMemberPickerStandsRoundNewGroup) {
    from_side_menu("New Group");
    await([&] { return has_window("New Group"); });
    type("Trail Crew");
    // Gives the box of the first visible window whose title passes the test; with none it throws,
    // which fails the test at once rather than comparing empty boxes.
    const auto box_of_window = [&](const auto& is_it) {
        for (const host::HeadlessWindow* window : desktop().windows()) {
            if (window->is_visible() && is_it(window->options().title))
                return window->box();
        }
        throw std::runtime_error("no such window");
    };
    const Rect group = box_of_window([](const std::string& title) { return title == "New Group"; });
    press_key(RAWKEY_RETURN);
    await([&] { return picker_is_open(); });
    const Rect picker = box_of_window([](const std::string& title) { return title.ends_with(" members"); });
    // Equal edges pass: New Group is covered as long as none of its sides lies outside the picker.
    EXPECT_LE(picker.x, group.x);
    EXPECT_LE(picker.y, group.y);
    EXPECT_GE(picker.right(), group.right());
    EXPECT_GE(picker.bottom(), group.bottom());
    screenshot("members_round_new_group");
}

TEST_F(CreateChatTest, TheMemberPickerFindsSomebodyWhoIsNoContact) {
    const localdc::Id quinn =
        server.world()
            ->add_user(
                {{"first_name", "Quinn"}, {"last_name", "Moss"}, {"username", "quinnmoss"}, {"phone", "15550199"}})
            .id;
    from_side_menu("New Group");
    await([&] { return has_window("New Group"); });
    type("Ridge Crew\n");
    await([&] { return picker_is_open(); });
    EXPECT_FALSE(shows("Quinn Moss")) << "only contacts are offered";
    type("quinn");
    await_request("contacts.search");
    await([&] { return shows("Quinn Moss"); });
    EXPECT_EQ(server.last_request("contacts.search")["q"], "quinn");
    screenshot("member_picker_search");
    click("Quinn Moss");
    await([&] { return has_window("1 of "); });
    click("Create");
    await_request("messages.createChat");
    // The request is seen before the chat need be there, so the chat is waited for too.
    await([&] { return chat_titled("Ridge Crew") != nullptr; });
    EXPECT_TRUE(chat_titled("Ridge Crew")->members.contains(quinn));
}

class MemberPickerOrderTest : public CreateChatTest {
protected:
    void add_contacts(const std::vector<std::pair<std::string, std::string>>& names) {
        const auto world = server.world();
        for (const auto& [first, last] : names) {
            const localdc::Id id = world->add_user({{"first_name", first}, {"last_name", last}}).id;
            // An entry without data is enough to make the user a contact; the name is the one
            // given to add_user() above.
            world->users.at(robin).contacts[id] = nullptr;
        }
    }

    /// What the New Group picker offers, in its order, once the contacts have come.
    std::vector<std::string> offered() {
        from_side_menu("New Group");
        await([&] { return has_window("New Group"); });
        type("Trail Crew\n");
        await([&] { return picker_is_open(); });
        // The picker opens before its contacts are there; read without this wait, the list could
        // be short.
        await_worker();
        std::vector<std::string> names;
        ChatList& list = *picker.forward_window.list;
        // Rows are read from 0 until the first index that gives none, so the list needs no count.
        for (int32_t index = 0; const ChatListRow* row = list.call(MUIM_ChatList_GetByIndex, index); ++index)
            names.emplace_back(row->title.view());
        return names;
    }
};

/// The service gives the contacts in no order of names; the picker sorts them, letters without their case and, for
/// the rest, by their bytes, so that an accented letter comes after z. Who have the same name stay as they came.
TEST_F(MemberPickerOrderTest, OffersTheContactsByName) {
    // "ada Lane" is added before "ADA LANE": without case the names are equal, so they have to
    // come out in this order. "Ada Kerr" goes before both by the surname.
    add_contacts({{"\u00d6rjan", "Berg"},
                  {"ada", "Lane"},
                  {"Zed", "Young"},
                  {"\u00e1lvaro", "D\u00edaz"},
                  {"Ada", "Kerr"},
                  {"Bo", "Stone"},
                  {"ADA", "LANE"}});
    const std::vector<std::string> names = offered();
    // A name that is not there gets the place after the last row. It then cannot come before
    // another, so the pairs below also catch a missing name, except the last one, which has a
    // check of its own.
    const auto place = [&](std::string_view name) { return std::ranges::find(names, name) - names.begin(); };
    // The titles hold one byte a letter: á is 0xE1 and Ö is 0xD6. By these bytes Örjan would come
    // before álvaro, but without case his letter counts as 0xF6 and goes last. The split literal
    // keeps the a of Díaz out of the hex escape before it.
    const std::vector<std::string> expected = {"Ada Kerr",
                                               "ada Lane",
                                               "ADA LANE",
                                               "Bo Stone",
                                               "Zed Young",
                                               "\xe1lvaro D\xed"
                                               "az",
                                               "\xd6rjan Berg"};
    for (size_t i = 0; i + 1 < expected.size(); ++i)
        EXPECT_LT(place(expected[i]), place(expected[i + 1])) << expected[i] << " before " << expected[i + 1];
    EXPECT_LT(place(expected.back()), std::ssize(names));
    // Between them the seeded contacts that the picker did not have already from the recent chats.
    EXPECT_LT(place("Bo Stone"), place("Priya Raman")) << testing::PrintToString(names);
    EXPECT_LT(place("Priya Raman"), place("Zed Young"));
}

/// More contacts than the picker keeps to sort still reach it: those beyond come at once, as they arrive.
TEST_F(MemberPickerOrderTest, OffersEveryContactOfALongList) {
    // The numbers run down from 1030 to 0001, so "Hiker 0001" is added last. Only the count and
    // this name are checked, not the order, since late arrivals are not sorted in.
    std::vector<std::pair<std::string, std::string>> many;
    for (int i = 0; i < 1030; ++i)
        many.emplace_back("Hiker", format_text("%04ld", 1030 - i));
    add_contacts(many);
    const std::vector<std::string> names = offered();
    EXPECT_EQ(std::ranges::count_if(names, [](const std::string& name) { return name.starts_with("Hiker "); }), 1030);
    EXPECT_TRUE(std::ranges::find(names, "Hiker 0001") != names.end());
}

/// One who cannot be added gets the link even though the account has never had a chat with him.
TEST_F(CreateChatTest, TheInviteLinkReachesSomebodyWithoutAChat) {
    localdc::Id quinn = 0;
    {
        auto world = server.world();
        localdc::User& user = world->add_user(
            {{"first_name", "Quinn"}, {"last_name", "Moss"}, {"username", "quinnmoss"}, {"phone", "15550199"}});
        user.settings["refuses_invitations"] = true;
        quinn = user.id;
    }
    from_side_menu("New Group");
    await([&] { return has_window("New Group"); });
    type("Ridge Crew\n");
    await([&] { return picker_is_open(); });
    type("quinn");
    await([&] { return shows("Quinn Moss"); });
    click("Quinn Moss");
    click("Create");
    await([&] { return has_window("Invite via Link"); });
    click("Send Invite Link");
    await_request("messages.sendMessage");
    const localdc::Json sent = server.last_request("messages.sendMessage");
    // The link has to go to the user found by the search, not into the new group.
    EXPECT_EQ(sent["peer"].value("user_id", localdc::Id{}), quinn) << sent.dump();
    EXPECT_TRUE(sent.value("message", "").starts_with("https://t.me/+")) << sent.dump();
    await_text("Link shared with Quinn Moss.");
    EXPECT_FALSE(has_window("Invite via Link"));
}

/// A link that reaches nobody, since it could not be had, is told over "Invite via Link", which stays with its ticks
/// for another try.
TEST_F(CreateChatTest, AnInviteLinkThatIsNotSentIsTold) {
    from_side_menu("New Group");
    await([&] { return has_window("New Group"); });
    type("Ridge Crew\n");
    await([&] { return picker_is_open(); });
    click("Jonas Weber");
    click("Create");
    await([&] { return has_window("Invite via Link"); });
    // A row with an RpcError is a refusal, one without is a request that gets no answer. The two
    // are told in different words, since only a refusal has a reason to show.
    const FailureCase cases[] = {
        {{"messages.getExportedChatInvites", localdc::RpcError{400, "CHAT_ADMIN_REQUIRED"}},
         "The invite link could not be sent: CHAT_ADMIN_REQUIRED"},
        {{"messages.getExportedChatInvites"}, "Telegram did not answer, so the invite link was not sent."},
    };
    for (const FailureCase& row : cases) {
        expect_told_in_box(row, "Invite via Link", [&] { click("Send Invite Link"); });
        // Without a link there is nothing to send, so the log stays empty through both failures
        // and the try after them is the first to send.
        EXPECT_TRUE(server.requests("messages.sendMessage").empty());
    }
    click("Send Invite Link");
    await_text("Link shared with Jonas Weber.");
    EXPECT_FALSE(has_window("Invite via Link"));
}

TEST_F(CreateChatTest, CreatesAPublicChannelWithACheckedLinkThenAddsSubscribers) {
    from_side_menu("New Channel");
    await([&] { return has_window("New Channel"); });
    type("Ridge Reports");
    click("Create");
    await_request("channels.createChannel");
    await_text("Public Channel");
    // The channel exists at the service as soon as its first window is done; the link and the
    // subscribers are added to it afterwards.
    const localdc::Chat* channel = chat_titled("Ridge Reports");
    ASSERT_NE(channel, nullptr);
    EXPECT_EQ(channel->kind, localdc::ChatKind::channel);
    EXPECT_TRUE(shows(service_settings().link_host() + "/")) << "the empty link field shows what the name follows";

    type("fieldnotes");
    await_request("channels.checkUsername");
    await_text("Sorry, this link is already occupied");
    for (int count = 0; count < 10; ++count)
        press_key(RAWKEY_BACKSPACE);
    type("ridgereports");
    await_text("This link is available");
    screenshot("channel_setup");
    click("Save");
    await_request("channels.updateUsername");
    await([&] { return picker_is_open(); });
    EXPECT_EQ(chat_titled("Ridge Reports")->profile.value("username", ""), "ridgereports");

    click("Maya Lindqvist");
    click("Add");
    await_request("channels.inviteToChannel");
    await([&] { return chat_titled("Ridge Reports")->members.contains(peer("Maya Lindqvist")); });
}

/// With "Night Sky" public, Robin may make no further chat public until it gives up its link.
TEST_F(CreateChatTest, ANewChannelWithoutAFreePublicLinkOffersToRevokeOne) {
    {
        auto world = server.world();
        localdc::Chat& sky = world->chats.at(world->named("Night Sky"));
        // Night Sky has to count as Robin's own public chat for the limit of 1 to be used up; he
        // is made a member too unless he is one already.
        sky.creator = robin;
        if (!sky.members.contains(robin))
            world->add_member(sky, robin, robin);
        world->users.at(robin).full["public_link_limit"] = 1;
    }
    from_side_menu("New Channel");
    await([&] { return has_window("New Channel"); });
    type("Ridge Reports");
    click("Create");
    await_text("Public Channel");
    await_request("channels.checkUsername"); // whether one more chat may be public, asked at once
    await_worker();
    screenshot("channel_setup_no_public_link");
    EXPECT_TRUE(shows("Invite link")) << "the channel is private for now";

    // Choosing the public type without room for a link leads to the list of chats that could give
    // theirs up.
    click("Public Channel");
    await([&] { return has_window("Too Many Public Links"); });
    await_text("Night Sky");
    meanwhile([&] {
        EXPECT_TRUE(shows("will become private"));
        press_key(RAWKEY_RETURN);
    });
    click(locate("Revoke").box.center());
    await_request("channels.updateUsername");
    await_worker();
    EXPECT_FALSE(has_window("Too Many Public Links"));
    EXPECT_FALSE(server.world()->chats.at(peer("Night Sky")).profile.contains("username"));

    type("ridge");
    await_text("This link is available");
    click("Save");
    await([&] { return picker_is_open(); });
    EXPECT_EQ(chat_titled("Ridge Reports")->profile.value("username", ""), "ridge");
}

TEST_F(CreateChatTest, TheChannelLinkIsCheckedHereBeforeTheServiceIsAsked) {
    from_side_menu("New Channel");
    await([&] { return has_window("New Channel"); });
    type("Ridge Reports");
    click("Create");
    await_text("Public Channel");

    await_request("channels.checkUsername");
    EXPECT_EQ(server.last_request("channels.checkUsername").value("username", ""), "corvalenprobe")
        << "first, whether the account may have one more public link";
    // Four letters are one too few, as "ridge" with five passes below. Adding the hyphen makes
    // five characters, so the complaint changes from the length to the character.
    type("ridg");
    await_text("Sorry, this link is too short");
    type("-");
    await_text("Only 0-9, a-z, and underscores allowed.");
    // The one request so far is the probe from the opening; a second one would mean that a bad
    // name had been sent.
    EXPECT_EQ(server.requests("channels.checkUsername").size(), 1u) << "neither name can be had";
    press_key(RAWKEY_BACKSPACE);
    type("e");
    await_text("This link is available");
    ASSERT_EQ(server.requests("channels.checkUsername").size(), 2u);
    EXPECT_EQ(server.last_request("channels.checkUsername").value("username", ""), "ridge");
}

/// What the service says when it will not make a group, and what stays open to try again.
TEST_F(CreateChatTest, ARefusedGroupIsExplainedOverThePicker) {
    const localdc::Id maya = peer("Maya Lindqvist");
    const struct {
        const char* what;
        std::function<void(localdc::World&)> arrange;
        bool choose_maya;
        std::string_view told; ///< A part of it.
    } cases[] = {
        {"nobody to add", [](localdc::World&) {}, false, "their privacy settings."},
        {"limited for spam",
         [&](localdc::World& world) {
             // Maya loses Robin from her contacts as well, so that they are not mutual contacts,
             // which is what the refusal is about.
             world.users.at(robin).settings["spam_limited"] = true;
             world.users.at(maya).contacts.erase(robin);
         },
         true, "mutual contacts"},
        {"restricted account", [&](localdc::World& world) { world.users.at(robin).settings["restricted"] = true; },
         true, "Sorry, this action is unavailable."},
    };
    for (const auto& [what, arrange, choose_maya, told] : cases) {
        SCOPED_TRACE(what);
        {
            // The world is let go at the end of the block, before the program is driven again.
            auto world = server.world();
            arrange(*world);
        }
        from_side_menu("New Group");
        await([&] { return has_window("New Group"); });
        type(std::string("Trail Crew ") + what + "\n");
        await([&] { return picker_is_open(); });
        if (choose_maya)
            click("Maya Lindqvist");
        bool shown = false;
        answer_box(told, shown);
        // Earlier rounds have left their requests in the log, so the wait is for one more than
        // there were: with one logged before, for the second.
        const size_t asked = server.requests("messages.createChat").size();
        click("Create");
        await_request("messages.createChat", asked + 1);
        await([&] { return shown; });
        EXPECT_TRUE(picker_is_open()) << "another choice of members may do";
        EXPECT_EQ(chat_titled(std::string("Trail Crew ") + what), nullptr);
        // The picker goes first and New Group after it, so the next round starts without windows
        // left open.
        press_key(RAWKEY_ESC);
        await([&] { return !picker_is_open(); });
        click("Cancel");
        await([&] { return !has_window("New Group"); });
        auto world = server.world();
        // Both marks go whatever the round set, since erasing a missing key does nothing;
        // otherwise the spam limit would still hold in the round for the restricted account.
        world->users.at(robin).settings.erase("spam_limited");
        world->users.at(robin).settings.erase("restricted");
    }
}

TEST_F(CreateChatTest, NoChannelBeyondTheLimitOfTheAccount) {
    // A limit of 0 refuses already the first channel, so none has to be made beforehand.
    server.world()->users.at(robin).full["channel_limit"] = 0; // no room for another
    from_side_menu("New Channel");
    await([&] { return has_window("New Channel"); });
    type("Ridge Reports");
    bool shown = false;
    answer_box("Please leave some", shown);
    click("Create");
    await_request("channels.createChannel");
    await([&] { return shown; });
    EXPECT_TRUE(has_window("New Channel")) << "it stays, awake";
    EXPECT_EQ(chat_titled("Ridge Reports"), nullptr);
}

/// A channel that the service takes and never answers may have been made: the box says to look before trying again,
/// and the window stays with what was typed.
TEST_F(CreateChatTest, ANewChannelWithoutAnAnswerIsToldAsUncertain) {
    from_side_menu("New Channel");
    await([&] { return has_window("New Channel"); });
    type("Ridge Reports");
    bool shown = false;
    answer_box("Telegram did not answer", shown);
    // Set up before the click, for the next such request; the service ignores it, so the program
    // has to give up waiting by itself.
    server.mishandle_next("channels.createChannel", localdc::Mishap::ignore);
    click("Create");
    await_request("channels.createChannel");
    await([&] { return shown; });
    EXPECT_TRUE(has_window("New Channel"));
    EXPECT_FALSE(shows("could not be created"));
}

/// A public link that the service refuses for another reason than the name, or does not answer, is told over the
/// window, which stays with the name for another try; the second try saves it.
TEST_F(CreateChatTest, ANewChannelsLinkThatIsNotSavedIsToldOverItsWindow) {
    from_side_menu("New Channel");
    await([&] { return has_window("New Channel"); });
    type("Ridge Reports");
    click("Create");
    await_text("Public Channel");
    type("ridgereports");
    await_text("This link is available");
    // The 30 of FLOOD_WAIT_30 reaches the user as 30 seconds; the row without an error gets no
    // answer at all.
    const FailureCase cases[] = {
        {{"channels.updateUsername", localdc::RpcError{420, "FLOOD_WAIT_30"}},
         "The public link could not be saved: Too many tries. Please try again in 30 seconds."},
        {{"channels.updateUsername"}, "Telegram did not answer: it is not known whether the link was saved."},
    };
    for (const FailureCase& row : cases) {
        expect_told_in_box(row, "New Channel", [&] {
            // Counted anew in each round, so the wait does not end on the Save of the round
            // before.
            const size_t asked = server.requests("channels.updateUsername").size();
            click("Save");
            await_request("channels.updateUsername", asked + 1);
            // A refusal may already have ended the waiting; only a missing answer leaves the title
            // time to be seen.
            if (!row.failure.refusal) {
                EXPECT_TRUE(has_window("New Channel - waiting for Telegram..."));
            }
        });
        EXPECT_FALSE(picker_is_open());
        EXPECT_TRUE(shows("ridgereports"));
    }
    click("Save");
    await([&] { return picker_is_open(); });
    EXPECT_EQ(chat_titled("Ridge Reports")->profile.value("username", ""), "ridgereports");
}

/// A new channel whose invite link could not be had says so over its window once the private type shows where the
/// link would be; so does a click on "Create an invite link" that fails, and the next click shows the link.
TEST_F(CreateChatTest, ANewChannelsInviteLinkThatCannotBeHadIsTold) {
    // The order matters: the first row makes the channel and leaves its window open, and the
    // second only clicks in that window.
    const FailureCase cases[] = {
        {{"messages.getExportedChatInvites", localdc::RpcError{400, "CHAT_ADMIN_REQUIRED"}},
         "The invite link could not be created: CHAT_ADMIN_REQUIRED"},
        {{"messages.exportChatInvite"}, "Telegram did not answer, so the invite link could not be shown."},
    };
    for (const FailureCase& row : cases) {
        // The action gets watch_box and calls it right before the click that brings the box, so
        // that the steps on the way there run unwatched.
        expect_told_in_box(row, "New Channel", [&](const std::function<void()>& watch_box) {
            if (row.failure.method == "messages.exportChatInvite") {
                watch_box();
                return click("Create an invite link");
            }
            // Asked for with the channel, and told once the private type shows where the link would be.
            from_side_menu("New Channel");
            await([&] { return has_window("New Channel"); });
            type("Ridge Reports");
            click("Create");
            await_request("messages.getExportedChatInvites");
            await_text("Public Channel");
            await_worker();
            watch_box();
            click("Private Channel");
        });
        EXPECT_TRUE(shows("Create an invite link")) << "to be clicked again";
    }
    click("Create an invite link");
    await_text("https://t.me/+");
}

TEST_F(CreateChatTest, ARefusedSubscriberIsExplained) {
    from_side_menu("New Channel");
    await([&] { return has_window("New Channel"); });
    type("Ridge Reports");
    click("Create");
    await_text("Public Channel");
    type("ridgereports");
    await_text("This link is available");
    click("Save");
    await([&] { return picker_is_open(); });

    click("Maya Lindqvist");
    server.fail_next("channels.inviteToChannel", {400, "USER_KICKED"});
    bool told = false;
    int passes = 0;
    // Looks for the refusal and, while it is not there, puts itself in line again. It needs a
    // std::function to name itself, and after 2000 looks it stops, so a box that never comes does
    // not keep it going for ever.
    std::function<void()> answer = [&] {
        if (shows("Sorry, only admins can add this user.")) {
            told = true;
            return press_key(RAWKEY_RETURN);
        }
        if (++passes < 2000)
            meanwhile(answer);
    };
    meanwhile(answer);
    click("Add");
    await([&] { return told; });
    EXPECT_FALSE(chat_titled("Ridge Reports")->members.contains(peer("Maya Lindqvist")));
}

/// Robin keeps Weather Bot among his contacts.
class ChannelBotContactTest : public CreateChatTest {
protected:
    // The contact is written before the base class logs in, so that it is there when the program
    // first reads the contacts.
    void SetUp() override {
        {
            auto world = server.world();
            world->users.at(robin).contacts[world->named("Weather Bot")] = {{"first_name", "Weather Bot"}};
        }
        CreateChatTest::SetUp();
    }
};

TEST_F(ChannelBotContactTest, ABotRefusedAsSubscriberIsMadeAnAdministrator) {
    from_side_menu("New Channel");
    await([&] { return has_window("New Channel"); });
    type("Ridge Reports");
    click("Create");
    await_text("Public Channel");
    type("ridgereports");
    await_text("This link is available");
    click("Save");
    await([&] { return picker_is_open(); });
    // The picker can be open before its contacts have come, so the row is waited for on its own.
    await([&] { return shows_in(picker.forward_window.list, "Weather Bot"); });

    // Looked up in the picker's list alone, since the same name may stand elsewhere on the screen.
    click(locate_in(picker.forward_window.list, "Weather Bot").box.center());
    bool offered = false;
    // Needs both the text and the button before it clicks; until then it queues itself again,
    // without a limit on the looks.
    std::function<void()> answer = [&] {
        if (!shows("Bots can only be added to channels as admins.") || !shows("Make admin"))
            return meanwhile(answer);
        offered = true;
        screenshot("bot_admin_only");
        click("Make admin");
    };
    meanwhile(answer);
    click("Add");
    await([&] { return offered; });
    await_text("What can this admin do?");
    EXPECT_TRUE(has_window("Promote to admin"));
    // Checked before Save, so that the later membership can only come from the promotion.
    EXPECT_FALSE(chat_titled("Ridge Reports")->members.contains(peer("Weather Bot"))) << "refused as a subscriber";
    click("Save");
    await_request("channels.editAdmin");
    // Two things have to hold: the bot is among the members, and its rights are set. Membership
    // with null rights would not do.
    await([&] {
        const localdc::Chat* channel = chat_titled("Ridge Reports");
        const auto bot = channel->members.find(peer("Weather Bot"));
        return bot != channel->members.end() && !bot->second.admin_rights.is_null();
    });
}

} // namespace

namespace {

/// Robin has a channel of his own besides "Weekend Hikers".
class CommunityTest : public AdminTest {
protected:
    // The second chat is made before the login, so it is there when the program first loads its
    // chats.
    void SetUp() override {
        server.world()->add_chat(localdc::ChatKind::channel, robin, "Ridge Reports");
        log_in();
    }

    // The service keeps the communities with Robin's settings. This gives a copy, so a test has to
    // call it again to see a change; an empty array stands for none.
    localdc::Json communities_at_service() {
        return server.world()->users.at(robin).settings.value("communities", localdc::Json::array());
    }

    // The title has to match whole, unlike in the other fixture, so "Community" is not taken for a
    // longer title that begins with it.
    bool has_window(std::string_view title) { return std::ranges::count(window_titles(), title) > 0; }
};

TEST_F(CommunityTest, MakesACommunityForAGroupAndAddsAnotherChatToIt) {
    open_community_choice(row_titled("Weekend Hikers"));
    await_text("Create Community");
    screenshot("community");
    click("Create Community");
    await([&] { return has_window("New Community"); });
    type("Valley Walkers");
    // Return in New Community opens the choice of visibility, which this answers: Hidden first,
    // then Create.
    meanwhile([&] {
        screenshot("chat_visibility");
        click("Hidden");
        click("Create");
    });
    press_key(RAWKEY_RETURN);
    await_request("communities.create");
    await([&] { return !has_window("New Community"); });
    const localdc::Json created = server.last_request("communities.create");
    EXPECT_EQ(created.value("title", ""), "Valley Walkers");
    EXPECT_TRUE(created.value("hidden", false));
    ASSERT_EQ(communities_at_service().size(), 1u);
    const localdc::Id community = communities_at_service()[0]["id"];
    // The chat has to name the same community by its id; a profile without the link reads as 0.
    EXPECT_EQ(server.world()->chats.at(peer("Weekend Hikers")).profile.value("linked_community_id", localdc::Id{0}),
              community);

    open_community_choice(row_titled("Ridge Reports"));
    await_text("Valley Walkers");
    // Two Returns for two windows: the first takes the visibility as it stands, the second agrees
    // to the question about approval. The request then says visible.
    meanwhile([&] { press_key(RAWKEY_RETURN); });
    meanwhile([&] {
        EXPECT_TRUE(shows("If this channel is approved by a community admin"));
        press_key(RAWKEY_RETURN);
    });
    click("Valley Walkers");
    await_request("communities.togglePeerLink");
    EXPECT_TRUE(server.last_request("communities.togglePeerLink").value("visible", false));
    await([&] { return communities_at_service()[0]["chats"].size() == 2; });
}

/// A community that is refused or gets no answer is told over "New Community", named, and the window stays with the
/// name; so is a chat that could not be added, over "Community".
TEST_F(CommunityTest, AFailedCommunityChangeIsToldByName) {
    open_community_choice(row_titled("Weekend Hikers"));
    await_text("Create Community");
    click("Create Community");
    await([&] { return has_window("New Community"); });
    type("Valley Walkers");
    // The rows share one run: both creations fail first, the community is then really made, and
    // the last two rows need it in the list.
    const FailureCase cases[] = {
        {{"communities.create", localdc::RpcError{400, "COMMUNITY_TITLE_INVALID"}},
         "The community could not be created: COMMUNITY_TITLE_INVALID"},
        {{"communities.create"}, "Telegram did not answer: it is not known whether the community was created."},
        {{"communities.togglePeerLink", localdc::RpcError{400, "COMMUNITY_PEERS_TOO_MUCH_10"}},
         "The community could not be changed:"},
        {{"communities.togglePeerLink"}, "Telegram did not answer: it is not known whether the community was changed."},
    };
    for (const FailureCase& row : cases) {
        const bool create = row.failure.method == "communities.create";
        // watch_box comes after the answers to the program's own questions, so the box it meets is
        // the one that tells of the failure.
        expect_told_in_box(row, create ? "New Community" : "Community", [&](const std::function<void()>& watch_box) {
            if (create) {
                meanwhile([&] { click("Create"); });
                watch_box();
                return press_key(RAWKEY_RETURN);
            }
            meanwhile([&] { press_key(RAWKEY_RETURN); });
            meanwhile([&] { press_key(RAWKEY_RETURN); });
            watch_box();
            click("Valley Walkers");
        });
        // True for one row, the creation without an answer, which is the last of the two.
        if (create && !row.failure.refusal) {
            // Made for real now, to add another chat to it.
            EXPECT_TRUE(has_window("New Community"));
            meanwhile([&] { click("Create"); });
            press_key(RAWKEY_RETURN);
            await([&] { return !has_window("New Community"); });
            open_community_choice(row_titled("Ridge Reports"));
            await_text("Valley Walkers");
        }
    }
    EXPECT_TRUE(has_window("Community"));
    EXPECT_EQ(communities_at_service()[0]["chats"].size(), 1u) << "nothing added";
}

/// The cropped square of a photo chosen for a community that is not made is plain, and sent by nothing.
TEST_F(CommunityTest, APhotoForACommunityThatIsNotMadeGoesWithItsWindow) {
    open_community_choice(row_titled("Weekend Hikers"));
    await_text("Create Community");
    click("Create Community");
    await([&] { return has_window("New Community"); });
    type("Valley Walkers");
    // Taken while the name is on screen: the photo button stands to the left of it, 45 scaled
    // pixels from its left edge and at its middle height.
    const Rect name = locate("Valley Walkers").box;
    // 500 by 400 is not square, so there is something to crop.
    ASSERT_TRUE(jpeg_write_file("RAM:valley.jpg", ArgbImage(500, 400, opaque(0x2A7F3C)), 90));
    // The answer to the file requester is laid ready before the menu entry that opens it is
    // picked.
    desktop().file_answers.push_back({host_path("RAM:valley.jpg")});
    meanwhile([&] { click("Choose Photo..."); });
    click(Point{name.x - scaled(45), name.center().y});
    await([&] { return has_window("Crop Picture"); });
    click("Save");
    await([&] { return !has_window("Crop Picture"); });
    // The cropped file has to exist while the window is open, or its absence at the end would
    // prove nothing.
    ASSERT_TRUE(file_exists("T:Corvalen_community_photo.jpg"));
    click_close_gadget();
    await([&] { return !has_window("New Community"); });
    EXPECT_FALSE(file_exists("T:Corvalen_community_photo.jpg"));
}

TEST_F(CommunityTest, AChannelLeavesItsCommunityFromEditChannel) {
    open_community_choice(row_titled("Ridge Reports"));
    await_text("Create Community");
    click("Create Community");
    await([&] { return has_window("New Community"); });
    type("Valley Walkers");
    meanwhile([&] { click("Create"); });
    press_key(RAWKEY_RETURN);
    await_request("communities.create");
    // The row is asked for afresh in each look, until the change from the service has reached the
    // list.
    await([&] { return row_titled("Ridge Reports").has(RowFlag2::in_community); });

    gui_edit_group_open(row_titled("Ridge Reports").id);
    await_text("Channel type");
    wheel(locate("Channel type").box.center(), 10);
    await_text("Remove Channel from Community");
    EXPECT_FALSE(shows("Add Channel to a Community"));
    screenshot("in_community");
    bool asked = false;
    // The flag is set while the question is open and read after the click, which returns once Esc
    // has closed it.
    meanwhile([&] {
        asked = shows("Remove Ridge Reports from the community?");
        press_key(RAWKEY_ESC);
    });
    click("Remove Channel from Community");
    EXPECT_TRUE(asked);
    await_worker();
    EXPECT_TRUE(server.requests("communities.togglePeerLink").empty()) << "cancelled";

    // A removal that is refused or not answered is told over the window that asked for it.
    const FailureCase failures[] = {
        {{"communities.togglePeerLink", localdc::RpcError{400, "CHAT_ADMIN_REQUIRED"}},
         "The community could not be changed: CHAT_ADMIN_REQUIRED"},
        {{"communities.togglePeerLink"}, "Telegram did not answer: it is not known whether the community was changed."},
    };
    for (const FailureCase& row : failures) {
        expect_told_after_question(row, "Edit channel", [&] { click("Remove Channel from Community"); });
        EXPECT_TRUE(shows("Remove Channel from Community"));
    }

    meanwhile([&] { press_key(RAWKEY_RETURN); });
    // The refused and unanswered tries are in the log too, so the removal is the one after them.
    const size_t tries = server.requests("communities.togglePeerLink").size();
    click("Remove Channel from Community");
    await_request("communities.togglePeerLink", tries + 1);
    // Removal uses the same request as adding, told apart by "deleted".
    EXPECT_TRUE(server.last_request("communities.togglePeerLink").value("deleted", false));
    await_text("Add Channel to a Community");
    EXPECT_FALSE(server.world()->chats.at(peer("Ridge Reports")).profile.contains("linked_community_id"));
}

} // namespace

namespace {

/// What the service answers to a change of community is told in the window that asked, or in "Edit group".
TEST_F(CommunityTest, ANewCommunityAndAFullOneAreTold) {
    // Edit group is opened first and stays behind the others: New Community and Community close on
    // success, so the news needs a window that is still there.
    gui_edit_group_open(row_titled("Weekend Hikers").id);
    await_text("Group name");
    open_community_choice(row_titled("Weekend Hikers"));
    await_text("Create Community");
    click("Create Community");
    await([&] { return has_window("New Community"); });
    type("Valley Walkers");
    meanwhile([&] { click("Create"); });
    press_key(RAWKEY_RETURN);
    await_request("communities.create");
    await([&] { return !has_window("New Community") && !has_window("Community"); });
    await_text("Community created.");
    EXPECT_TRUE(row_titled("Weekend Hikers").has(RowFlag2::in_community));

    {
        auto world = server.world();
        localdc::Json& chats = world->users.at(robin).settings["communities"][0]["chats"];
        // Weekend Hikers is in it already, so 99 made-up entries fill it to 100 and the next chat
        // is refused.
        for (localdc::Id peer = 1; chats.size() < 100; ++peer)
            chats.push_back({{"peer", peer}, {"visible", true}});
    }
    open_community_choice(row_titled("Ridge Reports"));
    await_text("Valley Walkers");
    meanwhile([&] { press_key(RAWKEY_RETURN); });
    meanwhile([&] { press_key(RAWKEY_RETURN); });
    std::string told;
    meanwhile_when([&] { return shows("could not be changed"); },
                   [&] {
                       // The text is copied before Return closes the box, since it is compared
                       // only afterwards.
                       told = box_text();
                       screenshot("community_full");
                       press_key(RAWKEY_RETURN);
                   });
    click("Valley Walkers");
    await_request("communities.togglePeerLink");
    await([&] { return !told.empty(); });
    EXPECT_THAT(told, testing::HasSubstr("The community could not be changed: Limit of 100 chats reached."));
    EXPECT_TRUE(has_window("Community")) << "another community may have room";
}

} // namespace
