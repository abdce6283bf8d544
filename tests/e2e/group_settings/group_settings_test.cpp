/*
 * Runs the settings of groups and channels through their windows, against a server whose world the
 * tests can read and change. Fixtures change the world first and call the base `SetUp` last, so
 * the program meets the changed state. A test then opens the Edit window from the info panel and
 * often a page behind it. Permissions and Reactions are sent by the Save of their page; choices
 * such as topics, history or the group type wait for the Save of the Edit window. Boxes and menus
 * are answered by steps queued before the click that opens them.
 */
#include "core/service_settings.h"
#include "e2e/chats/chats_test.h"
#include "gui/chat/tabs/folder_tabs.h"
#include "gui/draw/glyph_button.h"
#include "gui/features/admin_log/admin_log.h"
#include "gui/features/group_settings/group_settings.h"
#include "gui/features/group_settings/settings_page.h"
#include "gui/session/chats/chats.h"
#include "localdc/accounts.h"
#include "localdc/methods/administration.h"
#include "platform/desktop/clipboard.h"
#include "platform/system/files.h"
#include "platform/system/paths.h"

#include <fstream>
#include <sstream>

namespace {

using localdc::make;

// The other fixtures here derive from this one, directly or through each other. Its helpers cover
// the way to the Edit window, the wait for a request that goes out with its Save, and looks into
// the world by title or id.
class GroupSettingsTest : public ChatsTest {
protected:
    // Looks the group up by its present title with each call and throws once no chat bears it.
    // Tests that rename the group therefore take the id first and keep it.
    localdc::Id hikers() { return group_named(*server.world(), "Weekend Hikers"); }

    // Takes the world as a parameter, so a `SetUp` that already holds one can use it. It serves
    // for channels as well as groups and gives the first match in the order of the map. It throws
    // when there is none, so a misspelt title ends the test at once instead of passing a made-up
    // id on.
    static localdc::Id group_named(const localdc::World& world, std::string_view title) {
        for (const auto& [id, chat] : world.chats) {
            if (chat.profile.value("title", "") == title)
                return id;
        }
        throw std::runtime_error("no chat has that title");
    }

    /// The Edit window of `title`, from the info panel's Manage, once it shows `first_field`.
    void open_edit(std::string_view title, std::string_view text_of_history, std::string_view first_field) {
        open_chat(title, text_of_history);
        // The Manage entry is awaited in the info panel, since it may come later than the chat;
        // the text of the first field then tells that the Edit window is up. A channel and a group
        // differ in that text, so the caller names it.
        await([&] { return shows_in(main_window().info_list, "Manage"); });
        click(locate_in(main_window().info_list, "Manage").box.center());
        await_text(first_field);
    }

    void open_edit_group() { open_edit("Weekend Hikers", "cake at the top", "Group name"); }

    /// An entry of the side menu's submenu, which a right click on its entry opens.
    void from_side_menu(const std::string& entry, const std::string& below) {
        // Both steps are queued before the click below opens the menu, in the order they are
        // needed: the first opens the submenu from `entry`, the second picks `below` in it.
        meanwhile([this, entry] { right_click(entry); });
        meanwhile([this, below] { click(below); });
        click(point_in(main_window().folder_bar_side, 30, 20));
    }

    /// What a page set waits in the Edit window: `method` goes to the service only with the window's Save.
    void await_sent_with_the_window(std::string_view method) {
        // Lets the work started by the page end first, so that an empty list of requests means
        // that none was sent. The page has to be closed by then, since the Save that is clicked
        // next is the Edit window's. The list covers the whole test, so `method` must not have
        // been sent earlier in it.
        await_worker();
        EXPECT_TRUE(server.requests(method).empty()) << method << " before the Edit window is saved";
        click(locate("Save").box.center());
        await_request(method);
        await_worker();
    }

    // Compares whole titles: "Permissions - waiting for Telegram..." does not count as
    // "Permissions".
    bool has_window(std::string_view title) { return std::ranges::count(window_titles(), title) > 0; }

    // Both give copies. A test can keep one after the world has moved on, but has to call again to
    // see a later change.
    localdc::Json chat_profile(localdc::Id chat) { return server.world()->chats.at(chat).profile; }
    localdc::Json chat_settings(localdc::Id chat) { return server.world()->chats.at(chat).settings; }
};

TEST_F(GroupSettingsTest, EditGroupSendsOnlyWhatChanged) {
    const localdc::Id group = hikers();
    open_edit_group();
    EXPECT_TRUE(shows("Recent actions"));
    EXPECT_FALSE(shows("Member requests")) << "nobody has asked to join";
    screenshot("edit_group");

    // First a Save with no edit, then one with a new name and the old description: each request
    // has to be earned by a change of its own field.
    click("Save");
    await_worker();
    EXPECT_TRUE(server.requests("channels.editTitle").empty()) << "nothing changed, nothing sent";
    EXPECT_FALSE(shows("Group name"));

    open_edit_group();
    // The name has the focus when the window opens, so the keys go to it without a click.
    press_shortcut('a', IEQUALIFIER_CONTROL);
    type("Summit Club");
    click("Save");
    await_request("channels.editTitle");
    await_worker();
    EXPECT_EQ(chat_profile(group)["title"], "Summit Club");
    EXPECT_TRUE(server.requests("messages.editChatAbout").empty());
    EXPECT_FALSE(shows("Group name")) << "the window closes once saved";
}

/// A new name that the service takes and never answers may have been saved: the box says so in place of an empty
/// reason, and the window is awake to save again.
TEST_F(GroupSettingsTest, ANameSavedWithoutAnAnswerIsToldAsUncertain) {
    const localdc::Id group = hikers();
    open_edit_group();
    press_shortcut('a', IEQUALIFIER_CONTROL);
    type("Summit Club");
    std::string told;
    // Either wording ends the wait. A box with the wrong words is thus read and closed too, and
    // the check of `told` reports them.
    meanwhile_when([&] { return shows("could not be saved") || shows("did not answer"); },
                   [&] {
                       told = box_text();
                       press_key(RAWKEY_RETURN);
                   });
    // Holds for the next such request only, so the second Save below is answered as usual.
    server.mishandle_next("channels.editTitle", localdc::Mishap::ignore);
    click("Save");
    await_request("channels.editTitle");
    await([&] { return !told.empty(); });
    EXPECT_THAT(told, testing::HasSubstr("Telegram did not answer: it is not known whether the change was made."));
    EXPECT_TRUE(shows("Group name")) << "the window stays";
    click("Save");
    // The count is of the whole test: the first Save made one request, the second makes it two.
    await_request("channels.editTitle", 2);
    await([&] { return !shows("Group name"); });
    EXPECT_EQ(chat_profile(group)["title"], "Summit Club");
}

TEST_F(GroupSettingsTest, TheInfoPanelFollowsASavedDescription) {
    open_edit_group();
    // The click moves the focus from the name to the description, so that select-all and the new
    // words do not replace the name.
    click("One walk a week, whatever the weather.");
    press_shortcut('a', IEQUALIFIER_CONTROL);
    type("Two walks a week.");
    click("Save");
    await_request("messages.editChatAbout");
    await([&] { return shows_in(main_window().info_list, "Two walks a week."); });
    EXPECT_FALSE(shows_in(main_window().info_list, "One walk a week, whatever the weather."));
}

/// The first button of that kind below `object`.
const GlyphButton* glyph_in(const mui::Area* object) {
    // A null object passes both casts as null and gives null.
    if (const auto* button = dynamic_cast<const GlyphButton*>(object))
        return button;
    if (const auto* group = dynamic_cast<const mui::Group*>(object)) {
        // Goes depth first in the order of the children, so a button inside an early group is
        // found before a later one beside it. An empty result from one child only moves the search
        // on to the next.
        for (const auto& child : group->children()) {
            if (const GlyphButton* found = glyph_in(child.get()))
                return found;
        }
    }
    return nullptr;
}

TEST_F(GroupSettingsTest, TheEmojiButtonWritesIntoTheName) {
    const localdc::Id group = hikers();
    open_edit_group();
    const GlyphButton* button = glyph_in(edit_group_window()->root());
    ASSERT_NE(button, nullptr);
    // The first emoji of the picker sits under the left end of its search field.
    meanwhile([&] {
        screenshot("edit_group_emoji_picker");
        const Rect search = locate("Search emoji").box;
        click(Point{search.x - 16, search.bottom() + 28});
    });
    // A second step closes the picker after the first has clicked the emoji. Both are queued
    // before the button is clicked, since the picker opens from that click.
    meanwhile([&] { press_key(RAWKEY_ESC); });
    click(button);
    await_worker();
    click("Save");
    await_request("channels.editTitle");
    await_worker();
    const std::string title = chat_profile(group)["title"];
    // The old name has to stay in front and the text has to get longer; neither holds for an emoji
    // that replaces the name. The check for a colon catches a textual code, which would also make
    // the text longer.
    EXPECT_TRUE(title.starts_with("Weekend Hikers")) << title;
    EXPECT_GT(title.size(), std::string_view("Weekend Hikers").size()) << "an emoji follows the name";
    EXPECT_EQ(title.find(':'), std::string::npos) << "the service gets the emoji, not its code: " << title;
}

/// Elena Petrova has asked to join "Weekend Hikers".
class MemberRequestsTest : public GroupSettingsTest {
protected:
    void SetUp() override {
        {
            // The world handle lives only in this block and is gone before the base `SetUp` runs;
            // `settings` is a reference into that world and ends with it.
            auto world = server.world();
            elena = world->named("Elena Petrova");
            // `requested` marks someone who waits to be let in; people who have joined through a
            // link carry false there, as in `PrimaryLinkTest`.
            const localdc::Json importer =
                make("chatInviteImporter", {{"user_id", elena}, {"date", world->now()}, {"requested", true}});
            localdc::Json& settings = world->chats.at(group_named(*world, "Weekend Hikers")).settings;
            settings["invites"].push_back(make("chatInviteExported", {{"link", "https://t.me/+hikers"},
                                                                      {"admin_id", robin},
                                                                      {"date", world->now()},
                                                                      {"permanent", true},
                                                                      {"request_needed", true}}));
            // The importer names its invite by the link, so the two texts have to be the same.
            settings["importers"].push_back({{"link", "https://t.me/+hikers"}, {"importer", importer}});
        }
        GroupSettingsTest::SetUp();
    }

    localdc::Id elena = 0;
};

TEST_F(MemberRequestsTest, AreLetInFromTheirRow) {
    const localdc::Id group = hikers();
    open_edit_group();
    await_text("Member requests");
    // The text belongs to the page alone; were it on the screen already, the wait after the click
    // would prove nothing.
    ASSERT_FALSE(shows("Add to Group"));
    click("Member requests");
    await_text("Add to Group");
    click("Add to Group");
    await_request("messages.hideChatJoinRequest");
    EXPECT_TRUE(server.last_request("messages.hideChatJoinRequest").value("approved", false));
    // Membership is waited for, so the test does not depend on the change being made by the time
    // the request is seen.
    await([&] { return server.world()->chats.at(group).members.contains(elena); });
    await_text("There are no pending join requests.");
    EXPECT_TRUE(shows("has been added to the group.")) << "the list says who came in";
}

TEST_F(MemberRequestsTest, TheSearchAsksTheService) {
    open_edit_group();
    await_text("Member requests");
    click("Member requests");
    await_text("Add to Group");
    const int listed = times_shown("Elena Petrova"); // Her own chat is in the chat list too.
    // The first page asks for 16 people, a search for up to 200: the numbers tell the two kinds of
    // request apart.
    EXPECT_EQ(server.requests("messages.getChatInviteImporters").front().body.value("limit", 0), 16)
        << "a short first page";
    type("zz");
    await_text("No users found.");
    EXPECT_EQ(server.last_request("messages.getChatInviteImporters").value("q", ""), "zz");
    EXPECT_EQ(server.last_request("messages.getChatInviteImporters").value("limit", 0), 200);
    // Two keys for the two letters of "zz"; the field is empty again before the next search.
    press_key(RAWKEY_BACKSPACE);
    press_key(RAWKEY_BACKSPACE);
    type("pet");
    await_text("Elena Petrova");
    // The name in the chat list can satisfy the wait above by itself, so the work of the search is
    // waited for before its request is read.
    await_worker();
    EXPECT_EQ(server.last_request("messages.getChatInviteImporters").value("q", ""), "pet");
    EXPECT_EQ(times_shown("Elena Petrova"), listed) << "a find that is also loaded shows once";
}

TEST_F(MemberRequestsTest, ARefusedDismissalKeepsTheRequest) {
    const localdc::Id group = hikers();
    // Asks the server anew with each call: 1 while the request waits, 0 once it is answered.
    const auto pending = [&] { return chat_settings(group)["importers"].size(); };
    open_edit_group();
    await_text("Member requests");
    click("Member requests");
    await_text("Add to Group"); // her name alone may be her chat in the chat list
    screenshot("member_requests");

    server.fail_next("messages.hideChatJoinRequest", {400, "CHAT_ADMIN_REQUIRED"});
    click("Dismiss");
    await_request("messages.hideChatJoinRequest");
    EXPECT_EQ(pending(), 1u);

    // A click while the refusal is on its way is not taken; once it has come, the row is still there to try again.
    wait_until(
        [&] {
            // The count is tested before each click, so no third dismissal follows once the second
            // has gone out. It is read again after the click for the result of this round.
            if (server.requests("messages.hideChatJoinRequest").size() < 2)
                click("Dismiss");
            return server.requests("messages.hideChatJoinRequest").size() >= 2;
        },
        "a second dismissal");
    await_text("There are no pending join requests.");
    EXPECT_FALSE(server.last_request("messages.hideChatJoinRequest").value("approved", false));
    EXPECT_EQ(pending(), 0u);
    EXPECT_FALSE(server.world()->chats.at(group).members.contains(elena));
    EXPECT_FALSE(shows("has been added")) << "a dismissal lets nobody in";
}

/// An answer to a request that the service refuses or leaves unanswered is told over the list, and the request
/// stays to be answered again.
TEST_F(MemberRequestsTest, AFailedAnswerToARequestIsTold) {
    // An entry with an error is refused with it; one without an error is left unanswered. The
    // waiting time of "FLOOD_WAIT_30" is not compared here, only the words before it.
    const FailureCase cases[] = {
        {{"messages.hideChatJoinRequest", localdc::RpcError{400, "CHAT_ADMIN_REQUIRED"}},
         "The request could not be answered: CHAT_ADMIN_REQUIRED"},
        {{"messages.hideChatJoinRequest", localdc::RpcError{420, "FLOOD_WAIT_30"}},
         "The request could not be answered: Too many tries."},
        {{"messages.hideChatJoinRequest"},
         "Telegram did not answer: it is not known whether the request was answered."},
    };
    open_edit_group();
    await_text("Member requests");
    click("Member requests");
    await_text("Add to Group");
    for (const FailureCase& row : cases) {
        // The words float over the list, in as many lines as they take.
        expect_told_in_window(row, [&] { click("Add to Group"); });
        // Both the button and the importer have to outlast each failure, for the next entry clicks
        // the same button again. A count of 0 would mean that the service had taken the answer
        // that the list calls failed.
        EXPECT_TRUE(shows("Add to Group")) << "the request stays";
        EXPECT_EQ(chat_settings(hikers())["importers"].size(), 1u);
    }
}

/// More people ask to join than the first page holds.
class ManyMemberRequestsTest : public MemberRequestsTest {
protected:
    // Has to stay above the 16 of the first page, so that the last asker comes only with a later
    // one.
    static constexpr int askers = 24;

    // The askers are entered before the base `SetUp` adds its own, so they stand ahead of that one
    // in the list of importers, numbered 01 to 24. The two digits keep one name from being the
    // start of another, as "Asker 2" would be of "Asker 24".
    void SetUp() override {
        {
            auto world = server.world();
            localdc::Json& settings = world->chats.at(group_named(*world, "Weekend Hikers")).settings;
            for (int number = 1; number <= askers; ++number) {
                const localdc::Id user =
                    world->add_user({{"first_name", "Asker"}, {"last_name", format_text("%02d", number)}}).id;
                const localdc::Json importer =
                    make("chatInviteImporter", {{"user_id", user}, {"date", world->now()}, {"requested", true}});
                settings["importers"].push_back({{"link", "https://t.me/+hikers"}, {"importer", importer}});
            }
        }
        MemberRequestsTest::SetUp();
    }

    /// The requests for a page after the first.
    std::ptrdiff_t later_asked() {
        // A later page names the user it continues from in `offset_user`; a request without that
        // field, or with one that holds no `user_id`, is not counted.
        return std::ranges::count_if(server.requests("messages.getChatInviteImporters"),
                                     [](const localdc::Request& asked) {
                                         return asked.body.value("offset_user", localdc::Json()).contains("user_id");
                                     });
    }
};

/// Requests that did not come are not "no pending join requests": the first page says so in place of the list, and a
/// later page under it, where the list looked whole before. A later page is asked for again only when the user asks:
/// by scrolling away from the end and back, or by a click on that line, which asks for nothing by itself.
TEST_F(ManyMemberRequestsTest, APageThatFailsIsToldAndALaterOneAskedAgainOnlyWhenTheUserAsks) {
    open_edit_group();
    await_text("Member requests");
    // The failure is for one request, so the same page loads when it is opened again below.
    expect_told_in_window({{"messages.getChatInviteImporters", localdc::RpcError{400, "CHAT_ADMIN_REQUIRED"}},
                           "The requests could not be loaded."},
                          [&] { click("Member requests"); });
    EXPECT_FALSE(shows("There are no pending join requests."));
    press_key(RAWKEY_ESC);
    await_no_text("The requests could not be loaded.");
    click("Member requests");
    await_text("Add to Group");
    // Kept as a point, because the button itself may scroll away while the wheel is turned over
    // the list.
    const Point in_list = locate("Add to Group").box.center();
    std::ptrdiff_t asked = later_asked();
    // Turns a little away from the end and then back until one more request is made. `asked` is
    // captured by reference, so the comparison is with the count as last updated in the loop.
    const auto come_back_to_the_end = [&] {
        wheel(in_list, -3);
        await([&] {
            wheel(in_list, 10);
            return later_asked() > asked;
        });
    };
    const auto click_the_line = [&] { click("try once more"); };
    const FailureCase cases[] = {
        {{"messages.getChatInviteImporters", localdc::RpcError{400, "CHAT_ADMIN_REQUIRED"}},
         "The rest of the requests"},
        {{"messages.getChatInviteImporters"}, "Telegram did not answer, so the rest"},
    };
    const std::string last = format_text("Asker %02d", askers);
    for (const FailureCase& row : cases) {
        const testing::ScopedTrace trace(__FILE__, __LINE__, row.told);
        // Two failures by two ways of asking make four rounds, and each has to lead to exactly one
        // request.
        for (const auto& ask : {std::function<void()>(come_back_to_the_end), std::function<void()>(click_the_line)}) {
            arrange_failure(row.failure);
            ask();
            await([&] { return later_asked() > asked; });
            // The second condition ends the wait when the list asks again by itself and so
            // replaces the words; the count below then reports it.
            await([&] { return shows(row.told) || later_asked() > asked + 1; });
            screenshot("requests_rest_failed");
            // Gives a repeated request time to appear; counted at once, it could be missed.
            for (int round = 0; round < 3; ++round)
                await_worker();
            EXPECT_EQ(later_asked(), asked + 1) << "the line under the list asked by itself";
            EXPECT_FALSE(shows(last)) << "the rest came nevertheless";
            asked = later_asked();
        }
    }
    // No failure is arranged now, so the same line brings the rest, down to "Asker 24", and
    // disappears.
    click_the_line();
    await([&] {
        wheel(in_list, 10);
        return shows(last);
    });
    EXPECT_FALSE(shows("could not be loaded"));
}

/// "Weekend Hikers" counts 150 members, enough for both member switches.
class LargeGroupTest : public GroupSettingsTest {
protected:
    void SetUp() override {
        {
            auto world = server.world();
            // Only the count that the group states is raised; no members are added.
            world->chats.at(group_named(*world, "Weekend Hikers")).profile["participants_count"] = 150;
        }
        GroupSettingsTest::SetUp();
    }

    bool full(const char* key) { return server.world()->chats.at(hikers()).full.value(key, false); }
};

TEST_F(LargeGroupTest, MemberSwitchesReachTheService) {
    open_edit_group();
    click("Administrators");
    await_text("Aggressive Anti-Spam");
    click("Aggressive Anti-Spam");
    await_request("channels.toggleAntiSpam");
    await([&] { return full("antispam"); });
    EXPECT_FALSE(shows("Aggressive filtering can be")) << "a group this large may turn it on";
    click("Close");

    click("Members");
    await_text("Hide Members");
    screenshot("members_hide_switch");
    // Once on and once off, since the second click has to send the opposite of the first. A
    // request may leave `enabled` out for off, which reads as false.
    click("Hide Members");
    await_request("channels.toggleParticipantsHidden");
    await([&] { return full("participants_hidden"); });
    click("Hide Members");
    await_request("channels.toggleParticipantsHidden", 2);
    await([&] { return !full("participants_hidden"); });
    EXPECT_FALSE(server.last_request("channels.toggleParticipantsHidden").value("enabled", false));
}

TEST_F(GroupSettingsTest, EditGroupStaysWhereItWasScrolledWhenAnAdministratorIsAdded) {
    open_edit_group();
    // As many turns as it takes at this scale, over the place where the list began.
    const Point list = locate("Group type").box.center();
    // Turns until "Delete group" shows. The place of Members is read after that, so a list that
    // went back to its start would have it elsewhere.
    await([&] {
        wheel(list, 3);
        return shows("Delete group");
    });
    const int members_y = locate("Members").box.y;
    const auto has_window = [this](std::string_view title) { return std::ranges::count(window_titles(), title) > 0; };
    click("Administrators");
    await_text("Aggressive Anti-Spam");
    click("Add Administrator");
    await([&] { return has_window("Add Administrator"); });
    await_worker();
    click("Kenji Mori"); // the picker's, in front of the chat list's
    await_text("What can this admin do?");
    click(locate("Save").box.center());
    await_request("channels.editAdmin");
    await_text("Promoted by Robin Hale");
    click("Close");
    await([&] { return shows("Group name") && !shows("Promoted by Robin Hale"); });
    await_worker();
    EXPECT_EQ(locate("Members").box.y, members_y);
    EXPECT_TRUE(shows("Delete group"));
}

TEST_F(GroupSettingsTest, HistoryForNewMembersIsSavedWithTheGroup) {
    open_edit_group();
    click("Chat history for new members");
    await_text("Hidden");
    click("Hidden");
    // This Save is the page's and only takes the choice over to the Edit window, whose own Save
    // sends it.
    click(locate("Save").box.center());
    await_sent_with_the_window("channels.togglePreHistoryHidden");
    EXPECT_TRUE(server.world()->chats.at(hikers()).full.value("hidden_prehistory", false));
}

TEST_F(GroupSettingsTest, AChangedHistoryChoiceAsksBeforeItIsDropped) {
    open_edit_group();
    click("Chat history for new members");
    await_text("Hidden");
    screenshot("history_for_new_members");
    EXPECT_TRUE(shows("New members won't see earlier"));
    click("Hidden");
    // Escape answers the question with going back and Return with leaving. Each step is queued
    // before the Cancel that raises the question.
    meanwhile([&] {
        EXPECT_TRUE(shows("Changes that you made may not be saved."));
        press_key(RAWKEY_ESC);
    });
    click(locate("Cancel").box.center());
    EXPECT_TRUE(shows("New members won't see earlier")) << "Back keeps the page";
    meanwhile([&] {
        EXPECT_TRUE(shows("Changes that you made may not be saved."));
        press_key(RAWKEY_RETURN);
    });
    click(locate("Cancel").box.center());
    EXPECT_FALSE(shows("New members won't see earlier")) << "closed anyway";

    // Opened again after the choice was dropped, the page has no change to ask about. The last
    // Save then shows that the dropped choice did not linger in the Edit window either.
    click("Chat history for new members");
    await_text("Hidden");
    click(locate("Cancel").box.center());
    EXPECT_FALSE(shows("Changes that you made may not be saved.")) << "nothing changed, nothing asked";
    EXPECT_FALSE(shows("New members won't see earlier"));
    click("Save");
    await_worker();
    EXPECT_TRUE(server.requests("channels.togglePreHistoryHidden").empty()) << "the dropped choice is not saved";
}

TEST_F(GroupSettingsTest, TopicsAreSavedWithTheGroup) {
    open_edit_group();
    click("Topics");
    await_text("Enable Topics");
    EXPECT_FALSE(shows("Topics layout")) << "without topics there is no layout to choose";
    click("Enable Topics");
    await_text("Topics layout");
    click("Tabs");
    screenshot("topics");
    click(locate("Save").box.center());
    await_worker();
    EXPECT_TRUE(server.requests("channels.toggleForum").empty()) << "not before the group is saved";
    EXPECT_TRUE(shows("Tabs")) << "the Topics row tells the layout";
    click("Save");
    await_request("channels.toggleForum");
    await_worker();
    const localdc::Json profile = chat_profile(hikers());
    EXPECT_TRUE(profile.value("forum", false));
    EXPECT_TRUE(profile.value("forum_tabs", false));
}

TEST_F(GroupSettingsTest, TheTopicsPageReadsInTheDarkTheme) {
    // Makes a picture for the eye; the test fails by itself only when a text it waits for does not
    // come.
    choose_menu("Dark Theme");
    open_edit_group();
    click("Topics");
    await_text("Enable Topics");
    click("Enable Topics");
    await_text("Topics layout");
    screenshot("dark_topics");
}

TEST_F(GroupSettingsTest, PermissionsSetSlowModeAndWhatMembersMaySend) {
    const localdc::Id group = hikers();
    open_edit_group();
    click("Permissions");
    await_text("Slow mode");
    screenshot("permissions");
    // The stops of the slider are reached through their labels: the point is the middle of the
    // label across, and 10 below its lower edge.
    const Rect label = locate("10s").box;
    click(Point{label.x + label.width / 2, label.y + label.height + 10}); // on the track, under its label
    // The text that follows the slider shows that the stop was hit before anything is saved.
    await([&] { return shows("every 10"); });
    click("Add members");
    screenshot("permissions_changed");
    click(locate("Save").box.center());
    // The rights go out before the slow mode, so waiting for this request covers both.
    await_request("channels.toggleSlowMode");
    await_worker();
    auto world = server.world();
    const localdc::Chat& chat = world->chats.at(group);
    EXPECT_EQ(chat.full.value("slowmode_seconds", 0), 10);
    // Banned rights are the reverse of the ticks: true means that members may not. Only the
    // clicked one turns; sending plain text stays allowed.
    EXPECT_TRUE(chat.profile["default_banned_rights"].value("invite_users", false));
    EXPECT_FALSE(chat.profile["default_banned_rights"].value("send_plain", false));
}

TEST_F(GroupSettingsTest, PermissionsSavedUnchangedLeaveSlowModeAlone) {
    open_edit_group();
    click("Permissions");
    await_text("Slow mode");
    EXPECT_FALSE(shows("Convert to Broadcast Group")) << "far below the member limit";
    click(locate("Save").box.center());
    // The rights are sent even without a change; the slow mode and the boosts setting are left out
    // when theirs did not change.
    await_request("messages.editChatDefaultBannedRights");
    await_worker();
    EXPECT_TRUE(server.requests("channels.toggleSlowMode").empty());
    EXPECT_TRUE(server.requests("channels.setBoostsToUnblockRestrictions").empty());
}

TEST_F(GroupSettingsTest, PermissionsKeepLinksWithText) {
    const localdc::Id group = hikers();
    open_edit_group();
    click("Permissions");
    await_text("Slow mode");
    click("Send messages");
    click(locate("Save").box.center());
    await_request("messages.editChatDefaultBannedRights");
    await_worker();
    const localdc::Json banned = chat_profile(group)["default_banned_rights"];
    // One click bans two rights: without plain text, links are banned along with it.
    EXPECT_TRUE(banned.value("send_plain", false));
    EXPECT_TRUE(banned.value("embed_links", false)) << "no links without text";
}

/// "Weekend Hikers" made public, a discussion group, or run by someone else for an administrator who may not pin.
struct LockedRightCase {
    // Ends up in the name of the test and of its screenshot; GoogleTest takes letters, digits and
    // underscores there, and each name once.
    const char* name;
    // A plain function pointer, so the lambdas in the table cannot capture; the group and the
    // world come as arguments.
    void (*change)(localdc::Chat& group, localdc::World& world);
    const char* row;
    const char* why;
};

class LockedPermissionTest : public GroupSettingsTest, public testing::WithParamInterface<LockedRightCase> {
protected:
    void SetUp() override {
        {
            auto world = server.world();
            // Changed before the base `SetUp`, so the group is already in its special state when
            // the program first sees it.
            GetParam().change(world->chats.at(group_named(*world, "Weekend Hikers")), *world);
        }
        GroupSettingsTest::SetUp();
    }
};

TEST_P(LockedPermissionTest, ALockedRowSaysWhyAndStaysAsItWas) {
    const localdc::Id group = hikers();
    open_edit_group();
    click("Permissions");
    await_text("Slow mode");
    click(GetParam().row);
    await_text(GetParam().why);
    screenshot(std::string("permissions_locked_") + GetParam().name);
    // The page is saved all the same, since only the rights that are sent show whether the click
    // had an effect.
    click(locate("Save").box.center());
    await_request("messages.editChatDefaultBannedRights");
    await_worker();
    const localdc::Json banned = chat_profile(group)["default_banned_rights"];
    // Both rights are checked in each case, though a case clicks only one of the two rows.
    EXPECT_FALSE(banned.value("pin_messages", false)) << "the click changed nothing";
    EXPECT_FALSE(banned.value("change_info", false));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LockedPermissionTest,
    testing::Values(LockedRightCase{"public",
                                    [](localdc::Chat& group, localdc::World&) {
                                        group.profile["username"] = "weekendhikers";
                                    },
                                    "Pin messages", "This permission is not available in public groups."},
                    LockedRightCase{"discussion",
                                    [](localdc::Chat& group, localdc::World& world) {
                                        // Takes the first channel in the order of the map and sets
                                        // the link on both sides, as a group and its channel each
                                        // name the other.
                                        for (auto& [id, chat] : world.chats) {
                                            if (chat.kind == localdc::ChatKind::channel) {
                                                group.full["linked_chat_id"] = id;
                                                chat.full["linked_chat_id"] = group.id;
                                                return;
                                            }
                                        }
                                        throw std::runtime_error("no channel");
                                    },
                                    "Change group info", "This permission is not available in discussion groups."},
                    LockedRightCase{"not_own_right",
                                    [](localdc::Chat& group, localdc::World& world) {
                                        group.creator = world.named("Maya Lindqvist");
                                        // Four rights without `pin_messages`: this account may
                                        // open the page, but may not decide about a right that it
                                        // lacks.
                                        group.members[localdc::first_account.id].admin_rights =
                                            make("chatAdminRights", {{"change_info", true},
                                                                     {"ban_users", true},
                                                                     {"invite_users", true},
                                                                     {"delete_messages", true}});
                                    },
                                    "Pin messages", "You cannot change this permission."}),
    [](const testing::TestParamInfo<LockedRightCase>& info) { return std::string(info.param.name); });

/// "Weekend Hikers" within a thousand members of the limit of a supergroup.
class NearLimitGroupTest : public GroupSettingsTest {
protected:
    void SetUp() override {
        {
            auto world = server.world();
            // 1,000 short of the 200,000 that the closing message names.
            world->chats.at(group_named(*world, "Weekend Hikers")).profile["participants_count"] = 199'000;
        }
        GroupSettingsTest::SetUp();
    }
};

TEST_F(NearLimitGroupTest, BecomesABroadcastGroupAfterTwoQuestions) {
    open_edit_group();
    click("Permissions");
    await_text("Convert to Broadcast Group");
    screenshot("permissions_broadcast_group");
    // First round: Escape at the first question, and nothing is sent.
    meanwhile([&] {
        EXPECT_TRUE(shows("No limit on the number of members."));
        press_key(RAWKEY_ESC);
    });
    click("Convert to Broadcast Group");
    await_worker();
    EXPECT_TRUE(server.requests("channels.convertToGigagroup").empty()) << "cancelled at the first question";

    // A refusal says why and leaves the page as it was.
    server.fail_next("channels.convertToGigagroup", {400, "CHAT_ADMIN_REQUIRED"});
    // Second round: one Return for each of the two questions, then a third step for the box with
    // the refusal.
    meanwhile([&] { press_key(RAWKEY_RETURN); });
    meanwhile([&] { press_key(RAWKEY_RETURN); });
    // Set by the step itself, because the request is seen before the answer to it has raised the
    // box.
    bool refusal_shown = false;
    meanwhile([&] {
        refusal_shown = true;
        EXPECT_TRUE(shows("The settings could not be saved:"));
        EXPECT_TRUE(shows("CHAT_ADMIN_REQUIRED"));
        press_key(RAWKEY_RETURN);
    });
    click("Convert to Broadcast Group");
    await_request("channels.convertToGigagroup");
    await([&] { return refusal_shown; });
    await_worker();
    // The exact set of windows shows both that no box was left open and that neither page was
    // closed by the refusal.
    EXPECT_THAT(window_titles(), testing::UnorderedElementsAre("Corvalen", "Edit group", "Permissions"));
    EXPECT_FALSE(chat_profile(hikers()).value("gigagroup", false));

    meanwhile([&] { press_key(RAWKEY_RETURN); });
    meanwhile([&] {
        EXPECT_TRUE(shows("This action"));
        screenshot("permissions_convert_warning");
        press_key(RAWKEY_RETURN);
    });
    click("Convert to Broadcast Group");
    // The cancelled round sent nothing and the refused one sent the first request, so this is the
    // second.
    await_request("channels.convertToGigagroup", 2);
    await_worker();
    EXPECT_TRUE(chat_profile(hikers()).value("gigagroup", false));
    EXPECT_THAT(window_titles(), testing::ElementsAre("Corvalen")) << "Permissions and Edit group close";
    EXPECT_TRUE(view_shows("Your group can now have more than 200,000 members."));
}

/// A change of permissions, slow mode or reactions that the service refuses, or for which it asks to wait, is told over
/// its page, with how long to wait, and the page stays for another try: before, the info panel said "The action
/// failed" with the bare error name, and the page woke without a word.
TEST_F(GroupSettingsTest, ARefusedOrDelayedChangeIsToldOverItsPage) {
    // The seconds in the error are worded for people: 120 as 2 minutes, 3,600 as 1 hour. The last
    // entry has no time to name and gives the error itself.
    const struct {
        std::string_view page;
        std::string_view method;
        localdc::RpcError refusal;
        std::string_view told;
    } cases[] = {
        {"Permissions",
         "messages.editChatDefaultBannedRights",
         {420, "FLOOD_WAIT_120"},
         "The settings could not be saved: Too many tries. Please try again in 2 minutes."},
        {"Reactions",
         "messages.setChatAvailableReactions",
         {420, "FLOOD_WAIT_3600"},
         "The settings could not be saved: Too many tries. Please try again in 1 hour."},
        {"Permissions",
         "messages.editChatDefaultBannedRights",
         {403, "CHAT_ADMIN_REQUIRED"},
         "The settings could not be saved: CHAT_ADMIN_REQUIRED"},
    };
    const localdc::Id group = hikers();
    for (const auto& [page, method, refusal, told] : cases) {
        SCOPED_TRACE(told);
        open_edit_group();
        click(page);
        await_text(page == "Reactions" ? "Some reactions" : "Slow mode");
        if (page == "Reactions") {
            click("Some reactions");
            await_text("Only allow these reactions");
        } else {
            // The slow mode is moved too, though only the rights are refused: the check after the
            // loop shows that it was not set on its own once the rights had failed.
            click("Add members");
            const Rect label = locate("10s").box;
            click(Point{label.x + label.width / 2, label.y + label.height + 10});
            await([&] { return shows("every 10"); });
        }
        std::string box;
        meanwhile_when([&] { return shows("could not be saved"); },
                       [&] {
                           box = box_text();
                           press_key(RAWKEY_RETURN);
                       });
        server.fail_next(method, refusal);
        // Two entries use the same method, so the count to wait for starts from what earlier
        // rounds have sent.
        const size_t asked = server.requests(method).size();
        click(locate("Save").box.center());
        await_request(method, asked + 1);
        // The request arrives before its refusal is told; only a filled `box` means that the words
        // have been read.
        await([&] { return !box.empty(); });
        EXPECT_THAT(box, testing::HasSubstr(told));
        EXPECT_FALSE(view_shows("The action failed")) << "told once, over its page";
        EXPECT_TRUE(has_window(std::string(page))) << "the page stays for another try";
        EXPECT_TRUE(shows("Save"));
        // Escape closes the page and Cancel the Edit window, so the next entry starts from the
        // chat with nothing left over.
        press_key(RAWKEY_ESC);
        await([&] { return !has_window(std::string(page)); });
        click(locate("Cancel").box.center());
        await([&] { return !shows("Group name"); });
    }
    EXPECT_EQ(server.world()->chats.at(group).full.value("slowmode_seconds", 0), 0);
}

/// When the service takes the permissions but refuses the slow mode that follows, or leaves it unanswered, the box says
/// that the permissions were saved and what was not, and the page stays for the slow mode: before, it said "The
/// settings could not be saved" although the rights had taken.
TEST_F(GroupSettingsTest, RightsThatTookAreToldApartFromTheSlowModeThatFailed) {
    const FailureCase cases[] = {
        {{"channels.toggleSlowMode", localdc::RpcError{420, "FLOOD_WAIT_30"}},
         "The permissions were saved, but the slow mode could not be set: Too many tries. Please try again in 30 "
         "seconds."},
        {{"channels.toggleSlowMode"},
         "The permissions were saved, but Telegram did not answer: it is not known whether the slow mode was set."},
    };
    const localdc::Id group = hikers();
    for (const FailureCase& row : cases) {
        // Read anew in each round, because the rights of the round before were saved.
        const localdc::Json rights_before = chat_profile(group)["default_banned_rights"];
        open_edit_group();
        click("Permissions");
        await_text("Slow mode");
        // Each click turns this right over: the first round bans it and the second allows it
        // again. The rights therefore differ from `rights_before` both times.
        click("Add members");
        const Rect label = locate("10s").box;
        click(Point{label.x + label.width / 2, label.y + label.height + 10});
        await([&] { return shows("every 10"); });
        const ToldBox box = expect_told_in_box(row, {}, [&] { click(locate("Save").box.center()); });
        // "could not be set" is expected for the slow mode; "could not be saved" would speak of
        // the whole page.
        EXPECT_THAT(box.text, testing::Not(testing::HasSubstr("could not be saved")));
        EXPECT_NE(chat_profile(group)["default_banned_rights"], rights_before) << "the rights took";
        EXPECT_TRUE(has_window("Permissions")) << "the page stays for another try";
        press_key(RAWKEY_ESC);
        await([&] { return !has_window("Permissions"); });
        click(locate("Cancel").box.center());
        await([&] { return !shows("Group name"); });
    }
    EXPECT_EQ(server.world()->chats.at(group).full.value("slowmode_seconds", 0), 0);
}

/// While the service stalls, a page says that its change waits for Telegram; when the wait is over it says that it
/// is not known whether the change was made, and never closes as if it had been.
TEST_F(GroupSettingsTest, APageSaysThatItWaitsAndThenThatTheAnswerDidNotCome) {
    for (const std::string_view page : {"Permissions", "Edit group"}) {
        SCOPED_TRACE(page);
        open_edit_group();
        if (page == "Permissions") {
            click("Permissions");
            await_text("Slow mode");
            click("Add members");
        } else {
            press_shortcut('a', IEQUALIFIER_CONTROL);
            type("Summit Club");
        }
        // The waiting text stands in the title, so the window bears another name until the wait is
        // over.
        const std::string waiting = std::string(page) + " - waiting for Telegram...";
        std::string told;
        // The count of 2 inside also shows that the page has its plain title back, since the title
        // with the waiting text does not match.
        meanwhile_when([&] { return shows("did not answer"); },
                       [&] {
                           told = box_text();
                           // The box bears the page's name too.
                           EXPECT_EQ(std::ranges::count(window_titles(), page), 2) << "not closed as if it were done";
                           press_key(RAWKEY_RETURN);
                       });
        // Set before the click and lifted only after the box has come, so the answer stays away
        // for the whole wait.
        server.faults()->stall = true;
        click(locate("Save").box.center());
        EXPECT_TRUE(has_window(waiting));
        screenshot(page == "Permissions" ? "permissions_waiting" : "edit_group_waiting");
        await([&] { return !told.empty(); });
        server.faults()->stall = false;
        EXPECT_THAT(told, testing::HasSubstr("Telegram did not answer: it is not known whether the change was made."));
        // Both conditions are needed: the plain title back, and no window left that still claims
        // to wait.
        await([&] { return has_window(std::string(page)) && !has_window(waiting); });
        // For "Edit group" the page is the Edit window itself, so there is only one window to
        // close.
        if (page == "Permissions") {
            press_key(RAWKEY_ESC);
            await([&] { return !has_window("Permissions"); });
        }
        click(locate("Cancel").box.center());
        await([&] { return !shows("Group name"); });
    }
}

TEST_F(GroupSettingsTest, ReactionsOfAGroupCanBeLimited) {
    const localdc::Id group = hikers();
    open_edit_group();
    click("Reactions");
    await_text("Some reactions");
    click("Some reactions");
    await_text("Only allow these reactions");
    const Rect header = locate("Only allow these reactions").box;
    // The reactions are clicked by their place: two in the same row, at 18 and 60 from the left
    // end of the header. The clicks have to hit different ones for the count of 2 below.
    click(Point{header.x + 18, header.bottom() + 30});
    click(Point{header.x + 60, header.bottom() + 30});
    screenshot("reactions");
    click(locate("Save").box.center());
    await_request("messages.setChatAvailableReactions");
    await_worker();
    const localdc::Json allowed = server.world()->chats.at(group).full["available_reactions"];
    EXPECT_EQ(localdc::name_of(allowed), "chatReactionsSome");
    EXPECT_EQ(allowed["reactions"].size(), 2u);
}

TEST_F(GroupSettingsTest, WelcomeMessagesAreWrittenAndDeleted) {
    const localdc::Id group = hikers();
    // Without any welcome message the key may be missing, which counts as none.
    const auto welcome_count = [&] {
        auto world = server.world();
        return world->chats.at(group).settings.value("welcome", localdc::Json::array()).size();
    };
    open_edit_group();
    click("Welcome message");
    await_text("Create a Welcome Message");
    type("Glad you are here!\n");
    await_request("ephemeral.sendMessage");
    await_text("Glad you are here!");
    EXPECT_EQ(welcome_count(), 1u);
    screenshot("welcome");

    // A click on the message opens its menu, where the first step picks Delete; the second answers
    // the question that follows.
    meanwhile([&] { click("Delete"); });
    meanwhile([&] {
        EXPECT_TRUE(shows("Do you want to delete this message?"));
        press_key(RAWKEY_RETURN);
    });
    click(locate("Glad you are here!").box.center());
    await_request("ephemeral.deleteWelcomeMessage");
    await_text("Create a Welcome Message");
    EXPECT_EQ(welcome_count(), 0u);
}

/// A welcome message that is refused or left unanswered is told over its page, naming the save, and what was written
/// is back in the field: before, the box held only the service's error, and the text was gone.
TEST_F(GroupSettingsTest, AWelcomeMessageThatFailsIsToldOverItsPage) {
    const localdc::Id group = hikers();
    open_edit_group();
    click("Welcome message");
    await_text("Create a Welcome Message");
    // Read while the page is in front; the box is expected under the same title.
    const std::string page = desktop().active_window()->options().title;
    const FailureCase cases[] = {
        {{"ephemeral.sendMessage", localdc::RpcError{420, "FLOOD_WAIT_300"}},
         "The welcome message could not be saved: Too many tries. Please try again in 5 minutes."},
        {{"ephemeral.sendMessage"}, "Telegram did not answer: it is not known whether the welcome message was saved."},
    };
    bool first = true;
    for (const FailureCase& row : cases) {
        // What was written comes back into the field, and is sent again from there.
        expect_told_in_box(row, page, [&] {
            // The first round types the text and its Return; the next finds it back in the field
            // and sends it with Return alone. Typing it again would double it.
            if (std::exchange(first, false))
                return type("Glad you are here!\n");
            click(locate("Glad you are here!").box.center());
            press_key(RAWKEY_RETURN);
        });
        // Counted on the server too: neither a refusal nor a missing answer may leave a message
        // saved.
        EXPECT_EQ(server.world()->chats.at(group).settings.value("welcome", localdc::Json::array()).size(), 0u);
        // The next round clicks on this text, so it has to be back first.
        await_text("Glad you are here!");
    }
}

/// Welcome messages that the service refuses to list, or does not answer for, are told over the page, which would
/// otherwise look like a group without any.
TEST_F(GroupSettingsTest, WelcomeMessagesThatDoNotComeAreTold) {
    open_edit_group();
    // The Edit window asks for the welcome messages as well, for its own row. That request has to
    // be over before a failure is arranged, or it would take the failure meant for the page.
    await_request("ephemeral.getWelcomeMessages");
    await_worker();
    const FailureCase cases[] = {
        {{"ephemeral.getWelcomeMessages", localdc::RpcError{400, "CHAT_ADMIN_REQUIRED"}},
         "The welcome messages could not be loaded: CHAT_ADMIN_REQUIRED"},
        {{"ephemeral.getWelcomeMessages"}, "Telegram did not answer, so the welcome messages could not be loaded."},
    };
    for (const FailureCase& row : cases) {
        expect_told_in_box(row, "Welcome message", [&] { click("Welcome message"); });
        press_key(RAWKEY_ESC);
        await_text("Group name");
    }
}

TEST_F(GroupSettingsTest, TheWelcomeRowShowsTheFirstWordsOfTheMessage) {
    open_edit_group();
    await_request("ephemeral.getWelcomeMessages");
    click("Welcome message");
    await_text("Create a Welcome Message");
    type("Glad you are here!\n");
    await_request("ephemeral.sendMessage");
    await_text("Glad you are here!");
    click("Close");
    // The page is gone while its text is still there, now as the value in the Edit window.
    await([&] { return !shows("Create a Welcome Message") && shows("Glad you are here!"); });
    // Centres within 4 of each other put both texts on one line, whatever their heights.
    EXPECT_NEAR(locate("Glad you are here!").box.center().y, locate("Welcome message").box.center().y, 4)
        << "the value of its row";
}

TEST_F(GroupSettingsTest, ThePagesOfAChatCloseWhenEditGroupOpensForAnother) {
    const auto has_window = [&](std::string_view title) { return std::ranges::count(window_titles(), title) > 0; };
    // Gives the index that the chat list holds for a title, or `no_dialog`; the assertions below
    // stop the test there, since opening Edit group for no chat would prove nothing.
    const auto dialog_titled = [](std::string_view title) {
        for (const ChatListRow* row : gui_chat_rows()) {
            if (row->title.view() == title)
                return row->id;
        }
        return no_dialog;
    };
    const DialogIndex family = dialog_titled("Family");
    const DialogIndex weekend_hikers = dialog_titled("Weekend Hikers");
    ASSERT_NE(family, no_dialog);
    ASSERT_NE(weekend_hikers, no_dialog);
    open_edit_group();
    // The row of each page, and the title of its window.
    for (const std::string_view page : {"Reactions", "Chat history for new members", "Topics"}) {
        // Each text serves twice, as the row to click and as the title of the window it opens.
        click(page);
        await([&] { return has_window(page); });
        // Called directly, as the page has to be still open when the other chat arrives.
        gui_edit_group_open(family);
        await_worker();
        EXPECT_FALSE(has_window(page)) << page << ": its Save would go to the other chat";
        EXPECT_TRUE(has_window("Edit group"));
        // Back to the first group, so that the next page starts from its Edit window again.
        gui_edit_group_open(weekend_hikers);
        await_text("Group name");
        await_worker();
    }
}

TEST_F(GroupSettingsTest, MyGroupsListsOwnGroupsAndMyChannelsSaysWhenThereAreNone) {
    from_side_menu("New Channel", "My Channels");
    // The empty list has to say so in words; a lasting "Loading..." would look the same to a test
    // that only counts rows.
    await_text("Nothing here yet.");
    EXPECT_FALSE(shows("Loading...")) << "the request is answered";
    click(locate("Close").box.center());

    from_side_menu("New Group", "My Groups");
    await_text("7 members");
    screenshot("my_groups");
    // Clicked by its count of members; the known message then shows that the right chat was
    // opened.
    click(locate("7 members").box.center());
    await([&] { return view_shows("cake at the top"); });
}

/// Robin may have one public chat, and "Night Sky" is his.
class PublicLinkTest : public GroupSettingsTest {
protected:
    void SetUp() override {
        {
            auto world = server.world();
            night_sky = group_named(*world, "Night Sky");
            localdc::Chat& chat = world->chats.at(night_sky);
            chat.creator = robin;
            // Added only when not a member yet, so that the account is not entered twice.
            if (!chat.members.contains(robin))
                world->add_member(chat, robin, robin);
            // With a limit of 1 and one public chat already owned, there is no room for a second
            // until the first gives up its name.
            world->users.at(robin).full["public_link_limit"] = 1;
        }
        GroupSettingsTest::SetUp();
    }

    /// The group type page, once the service was asked whether one more public group may be had.
    void open_group_type() {
        open_edit_group();
        click("Group type");
        await_text("Private Group");
        // Waits for the request; the answer may still be on its way when this returns, which is
        // why `choose_public_group` waits for the worker first.
        await_request("channels.checkUsername");
    }

    /// Public, which shows the public groups there already are while the limit is reached.
    void choose_public_group() {
        // The page has to know that the limit is reached before the click, since the list of
        // public groups shows only then.
        await_worker();
        click("Public Group");
        await_text("Night Sky");
    }

    localdc::Id night_sky = 0;
};

TEST_F(PublicLinkTest, GoingPublicChecksTheNameAndSendsItOnlyWithTheGroup) {
    const localdc::Id group = hikers();
    open_group_type();
    EXPECT_EQ(server.last_request("channels.checkUsername").value("username", ""), ".bad.")
        << "a name no one can hold asks only whether one more public group may be had";
    choose_public_group();
    await_text("Your public communities");
    screenshot("public_links");
    meanwhile([&] {
        screenshot("public_links_revoke");
        EXPECT_TRUE(shows("will become private"));
        press_key(RAWKEY_RETURN);
    });
    click(locate("Revoke").box.center());
    await_request("channels.updateUsername");
    await_worker();
    // The name is taken off the other chat at once, without a Save.
    EXPECT_FALSE(server.world()->chats.at(night_sky).profile.contains("username"));

    // The room that was made is taken at once: the group is public, its link field ready.
    await_text("Minimum length");
    type("ab-c");
    await_text("Only 0-9, a-z, and underscores allowed.");
    for (int turn = 0; turn < 4; ++turn)
        press_key(RAWKEY_BACKSPACE);
    type("hikers_club");
    await_text("This link is available");
    screenshot("group_type_public");
    // The one request so far is the revoke; the group's own name makes it two after both Saves.
    EXPECT_EQ(server.requests("channels.updateUsername").size(), 1u) << "nothing is sent before Save";
    click(locate("Save").box.center());
    await_text("Group type");
    click(locate("Save").box.center());
    await_request("channels.updateUsername", 2);
    await_worker();
    EXPECT_EQ(chat_profile(group).value("username", ""), "hikers_club");
}

/// A revoke that is refused or left unanswered is told over the list of public links, naming the revoke, and the link
/// stays: before, the box said only "The action failed" with the service's error, or "?" without an answer.
TEST_F(PublicLinkTest, ARevokeThatFailsIsToldOverTheList) {
    hikers();
    open_group_type();
    choose_public_group();
    await_text("Your public communities");
    const FailureCase cases[] = {
        {{"channels.updateUsername", localdc::RpcError{420, "FLOOD_WAIT_300"}},
         "The link could not be revoked: Too many tries. Please try again in 5 minutes."},
        {{"channels.updateUsername"}, "Telegram did not answer: it is not known whether the link was revoked."},
    };
    for (const FailureCase& row : cases) {
        expect_told_after_question(row, "Too Many Public Links", [&] { click(locate("Revoke").box.center()); });
        // The list has to be in front with the same entry again, for the next round clicks the
        // same Revoke.
        await([&] { return has_window("Too Many Public Links") && shows("Night Sky"); });
        EXPECT_TRUE(server.world()->chats.at(night_sky).profile.contains("username"));
    }
}

struct PublicLinkLimitCase {
    const char* name;
    bool premium;
    const char* screenshot;
    // Looked for one by one in the joined paragraph, so each may run across a line break on the
    // screen.
    std::vector<const char*> shown;
    const char* not_shown; ///< Or none.
};

class PublicLinkLimitTest : public PublicLinkTest, public testing::WithParamInterface<PublicLinkLimitCase> {
protected:
    void SetUp() override {
        if (GetParam().premium)
            server.world()->users.at(robin).profile["premium"] = true;
        PublicLinkTest::SetUp();
    }
};

/// The limit is named, and Premium is offered only to an account that does not have it.
TEST_P(PublicLinkLimitTest, TheLimitTextFollowsThePremiumState) {
    open_group_type();
    choose_public_group();
    screenshot(GetParam().screenshot);
    // The lines of the paragraph as one text, since where they break follows the widths of the letters at the scale.
    const std::string paragraph = box_text();
    for (const char* text : GetParam().shown)
        EXPECT_THAT(paragraph, testing::HasSubstr(text));
    if (GetParam().not_shown) {
        EXPECT_THAT(paragraph, testing::Not(testing::HasSubstr(GetParam().not_shown)));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Limits, PublicLinkLimitTest,
    testing::Values(PublicLinkLimitCase{"free",
                                        false,
                                        "public_links_limit",
                                        {"You have reserved 10 public links.", "subscribe to Telegram Premium to",
                                         "double the limit to 20 public links."},
                                        nullptr},
                    PublicLinkLimitCase{
                        "premium",
                        true,
                        "public_links_premium",
                        {"You have reserved 20 public links.", "revoking the link from an older group or"},
                        "Telegram Premium"}),
    [](const testing::TestParamInfo<PublicLinkLimitCase>& info) { return std::string(info.param.name); });

/// "Weekend Hikers" has a primary link through which two people have joined.
class PrimaryLinkTest : public GroupSettingsTest {
protected:
    void SetUp() override {
        {
            auto world = server.world();
            localdc::Chat& group = world->chats.at(group_named(*world, "Weekend Hikers"));
            group.settings["invites"].push_back(make("chatInviteExported", {{"link", "https://t.me/+hikers"},
                                                                            {"admin_id", robin},
                                                                            {"date", world->now()},
                                                                            {"usage", 2},
                                                                            {"permanent", true}}));
            // Two importers to match the `usage` of 2. `requested` is false, so they count as
            // joined and not as waiting.
            for (const localdc::Id joiner : {sam, world->named("Noor Haddad")}) {
                const localdc::Json importer =
                    make("chatInviteImporter", {{"user_id", joiner}, {"date", world->now()}, {"requested", false}});
                group.settings["importers"].push_back({{"link", "https://t.me/+hikers"}, {"importer", importer}});
            }
        }
        GroupSettingsTest::SetUp();
    }
};

TEST_F(PrimaryLinkTest, APrivateGroupShowsItsPrimaryLinkToCopy) {
    open_edit_group();
    click("Group type");
    await_text("Private Group");
    await_text("t.me/+hikers");
    EXPECT_TRUE(shows("Primary link"));
    EXPECT_TRUE(shows("2 joined"));
    screenshot("group_type_private");
    click("Copy Link");
    EXPECT_EQ(clipboard_read_text(), "https://t.me/+hikers");
    await_text("Invite link copied to clipboard.");
    click("2 joined");
    await([&] { return std::ranges::count(window_titles(), "Permanent link") == 1; });
    await_text("Noor Haddad");
    press_key(RAWKEY_ESC);
    await([&] { return std::ranges::count(window_titles(), "Permanent link") == 0; });

    click("Public Group");
    await_text("Minimum length");
    EXPECT_FALSE(shows("Primary link")) << "a public group is joined by its name";
}

TEST_F(PrimaryLinkTest, ApprovalOfNewMembersAsksAboutTheExistingLinks) {
    const localdc::Id group = hikers();
    {
        // Added before the Edit window is opened. With the primary link they make 3, none of which
        // asks for approval so far.
        auto world = server.world();
        for (const char* link : {"https://t.me/+trail", "https://t.me/+summit"})
            world->chats.at(group).settings["invites"].push_back(
                make("chatInviteExported", {{"link", link}, {"admin_id", robin}, {"date", world->now()}}));
    }
    open_edit_group();
    click("Group type");
    await_text("t.me/+hikers");
    click("Approve new members");
    // Queued after the switch is clicked: the question comes with the page's Save, not with the
    // switch.
    meanwhile([&] {
        EXPECT_TRUE(shows("Also enable Approve New Members for 3 existing invite")) << "plural, with the count";
        screenshot("group_type_apply_to_links");
        press_key(RAWKEY_RETURN);
    });
    click(locate("Save").box.center());
    await_text("Group name");
    EXPECT_TRUE(server.requests("channels.toggleJoinRequest").empty()) << "not before the group is saved";
    click(locate("Save").box.center());
    await_request("channels.toggleJoinRequest");
    await_worker();
    // Only its presence is checked; the effect shows in the loop below, where each of the invites
    // has to need approval.
    EXPECT_TRUE(server.last_request("channels.toggleJoinRequest").contains("apply_to_invites"));
    // Held to the end of the test, since `chat` is a reference into it.
    auto world = server.world();
    const localdc::Chat& chat = world->chats.at(group);
    EXPECT_TRUE(chat.profile.value("join_request", false));
    for (const localdc::Json& invite : chat.settings["invites"])
        EXPECT_TRUE(invite.value("request_needed", false)) << invite.dump();
}

/// Robin may change the info of "Field Notes".
class ChannelSettingsTest : public GroupSettingsTest {
protected:
    void SetUp() override {
        {
            auto world = server.world();
            channel = group_named(*world, "Field Notes");
            // Replaces the rights as a whole; `at` throws if the account is not in the channel.
            world->chats.at(channel).members.at(robin).admin_rights =
                make("chatAdminRights", {{"change_info", true}, {"other", true}});
            // Without its present discussion group, so that one can be chosen.
            localdc::Json& full = world->chats.at(channel).full;
            // The group's id is read before the link is erased, and the link goes from both sides:
            // a group that still named the channel would be only half unlinked.
            former_group = full["linked_chat_id"].get<localdc::Id>();
            world->chats.at(former_group).full.erase("linked_chat_id");
            full.erase("linked_chat_id");
        }
        GroupSettingsTest::SetUp();
    }

    void open_channel_settings() { open_edit("Field Notes", "above the fog", "Channel name"); }

    /// The page behind `row` of the channel's Edit window, once it shows `shown`.
    void open_channel_page(std::string_view row, std::string_view shown) {
        open_channel_settings();
        click(row);
        await_text(shown);
    }

    localdc::Id channel = 0;
    localdc::Id former_group = 0; ///< Its discussion group, unlinked.
};

TEST_F(ChannelSettingsTest, DirectMessagesAreSavedWithTheirPrice) {
    open_channel_page("Direct messages", "Allow Channel Messages");
    click("Allow Channel Messages");
    await_text("Price for each message");
    const Rect free = locate("Price for each message").box;
    click(Point{free.x + 60, free.y + free.height + 30}); // on the track, a little way from free
    await([&] { return shows("of the selected fee"); });
    screenshot("direct_messages");
    click(locate("Save").box.center());
    await_sent_with_the_window("channels.updatePaidMessagesPrice");
    const localdc::Json profile = server.world()->chats.at(channel).profile;
    EXPECT_TRUE(profile.value("broadcast_messages_allowed", false));
    // Only above zero: the exact price follows from where the click falls on the track.
    EXPECT_GT(profile.value("send_paid_messages_stars", 0), 0);
}

TEST_F(ChannelSettingsTest, DirectMessagesOfAPublicChannelGiveTheirLink) {
    open_channel_page("Direct messages", "Allow Channel Messages");
    EXPECT_FALSE(shows("Link to direct messages")) << "while nobody may write";
    click("Allow Channel Messages");
    await_text("Link to direct messages");
    EXPECT_TRUE(shows("t.me/fieldnotes?direct"));
    screenshot("direct_messages_link");
    click("Copy Link");
    EXPECT_EQ(clipboard_read_text(), "https://t.me/fieldnotes?direct");
    await_text("Link copied to clipboard.");
    meanwhile([&] { click("Get QR Code"); });
    right_click("t.me/fieldnotes?direct");
    await([&] { return std::ranges::count(window_titles(), "Invite by QR Code") > 0; });
    press_key(RAWKEY_ESC);
    await([&] { return std::ranges::count(window_titles(), "Invite by QR Code") == 0; });
    click("Share Link");
    await([&] { return std::ranges::count(window_titles(), "Share with...") > 0; });
}

TEST_F(ChannelSettingsTest, ChannelReactionsHaveAMaximumAndPaidReactions) {
    open_channel_page("Reactions", "Maximum number of reactions");
    EXPECT_TRUE(shows("11 reactions per post")) << "the service's highest, while the channel sets none";
    const Rect header = locate("Maximum number of reactions").box;
    click(Point{header.x + 2, header.y + header.height + 30}); // the track's first stop
    await_text("1 reaction per post");
    click("Enable Paid Reactions");
    screenshot("channel_reactions");
    click(locate("Save").box.center());
    await_request("messages.setChatAvailableReactions");
    await_worker();
    const localdc::Json sent = server.last_request("messages.setChatAvailableReactions");
    EXPECT_EQ(sent.value("reactions_limit", 0), 1);
    EXPECT_TRUE(sent.value("paid_enabled", false));
    const localdc::Json full = server.world()->chats.at(channel).full;
    EXPECT_EQ(full.value("reactions_limit", 0), 1);
    EXPECT_TRUE(full.value("paid_reactions_available", false));
    EXPECT_FALSE(shows("Maximum number of reactions")) << "saved, the window closes";

    // The Edit window is still open behind the page, so its row leads straight back.
    click("Reactions");
    await_text("Maximum number of reactions");
    click("Enable Reactions");
    await([&] { return !shows("Maximum number of reactions"); });
    EXPECT_FALSE(shows("Enable Paid Reactions")) << "without reactions there is nothing to limit or pay for";
}

TEST_F(ChannelSettingsTest, RefusedReactionsAreToldAndThePageStays) {
    open_channel_page("Reactions", "Enable Paid Reactions");
    click("Enable Paid Reactions");
    {
        // Meanwhile Robin lost the right to change the channel.
        auto world = server.world();
        // Taken away only once the page is open: the page still offers the change, and the refusal
        // comes from the service.
        world->chats.at(channel).members.at(robin).admin_rights = make("chatAdminRights", {{"other", true}});
    }
    bool told = false;
    // A `std::function`, because the lambda has to name itself to queue itself again. It captures
    // `told` and `answer` by reference, so both have to live until the box has come, which the
    // wait below sees to.
    std::function<void()> answer = [&] {
        if (!shows("The settings could not be saved:") || !shows("CHAT_ADMIN_REQUIRED"))
            return meanwhile(answer);
        told = true;
        press_key(RAWKEY_RETURN);
    };
    meanwhile(answer);
    click(locate("Save").box.center());
    await_request("messages.setChatAvailableReactions");
    await([&] { return told; });
    EXPECT_TRUE(shows("Enable Paid Reactions")) << "to try again";
    // Answers the box that the second refusal brings; the rights are still missing.
    meanwhile([&] { press_key(RAWKEY_RETURN); });
    click(locate("Save").box.center());
    await([&] { return server.requests("messages.setChatAvailableReactions").size() == 2; });
}

/// Field Notes allows a thumbs-up and one custom emoji; addresses are recorded, not opened.
class ChannelReactionsTest : public ChannelSettingsTest {
protected:
    void SetUp() override {
        {
            auto world = server.world();
            // The custom emoji stands for an entry that the page does not show. Saving must send
            // it back, or it would be lost without a word.
            world->chats.at(group_named(*world, "Field Notes")).full["available_reactions"] =
                make("chatReactionsSome",
                     {{"reactions", localdc::Json::array({make("reactionEmoji", {{"emoticon", "👍"}}),
                                                          make("reactionCustomEmoji", {{"document_id", 5001}})})}});
        }
        record_openings();
        ChannelSettingsTest::SetUp();
    }
};

TEST_F(ChannelReactionsTest, SavingKeepsTheCustomEmojiAndPaidReactionsExplainThemselves) {
    open_channel_page("Reactions", "Enable Paid Reactions");
    wheel(locate("Enable Paid Reactions").box.center(), 5);
    await_text("Learn more >");
    click("Learn more >");
    wait_until([] { return openings() == "[https://telegram.org/tos/stars]\n"; }, "the page about Stars");

    click("Enable Paid Reactions");
    click(locate("Save").box.center());
    await_request("messages.setChatAvailableReactions");
    const localdc::Json sent = server.last_request("messages.setChatAvailableReactions");
    EXPECT_TRUE(sent.value("paid_enabled", false));
    const localdc::Json reactions = sent["available_reactions"].value("reactions", localdc::Json::array());
    // Compares whole objects, so the kind and the value both have to match.
    const auto has = [&](const localdc::Json& reaction) {
        return std::ranges::find(reactions, reaction) != reactions.end();
    };
    EXPECT_TRUE(has(make("reactionEmoji", {{"emoticon", "👍"}}))) << sent.dump();
    EXPECT_TRUE(has(make("reactionCustomEmoji", {{"document_id", 5001}}))) << "not shown, and kept: " << sent.dump();
}

/// The service's anti-spam account deleted one of Jonas's messages in "Weekend Hikers".
class AntiSpamLogTest : public GroupSettingsTest {
protected:
    void SetUp() override {
        {
            auto world = server.world();
            // Created under the fixed id, which `log_deletion` then names as the one who deleted.
            world->add_user({{"first_name", "Anti-Spam"}}, localdc::antispam_account_id);
            localdc::Chat& chat = world->chats.at(group_named(*world, "Weekend Hikers"));
            for (const int32_t id : world->history(robin, chat.id)) {
                const localdc::Message* message = world->find_message(robin, chat.id, id);
                // Skips service messages and messages without text: the test finds the entry in
                // the log by its first words.
                if (message->content.value("_", "") == "message" && message->from == world->named("Jonas Weber")
                    && !message->content.value("message", "").empty()) {
                    // A copy, which stays valid after the world handle has gone. Without a match
                    // it stays empty, and the test stops at its first assertion.
                    deleted = *message;
                    deleted_id = id;
                    break;
                }
            }
            localdc::log_deletion(*world, chat, localdc::antispam_account_id, deleted);
        }
        GroupSettingsTest::SetUp();
    }

    localdc::Message deleted;
    int32_t deleted_id = 0;
};

TEST_F(AntiSpamLogTest, ADeletionOfTheAntiSpamAccountIsReportedAsAMistake) {
    const std::string text = deleted.content.value("message", "");
    ASSERT_FALSE(text.empty());
    open_edit_group();
    click("Recent actions");
    // Twelve bytes are enough to find the entry; a shorter text is taken whole.
    const std::string start = text.substr(0, 12);
    await_text(start);
    bool offered = false;
    // `offered` is set inside the step, while the menu is open, and checked once it has closed.
    meanwhile([&] {
        offered = shows("Report False Positive");
        screenshot("false_positive_menu");
        click("Report False Positive");
    });
    right_click(start);
    EXPECT_TRUE(offered);
    await_request("channels.reportAntiSpamFalsePositive");
    EXPECT_EQ(server.last_request("channels.reportAntiSpamFalsePositive").value("msg_id", 0), deleted_id);
}

/// "Weekend Hikers" is the discussion group of "Field Notes".
class LinkedGroupTest : public GroupSettingsTest {
protected:
    void SetUp() override {
        {
            auto world = server.world();
            const localdc::Id channel = group_named(*world, "Field Notes");
            localdc::Json& channel_full = world->chats.at(channel).full;
            // The former group loses its side of the link before the channel is given a new one;
            // afterwards its id could no longer be read from the channel.
            world->chats.at(channel_full["linked_chat_id"].get<localdc::Id>()).full.erase("linked_chat_id");
            channel_full["linked_chat_id"] = group_named(*world, "Weekend Hikers");
            world->chats.at(group_named(*world, "Weekend Hikers")).full["linked_chat_id"] = channel;
        }
        GroupSettingsTest::SetUp();
    }
};

TEST_F(LinkedGroupTest, TheRowNamesTheLinkedChannel) {
    open_edit_group();
    const Rect row = locate("Linked channel").box;
    // The strip searched below runs from the end of the label to a little past the Cancel button.
    // A search of the whole screen would also find the channel in the chat list.
    const int window_right = locate("Cancel").box.right() + 20;
    // The value stands at the right of its row.
    await([&] {
        return shows_in(Rect{row.right(), row.y - 2, window_right - row.right(), row.height + 4}, "Field Notes");
    });
}

TEST_F(LinkedGroupTest, AGroupShowsItsChannelAndUnlinksIt) {
    const localdc::Id group = hikers();
    open_edit_group();
    click("Linked channel");
    await_text("Unlink channel");
    EXPECT_THAT(window_titles(), testing::Contains("Linked channel"));
    EXPECT_TRUE(shows("Notes.")) << "the end of the wrapped explanation";
    EXPECT_TRUE(shows("All new posts from this channel are forwarded"));
    EXPECT_TRUE(shows("@fieldnotes"));
    EXPECT_FALSE(shows("Create a new group")) << "a group has no discussion group of its own";
    screenshot("discussion_of_a_group");
    click("Unlink channel");
    await([&] { return !shows("Unlink channel"); });
    EXPECT_TRUE(server.requests("channels.setDiscussionGroup").empty()) << "not before the group is saved";
    click(locate("Save").box.center());
    await_request("channels.setDiscussionGroup");
    await_worker();
    // The key is gone and not set to 0; a missing key is how an unlinked group looks here.
    EXPECT_FALSE(server.world()->chats.at(group).full.contains("linked_chat_id"));
}

class RecentActionsTest : public GroupSettingsTest {
protected:
    void SetUp() override {
        plant_log();
        GroupSettingsTest::SetUp();
    }

    /// Oldest first: four quick deletions by Maya, many other actions, three quick ones, one more action, then four.
    void plant_log() {
        auto world = server.world();
        const localdc::Id group = group_named(*world, "Weekend Hikers");
        const localdc::Id maya = world->named("Maya Lindqvist");
        localdc::Chat& chat = world->chats.at(group);
        chat.members.at(maya).admin_rights = make("chatAdminRights", {{"delete_messages", true}});
        // Pointers into the world, which stay good only while `world` is held in this function.
        std::vector<localdc::Message*> messages;
        for (const int32_t id : world->history(robin, group)) {
            localdc::Message* message = world->find_message(robin, group, id);
            if (message->content.value("_", "") == "message" && !message->content.value("message", "").empty())
                messages.push_back(message);
        }
        // Shared by the calls of `delete_some`, so each deletion takes the next message and starts
        // over after the last. The eleven deletions thus work with fewer messages, but need at
        // least one, as the index is taken modulo their number.
        size_t next = 0;
        const auto delete_some = [&](int count) {
            for (int turn = 0; turn < count; ++turn)
                localdc::log_deletion(*world, chat, maya, *messages.at(next++ % messages.size()));
        };
        const auto rename = [&](localdc::Id by, std::string_view title) {
            localdc::log_action_of(*world, chat, by, "ChangeTitle", {{"prev_value", "Hikers"}, {"new_value", title}});
        };
        delete_some(4);
        // A hundred actions between the older run and the newer ones push the older run off the
        // first page of the log; the scrolling test needs a second request to reach it.
        for (int turn = 0; turn < 100; ++turn)
            rename(robin, "Walkers " + std::to_string(turn));
        delete_some(3);
        // By the same person as the deletions around it. It parts the three from the four, which
        // would otherwise be seven in a row.
        rename(maya, "Trail Friends");
        delete_some(4);
    }

    void open_recent_actions() {
        open_edit_group();
        click("Recent actions");
        await_text("deleted 4 messages");
    }

    Point log_area() { return box_of(main_window().chat_area_pages).center(); }
};

TEST_F(RecentActionsTest, FoldsFourQuickDeletionsButNotThree) {
    open_recent_actions();
    // Of the newest four deletions one stays in view and the other 3 are folded behind this line.
    EXPECT_TRUE(shows("Show 3 More Messages"));
    EXPECT_FALSE(shows("deleted 3 messages"));
    screenshot("recent_actions");

    click("Show 3 More Messages");
    await([&] { return !shows("Show 3 More Messages"); });
    screenshot("recent_actions_open_run");
}

TEST_F(RecentActionsTest, KeepsARunOpenWhileOlderActionsLoad) {
    open_recent_actions();
    click("Show 3 More Messages");
    await([&] { return !shows("Show 3 More Messages"); });
    // At most 200 turns, so a log that never asks again does not hang the test; the wait after the
    // loop then reports it.
    for (int turn = 0; turn < 200 && server.requests("channels.getAdminLog").size() < 2; ++turn)
        wheel(log_area(), -5);
    await_request("channels.getAdminLog", 2);
    await_worker();
    // The oldest rename came right after the older run, so the ten further turns below bring that
    // run into view.
    for (int turn = 0; turn < 400 && !shows("Walkers 0»"); ++turn)
        wheel(log_area(), -5);
    for (int turn = 0; turn < 10; ++turn)
        wheel(log_area(), -5);
    screenshot("recent_actions_older");
    EXPECT_TRUE(shows("Show 3 More Messages")) << "the older run is folded";
    // Back down to the rename that precedes the newest run, then further, so that the run itself
    // is in view when it is checked.
    for (int turn = 0; turn < 400 && !shows("Trail Friends"); ++turn)
        wheel(log_area(), 5);
    for (int turn = 0; turn < 20; ++turn)
        wheel(log_area(), 5);
    screenshot("recent_actions_newer");
    EXPECT_FALSE(shows("Show 3 More Messages")) << "the newer run stays open";
}

TEST_F(RecentActionsTest, FiltersByExactKindsAndAdministrators) {
    open_recent_actions();
    click("Settings");
    await_text("Filter actions by type");
    screenshot("recent_actions_filter");
    click("Deleted messages");
    // Taken before scrolling, as a fixed place over the list to turn the wheel at.
    const Point list = locate("Edited messages").box.center();
    for (int turn = 0; turn < 10 && !shows("Show Actions by All Admins"); ++turn)
        wheel(list, 3);
    wheel(list, 3);
    click(locate("Robin Hale").box.center());
    screenshot("recent_actions_filter_changed");
    click(locate("Save").box.center());
    await_request("channels.getAdminLog", 2);
    const localdc::Json request = server.last_request("channels.getAdminLog");
    const localdc::Json& filter = request["events_filter"];
    // With one kind unticked, the request names the kinds that stay one by one, and leaves out or
    // denies the one that went.
    EXPECT_FALSE(filter.value("delete", false));
    for (const char* kind : {"join", "leave", "invite", "ban", "unban", "kick", "unkick", "promote", "demote", "info",
                             "settings", "pinned", "edit", "group_call", "invites", "forums", "sub_extend"})
        EXPECT_TRUE(filter.value(kind, false)) << kind;
    ASSERT_EQ(request["admins"].size(), 1u);
    await_text("Selected actions");

    meanwhile([&] {
        EXPECT_TRUE(shows("last 48 hours"));
        press_key(RAWKEY_RETURN);
    });
    click("?");
}

TEST_F(RecentActionsTest, ThePagesInTheDark) {
    choose_menu("Dark Theme");
    open_recent_actions();
    screenshot("recent_actions_dark");
    click("Settings");
    await_text("Filter actions by type");
    screenshot("recent_actions_filter_dark");
    click(locate("Cancel").box.center());
    click(locate_in(main_window().info_list, "Manage").box.center());
    await_text("Group name");
    screenshot("edit_group_dark");
    click("Permissions");
    await_text("Slow mode");
    screenshot("permissions_dark");
    click(locate("Cancel").box.center());
    click("Chat history for new members");
    await_text("Hidden");
    screenshot("history_dark");
}

/// The recent actions of "Weekend Hikers" say that "Field Notes" became its channel.
class LinkedChatLogTest : public GroupSettingsTest {
protected:
    void SetUp() override {
        {
            auto world = server.world();
            const localdc::Id channel = group_named(*world, "Field Notes");
            // The entry goes from 0, for no chat, to the channel's id; the log has to turn that id
            // into a name and a link.
            localdc::log_action_of(*world, world->chats.at(group_named(*world, "Weekend Hikers")), robin,
                                   "ChangeLinkedChat", {{"prev_value", 0}, {"new_value", channel}});
        }
        GroupSettingsTest::SetUp();
    }
};

TEST_F(LinkedChatLogTest, TheNamedChatOpensFromItsLink) {
    open_edit_group();
    click("Recent actions");
    await_text("changed the linked channel to");
    // The name is reached from the end of the words before it, since a search for the name itself
    // could find the channel in the chat list.
    const Rect words = locate("changed the linked channel to").box;
    // On the name that follows, past the space and the quotation mark, which grow with the font.
    click(Point{words.right() + font_scaled(20), words.y + words.height / 2});
    // First the log has to give way, then the channel's own message has to show: the log closing
    // alone could also mean a return to the group.
    await([&] { return !gui_adminlog_is_shown(); });
    await([&] { return view_shows("above the fog"); });
}

TEST_F(RecentActionsTest, TheBackArrowLeadsBackToTheChat) {
    open_recent_actions();
    // The arrow is clicked by its place near the upper left corner of the chat area, not by a
    // text.
    click(point_in(main_window().chat_area_pages, 12, 20));
    await([&] { return !gui_adminlog_is_shown(); });
    EXPECT_TRUE(view_shows("cake at the top"));
}

} // namespace

namespace {

TEST_F(ChannelSettingsTest, ADiscussionGroupIsLinkedAfterItsWarnings) {
    open_channel_page("Discussion", "Select a group chat");
    await_text("private group");
    screenshot("discussion");
    // One step for both warnings, as they stand in the same box; a single Return accepts them.
    meanwhile([&] {
        screenshot("discussion_warnings");
        EXPECT_TRUE(shows("Do you want to make"));
        EXPECT_TRUE(shows("Anyone from the channel will be able to see"));
        EXPECT_FALSE(shows("Any member of this group")) << "the channel is public";
        press_key(RAWKEY_RETURN);
    });
    click(locate("private group").box.center());
    await_sent_with_the_window("channels.setDiscussionGroup");
    auto world = server.world();
    const localdc::Id group = group_named(*world, "Weekend Hikers");
    // Both sides are compared, as the link is stored with the channel and with the group.
    EXPECT_EQ(world->chats.at(channel).full.value("linked_chat_id", localdc::Id{}), group);
    EXPECT_EQ(world->chats.at(group).full.value("linked_chat_id", localdc::Id{}), channel);
}

} // namespace

namespace {

TEST_F(ChannelSettingsTest, ANewGroupBecomesTheDiscussionOnceCreated) {
    // Like any new group, it takes the account's auto-delete period.
    server.world()->users.at(robin).settings["history_ttl"] = 604'800;
    open_channel_page("Discussion", "Create a new group");
    click("Create a new group");
    await_text("Group name");
    EXPECT_TRUE(shows("Field Notes Chat")) << "the name is suggested from the channel's";
    screenshot("discussion_new_group");
    // Create is clicked only after the default period has come, since the new group is to carry
    // it.
    await_request("messages.getDefaultHistoryTTL");
    await_worker();
    click(locate("Create").box.center());
    await_request("channels.createChannel");
    EXPECT_EQ(server.last_request("channels.createChannel").value("ttl_period", 0), 604'800);
    await_no_text("Group name");
    // The group itself exists by now; only its link to the channel waits for the Save of the Edit
    // window.
    await_sent_with_the_window("channels.setDiscussionGroup");
    auto world = server.world();
    const localdc::Id group = world->chats.at(channel).full.value("linked_chat_id", localdc::Id{});
    // A missing link gives an empty id and passes this line, but not the next, which asks for a
    // chat with that id.
    ASSERT_NE(group, former_group) << "the new group is linked";
    ASSERT_TRUE(world->chats.contains(group));
    EXPECT_EQ(world->chats.at(group).profile.value("title", ""), "Field Notes Chat");
    EXPECT_EQ(world->chats.at(group).kind, localdc::ChatKind::supergroup);
    EXPECT_EQ(world->chats.at(group).full.value("linked_chat_id", localdc::Id{}), channel);
}

TEST_F(ChannelSettingsTest, AutoTranslationBelowItsLevelShowsTheBoostLink) {
    open_channel_settings();
    click("Auto-translate messages");
    // The switch is locked at this level, so the click asks about boosts instead of changing it.
    await_request("premium.getBoostsStatus");
    await_text("Autotranslation of Messages");
    await_text("t.me/fieldnotes?boost");
    screenshot("boost_status");
    click("Copy Link");
    EXPECT_EQ(clipboard_read_text(), "https://t.me/fieldnotes?boost") << "a public channel's link has its name";
    await_text("Link copied to clipboard.");
    EXPECT_TRUE(server.requests("channels.toggleAutotranslation").empty()) << "a locked switch is not changed";
}

} // namespace

namespace {

/// "Weekend Hikers" is public as "hikers", with a second name that is not shown.
class LinkOrderTest : public GroupSettingsTest {
protected:
    void SetUp() override {
        {
            auto world = server.world();
            group = group_named(*world, "Weekend Hikers");
            localdc::Json& profile = world->chats.at(group).profile;
            profile["username"] = "hikers";
            // A virtual call from `SetUp`, when the object is complete, so a derived fixture's
            // list is used.
            profile["usernames"] = usernames();
        }
        GroupSettingsTest::SetUp();
    }

    // Derived fixtures append to this list. The tests rely on the order: entry 1 is the hidden
    // name, which has no `active` and so counts as not shown.
    virtual localdc::Json usernames() const {
        return localdc::Json::array({make("username", {{"username", "hikers"}, {"editable", true}, {"active", true}}),
                                     make("username", {{"username", "walkers"}})});
    }

    localdc::Id group = 0;
};

TEST_F(LinkOrderTest, AFurtherNameIsShownAfterAsking) {
    open_edit_group();
    click("Group type");
    await_text("Link order");
    await_text("@walkers");
    screenshot("link_order");
    meanwhile([&] {
        EXPECT_TRUE(shows("Do you want to show this link"));
        press_key(RAWKEY_RETURN);
    });
    click(locate("@walkers").box.center());
    await_request("channels.toggleUsername");
    await_worker();
    const localdc::Json names = server.world()->chats.at(group).profile["usernames"];
    // Stops here on another size, since the next line reads entry 1.
    ASSERT_EQ(names.size(), 2u);
    EXPECT_TRUE(names[1].value("active", false));
}

/// Showing a name that is refused or left unanswered is told over the page, naming the show: before, the box held only
/// the service's error, and nothing at all without an answer.
TEST_F(LinkOrderTest, AShowThatFailsIsToldOverThePage) {
    open_edit_group();
    click("Group type");
    await_text("@walkers");
    const std::string title = desktop().active_window()->options().title;
    const FailureCase cases[] = {
        {{"channels.toggleUsername", localdc::RpcError{420, "FLOOD_WAIT_300"}},
         "The link could not be shown: Too many tries. Please try again in 5 minutes."},
        {{"channels.toggleUsername"}, "Telegram did not answer: it is not known whether the link is shown."},
    };
    for (const FailureCase& row : cases) {
        expect_told_after_question(row, title, [&] { click(locate("@walkers").box.center()); });
        // Read anew in each round; a copy from before the click would pass without proving
        // anything.
        const localdc::Json names = server.world()->chats.at(group).profile["usernames"];
        ASSERT_EQ(names.size(), 2u);
        EXPECT_FALSE(names[1].value("active", false));
    }
}

/// A second active name, so that the two can change places.
class TwoActiveNamesTest : public LinkOrderTest {
protected:
    localdc::Json usernames() const override {
        localdc::Json names = LinkOrderTest::usernames();
        names.push_back(make("username", {{"username", "trekkers"}, {"active", true}}));
        return names;
    }
};

TEST_F(TwoActiveNamesTest, DraggingANameByItsHandleSavesTheNewOrder) {
    open_edit_group();
    click("Group type");
    await_text("@trekkers");
    screenshot("link_order_two_active");
    // The handle sits at the right of the row, where the list ends.
    const Rect window = desktop().active_window()->box();
    const int handle_x = window.x + window.width - 40;
    // Both ends have the same x, so the drag stays in the column of handles while the lower name
    // goes above the upper one.
    drag(Point{handle_x, locate("@trekkers").box.center().y}, Point{handle_x, locate("@hikers").box.center().y});
    EXPECT_FALSE(shows("Do you want to hide this link")) << "the handle moves the name and asks nothing";
    EXPECT_LT(locate("@trekkers").box.y, locate("@hikers").box.y);
    click(locate("Save").box.center());
    await_text("Group name");
    click(locate("Save").box.center());
    await_request("channels.reorderUsernames");
    await_worker();
    const localdc::Json names = chat_profile(group)["usernames"];
    ASSERT_EQ(names.size(), 3u);
    // The list began as hikers, walkers, trekkers. The drag puts trekkers first and hikers second,
    // ahead of the hidden walkers.
    EXPECT_EQ(names[0].value("username", ""), "trekkers");
    EXPECT_EQ(names[1].value("username", ""), "hikers");
}

/// As many names shown as the service allows, and one more hidden.
class AllNamesActiveTest : public LinkOrderTest {
protected:
    localdc::Json usernames() const override {
        localdc::Json names = LinkOrderTest::usernames();
        // Nine more besides "hikers" make 10 shown names, and "walkers" stays as the eleventh,
        // hidden.
        for (int n = 1; n <= 9; ++n)
            names.push_back(make("username", {{"username", "hikers" + std::to_string(n)}, {"active", true}}));
        return names;
    }
};

TEST_F(AllNamesActiveTest, ShowingOneNameMoreIsRefusedWithTheLimit) {
    open_edit_group();
    click("Group type");
    await_text("@walkers");
    bool refused = false;
    // Return agrees to show the name, and only then does the service get to refuse; the second
    // step waits for that box.
    meanwhile([&] { press_key(RAWKEY_RETURN); });
    meanwhile_when([&] { return shows("Sorry, you can't activate more than 10 usernames."); },
                   [&] {
                       refused = true;
                       press_key(RAWKEY_RETURN);
                   });
    click(locate("@walkers").box.center());
    await_request("channels.toggleUsername");
    await([&] { return refused; });
    int active = 0;
    const localdc::Json names = chat_profile(group)["usernames"];
    for (const localdc::Json& name : names) {
        active += name.value("active", false) ? 1 : 0;
        if (name.value("username", "") == "walkers") {
            EXPECT_FALSE(name.value("active", false));
        }
    }
    EXPECT_EQ(active, 10);
}

TEST_F(LinkOrderTest, ARightClickCopiesANamesLink) {
    open_edit_group();
    click("Group type");
    await_text("@walkers");
    // The right click below opens a menu, where this step picks Copy; a plain click on the row
    // would ask to show the name.
    meanwhile([&] { click("Copy"); });
    right_click(locate("@walkers").box.center());
    EXPECT_EQ(clipboard_read_text(), "https://t.me/walkers");
    await_text("Link copied to clipboard.");
    EXPECT_TRUE(server.requests("channels.toggleUsername").empty()) << "copying asks nothing of the service";
}

} // namespace
