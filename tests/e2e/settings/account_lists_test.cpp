// The account's lists under "Privacy and Security": connected websites, blocked users and auto-delete.

#include "core/phone_numbers.h"
#include "e2e/people/people_test.h"
#include "gui/features/contacts/phone_entry.h"
#include "gui/features/settings/settings.h"

namespace {

using localdc::Json;
using localdc::make;

class AccountListsTest : public PeopleTest {
protected:
    void SetUp() override {}

    void open_privacy() {
        meanwhile([&] { click("Settings"); });
        click(point_in(main_window().folder_bar_side, 30, 20));
        await([&] { return has_window("Settings"); });
        click("Privacy and Security");
        await([&] { return has_window("Privacy and Security") && shows("Blocked users"); });
    }

    /// Logs in with Maya blocked, and shows her in "Blocked users".
    void open_maya_blocked() {
        server.world()->users.at(robin).blocked.emplace(peer("Maya Lindqvist"), server.world()->now());
        log_in();
        open_privacy();
        click("Blocked users");
        await([&] { return shows("1 blocked user") && shows("Maya Lindqvist"); });
    }

    void put_setting(localdc::Id user, const std::string& name, Json value) {
        server.world()->users.at(user).settings[name] = std::move(value);
    }

    void erase() {
        for (int i = 0; i < 16; ++i)
            press_key(RAWKEY_BACKSPACE);
    }

    /// Clicks at the right end of a row, where its button is.
    void click_button_of(std::string_view row, std::string_view window_text) {
        const FoundText found = locate(row);
        const FoundText edge = locate(window_text);
        click(Point{edge.box.right(), found.box.center().y});
    }
};

TEST_F(AccountListsTest, ConnectedWebsitesAreLoggedOutOneAndAll) {
    const auto website = [&](int64_t hash, std::string_view domain, int32_t active) {
        return make("webAuthorization", {{"hash", hash},
                                         {"bot_id", sam},
                                         {"domain", domain},
                                         {"browser", "Firefox"},
                                         {"platform", "Linux"},
                                         {"date_created", active - 100},
                                         {"date_active", active},
                                         {"ip", "127.0.0.9"},
                                         {"region", "Lisbon, Portugal"}});
    };
    const int32_t now = server.world()->now();
    put_setting(
        robin, "web_sessions",
        Json::array({website(0x1'8000'0001, "tickets.example", now - 7200), website(7, "forum.example", now - 60)}));
    log_in();
    open_privacy();
    await([&] { return shows("Connected websites") && shows("2"); });
    click("Connected websites");
    await([&] { return has_window("Connected websites") && shows("forum.example") && shows("tickets.example"); });
    EXPECT_LT(locate("forum.example").box.y, locate("tickets.example").box.y); // the newest first
    screenshots("connected_websites", [&] {
        open_privacy();
        click("Connected websites");
        await([&] { return shows("forum.example"); });
    });

    // Disconnecting one by its button.
    meanwhile([&] { press_key(RAWKEY_RETURN); });
    click_button_of("tickets.example", "Close");
    EXPECT_EQ(request_of("account.resetWebAuthorization")["hash"], 0x1'8000'0001);
    await([&] { return !shows("tickets.example"); });
    EXPECT_TRUE(server.requests("contacts.block").empty());

    meanwhile([&] { press_key(RAWKEY_RETURN); });
    click("Disconnect all websites");
    await_request("account.resetWebAuthorizations");
    await([&] { return !shows("forum.example") && shows("You can log in on websites"); });
    EXPECT_TRUE(server.world()->users.at(robin).settings["web_sessions"].empty());
}

/// A disconnection that is refused or left unanswered is told over the list, naming what was asked for, and the
/// websites stay: before, the failure was dropped and the list simply showed the website again.
TEST_F(AccountListsTest, ADisconnectionThatFailsIsToldOverTheList) {
    const int32_t now = server.world()->now();
    put_setting(robin, "web_sessions",
                Json::array({make("webAuthorization", {{"hash", 7},
                                                       {"bot_id", sam},
                                                       {"domain", "forum.example"},
                                                       {"browser", "Firefox"},
                                                       {"platform", "Linux"},
                                                       {"date_created", now - 100},
                                                       {"date_active", now - 60},
                                                       {"ip", "127.0.0.9"},
                                                       {"region", "Lisbon, Portugal"}})}));
    log_in();
    open_privacy();
    await([&] { return shows("Connected websites"); }); // once the service has named the website
    click("Connected websites");
    await([&] { return has_window("Connected websites") && shows("forum.example"); });
    const FailureCase cases[] = {
        {{"account.resetWebAuthorization", localdc::RpcError{420, "FLOOD_WAIT_300"}},
         "The website could not be disconnected: Too many tries. Please try again in 5 minutes."},
        {{"account.resetWebAuthorization"},
         "Telegram did not answer: it is not known whether the website was disconnected."},
        {{"account.resetWebAuthorizations", localdc::RpcError{400, "HASH_INVALID"}},
         "The websites could not be disconnected: HASH_INVALID"},
        {{"account.resetWebAuthorizations"},
         "Telegram did not answer: it is not known whether the websites were disconnected."},
    };
    for (const FailureCase& row : cases) {
        expect_told_after_question(row, "Connected websites", [&] {
            const size_t asked = server.requests(row.failure.method).size();
            if (row.failure.method == "account.resetWebAuthorizations")
                click("Disconnect all websites");
            else
                click_button_of("forum.example", "Close");
            await_request(row.failure.method, asked + 1);
            if (!row.failure.refusal) {
                EXPECT_TRUE(has_window("Connected websites - waiting for Telegram..."));
            }
        });
        await([&] { return has_window("Connected websites") && shows("forum.example"); });
        EXPECT_EQ(server.world()->users.at(robin).settings["web_sessions"].size(), 1u);
    }
}

TEST_F(AccountListsTest, BlockedUsersPageInAndAreBlockedAndUnblocked) {
    {
        auto world = server.world();
        for (int i = 0; i < 20; ++i) {
            const localdc::Id user = world->add_user({{"first_name", "Pest"}, {"last_name", std::to_string(i)}}).id;
            world->users.at(robin).blocked.emplace(user, world->now());
        }
        world->users.at(robin).blocked.emplace(world->named("Maya Lindqvist"), world->now());
    }
    log_in();
    open_privacy();
    await([&] { return shows("21"); });
    click("Blocked users");
    await([&] { return has_window("Blocked users") && shows("21 blocked users"); });
    screenshots("blocked_users", [&] {
        open_privacy();
        click("Blocked users");
        await([&] { return shows("21 blocked users"); });
    });

    // The rest comes as the list is scrolled to its end.
    server.forget_requests();
    const Point in_list = locate("Block user").box.center();
    for (int turn = 0; turn < 12; ++turn)
        wheel(in_list, 10);
    request_where("contacts.getBlocked", [](const Json& request) { return request["offset"] == 16; });
    await([&] {
        wheel(in_list, 10);
        return shows("Pest 19");
    });
    for (int turn = 0; turn < 12; ++turn)
        wheel(in_list, -10);

    // A number is shown grouped, and one who left none says so.
    const std::string maya_phone = loginwin_format_phone("+15550110");
    EXPECT_NE(maya_phone, "+15550110");
    EXPECT_TRUE(shows(maya_phone));
    EXPECT_TRUE(shows("unknown phone number"));

    click(Point{locate("Unblock user").box.center().x, locate("Maya Lindqvist").box.center().y});
    await_request("contacts.unblock");
    await([&] { return shows("20 blocked users") && !shows(maya_phone); });

    // Blocking: one already blocked is offered as such.
    click("Block user");
    await([&] { return has_window("Select user to block"); });
    screenshot("block_picker");
    click(over_chat_view("Jonas Weber"));
    EXPECT_EQ(request_of("contacts.block")["id"]["user_id"], peer("Jonas Weber"));
    await([&] { return shows("21 blocked users"); });
    EXPECT_TRUE(server.world()->users.at(robin).blocked.contains(peer("Jonas Weber")));

    // Blocked elsewhere while the list is scrolled down: the list goes to its top, where the new entry is.
    await([&] {
        wheel(in_list, 10);
        return shows("Pest 19") && !shows("Block user");
    });
    server.call_as(robin, localdc::make("contacts.block", {{"id", server.world()->input_peer(peer("Kenji Mori"))}}));
    await([&] { return shows("22 blocked users") && shows("Block user"); });
    EXPECT_FALSE(shows("Pest 19"));

    // A name opens the user's chat, in place of the list and of the Settings window.
    const Rect heading = locate("22 blocked users").box;
    click(locate_in(Rect{heading.x, heading.bottom(), heading.width + 200, 80}, "Kenji Mori").box.center());
    await([&] { return !has_window("Blocked users") && !has_window("Privacy and Security"); });
    await([&] { return shows_in(main_window().chat_header, "Kenji Mori"); });
}

/// A later page of the blocked users that is refused or gets no answer says so under the list, which looked whole
/// before. It is asked for again only when the user asks: by scrolling away from the end and back, or by a click on
/// that line, which the list scrolls to and which asks for nothing by itself.
TEST_F(AccountListsTest, AFailedLaterPageOfBlockedUsersIsToldAndAskedAgainOnlyWhenTheUserAsks) {
    {
        auto world = server.world();
        for (int i = 0; i < 20; ++i) {
            const localdc::Id user = world->add_user({{"first_name", "Pest"}, {"last_name", std::to_string(i)}}).id;
            world->users.at(robin).blocked.emplace(user, world->now());
        }
    }
    log_in();
    open_privacy();
    click("Blocked users");
    await([&] { return has_window("Blocked users") && shows("20 blocked users"); });
    const auto later_asked = [&] {
        return std::ranges::count_if(server.requests("contacts.getBlocked"),
                                     [](const localdc::Request& asked) { return asked.body.value("offset", 0) != 0; });
    };
    const Point in_list = locate("Block user").box.center();
    std::ptrdiff_t asked = 0;
    const auto come_back_to_the_end = [&] {
        wheel(in_list, -3);
        await([&] {
            wheel(in_list, 10);
            return later_asked() > asked;
        });
    };
    const auto click_the_line = [&] { click("try once more"); };
    const FailureCase cases[] = {
        {{"contacts.getBlocked", localdc::RpcError{400, "TAKEOUT_REQUIRED"}}, "The rest of the blocked users"},
        {{"contacts.getBlocked"}, "Telegram did not answer, so the rest"},
    };
    for (const FailureCase& row : cases) {
        const testing::ScopedTrace trace(__FILE__, __LINE__, row.told);
        for (const auto& ask : {std::function<void()>(come_back_to_the_end), std::function<void()>(click_the_line)}) {
            arrange_failure(row.failure);
            ask();
            await([&] { return later_asked() > asked; });
            await([&] { return shows(row.told) || later_asked() > asked + 1; });
            screenshot("blocked_rest_failed");
            for (int round = 0; round < 3; ++round)
                await_worker();
            EXPECT_EQ(later_asked(), asked + 1) << "the line under the list asked by itself";
            EXPECT_FALSE(shows("Pest 19")) << "the rest came nevertheless";
            asked = later_asked();
        }
    }
    click_the_line();
    await([&] {
        wheel(in_list, 10);
        return shows("Pest 19");
    });
    EXPECT_FALSE(shows("could not be loaded"));
}

/// Blocked users that the service refuses to list, or does not answer for, are said to be so in the window, which
/// neither loads for ever nor says that nobody is blocked; opened again, it shows them.
TEST_F(AccountListsTest, BlockedUsersThatDoNotComeAreTold) {
    server.world()->users.at(robin).blocked.emplace(server.world()->named("Maya Lindqvist"), server.world()->now());
    log_in();
    // The list that Settings asks for fails too: one that came once stays shown while it is asked for again.
    server.fail_next("contacts.getBlocked", localdc::RpcError{400, "TAKEOUT_REQUIRED"});
    open_privacy();
    await_request("contacts.getBlocked");
    await_worker();
    const FailureCase cases[] = {
        {{"contacts.getBlocked", localdc::RpcError{400, "TAKEOUT_REQUIRED"}}, "The blocked users could not"},
        {{"contacts.getBlocked"}, "Telegram did not answer"},
    };
    for (const FailureCase& row : cases) {
        expect_told_in_window(row, [&] {
            click("Blocked users");
            await([&] { return has_window("Blocked users"); });
        });
        EXPECT_FALSE(shows("Loading...") || shows("No blocked users") || shows("1 blocked user"));
        press_key(RAWKEY_ESC);
        await([&] { return !has_window("Blocked users"); });
    }
    click("Blocked users");
    await([&] { return shows("1 blocked user") && shows("Maya Lindqvist"); });
}

/// A list shown once that is refused or left unanswered when its window opens again keeps its rows and says that it
/// could not be brought up to date, in place of showing them as if they were; opened again, it says so no more. The
/// sessions say so too when they never came, where they said "Loading..." for ever.
TEST_F(AccountListsTest, AListThatCannotBeBroughtUpToDateSaysSo) {
    server.world()->users.at(robin).blocked.emplace(server.world()->named("Maya Lindqvist"), server.world()->now());
    log_in();
    open_privacy();
    const struct {
        FailureCase row;
        std::string_view window; ///< Also the entry that opens it.
        std::string_view kept;   ///< Shown before, and shown still.
    } cases[] = {
        {{{"contacts.getBlocked", localdc::RpcError{400, "TAKEOUT_REQUIRED"}},
          "The list could not be brought up to date."},
         "Blocked users",
         "Maya Lindqvist"},
        {{{"contacts.getBlocked"}, "Telegram did not answer, so the list could not be brought up to date."},
         "Blocked users",
         "Maya Lindqvist"},
        {{{"account.getAuthorizations", localdc::RpcError{420, "FLOOD_WAIT_30"}},
          "The list could not be brought up to date."},
         "Active sessions",
         "This device"},
        {{{"account.getAuthorizations"}, "Telegram did not answer, so the list could not be brought up to date."},
         "Active sessions",
         "This device"},
    };
    const auto open_list = [&](std::string_view window) {
        click(window);
        await([&] { return has_window(window); });
    };
    const auto close_list = [&](std::string_view window) {
        press_key(RAWKEY_ESC);
        await([&] { return !has_window(window); });
    };
    for (const auto& [row, window, kept] : cases) {
        open_list(window);
        await([&] { return shows(kept); });
        await_worker();
        close_list(window);
        expect_told_in_window(row, [&] { open_list(window); });
        EXPECT_TRUE(shows(kept));
        close_list(window);
    }
    open_list("Blocked users");
    await([&] { return shows("Maya Lindqvist"); });
    await_worker();
    EXPECT_FALSE(shows("brought up to date"));
    close_list("Blocked users");

    // Sessions that never came: Settings asks for them first, and is refused too.
    restart();
    const size_t asked = arrange_failure({"account.getAuthorizations", localdc::RpcError{400, "TAKEOUT_REQUIRED"}});
    open_privacy();
    await_request("account.getAuthorizations", asked + 1);
    await_worker();
    const FailureCase never_came[] = {
        {{"account.getAuthorizations", localdc::RpcError{400, "TAKEOUT_REQUIRED"}},
         "The sessions could not be loaded. Open the window again to try once more."},
        {{"account.getAuthorizations"},
         "Telegram did not answer, so the sessions could not be loaded. Open the window again to try once more."},
    };
    for (const FailureCase& row : never_came) {
        expect_told_in_window(row, [&] { open_list("Active sessions"); });
        EXPECT_FALSE(shows("Loading...") || shows("This device"));
        close_list("Active sessions");
    }
}

/// An unblock waits for the service with the list asleep, and one that is refused or left unanswered is told over the
/// list, which keeps the user: before, the box stood over the main window, behind the list.
TEST_F(AccountListsTest, AnUnblockThatFailsIsToldOverTheList) {
    open_maya_blocked();
    const FailureCase cases[] = {
        {{"contacts.unblock", localdc::RpcError{420, "FLOOD_WAIT_300"}},
         "The user could not be unblocked: Too many tries. Please try again in 5 minutes."},
        {{"contacts.unblock"}, "Telegram did not answer: it is not known whether the user was unblocked."},
    };
    size_t asked = 0;
    for (const FailureCase& row : cases) {
        expect_told_in_box(row, "Blocked users", [&] {
            click(Point{locate("Unblock user").box.center().x, locate("Maya Lindqvist").box.center().y});
            await_request("contacts.unblock", ++asked);
            if (!row.failure.refusal) {
                EXPECT_TRUE(has_window("Blocked users - waiting for Telegram..."));
            }
        });
        await([&] { return has_window("Blocked users"); });
        EXPECT_TRUE(shows("Maya Lindqvist"));
        EXPECT_TRUE(server.world()->users.at(robin).blocked.contains(peer("Maya Lindqvist")));
    }
}

/// A block made with the picker that the list opened is told over the list when it fails, as an unblock is: before,
/// the box stood over the main window.
TEST_F(AccountListsTest, ABlockThatFailsIsToldOverTheList) {
    open_maya_blocked();
    const FailureCase cases[] = {
        {{"contacts.block", localdc::RpcError{420, "FLOOD_WAIT_300"}},
         "The user could not be blocked: Too many tries. Please try again in 5 minutes."},
        {{"contacts.block"}, "Telegram did not answer: it is not known whether the user was blocked."},
    };
    for (const FailureCase& row : cases) {
        click("Block user");
        await([&] { return has_window("Select user to block"); });
        expect_told_in_box(row, "Blocked users", [&] { click(over_chat_view("Jonas Weber")); });
        await([&] { return has_window("Blocked users"); });
        EXPECT_TRUE(shows("1 blocked user"));
        EXPECT_FALSE(server.world()->users.at(robin).blocked.contains(peer("Jonas Weber")));
    }
}

/// A period applied to several chats counts only the chats that took it, and those that did not are told over the
/// list with their reason: before, the list said at once that every chat had it, and a refusal went to the log.
TEST_F(AccountListsTest, AutoDeleteInSeveralChatsCountsOnlyWhatTheServiceTook) {
    put_setting(robin, "history_ttl", 604'800);
    log_in();
    open_privacy();
    click("Auto-Delete Messages");
    await([&] { return has_window("Auto-Delete Messages") && gui_default_ttl() == 604'800; });
    const struct {
        FailureCase row;
        std::string_view after_name; ///< What follows the name of the chat that did not take it, if one is named.
    } cases[] = {
        {{{"messages.setHistoryTTL", localdc::RpcError{420, "FLOOD_WAIT_300"}},
          "The auto-delete timer could not be changed in "},
         ": Too many tries. Please try again in 5 minutes."},
        // The connection that lost the answer is gone: the second chat's request waits for a new one, which may
        // come in time for it.
        {{{"messages.setHistoryTTL"}, "Telegram did not answer: it is not known whether the auto-delete timer was "},
         {}},
    };
    for (const auto& [row, after_name] : cases) {
        click("apply this setting");
        await([&] { return shows("auto-delete disabled") || shows("auto-delete after"); });
        server.forget_requests();
        click(over_chat_view("Sam Okafor"));
        click(over_chat_view("Maya Lindqvist"));
        const ToldBox box = expect_told_in_box(row, "Auto-Delete Messages", [&] { click("Apply"); });
        const Json first = server.requests("messages.setHistoryTTL").front().body;
        const std::string failed = first["peer"]["user_id"] == peer("Sam Okafor") ? "Sam Okafor" : "Maya Lindqvist";
        if (!after_name.empty()) {
            EXPECT_THAT(box.text, testing::HasSubstr(std::string(row.told) + failed + std::string(after_name)));
        } else {
            // The chat whose answer was lost is named, or counted with the second when that found no connection.
            EXPECT_THAT(box.text, testing::AnyOf(testing::HasSubstr(failed), testing::HasSubstr("in 2 chats.")));
        }
    }
}

TEST_F(AccountListsTest, TheSuggestionsSwitchShowsWhatTheServiceHas) {
    put_setting(robin, "top_peers_disabled", true);
    log_in();
    open_privacy();
    await_request("contacts.getTopPeers");
    await_worker();
    settle();
    const Point in_list = locate("Blocked users").box.center();
    await([&] {
        wheel(in_list, 5);
        return shows("Suggest frequent contacts");
    });
    // Off at the service, so a click switches it on.
    click("Suggest frequent contacts");
    EXPECT_EQ(request_of("contacts.toggleTopPeers").value("enabled", false), true);
    await([&] { return !server.world()->users.at(robin).settings.value("top_peers_disabled", true); });
}

TEST_F(AccountListsTest, AutoDeleteIsTheDefaultAndIsAppliedToSeveralChats) {
    log_in();
    open_privacy();
    click("Auto-Delete Messages");
    await([&] { return has_window("Auto-Delete Messages") && shows("After 1 week"); });
    screenshots("auto_delete", [&] {
        open_privacy();
        click("Auto-Delete Messages");
        await([&] { return shows("After 1 week"); });
    });

    // Turning it on asks first.
    meanwhile([&] { press_key(RAWKEY_RETURN); });
    click("After 1 week");
    EXPECT_EQ(request_of("messages.setDefaultHistoryTTL")["period"], 604'800);
    await([&] { return server.world()->users.at(robin).settings.value("history_ttl", 0) == 604'800; });

    // Changing it asks nothing, once the notice over the list has gone.
    advance(4s);
    click("After 1 month");
    await([&] { return server.world()->users.at(robin).settings.value("history_ttl", 0) == 2'678'400; });

    click("apply this setting");
    await([&] { return has_window("Auto-Delete Messages") && shows("auto-delete disabled"); });
    screenshot("auto_delete_chats");
    server.forget_requests();
    click(over_chat_view("Sam Okafor"));
    click(over_chat_view("Maya Lindqvist"));
    click("Apply");
    await([&] { return server.requests("messages.setHistoryTTL").size() == 2; });
    // Said over the list that offered them, once the service has them.
    await([&] { return shows("Self-destruct timer for 1 month has been enabled in 2"); });
    for (const localdc::Request& request : server.requests("messages.setHistoryTTL"))
        EXPECT_EQ(request.body["period"], 2'678'400);

    // The chats keep their period at the service.
    restart();
    open_privacy();
    click("Auto-Delete Messages");
    click("apply this setting");
    await([&] { return shows("auto-delete after 1 month"); });
    EXPECT_EQ(times_shown("auto-delete after 1 month"), 2);
}

// Without the service the new default is not kept: the one before comes back, and the window says why.
TEST_F(AccountListsTest, ADefaultThatCannotBeSetGoesBackToTheOneBefore) {
    log_in();
    open_privacy();
    click("Auto-Delete Messages");
    await([&] { return has_window("Auto-Delete Messages") && shows("After 1 week"); });
    // The window opens before the service has told the default.
    await([&] { return gui_default_ttl() == 0; });
    server.faults()->refuse_connections = true;
    server.drop_connections();
    await_worker();
    meanwhile([&] { press_key(RAWKEY_RETURN); });
    click("After 1 week");
    await([&] { return shows("That did not work"); });
    EXPECT_EQ(gui_default_ttl(), 0);
    EXPECT_TRUE(server.requests("messages.setDefaultHistoryTTL").empty());
    screenshot("auto_delete_refused");

    // Connected again, the change is taken and kept.
    server.faults()->refuse_connections = false;
    clock().advance(30s);
    await([&] { return !shows("That did not work"); });
    meanwhile([&] { press_key(RAWKEY_RETURN); });
    click("After 1 week");
    await([&] { return server.world()->users.at(robin).settings.value("history_ttl", 0) == 604'800; });
    await_worker();
    EXPECT_EQ(gui_default_ttl(), 604'800);
}

TEST_F(AccountListsTest, NewContactGroupsTheDigitsAndRefusesAShortNumber) {
    log_in();
    from_side_menu("Contacts");
    await([&] { return has_window("Contacts"); });
    click("Add Contact");
    await([&] { return has_window("New Contact"); });
    type("Ada");
    press_key(RAWKEY_TAB);
    press_key(RAWKEY_TAB);
    erase();
    type("+49301234");
    const std::string grouped = gui_new_contact_phone_format("+49301234", 9).text;
    EXPECT_NE(grouped, "+49301234");
    await([&] { return shows(grouped); });
    type("x5");
    const std::string longer = gui_new_contact_phone_format("+493012345", 10).text;
    await([&] { return shows(longer); });
    screenshots("new_contact", [&] {
        from_side_menu("Contacts");
        click("Add Contact");
        type("Ada");
        press_key(RAWKEY_TAB);
        press_key(RAWKEY_TAB);
        erase();
        type("+49301234");
    });

    // Seven digits are too few.
    erase();
    type("+4930123");
    server.forget_requests();
    click("Create");
    settle();
    EXPECT_TRUE(server.requests("contacts.importContacts").empty());
    type("4");
    click("Create");
    const Json imported = request_of("contacts.importContacts");
    EXPECT_EQ(imported["contacts"][0]["first_name"], "Ada");
    std::string digits;
    for (const char c : imported["contacts"][0]["phone"].get<std::string>())
        digits += std::isdigit(static_cast<unsigned char>(c)) ? std::string(1, c) : "";
    EXPECT_EQ(digits, "49301234");
}

} // namespace
