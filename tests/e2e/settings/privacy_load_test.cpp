// The rows of "Privacy and Security" while their values have not come, or could not be loaded.

#include "e2e/people/people_test.h"
#include "platform/host/keys.h"

#include <gmock/gmock.h>

namespace {

using namespace std::chrono_literals;

class PrivacyLoadTest : public PeopleTest {
protected:
    void open_privacy_page() {
        meanwhile([&] { click("Settings"); });
        click(point_in(main_window().folder_bar_side, 30, 20));
        await([&] { return has_window("Settings"); });
        click("Privacy and Security");
        await([&] { return has_window("Privacy and Security") && shows("Last seen & online"); });
    }

    /// Notes the text of the next box that comes up and closes it.
    void note_box() {
        meanwhile_when([&] { return shows("could not be") || shows("did not answer"); },
                       [&] {
                           told = box_text();
                           owner = box_owner();
                           screenshot("privacy_not_loaded");
                           press_key(RAWKEY_RETURN);
                       });
    }

    /// Lets the program's clock run, as the service stays silent, until a box has been told.
    void wait_in_silence() {
        for (int step = 0; step < 12 && told.empty(); ++step)
            advance_for_worker(5s);
        ASSERT_FALSE(told.empty()) << "nothing was told. The log holds:\n" << log_text();
    }

    std::string told;
    std::string owner;
};

/// Behind a silent service the rows say that they load, and a click on one waits for its value in place of doing
/// nothing. When no answer comes, a box says so, the rows say so too, and the rest of the rules are not asked of the
/// silent service one after another; once it speaks again, what is missing is asked again and the rows fill in.
TEST_F(PrivacyLoadTest, RowsWithoutAnAnswerSaySoAndFillInOnceTheServiceSpeaks) {
    log_in();
    server.mishandle_next("account.getPrivacy", localdc::Mishap::ignore);
    open_privacy_page();
    await_request("account.getPrivacy");
    EXPECT_TRUE(shows("Loading..."));
    EXPECT_FALSE(shows("Everybody"));

    note_box();
    click("Last seen & online");
    await([&] { return has_window("Privacy and Security - waiting for Telegram..."); });
    wait_in_silence();
    EXPECT_THAT(told, testing::HasSubstr("Telegram did not answer, so this privacy setting could not be loaded."));
    EXPECT_EQ(owner, "Privacy and Security");
    await([&] { return shows("No answer from Telegram"); });
    screenshot("privacy_unanswered");
    EXPECT_FALSE(has_window("Last Seen & Online"));
    EXPECT_EQ(server.requests("account.getPrivacy").size(), 1U) << "the other rules were asked of a silent service";

    server.world()->send_text(peer("Sam Okafor"), robin, "Back again");
    await([&] { return shows("Everybody") && !shows("No answer from Telegram"); });
    click("Last seen & online");
    await([&] { return has_window("Last Seen & Online"); });
}

/// "Two-Step Verification" says that it loads while its state is on its way, that Telegram did not answer when it
/// did not, and the state once the service answers again.
TEST_F(PrivacyLoadTest, TwoStepVerificationLoadsOnceTheServiceAnswers) {
    log_in();
    server.mishandle_next("account.getPassword", localdc::Mishap::ignore);
    open_privacy_page();
    await_request("account.getPassword");
    const auto row_says = [&](std::string_view text) {
        const Rect label = locate("Two-Step Verification").box;
        return shows_in(Rect{label.x, label.y, scaled(600), label.height}, text);
    };
    EXPECT_TRUE(row_says("Loading..."));
    for (int step = 0; step < 6 && !row_says("No answer from Telegram"); ++step)
        advance_for_worker(5s);
    EXPECT_TRUE(row_says("No answer from Telegram"));
    screenshot("two_step_unanswered");

    for (int tick = 0; tick < 2 && !row_says("Off"); ++tick)
        advance_for_worker(30s); // the keep-alive's ping is answered
    await([&] { return row_says("Off"); });
    EXPECT_EQ(server.requests("account.getPassword").size(), 2U);
}

/// A row whose value the service refused says that it is not loaded; a click asks again and opens the editor when
/// the value comes, or says why it cannot open when it is refused once more.
TEST_F(PrivacyLoadTest, AClickOnARefusedRowAsksAgain) {
    log_in();
    server.fail_next("account.getPrivacy", {400, "PRIVACY_KEY_INVALID"});
    open_privacy_page();
    await([&] { return shows("Not loaded") && shows("Everybody"); });

    note_box();
    server.fail_next("account.getPrivacy", {400, "PRIVACY_KEY_INVALID"});
    click("Phone number");
    await([&] { return !told.empty(); });
    EXPECT_THAT(told, testing::HasSubstr("This privacy setting could not be loaded. Click it again"));
    EXPECT_EQ(owner, "Privacy and Security");

    click("Phone number");
    await([&] { return has_window("Phone number privacy"); });
}

} // namespace
