#include "core/time.h"
#include "e2e/admin/admin_test.h"
#include "gui/features/members/members.h"
#include "gui/kit/chat_picker/picker_state.h"
#include "gui/session/account/account.h"
#include "platform/desktop/clipboard.h"
#include "platform/system/charset.h"

#include <functional>
#include <set>
#include <utility>

namespace {

class MembersTest : public AdminTest {
protected:
    void open_list(MemberListMode list) { open_members(row_titled("Weekend Hikers"), list); }

    /// As the service keeps them; null for one who is no member.
    std::optional<localdc::Member> member_of(std::string_view name) {
        auto world = server.world();
        const localdc::Chat& group = world->chats.at(world->named("Weekend Hikers"));
        const auto member = group.members.find(world->named(name));
        return member == group.members.end() ? std::nullopt : std::optional(member->second);
    }

    bool has_window(std::string_view title) { return std::ranges::count(window_titles(), title) > 0; }

    /// The frontmost window of that title; the chat list behind it may name the same people.
    Rect window_box(std::string_view title) {
        Rect box{};
        for (const host::HeadlessWindow* window : desktop().windows()) {
            if (window->is_visible() && latin1_from_utf8(window->options().title) == title)
                box = window->box();
        }
        return box;
    }

    /// Where the window lists `text`, once it does and the worker has sent the rest of the list.
    Point listed_in(std::string_view title, std::string_view text) {
        await([&] { return shows_in(window_box(title), text); });
        await_worker();
        return locate_in(window_box(title), text).box.center();
    }

    void clear_field(int length) {
        for (int count = 0; count < length; ++count)
            press_key(RAWKEY_BACKSPACE);
    }
};

TEST_F(MembersTest, TheWindowsOfAGroupThatIsGoneClose) {
    const struct {
        std::string_view title;
        std::function<localdc::Json(localdc::Id group)> change; ///< What Sam, its owner, does to the group.
    } cases[] = {
        {"Deleted group",
         [&](localdc::Id group) {
             return localdc::make("channels.deleteChannel", {{"channel", server.world()->input_channel(group)}});
         }},
        {"Robin banned",
         [&](localdc::Id group) {
             const auto world = server.world();
             return localdc::make("channels.editBanned",
                                  {{"channel", world->input_channel(group)},
                                   {"participant", world->input_peer(robin)},
                                   {"banned_rights", localdc::make("chatBannedRights", {{"view_messages", true}})}});
         }},
    };
    for (const auto& [title, change] : cases) {
        SCOPED_TRACE(title);
        localdc::Id group = 0;
        {
            auto world = server.world();
            localdc::Chat& chat =
                world->add_chat(localdc::ChatKind::supergroup, sam, title, {robin, world->named("Maya Lindqvist")});
            chat.members.at(robin).admin_rights =
                localdc::make("chatAdminRights", {{"change_info", true}, {"ban_users", true}, {"invite_users", true}});
            world->announce(chat);
            world->send_text(sam, chat.id, "Welcome to " + std::string(title));
            group = chat.id;
        }
        await([&] { return shows(title); });
        open_chat(title, "Welcome to " + std::string(title));
        await([&] { return shows_in(main_window().info_list, "Manage"); });
        click(locate_in(main_window().info_list, "Manage").box.center());
        await([&] { return has_window("Edit group"); });
        click(listed_in("Edit group", "Members"));
        click(listed_in("Members", "Maya Lindqvist"));
        await([&] { return has_window("User permissions"); });

        server.call_as(sam, change(group));
        await([&] { return window_titles() == std::vector<std::string>{"Corvalen"}; });
        EXPECT_FALSE(shows(title));
    }
}

TEST_F(MembersTest, AntiSpamWaitsForALargeEnoughGroup) {
    open_list(MemberListMode::admins);
    await_text("Aggressive Anti-Spam");
    screenshot("administrators_antispam");
    click("Aggressive Anti-Spam");
    await_text("Aggressive filtering can be");
    await_worker();
    EXPECT_TRUE(server.requests("channels.toggleAntiSpam").empty()) << "a locked switch stays off";

    open_list(MemberListMode::recent);
    await_text("Jonas Weber");
    EXPECT_FALSE(shows("Hide Members")) << "a small group's members cannot be hidden";
}

/// Members that the service refuses to list or does not answer for, as when the list is asked for again after a
/// change, are said not to have come, where the list said "No users found"; opened again, it shows them.
TEST_F(MembersTest, MembersThatDoNotComeAreTold) {
    const FailureCase cases[] = {
        {{"channels.getParticipants", localdc::RpcError{400, "CHAT_ADMIN_REQUIRED"}},
         "The members could not be loaded. Open the window again to try once more."},
        {{"channels.getParticipants"},
         "Telegram did not answer, so the members could not be loaded. Open the window again to try once more."},
    };
    for (const FailureCase& row : cases) {
        expect_told_in_window(row, [&] {
            open_list(MemberListMode::recent);
            await([&] { return has_window("Members"); });
        });
        EXPECT_FALSE(shows_in(window_box("Members"), "No users found"));
        EXPECT_FALSE(shows_in(window_box("Members"), "Jonas Weber"));
        click(locate_in(window_box("Members"), "Close").box.center());
        await([&] { return !has_window("Members"); });
    }
    open_list(MemberListMode::recent);
    listed_in("Members", "Jonas Weber");
}

/// The switch above the members turns once the service has taken it, with the window asleep till then; one that is
/// refused or left unanswered is told over the window and stays as it was. Before, it turned at once and stayed so,
/// and the box stood over the main window.
TEST_F(MembersTest, TheMembersSwitchWaitsForTheServiceAndARefusalIsToldOverTheWindow) {
    ChatListRow group = row_titled("Weekend Hikers");
    group.member_count = 150; // enough for the members to be hidden
    open_members(group, MemberListMode::recent);
    await_text("Hide Members");
    await_worker();
    const auto asked_on = [&](size_t count) {
        await_request("channels.toggleParticipantsHidden", count);
        return server.requests("channels.toggleParticipantsHidden").back().body.value("enabled", false);
    };
    const auto hidden = [&] {
        return server.world()->chats.at(peer("Weekend Hikers")).full.value("participants_hidden", false);
    };
    const FailureCase cases[] = {
        {{"channels.toggleParticipantsHidden", localdc::RpcError{420, "FLOOD_WAIT_30"}},
         "The setting could not be changed: Too many tries. Please try again in 30 seconds."},
        {{"channels.toggleParticipantsHidden", localdc::RpcError{400, "CHAT_ADMIN_REQUIRED"}},
         "The setting could not be changed: CHAT_ADMIN_REQUIRED"},
        {{"channels.toggleParticipantsHidden"},
         "Telegram did not answer: it is not known whether the change was made."},
    };
    size_t asked = 0;
    for (const FailureCase& row : cases) {
        expect_told_in_box(row, "Members", [&] {
            click("Hide Members");
            EXPECT_TRUE(asked_on(++asked)) << "the switch was off, and is asked to turn on";
        });
        EXPECT_FALSE(hidden());
    }

    // Taken, it turns: the next click turns it off again.
    server.mishandle_next("channels.toggleParticipantsHidden", localdc::Mishap::hold_answer);
    click("Hide Members");
    EXPECT_TRUE(asked_on(++asked));
    settle();
    EXPECT_TRUE(has_window("Members - waiting for Telegram..."));
    screenshot("members_switch_waiting");
    server.release_answers();
    await([&] { return has_window("Members"); });
    EXPECT_TRUE(hidden());
    await_worker();
    click("Hide Members");
    EXPECT_FALSE(asked_on(++asked));
    await([&] { return !hidden(); });
}

TEST_F(MembersTest, TheInfoPanelsMemberMenuOpensTheEditors) {
    open_chat("Weekend Hikers", "cake at the top");
    await([&] { return shows_in(main_window().info_list, "Jonas Weber"); });
    await_worker();
    pick_from_menu(locate_in(main_window().info_list, "Jonas Weber").box.center(), "Promote to admin");
    await_text("What can this admin do?");
    click(locate("Cancel").box.center());
    await_no_text("What can this admin do?");

    meanwhile([&] { click("Remove from group"); });
    meanwhile([&] { press_key(RAWKEY_RETURN); }); // the question before the removal
    right_click(locate_in(main_window().info_list, "Jonas Weber").box.center());
    await([&] { return !member_of("Jonas Weber"); });
}

/// The member windows answer the keys as the pickers do: Down from the search enters the list, Return acts as a click.
TEST_F(MembersTest, TheKeysReachAMemberAndReturnOpensTheEditor) {
    open_list(MemberListMode::recent);
    listed_in("Members", "Jonas Weber");
    type("Jonas");
    await([&] { return !shows_in(window_box("Members"), "Kenji Mori"); });
    await_worker();
    press_key(RAWKEY_DOWN);
    press_key(RAWKEY_UP); // the cursor stays on the only row
    screenshot("members_cursor");
    press_key(RAWKEY_RETURN);
    await_text("What can this member do?");
    press_key(RAWKEY_ESC);
    await_no_text("What can this member do?");

    // Typing in the list goes on to the search.
    click(listed_in("Members", "Jonas Weber"));
    await_text("What can this member do?");
    press_key(RAWKEY_ESC);
    await_no_text("What can this member do?");
    clear_field(5);
    type("Priya");
    await([&] { return shows_in(window_box("Members"), "Priya Raman") && !shows_in(window_box("Members"), "Jonas"); });
}

TEST_F(MembersTest, RestrictsAMemberUntilATypedDate) {
    open_list(MemberListMode::recent);
    click(listed_in("Members", "Jonas Weber"));
    await_text("What can this member do?");
    click("Send messages");
    click("Send media");
    const Point list = locate("Send messages").box.center();
    wheel(list, 2);
    click("Polls");
    screenshot("user_permissions");

    wheel(list, 10);
    click("Custom");
    await([&] { return has_window("Restricted until"); });
    const CivilDate day = time_civil_from_days(time_local_day(time_now()) + 3);
    const std::string typed = format_text("%02ld.%02ld.%04ld", day.day, day.month, day.year);
    clear_field(10);
    type(format_text("31.02.%04ld", day.year + 1));
    click("Save");
    EXPECT_TRUE(has_window("Restricted until")) << "31 February is refused";
    clear_field(10);
    type(typed);
    screenshot("restricted_until");
    click("Save");
    await([&] { return !has_window("Restricted until"); });
    wheel(list, 10);
    await_text("Until ");
    EXPECT_FALSE(has_window("Restricted until"));
    click("Save");
    await_request("channels.editBanned");

    const localdc::Json request = server.last_request("channels.editBanned");
    const localdc::Json& banned = request["banned_rights"];
    EXPECT_TRUE(banned.value("send_plain", false));
    EXPECT_TRUE(banned.value("embed_links", false)) << "links go with the text";
    EXPECT_TRUE(banned.value("send_polls", false));
    EXPECT_FALSE(banned.value("send_photos", false));
    const int64_t until = banned.value("until_date", int64_t{0});
    EXPECT_EQ(time_local_day(until), time_local_day(time_now()) + 3);
    await([&] { return member_of("Jonas Weber")->banned_rights.value("send_polls", false); });
}

/// The members of Weekend Hikers may send no polls and pin nothing.
class GroupDefaultsTest : public MembersTest {
protected:
    void SetUp() override {
        chat_named("Weekend Hikers").profile["default_banned_rights"] =
            localdc::make("chatBannedRights", {{"send_polls", true}, {"pin_messages", true}});
        log_in();
    }
};

TEST_F(GroupDefaultsTest, ARightThatTheGroupForbidsIsLocked) {
    for (const bool dark : {false, true}) {
        if (dark)
            choose_menu("Dark Theme");
        open_list(MemberListMode::recent);
        click(listed_in("Members", "Jonas Weber"));
        await_text("What can this member do?");
        click("Send media");
        await_text("Polls");
        screenshot(dark ? "dark_group_forbids" : "group_forbids");
        // The box before the label shows a padlock, where an empty box would read as a choice not taken.
        const Rect polls = locate("Polls").box;
        const Rect box{polls.x - scaled(32), polls.y - scaled(4), scaled(28), polls.height + scaled(8)};
        EXPECT_GT(count_pixels(box, draw_color(Slot::secondary)), 4) << dark;
        click("Polls");
        EXPECT_TRUE(shows("This option is disabled for all members")) << dark;
        click("Cancel");
        click("Close");
    }
}

/// A change of a member's restrictions that the service refuses is told as a change that was not saved, not as a
/// failed addition; a wait that it asks for is told as too many tries, and one without an answer as a change that
/// may have been made. Either way the service keeps what it had.
TEST_F(MembersTest, ARefusedOrUnansweredRestrictionIsToldAsAChange) {
    const FailureCase cases[] = {
        {{"channels.editBanned", localdc::RpcError{400, "RIGHT_FORBIDDEN"}},
         "The settings could not be saved: RIGHT_FORBIDDEN"},
        {{"channels.editBanned", localdc::RpcError{400, "CHAT_ADMIN_REQUIRED"}},
         "The settings could not be saved: CHAT_ADMIN_REQUIRED"},
        {{"channels.editBanned", localdc::RpcError{420, "FLOOD_WAIT_30"}},
         "could not be saved: Too many tries. Please try again in 30 seconds."},
        {{"channels.editBanned"}, "Telegram did not answer: it is not known whether the change was made."},
    };
    open_list(MemberListMode::recent);
    for (const FailureCase& row : cases) {
        click(listed_in("Members", "Jonas Weber"));
        await_text("What can this member do?");
        click("Send messages");
        // Over the editor that asked, not the main window.
        const ToldBox told = expect_told_in_box(row, "User permissions", [&] { click("Save"); });
        EXPECT_THAT(told.text, testing::Not(testing::HasSubstr("add user")));
        const localdc::Json banned = member_of("Jonas Weber")->banned_rights;
        EXPECT_TRUE(banned.is_null() || !banned.value("send_plain", false));
        // The editor stays, awake, for another try.
        await([&] { return has_window("User permissions"); });
        click("Cancel");
        await([&] { return !has_window("User permissions"); });
    }
}

/// The editor waits for the service's answer, and says so, before it closes: before, it closed at once, and a
/// refusal came when the change looked made.
TEST_F(MembersTest, TheRightsEditorWaitsForTheServiceAndSaysSo) {
    open_list(MemberListMode::recent);
    click(listed_in("Members", "Jonas Weber"));
    await_text("What can this member do?");
    click("Send messages");
    server.mishandle_next("channels.editBanned", localdc::Mishap::hold_answer);
    click("Save");
    await_request("channels.editBanned");
    settle();
    EXPECT_TRUE(has_window("User permissions - waiting for Telegram..."));
    screenshot("rights_editor_waiting");
    server.release_answers();
    await([&] { return !has_window("User permissions - waiting for Telegram...") && !has_window("User permissions"); });
    EXPECT_TRUE(member_of("Jonas Weber")->banned_rights.value("send_plain", false));
}

/// Somebody added while the service does not answer may have been added: the box says so, and blames nobody. It
/// stands over the list that asked, where before it had no window to stand over.
TEST_F(MembersTest, AnAdditionWithoutAnAnswerIsToldAsUncertain) {
    open_list(MemberListMode::recent);
    await_text("Priya Raman");
    click("Add members");
    await_text("Invite via Link");
    await_worker(); // the contacts have come
    std::string told, owner;
    meanwhile_when([&] { return shows("did not answer") || shows("Could not"); },
                   [&] {
                       told = box_text();
                       owner = box_owner();
                       press_key(RAWKEY_RETURN);
                   });
    server.mishandle_next("channels.inviteToChannel", localdc::Mishap::ignore);
    click("Elena Petrova");
    click("Add");
    await_request("channels.inviteToChannel");
    await([&] { return !told.empty(); });
    EXPECT_THAT(told, testing::HasSubstr("Telegram did not answer: it is not known whether they were added."));
    EXPECT_EQ(owner, "Members");
}

TEST_F(MembersTest, PromotesAMemberPickedInTheSecondWindow) {
    open_list(MemberListMode::admins);
    await_text("Owner");
    EXPECT_TRUE(shows("Robin Hale"));
    click("Add Administrator");
    await([&] { return has_window("Add Administrator"); });
    click(listed_in("Add Administrator", "Kenji Mori"));
    await_text("What can this admin do?");
    EXPECT_FALSE(has_window("Add Administrator"));
    click("Ban users");
    screenshot("promote_to_admin");
    click("Save");
    await_request("channels.editAdmin");

    const localdc::Json rights = server.last_request("channels.editAdmin")["admin_rights"];
    std::set<std::string> given;
    for (const auto& [name, value] : rights.items()) {
        if (value.is_boolean() && value.get<bool>())
            given.insert(name);
    }
    EXPECT_EQ(given, (std::set<std::string>{"change_info", "delete_messages", "invite_users", "pin_messages",
                                            "manage_call", "other", "manage_topics", "post_stories", "edit_stories",
                                            "delete_stories", "manage_ranks", "manage_welcome_messages"}));
    await([&] { return !member_of("Kenji Mori")->admin_rights.is_null(); });
    await_text("Kenji Mori");
    await([&] { return times_shown("Promoted by Robin Hale") >= 1; });
}

TEST_F(MembersTest, TheInfoPanelsMemberMenuPromotes) {
    open_chat("Weekend Hikers", "cake at the top");
    await([&] { return shows_in(main_window().info_list, "Kenji Mori"); });
    await_worker(); // the rows below the counts settle
    pick_from_menu(locate_in(main_window().info_list, "Kenji Mori").box.center(), "Promote to admin");
    await_text("What can this admin do?");
    click("Save");
    await_request("channels.editAdmin");
    await([&] { return !member_of("Kenji Mori")->admin_rights.is_null(); });
}

TEST_F(MembersTest, RemovesAPickedMemberAndListsWhoRemovedThem) {
    open_list(MemberListMode::removed);
    await_text("Users removed from the group by admins can't");
    click("Remove user");
    await_text("Priya Raman");
    meanwhile([&] {
        EXPECT_TRUE(shows("Remove Priya Raman from the group?"));
        press_key(RAWKEY_ESC);
    });
    click("Priya Raman");
    EXPECT_TRUE(member_of("Priya Raman").has_value()) << "Cancel keeps her";

    meanwhile([&] {
        EXPECT_TRUE(shows("Remove Priya Raman from the group?"));
        press_key(RAWKEY_RETURN);
    });
    click("Priya Raman");
    await([&] { return !member_of("Priya Raman"); });
    EXPECT_TRUE(server.last_request("channels.editBanned")["banned_rights"].value("view_messages", false));
    await_text("Removed by Robin Hale");
    screenshot("removed_users");
}

TEST_F(MembersTest, SearchesTheMembers) {
    open_list(MemberListMode::recent);
    await_text("Priya Raman");
    type("ken");
    // Each letter asks again: the last question is for all three.
    await([&] { return server.last_request("channels.getParticipants")["filter"].value("q", "") == "ken"; });
    await([&] { return !shows("Priya Raman"); });
    press_key(RAWKEY_BACKSPACE);
    press_key(RAWKEY_BACKSPACE);
    press_key(RAWKEY_BACKSPACE);
    await_text("Priya Raman");
}

/// The list hears of no statuses: once the connection is lost, nobody is shown online, and once it is back, on the
/// same connection or on a new one, the list is loaded anew and tells who is online now. Whoever shows online is so by
/// a status from after the loss, never by one from before it.
TEST_F(MembersTest, AfterALossOnlyAFreshStatusShowsAMemberOnline) {
    const auto set_online = [&](std::string_view name, bool online) {
        auto world = server.world();
        world->set_online(world->users.at(world->named(name)), online);
    };
    const auto online_under = [&](std::string_view name) {
        return shows_under(window_box("Members"), name, "online", 2);
    };
    const auto asked = [&] { return server.requests("channels.getParticipants").size(); };
    const struct {
        std::string_view loss;
        std::function<void()> lose;
        std::function<void()> come_back;
    } losses[] = {
        {"the service is silent, and speaks again on the same connection",
         [&] {
             server.faults()->stall = true;
             for (int tick = 0; tick < 4 && gui_is_connected(); ++tick)
                 advance_for_worker(30s);
         },
         [&] { server.faults()->stall = false; }},
        {"the connection drops, and a new one is made",
         [&] {
             server.faults()->refuse_connections = true;
             server.drop_connections();
             for (int tick = 0; tick < 4 && gui_is_connected(); ++tick)
                 advance_for_worker(1s);
         },
         [&] {
             server.faults()->refuse_connections = false;
             clock().advance(30s); // the back-off ends
         }},
    };
    std::string_view was_online = "Maya Lindqvist";
    std::string_view is_online = "Priya Raman";
    set_online(was_online, true);
    set_online(is_online, false);
    open_list(MemberListMode::recent);
    listed_in("Members", is_online);
    ASSERT_TRUE(online_under(was_online));
    ASSERT_FALSE(online_under(is_online));

    for (const auto& [loss, lose, come_back] : losses) {
        SCOPED_TRACE(loss);
        lose();
        ASSERT_FALSE(gui_is_connected()) << "the loss was not noticed";
        await([&] { return !online_under(was_online); });
        set_online(was_online, false);
        set_online(is_online, true);
        const size_t asked_before = asked();

        come_back();
        await([&] {
            EXPECT_FALSE(online_under(was_online)) << "online by a status from before the loss";
            return gui_is_connected() && asked() > asked_before && online_under(is_online);
        });
        await_worker();
        EXPECT_FALSE(online_under(was_online));
        screenshot("members_after_loss");
        std::swap(was_online, is_online);
    }
}

TEST_F(MembersTest, GivesAMemberATagThatThePreviewShows) {
    open_list(MemberListMode::recent);
    await_text("Priya Raman");
    pick_from_menu(locate("Priya Raman").box.center(), "Add member tag");
    await_text("Add short tag next to Priya's name.");
    type("Navigator");
    screenshot("edit_tag");
    press_key(RAWKEY_RETURN);
    await_request("messages.editChatParticipantRank");
    EXPECT_EQ(server.last_request("messages.editChatParticipantRank").value("rank", ""), "Navigator");
    await([&] { return member_of("Priya Raman")->rank == "Navigator"; });
    await_no_text("Add short tag next to Priya's name.");
}

TEST_F(MembersTest, ARefusedTagIsToldAndTheWindowStays) {
    open_list(MemberListMode::recent);
    await_text("Priya Raman");
    pick_from_menu(locate("Priya Raman").box.center(), "Add member tag");
    await_text("Add short tag next to Priya's name.");
    type("Navigator");
    {
        // Meanwhile she left the group.
        auto world = server.world();
        world->remove_member(world->chats.at(world->named("Weekend Hikers")), world->named("Priya Raman"));
    }
    bool told = false;
    std::function<void()> answer = [&] {
        if (!shows("The settings could not be saved:"))
            return meanwhile(answer);
        told = shows("USER_NOT_PARTICIPANT");
        press_key(RAWKEY_RETURN);
    };
    meanwhile(answer);
    press_key(RAWKEY_RETURN);
    await_request("messages.editChatParticipantRank");
    await([&] { return told; });
    EXPECT_TRUE(shows("Add short tag next to Priya's name.")) << "to try again";
}

/// A tag that the service takes and never answers may have been given: the box says so in place of an empty
/// reason, and the window stays.
TEST_F(MembersTest, ATagWithoutAnAnswerIsToldAsUncertain) {
    open_list(MemberListMode::recent);
    await_text("Priya Raman");
    pick_from_menu(locate("Priya Raman").box.center(), "Add member tag");
    await_text("Add short tag next to Priya's name.");
    type("Navigator");
    std::string told;
    meanwhile_when([&] { return shows("could not be saved") || shows("did not answer"); },
                   [&] {
                       told = box_text();
                       press_key(RAWKEY_RETURN);
                   });
    server.mishandle_next("messages.editChatParticipantRank", localdc::Mishap::ignore);
    press_key(RAWKEY_RETURN);
    await_request("messages.editChatParticipantRank");
    await([&] { return !told.empty(); });
    EXPECT_THAT(told, testing::HasSubstr("Telegram did not answer: it is not known whether the change was made."));
    EXPECT_TRUE(shows("Add short tag next to Priya's name.")) << "to try again";
}

TEST_F(MembersTest, AddsSomebodyWhoIsNoMemberYet) {
    open_list(MemberListMode::recent);
    await_text("Priya Raman");
    const Rect members = window_box("Members");
    click("Add members");
    await_text("Invite via Link");
    // The picker opens over the list, at least its size.
    const Rect adding = picker.forward_window.window->box();
    EXPECT_EQ(adding.origin(), members.origin());
    EXPECT_GE(adding.width, members.width);
    EXPECT_GE(adding.height, members.height);
    screenshot("add_members_over_members");
    await_worker(); // the contacts have come
    ChatList& offered = *picker.forward_window.list;
    const auto offers = [&](std::string_view name) {
        for (int32_t index = 0; const ChatListRow* row = offered.call(MUIM_ChatList_GetByIndex, index); ++index) {
            if (row->title.view() == name)
                return true;
        }
        return false;
    };
    EXPECT_TRUE(offers("Elena Petrova"));
    for (const char* member : {"Priya Raman", "Maya Lindqvist", "Kenji Mori"})
        EXPECT_FALSE(offers(member)) << member << " is in already";
    click("Elena Petrova");
    click("Add");
    await([&] { return member_of("Elena Petrova").has_value(); });
}

/// The panel's add-member icon opens the same picker as the Members window: who is in already is neither offered
/// nor counted again.
TEST_F(MembersTest, TheInfoPanelsAddIconKnowsTheMembers) {
    open_chat("Weekend Hikers", "cake at the top");
    await([&] { return shows_in(main_window().info_list, "Jonas Weber"); });
    await_worker();
    const int32_t members = main_window().info_list->call(MUIM_ChatList_GetProfile)->member_count;
    ASSERT_GT(members, 1);
    const FoundText heading = locate_in(main_window().info_list, format_text("%ld MEMBERS", members));
    click(Point{box_of(main_window().info_list).right() - 26, heading.box.center().y});
    await_text("Invite via Link");
    await_worker(); // the contacts have come
    ChatList& offered = *picker.forward_window.list;
    std::vector<std::string> names;
    for (int32_t index = 0; const ChatListRow* row = offered.call(MUIM_ChatList_GetByIndex, index); ++index)
        names.emplace_back(row->title.view());
    EXPECT_THAT(names, testing::Contains("Elena Petrova"));
    for (const char* member : {"Priya Raman", "Maya Lindqvist", "Kenji Mori", "Jonas Weber"})
        EXPECT_THAT(names, testing::Not(testing::Contains(member))) << member << " is in already";
    // The title counts the members and the chosen.
    const auto counts = [&](int32_t count) {
        return std::ranges::any_of(window_titles(), [&](const std::string& title) {
            return title.starts_with(format_text("%ld of ", count)) && title.ends_with(" members");
        });
    };
    EXPECT_TRUE(counts(members));
    click("Elena Petrova");
    EXPECT_TRUE(counts(members + 1));
    screenshot("add_members_from_the_info_panel");
    click("Add");
    await([&] { return member_of("Elena Petrova").has_value(); });
}

/// Space ticks the row under the picker's cursor; the group's link then opens over the whole picker.
TEST_F(MembersTest, AddsByKeysAndTheInviteLinkCoversThePicker) {
    open_list(MemberListMode::recent);
    await_text("Priya Raman");
    click("Add members");
    await_text("Invite via Link");
    await_worker();
    type("Elena");
    press_key(RAWKEY_DOWN);
    press_key(RAWKEY_SPACE);
    const ChatListRow* elena = picker.forward_window.list->call(MUIM_ChatList_GetShownRow, 0);
    ASSERT_TRUE(elena);
    EXPECT_EQ(elena->title.view(), "Elena Petrova");
    EXPECT_TRUE(elena->has(RowFlag::chosen));
    screenshot("add_members_cursor");

    const Rect adding = picker.forward_window.window->box();
    click("Invite via Link");
    await([&] { return has_window("Invite link"); });
    const Rect link = window_box("Invite link");
    EXPECT_EQ(link.origin(), adding.origin());
    EXPECT_GE(link.width, adding.width);
    EXPECT_GE(link.height, adding.height) << "no button of the picker shows below it";
    screenshot("invite_link_over_add_members");
    press_key(RAWKEY_ESC);
    EXPECT_FALSE(has_window("Invite link"));
    click("Add");
    await([&] { return member_of("Elena Petrova").has_value(); });
}

/// Robin owns "Field Notes", which has one subscriber less than may be added by hand.
class ChannelAddLimitTest : public MembersTest {
protected:
    void SetUp() override {
        {
            auto world = server.world();
            localdc::Chat& channel = world->chats.at(world->named("Field Notes"));
            channel.creator = robin;
            channel.profile["participants_count"] = 199;
            if (with_link)
                channel.settings["invites"].push_back(make_link(world->now()));
        }
        MembersTest::SetUp();
    }

    static localdc::Json make_link(int64_t now) {
        return localdc::make(
            "chatInviteExported",
            {{"link", "https://t.me/+notes"}, {"admin_id", robin}, {"date", now}, {"permanent", true}});
    }

    /// Chooses one contact, which reaches the limit, and clicks another.
    void click_past_the_limit() {
        // As Edit channel opens it: with the count that the channel's profile gives.
        ChatListRow channel = row_titled("Field Notes");
        channel.member_count = 199;
        open_members(channel, MemberListMode::recent);
        click("Add users");
        await_text("Invite via Link");
        await_worker(); // the contacts have come
        ChatList& offered = *picker.forward_window.list;
        const ChatListRow* first = offered.call(MUIM_ChatList_GetShownRow, 0);
        ASSERT_TRUE(first);
        click(std::string(first->title.view()));
        const ChatListRow* second = offered.call(MUIM_ChatList_GetShownRow, 1);
        ASSERT_TRUE(second && second->has(RowFlag2::not_pickable));
        click(std::string(second->title.view()));
    }

    /// The notice may come while the click that called for it still holds the button down.
    void click_in_notice(std::string_view text) {
        const Point at = locate(text).box.center();
        mouse_up(at);
        click(at);
    }

    bool with_link = true;
};

TEST_F(ChannelAddLimitTest, AClickPastTheLimitOffersTheLinkToCopy) {
    bool offered = false;
    meanwhile_when([&] { return shows("personally."); },
                   [&] {
                       offered = true;
                       screenshot("channel_add_limit");
                       click_in_notice("https://t.me/+notes");
                   });
    click_past_the_limit();
    await([&] { return offered; });
    EXPECT_EQ(clipboard_read_text(), "https://t.me/+notes");
    await_text("Link copied to clipboard.");
    EXPECT_TRUE(server.requests("messages.exportChatInvite").empty()) << "the channel has its link";
}

class ChannelWithoutLinkTest : public ChannelAddLimitTest {
protected:
    void SetUp() override {
        with_link = false;
        ChannelAddLimitTest::SetUp();
    }
};

/// Without a link the notice offers to make one; made once, the notice shows it.
TEST_F(ChannelWithoutLinkTest, TheNoticeMakesALinkOnce) {
    bool offered = false;
    bool shown = false;
    meanwhile_when([&] { return shows("Create an invite link"); },
                   [&] {
                       offered = true;
                       click_in_notice("Create an invite link");
                   });
    meanwhile_when([&] { return shows("personally.") && !shows("Create an invite link"); },
                   [&] {
                       shown = true;
                       press_key(RAWKEY_RETURN);
                   });
    click_past_the_limit();
    await([&] { return offered && shown; });
    EXPECT_EQ(server.requests("messages.exportChatInvite").size(), 1u);
}

/// Robin administers a group of Priya's with only some rights.
class AdministratorTest : public MembersTest {
protected:
    void SetUp() override {
        {
            auto world = server.world();
            localdc::Chat& group = world->chats.at(world->named("Field Notes Chat"));
            world->add_member(group, robin, group.creator);
            group.members.at(robin).admin_rights =
                localdc::make("chatAdminRights", {{"ban_users", true}, {"invite_users", true}, {"add_admins", true}});
        }
        log_in();
    }
};

TEST_F(AdministratorTest, GivesOnlyRightsItHasAndCannotTickTheOthers) {
    open_members(row_titled("Field Notes Chat"), MemberListMode::recent);
    pick_from_menu(listed_in("Members", "Kenji Mori"), "Promote to admin");
    await_text("What can this admin do?");
    click("Delete messages");
    EXPECT_TRUE(shows("You cannot change this permission."));
    screenshot("promote_limited");
    click("Save");
    await_request("channels.editAdmin");
    const localdc::Json rights = server.last_request("channels.editAdmin")["admin_rights"];
    EXPECT_TRUE(rights.value("ban_users", false));
    EXPECT_TRUE(rights.value("invite_users", false));
    EXPECT_FALSE(rights.value("delete_messages", false));
    EXPECT_FALSE(rights.value("post_stories", false));
    EXPECT_TRUE(rights.value("change_info", false)) << "every member may change the info here";
    EXPECT_FALSE(rights.value("add_admins", false)) << "not among a new administrator's rights";
}

/// Robin is a plain member of Priya's group, which keeps adding members to its administrators.
class PlainMemberTest : public MembersTest {
protected:
    void SetUp() override {
        {
            auto world = server.world();
            localdc::Chat& group = world->chats.at(world->named("Field Notes Chat"));
            world->add_member(group, robin, group.creator);
            group.profile["default_banned_rights"] = localdc::make("chatBannedRights", {{"invite_users", true}});
        }
        log_in();
    }
};

TEST_F(PlainMemberTest, OffersNothingToAddAndNoRightsToEdit) {
    open_members(row_titled("Field Notes Chat"), MemberListMode::admins);
    await_text("Owner");
    EXPECT_FALSE(shows("Add Administrator"));
    EXPECT_TRUE(shows("Close"));
    // The owner's rights are shown, with nothing to change or save.
    click(listed_in("Administrators", "Priya Raman"));
    await([&] { return shows("What can this admin do?"); });
    EXPECT_FALSE(shows("Cancel"));
    EXPECT_FALSE(shows("Dismiss admin"));
    press_key(RAWKEY_ESC);
    click("Close");
    open_members(row_titled("Field Notes Chat"), MemberListMode::recent);
    const Point kenji = listed_in("Members", "Kenji Mori");
    EXPECT_FALSE(shows("Add members"));
    click(kenji);
    EXPECT_FALSE(shows("What can this admin do?"));
    EXPECT_FALSE(shows("What can this member do?"));
}

/// Weekend Hikers with more members than the first page of its list holds.
class LongMemberListTest : public MembersTest {
protected:
    static constexpr int added = 30;

    void SetUp() override {
        {
            auto world = server.world();
            localdc::Chat& group = world->chats.at(world->named("Weekend Hikers"));
            for (int number = 1; number <= added; ++number) {
                const localdc::Id user =
                    world->add_user({{"first_name", "Hiker"}, {"last_name", format_text("%02d", number)}}).id;
                world->add_member(group, user, robin);
            }
        }
        log_in();
    }

    /// The requests for a page after the first.
    std::ptrdiff_t later_asked() {
        return std::ranges::count_if(server.requests("channels.getParticipants"),
                                     [](const localdc::Request& asked) { return asked.body.value("offset", 0) != 0; });
    }
};

/// A later page of the members that is refused or gets no answer says so under the rows, where the list looked whole
/// before. It is asked for again only when the user asks: by bringing the list back to its end, or by a click on that
/// line, which the list scrolls to and which asks for nothing by itself.
TEST_F(LongMemberListTest, AFailedLaterPageIsToldAndAskedAgainOnlyWhenTheUserAsks) {
    open_list(MemberListMode::recent);
    const Point list = listed_in("Members", "Jonas Weber");
    const auto members_show = [&](std::string_view text) { return shows_in(window_box("Members"), text); };
    std::ptrdiff_t asked = 0;
    const auto come_back_to_the_end = [&] {
        wheel(list, -3);
        await([&] {
            wheel(list, 10);
            return later_asked() > asked;
        });
    };
    const auto click_the_line = [&] { click(locate_in(window_box("Members"), "try once more").box.center()); };
    const FailureCase cases[] = {
        {{"channels.getParticipants", localdc::RpcError{400, "CHAT_ADMIN_REQUIRED"}},
         "The rest of the list could not be loaded."},
        {{"channels.getParticipants"}, "Telegram did not answer, so the rest of the list"},
    };
    for (const FailureCase& row : cases) {
        const testing::ScopedTrace trace(__FILE__, __LINE__, row.told);
        for (const auto& ask : {std::function<void()>(come_back_to_the_end), std::function<void()>(click_the_line)}) {
            arrange_failure(row.failure);
            ask();
            await([&] { return later_asked() > asked; });
            await([&] { return members_show(row.told) || later_asked() > asked + 1; });
            screenshot("members_rest_failed");
            for (int round = 0; round < 3; ++round)
                await_worker();
            EXPECT_EQ(later_asked(), asked + 1) << "the line under the list asked by itself";
            EXPECT_FALSE(members_show(format_text("Hiker %02d", added))) << "the rest came nevertheless";
            asked = later_asked();
        }
    }
    click_the_line();
    await([&] {
        wheel(list, 10);
        return members_show(format_text("Hiker %02d", added));
    });
    EXPECT_FALSE(members_show("could not be loaded"));
}

} // namespace
