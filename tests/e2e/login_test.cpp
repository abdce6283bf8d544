#include "core/palette.h"
#include "gui/session/account/account.h"
#include "gui/session/shell/main_window_access.h"
#include "gui/windows/login/login_state.h"
#include "localdc/world/world.h"
#include "picture/decode.h"
#include "picture/jpeg_encoder.h"
#include "platform/system/paths.h"
#include "support/program/program_test.h"
#include "support/service/login_link.h"
#include "support/ui/qr_reader.h"

namespace {

class LoggingIn : public ProgramTest {
protected:
    void SetUp() override {
        start();
        await_text("Start Messaging");
        click("Start Messaging");
    }

    /// The country is the USA unless the user's locale names another.
    void enter_phone(std::string_view national_number) {
        click("Log in using phone number");
        type(std::string(national_number) + '\n');
        await_no_text("Your Phone Number");
    }
};

TEST_F(LoggingIn, ByPhoneAndCodeLastsOverARestart) {
    enter_phone("5550100");
    type("22223");
    await_text("You have entered an invalid code.");
    type("22222");
    await_text("Maya Lindqvist");

    restart();
    await_text("Maya Lindqvist");
    EXPECT_EQ(server.requests("auth.sendCode").size(), 1U);
}

/// Tab goes on from the fields to what the page draws, which shows a ring; Return acts as a click would.
TEST_F(LoggingIn, TheKeysReachWhatThePageDraws) {
    mui::Window& window = *main_window().win_main;
    const auto tab_until = [&](std::string_view what, const std::function<bool()>& reached) {
        for (int turn = 0; turn < 12 && !reached(); ++turn)
            press_key(RAWKEY_TAB);
        ASSERT_TRUE(reached()) << "Tab never reached " << what;
    };
    // The ring in the accent colour: more of it than the page shows without.
    const auto accent_pixels = [&] {
        return count_pixels(box_of(main_window().main_root_pages), draw_color(Slot::accent_in));
    };
    const int without_ring = accent_pixels();
    tab_until("the page", [&] { return window.active_object() == loginwin.page_object; });
    EXPECT_GT(accent_pixels(), without_ring) << "the target that the keys are on shows it";
    screenshot("login_keys_qr");
    // Back arrow, the Settings link, then the link below the code.
    press_key(RAWKEY_TAB);
    press_key(RAWKEY_TAB);
    press_key(RAWKEY_RETURN);
    await_text("Your Phone Number");

    tab_until("the country", [&] { return window.active_object() == loginwin.page_object; });
    press_key(RAWKEY_TAB);
    press_key(RAWKEY_TAB);
    screenshot("login_keys_phone");
    press_key(RAWKEY_SPACE);
    await_text("Select Country");
}

TEST_F(LoggingIn, ByScanningTheDrawnCode) {
    await_worker();
    server.accept_login_token(localdc::first_account.id, login_token_of(scan_qr_code(*main_window().main_root_pages)));
    await_text("Maya Lindqvist");
}

TEST_F(LoggingIn, WithACloudPassword) {
    enter_phone("5550102");
    type("22222");
    await_text("Cloud password check");
    type("raven\n");
    await_text("You have entered a wrong password.");
    type("corvalen");
    EXPECT_FALSE(shows("corvalen"));
    type("\n");
    await_text("Select a chat");
    EXPECT_THAT(log_text(), testing::Not(testing::HasSubstr("raven")));
}

TEST_F(LoggingIn, ANewNumberSignsUp) {
    enter_phone("5550177");
    type("22222");
    await_text("Your Info");
    type("Ada\nByron\n");
    await_text("Select a chat");
    EXPECT_EQ(server.last_request("auth.signUp")["last_name"], "Byron");
}

/// How the first chat list after a login just made is lost: by a connection that goes before or after the service has
/// it, or by an answer that never comes.
struct LostList {
    std::string_view phone;
    bool cloud_password;
    localdc::Mishap mishap;
    std::string_view a_chat; ///< one of the account's chats
};

class LoggingInWhileTheChatListIsLost : public LoggingIn, public testing::WithParamInterface<LostList> {};

/// The login came through, so the main window says that it is connecting, and the chats come on the next
/// connection; neither the login page nor its error comes back, now or after a restart.
TEST_P(LoggingInWhileTheChatListIsLost, TheChatsComeOnTheNextConnection) {
    enter_phone(GetParam().phone);
    server.mishandle_next("messages.getDialogs", GetParam().mishap);
    // Until the main window has been seen to say so, no next connection ends its connecting: after the back-off one
    // would otherwise bring the chats, perhaps before the screen is next looked at. The login keeps its connection.
    server.faults()->refuse_connections = true;
    type("22222");
    if (GetParam().cloud_password) {
        await_text("Cloud password check");
        type("corvalen\n");
    }
    await_request("messages.getDialogs");
    const auto says_connecting = [&] {
        advance(1s);
        return !gui_login_page_shown() && shows_in(main_window().chat_column, "Connecting to Telegram ...");
    };
    wait_until(says_connecting, "the main window to say that it is connecting");
    screenshot("chat_list_lost_after_login");
    EXPECT_FALSE(shows("Login failed. Please check your connection and try again."));

    server.faults()->refuse_connections = false;
    const auto has_connected = [&] {
        advance(1s);
        return shows(GetParam().a_chat) && gui_is_connected();
    };
    wait_until(has_connected, "the chat list");
    await_no_text("Connecting to Telegram ...");
    EXPECT_FALSE(gui_login_page_shown());

    restart();
    await_text(GetParam().a_chat);
    EXPECT_EQ(server.requests("auth.sendCode").size(), 1U) << "no login is asked for again";
}

INSTANTIATE_TEST_SUITE_P(Ways, LoggingInWhileTheChatListIsLost,
                         testing::Values(LostList{"5550100", false, localdc::Mishap::drop_after, "Maya Lindqvist"},
                                         LostList{"5550102", true, localdc::Mishap::drop_before, "Weekend Hikers"},
                                         LostList{"5550100", false, localdc::Mishap::ignore, "Maya Lindqvist"}));

} // namespace

namespace {

TEST_F(LoggingIn, ANewAccountGetsThePhotoCroppedOnTheSignUpPage) {
    enter_phone("5550177");
    type("22222");
    await_text("Your Info");
    ArgbImage image(500, 400);
    for (int y = 0; y < 400; ++y) {
        for (int x = 0; x < 500; ++x)
            image.at(x, y) = opaque(make_rgb(200, x * 255 / 500, y * 255 / 400));
    }
    ASSERT_TRUE(jpeg_write_file("RAM:me.jpg", image, 90));
    desktop().file_answers.push_back({host_path("RAM:me.jpg")});
    // The photo's disc stands at the right of the column, level with the title.
    const Point button = locate("Sign Up").box.center();
    click(Point{button.x + scaled(150 - 38), locate("Your Info").box.y + scaled(40)});
    await_text("Select a square area for your profile photo.");
    click("Save");
    await_no_text("Select a square area for your profile photo.");
    screenshot("signup_page_with_photo");
    // Written to a file of its own, which the crop window's other users leave alone.
    EXPECT_TRUE(img_picture_load("T:Corvalen_signup_photo.jpg", 1024));
    EXPECT_TRUE(server.requests("photos.uploadProfilePhoto").empty());

    click(locate("Last name").box.center() - Point{0, scaled(66)});
    type("Ada\nByron\n");
    await_text("Select a chat");
    await_request("photos.uploadProfilePhoto");
    await_worker();
    localdc::Id ada = 0;
    for (const auto& [id, user] : server.world()->users) {
        if (user.profile.value("last_name", "") == "Byron")
            ada = id;
    }
    ASSERT_NE(ada, 0);
    EXPECT_NE(server.world()->users.at(ada).photo, 0);
}

} // namespace

namespace {

TEST_F(LoggingIn, AnAccountInUseElsewhereIsResetOnlyAWeekAfterItWasAsked) {
    server.world()->logins[0x0D15C0] = {.user = localdc::password_account.id}; // still signed in on another device
    enter_phone("5550102");
    type(localdc::login_code);
    await_text("Cloud password check");
    click("Forgot password?");
    await_text("n***@example.org");

    // The row acts when the button comes up over it: held, it opens nothing; let go beside it, nothing either.
    mouse_down("Unable to access your email?");
    settle();
    EXPECT_FALSE(shows("OK")) << "a requester opened under the held button";
    mouse_up(Point{5, 5});
    settle();
    EXPECT_FALSE(shows("OK"));
    meanwhile([this] { click("OK"); }); // the mail cannot be reached
    click("Unable to access your email?");
    await_text("RESET YOUR ACCOUNT");
    const auto reset = [this](std::function<void()> when_told) {
        meanwhile([this] { click("Reset"); });
        meanwhile_when([this] { return shows("reset your account in:"); }, std::move(when_told));
        click("RESET YOUR ACCOUNT");
        await_request("account.deleteAccount");
        await_worker();
    };
    bool told = false;
    reset([&] {
        told = shows("7 days 0 hours 0 minutes") && shows("+1 5550102");
        click("OK");
    });
    EXPECT_TRUE(told) << screen_text();
    EXPECT_FALSE(server.world()->users.at(localdc::password_account.id).profile.value("deleted", false));

    // A week later the account goes, and the number may sign up anew.
    server.world()->users.at(localdc::password_account.id).settings["deletion_due"] = 0;
    meanwhile([this] { click("Reset"); });
    click("RESET YOUR ACCOUNT");
    await_text("Your Info");
    EXPECT_TRUE(server.world()->users.at(localdc::password_account.id).profile.value("deleted", false));
}

} // namespace

namespace {

TEST_F(LoggingIn, ABannedNumberIsTurnedAway) {
    server.world()->users.at(localdc::second_account.id).settings["banned"] = true;
    click("Log in using phone number");
    type("5550101\n");
    await_text("This phone number is banned.");
    EXPECT_TRUE(shows("Your Phone Number"));
}

TEST_F(LoggingIn, ANumberWhoseAccountsWereDeletedTooOftenWaitsBeforeSigningUp) {
    {
        auto world = server.world();
        for (int deleted = 0; deleted < 3; ++deleted) {
            localdc::User& gone = world->add_user({{"deleted", true}});
            gone.settings["deleted_phone"] = "15550177";
            gone.settings["deleted_at"] = world->now() - 3600;
        }
    }
    enter_phone("5550177");
    type(localdc::login_code);
    await_text("Your Info");
    bool told = false;
    meanwhile_when([this] { return shows("deleted and re-created your account"); },
                   [&] {
                       told = true;
                       click("OK");
                   });
    type("Ada\nByron\n");
    await_request("auth.signUp");
    await_worker();
    EXPECT_TRUE(told) << screen_text();
    EXPECT_TRUE(shows("Your Info"));
    EXPECT_FALSE(server.world()->find_user_by_phone("15550177"));
}

} // namespace
