// Two-step verification in the security window: set up, used to log in, changed, removed, forgotten and reset; and
// the login e-mail.

#include "e2e/people/people_test.h"
#include "gui/draw/glyph_button.h"

namespace {

using localdc::first_account;
using localdc::password_account;

// The fixture drives the real windows by clicks and keys, and password_of reads the account's
// record at the local service, so a test can compare what a page says with what was stored. Tests
// call open_two_step or open_privacy for the way in and close_security_windows for the way out.
class TwoStepTest : public PeopleTest {
protected:
    /// Without chat folders the menu has a button of its own.
    void open_side_menu() {
        // The folder bar takes the click at a fixed point inside it, 30 across and 20 down; the
        // separate button is used only when that bar is hidden.
        if (main_window().folder_bar_side->is_shown())
            click(point_in(main_window().folder_bar_side, 30, 20));
        else
            click(main_window().menu_button);
    }

    void open_privacy() {
        // The action is handed over before the click that opens the menu, because it has to run
        // while that menu is open. The same order holds wherever meanwhile comes before a click
        // that brings up a question.
        meanwhile([&] { click("Settings"); });
        open_side_menu();
        await([&] { return has_window("Settings"); });
        click("Privacy and Security");
        // The title alone does not end the wait: a row of the list must be on screen too, since
        // callers read and click rows at once.
        await([&] { return has_window("Privacy and Security") && shows("Local passcode"); });
        await_worker();
    }

    // The first page depends on the account's state, so any of the three titles ends the wait. The
    // caller then checks the text to learn which page it got.
    void open_two_step() {
        open_privacy();
        click("Two-Step Verification");
        await([&] {
            return has_window("Two-Step Verification") || has_window("Password") || has_window("Recovery Email");
        });
    }

    /// Saves the page in the theme that is in use.
    void look(std::string_view page) { screenshot(std::string(page) + (dark ? "_dark" : "_light")); }

    // The flag must be set along with the theme, or look would save dark pages under names ending
    // in "_light". Nothing clears it, so the names end in "_dark" for the rest of the test.
    void go_dark() {
        switch_theme();
        dark = true;
    }

    // Returns a copy of the record as it is at the time of the call: a later change does not reach
    // it, so call again after each step. An unknown user makes at() throw.
    localdc::Password password_of(localdc::Id user) { return server.world()->users.at(user).password; }

    /// Types into the field that has the keyboard, and presses Return.
    void enter(std::string_view text) {
        // The wait after Return is what lets callers check the resulting page directly, without an
        // await of their own.
        type(text);
        press_key(RAWKEY_RETURN);
        await_worker();
    }

    // Ends only when the chat list's "Select a chat" is reached, and that is the check that the
    // password works at login. The phone number and the password are each sent with a Return,
    // while the digits between them are typed without one.
    void log_out_and_in_with(std::string_view phone, std::string_view password) {
        close_security_windows();
        meanwhile([&] { click("Settings"); });
        open_side_menu();
        meanwhile([&] { press_key(RAWKEY_RETURN); });
        click("Log Out");
        await_text("Start Messaging");
        click("Start Messaging");
        click("Log in using phone number");
        type(std::string(phone) + '\n');
        await_no_text("Your Phone Number");
        type("22222");
        await_text("Cloud password check");
        type(std::string(password) + '\n');
        await_text("Select a chat");
    }

    void close_security_windows() {
        // The main window is counted among the titles, so the loop stops at one and leaves it
        // open. Settling after each click lets the closed window leave the list before it is
        // counted again; a window that stayed open would keep the loop running.
        while (window_titles().size() > 1) {
            click_close_gadget();
            settle();
        }
    }

    bool dark = false;
};

// Starts from an account without a password and walks the whole setup in order: introduction,
// password twice, hint, e-mail, mailed code, overview. It ends by logging in again with the new
// password.
TEST_F(TwoStepTest, IsSetWithHintAndConfirmedEmailAndThenAsksAtLogin) {
    log_in();
    open_privacy();
    EXPECT_EQ(times_shown("Off"), 3); // two-step verification, auto-delete and the passcode
    click("Two-Step Verification");
    await_text("Protect your Telegram account with an additional password.");
    look("two_step_intro");
    click("Create Password");
    EXPECT_TRUE(shows("Create Password") && shows("Continue"));

    // Two fields that differ only turn red and say so; an empty second one only turns red.
    enter("swordfish");
    // The Return inside enter has moved the keyboard on to the second field, so this one submits
    // the page with that field still empty.
    press_key(RAWKEY_RETURN);
    EXPECT_FALSE(shows("Passwords do not match"));
    enter("swordfash");
    EXPECT_TRUE(shows("Passwords do not match"));
    look("new_password_mismatch");
    // Selecting all makes the next text replace the refused one; without it the field would hold
    // "swordfashswordfish".
    press_shortcut('a', IEQUALIFIER_CONTROL);
    enter("swordfish");
    EXPECT_TRUE(shows("Add Password Hint"));
    // The chosen password must not be drawn in readable form on the next page either.
    EXPECT_FALSE(shows("swordfish"));

    // Esc goes back with the chosen password kept in both fields.
    press_key(RAWKEY_ESC);
    EXPECT_TRUE(shows("Create Password"));
    look("new_password");
    // Nothing is typed before this click, so reaching the hint page again shows that both fields
    // kept matching passwords.
    click("Continue");
    EXPECT_TRUE(shows("Add Password Hint"));
    enter("swordfish");
    EXPECT_TRUE(shows("Password and hint cannot be the same."));
    press_shortcut('a', IEQUALIFIER_CONTROL);
    enter("a fish");
    look("hint");
    EXPECT_TRUE(shows("Add Recovery Email"));
    enter("robin");
    EXPECT_TRUE(shows("Invalid email"));
    look("recovery_email_invalid");
    type("@example.org\n");
    await_worker();

    // The mailed code goes by itself once it has all its digits; a wrong one is refused first.
    EXPECT_TRUE(shows("Confirm recovery email") && shows("Confirmation code sent to r****@example.org..."));
    look("email_code");
    type("111111");
    await_worker();
    EXPECT_TRUE(shows("You have entered an invalid code."));
    press_shortcut('a', IEQUALIFIER_CONTROL);
    type(localdc::email_code);
    await_worker();
    EXPECT_TRUE(shows("Change Password") && shows("Change Recovery Email") && shows("Disable cloud password"));
    look("password_overview");
    const localdc::Password set = password_of(first_account.id);
    EXPECT_EQ(std::tuple(set.hint, set.email), std::tuple("a fish", "robin@example.org"));
    // An algorithm that is not null marks an account that has a password; the tests that remove
    // one check for null.
    EXPECT_FALSE(set.algorithm.is_null());

    // Ten minutes without a key or a click close the overview.
    advance(9min);
    EXPECT_TRUE(has_window("Two-Step Verification"));
    // Nine and two minutes make eleven, past the limit. Only checks stand between the two steps,
    // as a key or click there would start the time again.
    advance(2min);
    EXPECT_FALSE(has_window("Two-Step Verification"));
    EXPECT_TRUE(shows("On"));
    // The password was typed several times by now, and none of it may have reached the log.
    EXPECT_THAT(log_text(), testing::Not(testing::HasSubstr("swordfish")));
    log_out_and_in_with("5550100", "swordfish");
}

TEST_F(TwoStepTest, IsChangedAndTurnedOffAfterTheCurrentOneIsGiven) {
    log_in(password_account.id);
    go_dark();
    open_two_step();
    EXPECT_TRUE(shows("Your Password") && shows("Forgot password?") && shows("Hint: this program's name"));
    look("password_entry");
    enter("raven");
    EXPECT_TRUE(shows("Wrong cloud password"));
    look("password_entry_wrong");
    // One key without Return is enough to take the error away, before anything is sent again.
    type("x");
    EXPECT_FALSE(shows("Wrong cloud password"));
    press_shortcut('a', IEQUALIFIER_CONTROL);
    enter(localdc::cloud_password);
    EXPECT_TRUE(shows("Change Password"));

    click("Change Password");
    // The overview has an entry of the same name, so only "Continue" shows that the page for the
    // new password has opened.
    EXPECT_TRUE(shows("Change Password") && shows("Continue"));
    enter("kestrel");
    look("new_password");
    enter("kestrel");
    EXPECT_TRUE(shows("Add Password Hint"));
    look("hint");
    click("Skip setting hint");
    // Either heading is accepted here, as this account already has a recovery e-mail and is
    // setting a new password at the same time.
    EXPECT_TRUE(shows("Add Recovery Email") || shows("Change Recovery Email"));
    look("recovery_email");
    // No e-mail is asked about once.
    meanwhile([&] { press_key(RAWKEY_RETURN); });
    click("Skip email");
    await_worker();
    EXPECT_TRUE(shows("Disable cloud password"));
    const localdc::Password changed = password_of(password_account.id);
    EXPECT_TRUE(changed.hint.empty());
    // The fallback "none" comes back only when the request has no "email" key. Skipping must leave
    // the key out rather than send an empty address; the old address is still there when it is
    // checked below.
    EXPECT_EQ(server.last_request("account.updatePasswordSettings")["new_settings"].value("email", "none"), "none");

    look("password_overview");

    // A new recovery e-mail waits for its code; the menu aborts that.
    click("Change Recovery Email");
    EXPECT_TRUE(shows("Change Recovery Email") && shows("Save and Finish"));
    EXPECT_FALSE(shows("Skip email"));
    enter("noor.h@example.org");
    EXPECT_TRUE(shows("Confirm recovery email") && shows("Confirmation code sent to n*****@example.org..."));
    look("email_code");
    EXPECT_EQ(password_of(password_account.id).unconfirmed_email, "noor.h@example.org");
    meanwhile([&] { click("Abort two-step verification setup"); });
    // The menu's icon lies at the right end of the header; the heading is centred under it.
    const FoundText title = locate("Recovery Email");
    // The window's left edge is taken as 60 left of the title, and the right edge is its mirror
    // image about the heading's centre. With the title at 100 and the centre at 240, left is 40,
    // right is 2 * 240 - 40 = 440, and the click lands at 420.
    const int right = 2 * locate("Confirm recovery email").box.center().x - (title.box.x - 60);
    click(Point{right - 20, title.box.center().y});
    await_worker();
    await([&] { return !has_window("Recovery Email"); });
    EXPECT_TRUE(password_of(password_account.id).unconfirmed_email.empty());
    EXPECT_EQ(password_of(password_account.id).email, "noor@example.org");

    // Opening the window again asks for the password again, now the changed one.
    open_two_step();
    enter("kestrel");
    meanwhile([&] { press_key(RAWKEY_RETURN); });
    click("Disable cloud password");
    await_worker();
    await([&] { return !has_window("Two-Step Verification"); });
    EXPECT_TRUE(password_of(password_account.id).algorithm.is_null());
    EXPECT_EQ(times_shown("Off"), 3);
}

/// A new password that the service never answers may have been set: the page says so, not that it failed.
TEST_F(TwoStepTest, AnUnansweredChangeSaysThatItMayHaveBeenMade) {
    log_in(password_account.id);
    open_two_step();
    enter(localdc::cloud_password);
    click("Change Password");
    enter("kestrel");
    enter("kestrel");
    click("Skip setting hint");
    // Armed only now, because the request goes out with "Skip email", after the password and hint
    // pages. The service then takes the request and gives no answer.
    server.mishandle_next("account.updatePasswordSettings", localdc::Mishap::ignore);
    std::string told;
    meanwhile([&] { press_key(RAWKEY_RETURN); });
    // Two boxes come one after the other: the Return above answers the question about skipping,
    // and this action waits for the second box by its text. The text must be read before Return
    // closes it.
    meanwhile_when([&] { return shows("did not answer"); },
                   [&] {
                       told = box_text();
                       press_key(RAWKEY_RETURN);
                   });
    click("Skip email");
    // Waits for either outcome, so that a plain error ends the wait and is reported by the checks
    // below.
    await([&] { return !told.empty() || shows("Internal server error."); });
    EXPECT_THAT(told, testing::HasSubstr("it is not known whether the change was made"));
    EXPECT_FALSE(shows("Internal server error."));
}

TEST_F(TwoStepTest, AForgottenPasswordIsReplacedThroughTheMailedCode) {
    log_in(password_account.id);
    open_two_step();
    look("password_entry");
    click("Forgot password?");
    await_worker();
    EXPECT_TRUE(shows("Password Recovery") && shows("Confirmation code sent to n***@example.org..."));
    EXPECT_TRUE(shows("Unable to access your email?"));
    look("recovery_code");
    enter(localdc::email_code);
    EXPECT_TRUE(shows("Create Password") && shows("Disable"));
    look("recovery_new_password");
    // There is no way back to the code page.
    press_key(RAWKEY_ESC);
    EXPECT_FALSE(shows("Password Recovery"));
    await([&] { return !has_window("Password") && !has_window("Recovery Email"); });

    // Giving the code alone changed nothing: the account still has its old password, so the same
    // page and the same "Forgot password?" are there for a second round.
    open_two_step();
    click("Forgot password?");
    await_worker();
    enter(localdc::email_code);
    enter("heron");
    enter("heron");
    EXPECT_TRUE(shows("Add Password Hint"));
    enter("a bird");
    // After the hint the overview comes at once; unlike the first setup, no page for a recovery
    // e-mail stands between.
    EXPECT_TRUE(shows("Disable cloud password"));
    EXPECT_EQ(password_of(password_account.id).hint, "a bird");
    press_key(RAWKEY_ESC);
    log_out_and_in_with("5550102", "heron");
}

TEST_F(TwoStepTest, AWaitingResetIsCancelledAndAFailedCancelSaysSo) {
    log_in(password_account.id);
    // A date ahead of the service's clock, here 259,200 seconds or three days, is a reset still
    // waiting. It is set before the window opens, so that the page shows it.
    server.world()->users.at(password_account.id).password.reset_date = server.world()->now() + 3 * 24 * 3600;
    go_dark();
    open_two_step();
    EXPECT_TRUE(shows("Cancel reset"));
    look("password_reset_waiting");

    // Only the next request is refused, so the same click further down goes through without any
    // clean-up.
    server.fail_next("account.declinePasswordReset", {400, "RESET_REQUEST_MISSING"});
    meanwhile([&] { press_key(RAWKEY_RETURN); });
    click("Cancel reset");
    await_worker();
    EXPECT_TRUE(shows("RESET_REQUEST_MISSING") && shows("Cancel reset"));
    look("password_reset_cancel_failed");
    // A refused cancel must leave the waiting reset as it was; zero, checked after the second try,
    // means that none is waiting.
    EXPECT_NE(password_of(password_account.id).reset_date, 0);

    meanwhile([&] { press_key(RAWKEY_RETURN); });
    click("Cancel reset");
    await_worker();
    EXPECT_EQ(password_of(password_account.id).reset_date, 0);
    EXPECT_TRUE(shows("Forgot password?"));
    EXPECT_FALSE(shows("Cancel reset"));

    // A reset asked for again so soon is refused with the time it takes.
    click("Forgot password?");
    await_worker();
    std::string refusal;
    meanwhile([&] { press_key(RAWKEY_RETURN); });
    // The first Return answers the question, and this second action meets the refusal, keeping its
    // text before closing it.
    meanwhile([&] {
        refusal = screen_text();
        press_key(RAWKEY_RETURN);
    });
    click("Unable to access your email?");
    await_worker();
    EXPECT_THAT(refusal, testing::HasSubstr("Please wait 24 hours"));
    EXPECT_EQ(password_of(password_account.id).reset_date, 0);
    close_security_windows();

    // Once the week has passed, the reset takes the password away.
    server.world()->users.at(password_account.id).password.reset_date = server.world()->now() - 60;
    open_two_step();
    std::string done;
    meanwhile([&] {
        done = screen_text();
        press_key(RAWKEY_RETURN);
    });
    click("Reset password");
    await_worker();
    EXPECT_THAT(done, testing::HasSubstr("Two-step verification was disabled."));
    EXPECT_TRUE(password_of(password_account.id).algorithm.is_null());
    await([&] { return !has_window("Password"); });
}

TEST_F(TwoStepTest, TheLoginEmailIsChangedThroughItsCode) {
    // Set before the login, so the "Login Email" row is there when the privacy list is first
    // opened.
    server.world()->users.at(first_account.id).password.login_email = "robin@example.org";
    log_in();
    open_privacy();
    EXPECT_TRUE(shows("Login Email") && shows("r****@example.org"));
    meanwhile([&] { press_key(RAWKEY_RETURN); });
    click("Login Email");
    EXPECT_TRUE(shows("Enter New Email"));
    look("login_email");
    enter("robin.hale@example.org");
    EXPECT_TRUE(shows("Check Your New Email"));
    look("login_email_code");
    type("123456");
    await_worker();
    EXPECT_TRUE(shows("You have entered an invalid code."));
    // A seventh digit has no cell: the refused code is not sent again.
    type("7");
    await_worker();
    EXPECT_TRUE(shows("You have entered an invalid code."));
    // The wrong six digits were sent once by themselves. A count of two would mean that the
    // seventh key had sent them again.
    EXPECT_EQ(std::ranges::count_if(
                  server.requests(),
                  [](const localdc::Request& request) { return request.body["_"] == "account.verifyEmail"; }),
              1);
    // Six presses empty the six cells, and the right code then goes by itself as the wrong one
    // did.
    for (int digit = 0; digit < 6; ++digit)
        press_key(RAWKEY_BACKSPACE);
    type(localdc::email_code);
    await_worker();
    await([&] { return !has_window("Login Email"); });
    EXPECT_EQ(password_of(first_account.id).login_email, "robin.hale@example.org");

    // The rest goes through the same pages again for the dark screenshots. It stops at the code
    // page, so the last address is never confirmed.
    go_dark();
    open_two_step();
    EXPECT_TRUE(shows("Create Password"));
    look("two_step_intro");
    close_security_windows();
    open_privacy();
    meanwhile([&] { press_key(RAWKEY_RETURN); });
    click("Login Email");
    look("login_email");
    enter("robin@example.org");
    look("login_email_code");
}

// The refusals come from three sources: real limits of the local service, errors armed for one
// request, and records changed while a page is already open.
TEST_F(TwoStepTest, EachRefusalSaysWhatWentWrong) {
    server.world()->users.at(password_account.id).password.login_email = "noor@example.org";
    log_in(password_account.id);

    // Wrong passwords are answered one by one until the service makes the account wait.
    open_two_step();
    for (int wrong = 0; wrong < 5; ++wrong) {
        press_shortcut('a', IEQUALIFIER_CONTROL);
        enter("raven");
        EXPECT_TRUE(shows("Wrong cloud password")) << wrong;
    }
    press_shortcut('a', IEQUALIFIER_CONTROL);
    // Five wrong tries were each answered as wrong; the sixth is refused although the password is
    // right, so the message must speak of the wait and not of the password.
    enter(localdc::cloud_password);
    EXPECT_TRUE(shows("Too many tries. Please try again later."));
    EXPECT_FALSE(shows("Wrong cloud password"));
    look("password_flood");
    advance(61s);
    press_shortcut('a', IEQUALIFIER_CONTROL);
    enter(localdc::cloud_password);
    EXPECT_TRUE(shows("Disable cloud password"));

    // A recovery e-mail whose confirmation was given up meanwhile cannot be confirmed any more.
    click("Change Recovery Email");
    enter("noor.h@example.org");
    EXPECT_TRUE(shows("Confirm recovery email"));
    // The address is dropped at the service while the code page is open, so even the right code is
    // refused, and the page stays.
    server.world()->users.at(password_account.id).password.unconfirmed_email.clear();
    type(localdc::email_code);
    await_worker();
    EXPECT_TRUE(shows("This email confirmation has expired.") && shows("Confirm recovery email"));
    look("email_code_expired");
    close_security_windows();

    // A recovery asked for too often waits; one that expired meanwhile ends the pages.
    open_two_step();
    server.fail_next("auth.requestPasswordRecovery", {420, "FLOOD_WAIT_30"});
    click("Forgot password?");
    await_worker();
    EXPECT_TRUE(shows("Too many tries. Please try again later.") && shows("Your Password"));
    // The same click works at once, with no time passed, because the refusal was armed for one
    // request only.
    click("Forgot password?");
    await_worker();
    EXPECT_TRUE(shows("Password Recovery"));
    server.fail_next("auth.checkRecoveryPassword", {400, "PASSWORD_RECOVERY_EXPIRED"});
    enter(localdc::email_code);
    await([&] { return !has_window("Recovery Email"); });
    // The exact list shows that the expired recovery closed its pages and left the window they
    // were opened from.
    EXPECT_THAT(window_titles(), testing::ElementsAre("Corvalen", "Privacy and Security"));

    // A login e-mail that another account logs in with is refused at its code.
    server.world()->users.at(first_account.id).password.login_email = "robin@example.org";
    open_privacy();
    meanwhile([&] { press_key(RAWKEY_RETURN); });
    click("Login Email");
    enter("robin");
    EXPECT_TRUE(shows("Invalid email") && shows("Enter New Email"));
    press_shortcut('a', IEQUALIFIER_CONTROL);
    enter("robin@example.org");
    EXPECT_TRUE(shows("Check Your New Email"));
    type(localdc::email_code);
    await_worker();
    // The address itself was accepted and a code page shown; the refusal comes only once the code
    // is given, and the old login e-mail stays.
    EXPECT_TRUE(shows("Sorry, this email is not allowed"));
    look("login_email_not_allowed");
    EXPECT_EQ(password_of(password_account.id).login_email, "noor@example.org");
    close_security_windows();

    // Without a login e-mail there is none to change.
    open_privacy();
    meanwhile([&] { press_key(RAWKEY_RETURN); });
    click("Login Email");
    EXPECT_TRUE(shows("Enter New Email"));
    // Cleared after the page has opened, since the row that leads here is for an account with a
    // login e-mail. The service then refuses the new address, and it must not be left waiting for
    // a code either.
    server.world()->users.at(password_account.id).password.login_email.clear();
    enter("noor.h@example.org");
    EXPECT_TRUE(shows("Internal server error.") && shows("Enter New Email"));
    EXPECT_NE(password_of(password_account.id).unconfirmed_login_email, "noor.h@example.org");
}

} // namespace
