#include "gui/features/shell/main_window.h"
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

} // namespace
