// The Info window of "My Account": names, bio, username, birthday and the personal channel.

#include "e2e/people/people_test.h"

namespace {

using localdc::Json;

class ProfileWindowTest : public PeopleTest {
protected:
    void SetUp() override { log_in(); }

    void open_info() {
        meanwhile([&] { click("Settings"); });
        click(point_in(main_window().folder_bar_side, 30, 20));
        await([&] { return has_window("Settings"); });
        click("My Account");
        await([&] { return has_window("Info") && shows("Personal channel") && shows("@robinhale"); });
        // "Add" stands in the empty rows once the profile's texts are there.
        await([&] { return shows("Add"); });
    }

    /// The seeded account has a bio already.
    void clear_bio() {
        click("Out of office, up a hill");
        press_key(RAWKEY_END);
        clear_field(24);
        await([&] { return shows("70"); });
    }

    void clear_field(int length) {
        for (int count = 0; count < length; ++count)
            press_key(RAWKEY_BACKSPACE);
    }

    Json me() {
        auto world = server.world();
        const localdc::User& user = world->users.at(localdc::first_account.id);
        return Json{{"profile", user.profile}, {"full", user.full}};
    }
};

TEST_F(ProfileWindowTest, TheSideMenuOpensItToo) {
    meanwhile([&] { click("My Profile"); });
    click(point_in(main_window().folder_bar_side, 30, 20));
    await([&] { return has_window("Info") && shows("@robinhale"); });
}

TEST_F(ProfileWindowTest, EditsNamesAndBio) {
    open_info();
    screenshots("profile_info", [&] { open_info(); });

    click("Name");
    await([&] { return has_window("Edit your name"); });
    screenshots("profile_names", [&] {
        open_info();
        click("Name");
        await([&] { return has_window("Edit your name"); });
    });
    EXPECT_TRUE(shows("First name") && shows("Last name")) << "a filled field still says what it holds";
    // Unchanged names close the window without a request.
    server.forget_requests();
    click("Save");
    await([&] { return !has_window("Edit your name"); });
    EXPECT_TRUE(server.requests("account.updateProfile").empty());

    click("Name");
    await([&] { return has_window("Edit your name"); });
    clear_field(5);
    type("  Robyn  ");
    press_key(RAWKEY_TAB);
    type("X");
    press_key(RAWKEY_RETURN);
    const Json names = request_of("account.updateProfile");
    EXPECT_EQ(names["first_name"], "Robyn");
    EXPECT_EQ(names["last_name"], "HaleX");
    await([&] { return !has_window("Edit your name"); });
    await([&] { return shows("Robyn HaleX"); });

    server.forget_requests();
    clear_bio();
    type("Designer from the hills");
    await([&] { return shows("47"); });
    click("Save");
    EXPECT_EQ(request_of("account.updateProfile")["about"], "Designer from the hills");
    await([&] { return !has_window("Info"); });
    EXPECT_EQ(me()["full"]["about"], "Designer from the hills");
}

TEST_F(ProfileWindowTest, ABioTooLongIsRefused) {
    open_info();
    server.forget_requests();
    clear_bio();
    type(std::string(71, 'a'));
    await([&] { return shows("-1"); });
    const int beeps = desktop().beeps;
    click("Save");
    settle();
    EXPECT_EQ(desktop().beeps, beeps + 1);
    EXPECT_TRUE(has_window("Info"));
    EXPECT_TRUE(server.requests("account.updateProfile").empty());
}

// Opened while the connection is down, the window cannot have the bio yet: what is typed there is not dropped by Save,
// and the profile comes once the connection is back.
TEST_F(ProfileWindowTest, OpenedOfflineItFillsInOnceTheConnectionIsBack) {
    server.faults()->refuse_connections = true;
    server.drop_connections();
    await_worker();
    meanwhile([&] { click("Settings"); });
    click(point_in(main_window().folder_bar_side, 30, 20));
    await([&] { return has_window("Settings"); });
    click("My Account");
    await([&] { return has_window("Info") && shows("@robinhale"); });
    EXPECT_FALSE(shows("Out of office, up a hill"));

    click("Bio");
    type("Back by six");
    const int beeps = desktop().beeps;
    click("Save");
    settle();
    EXPECT_EQ(desktop().beeps, beeps + 1);
    EXPECT_TRUE(has_window("Info")) << "Save keeps what it cannot send yet";

    server.faults()->refuse_connections = false;
    clock().advance(30s); // the back-off ends
    await([&] { return shows("Add"); });
    EXPECT_TRUE(shows("Back by six")) << "the late profile does not overwrite what was typed";
    server.forget_requests();
    click("Save");
    EXPECT_EQ(request_of("account.updateProfile")["about"], "Back by six");
    await([&] { return !has_window("Info"); });
}

TEST_F(ProfileWindowTest, ChecksTheUsernameWhileTypingAndSavesIt) {
    open_info();
    click("Username");
    await([&] { return has_window("Username") && shows("Minimum length is 5 characters."); });
    clear_field(9);
    type("ab-c");
    await([&] { return shows("Only a-z, 0-9, and underscores allowed."); });
    clear_field(4);
    type("5abc");
    await([&] { return shows("This username is invalid."); });
    clear_field(4);
    type("abcd");
    await([&] { return shows("This username is too short."); });
    clear_field(4);
    // Sam's name is taken; the answer replaces "Checking username...".
    type("samokafor");
    await([&] { return shows("This username is already taken."); });
    screenshots("profile_username", [&] {
        open_info();
        click("Username");
        await([&] { return has_window("Username"); });
    });
    await([&] { return has_window("Username"); });
    clear_field(12);
    type("robin_walks");
    await([&] { return shows("This username is available.") && shows("This link opens a chat with you:"); });
    EXPECT_EQ(server.requests("account.checkUsername").back().body["username"], "robin_walks");
    click("Save");
    EXPECT_EQ(request_of("account.updateUsername")["username"], "robin_walks");
    await([&] { return !has_window("Username"); });
    await([&] { return shows("@robin_walks"); });
    EXPECT_EQ(me()["profile"]["username"], "robin_walks");
}

// A refused username is named in the hint where the service's error says why; any other error is a message box.
TEST_F(ProfileWindowTest, ARefusedUsernameSaysWhyInTheHintOrInAMessageBox) {
    struct Case {
        const char* error;
        const char* hint; ///< Or none: the save error's box.
    };
    const Case cases[] = {
        {"USERNAME_OCCUPIED", "This username is already taken."},
        {"USERNAME_PURCHASE_AVAILABLE", "This username is already taken."},
        {"USERNAME_INVALID", "This username is invalid."},
        {"FLOOD_WAIT_30", nullptr},
    };
    open_info();
    click("Username");
    await([&] { return has_window("Username"); });
    clear_field(9);
    type("robin_walks");
    await([&] { return shows("This username is available."); });
    for (const Case& test : cases) {
        SCOPED_TRACE(test.error);
        server.forget_requests();
        server.fail_next("account.updateUsername", {400, test.error});
        // Each case starts once the answer before has been taken: the hint of two cases may be the same, and a save
        // that is still under way takes no other.
        if (test.hint) {
            click("Save");
            await_request("account.updateUsername");
            await_worker();
            EXPECT_TRUE(shows(test.hint));
            EXPECT_FALSE(shows("Could not save the change"));
        } else {
            meanwhile_when([&] { return shows("Could not save the change:"); },
                           [&] {
                               EXPECT_TRUE(shows("FLOOD_WAIT_30"));
                               press_key(RAWKEY_RETURN);
                           });
            click("Save");
            await_request("account.updateUsername");
            await_worker();
        }
        EXPECT_TRUE(has_window("Username")) << "the editor stays for another try";
    }
    EXPECT_EQ(me()["profile"]["username"], "robinhale");
}

TEST_F(ProfileWindowTest, SetsAndRemovesTheBirthday) {
    open_info();
    click("Birthday");
    await([&] { return has_window("Your birthday"); });
    screenshots("profile_birthday", [&] {
        open_info();
        click("Birthday");
        await([&] { return has_window("Your birthday"); });
    });
    await([&] { return has_window("Your birthday"); });
    meanwhile([&] { press_key(RAWKEY_RETURN); });
    type("29.02.2023");
    press_key(RAWKEY_RETURN);
    await([&] { return has_window("Your birthday"); });
    EXPECT_TRUE(server.requests("account.updateBirthday").empty());

    clear_field(10);
    type("5.3");
    press_key(RAWKEY_RETURN);
    const Json day = request_of("account.updateBirthday")["birthday"];
    EXPECT_EQ(day["day"], 5);
    EXPECT_EQ(day["month"], 3);
    EXPECT_FALSE(day.contains("year"));
    await([&] { return !has_window("Your birthday") && shows("March 5"); });

    server.forget_requests();
    click("March 5");
    await([&] { return has_window("Your birthday"); });
    click("Remove");
    await_request("account.updateBirthday");
    await([&] { return !has_window("Your birthday"); });
    EXPECT_FALSE(me()["full"].contains("birthday"));
}

TEST_F(ProfileWindowTest, ChoosesAPersonalChannelAndTakesNotModifiedAsSaved) {
    {
        auto world = server.world();
        world->add_chat(localdc::ChatKind::channel, localdc::first_account.id, "Trail Notes of the Northern Ridge", {},
                        {{"username", "trailnotes"}});
    }
    open_info();
    // The menu opens when the answer arrives, which waits until the step that chooses from it is ready.
    server.mishandle_next("channels.getAdminedPublicChannels", localdc::Mishap::hold_answer);
    click("Personal channel");
    await_request("channels.getAdminedPublicChannels");
    meanwhile([&] {
        screenshot("profile_channel_menu");
        // The chat list cuts the long title short; the menu has room for it.
        click("Northern Ridge");
    });
    server.release_answers();
    await_request("account.updatePersonalChannel");
    await([&] { return shows("Trail Notes of the Northern Ridge"); });
    EXPECT_TRUE(me()["full"].contains("personal_channel_id"));

    // A name that the service calls unchanged still closes the editor.
    server.fail_next("account.updateProfile", {400, "NAME_NOT_MODIFIED"});
    click("Name");
    await([&] { return has_window("Edit your name"); });
    type("e");
    click("Save");
    await_request("account.updateProfile");
    await([&] { return !has_window("Edit your name"); });
}

/// A change that the service takes and never answers may have been made: the box says so, with no reason made up,
/// and the editor keeps what was typed for another try.
TEST_F(ProfileWindowTest, ANameChangeWithoutAnAnswerIsToldAsUncertain) {
    open_info();
    click("Name");
    await([&] { return has_window("Edit your name"); });
    type("e");
    std::string told;
    meanwhile_when([&] { return shows("Telegram did not answer"); },
                   [&] {
                       told = ScreenText(desktop().picture(), desktop().active_window()->box()).all();
                       std::ranges::replace(told, '\n', ' ');
                       press_key(RAWKEY_RETURN);
                   });
    server.mishandle_next("account.updateProfile", localdc::Mishap::ignore);
    click("Save");
    await_request("account.updateProfile");
    await([&] { return !told.empty(); });
    EXPECT_THAT(told, testing::HasSubstr("it is not known whether the change was saved"));
    EXPECT_THAT(told, testing::Not(testing::HasSubstr("?")));
    EXPECT_TRUE(has_window("Edit your name"));
}

/// A save waits for the service's answer: meanwhile its editor sleeps and its title says that it waits, and the answer
/// ends both, for each editor of the window.
TEST_F(ProfileWindowTest, ASaveShowsThatItWaitsForTelegram) {
    struct Case {
        const char* row;    ///< Opens the editor; none for the Info window's bio.
        const char* editor; ///< Its title.
        const char* method;
        std::function<void()> change;
    };
    // The username last: the window is known by the old one.
    const Case cases[] = {
        {nullptr, "Info", "account.updateProfile",
         [&] {
             click("Out of office, up a hill");
             press_key(RAWKEY_END);
             type(" again");
         }},
        {"Name", "Edit your name", "account.updateProfile", [&] { type("e"); }},
        {"Birthday", "Your birthday", "account.updateBirthday", [&] { type("5.3"); }},
        {"Username", "Username", "account.updateUsername",
         [&] {
             clear_field(9);
             type("robin_walks");
             await([&] { return shows("This username is available."); });
         }},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.editor);
        open_info();
        if (test.row) {
            click(test.row);
            await([&] { return has_window(test.editor); });
        }
        test.change();
        const std::string waiting = std::string(test.editor) + " - waiting for Telegram...";
        const size_t asked = server.requests(test.method).size();
        server.mishandle_next(test.method, localdc::Mishap::hold_answer);
        if (std::string_view(test.editor) == "Your birthday")
            press_key(RAWKEY_RETURN);
        else
            click("Save");
        await_request(test.method, asked + 1);
        EXPECT_TRUE(has_window(waiting));
        screenshot(std::string("profile_saving_") + test.method + "_" + std::to_string(asked));
        server.release_answers();
        await([&] { return !has_window(waiting) && !has_window(test.editor); });
        if (has_window("Info"))
            press_key(RAWKEY_ESC);
    }
}

} // namespace
