// The pages of logging in, which a first start shows in the main window: each reached by clicks and keys from the
// welcome page, against the service, in the light and the dark look.

#include "e2e/every_window/every_window.h"

namespace {

struct Page {
    const char* name;  ///< Of the screenshots.
    const char* shown; ///< A text that only this page shows.
    void (*open)(EveryWindowTest&);
};

void to_phone(EveryWindowTest& t) {
    t.click("Start Messaging");
    t.appear("Log in using phone number");
    t.click("Log in using phone number");
    t.appear("Your Phone Number");
}

/// The number is national: the country is the USA unless the user's locale names another.
void to_code(EveryWindowTest& t, std::string_view national_number) {
    to_phone(t);
    t.type(std::string(national_number) + '\n');
    t.wait_until([&t] { return !t.shows("Your Phone Number"); }, "the code page");
}

void to_password(EveryWindowTest& t) {
    to_code(t, "5550102");
    t.type(std::string(localdc::login_code));
    t.appear("Cloud password check");
}

void to_email_code(EveryWindowTest& t) {
    to_password(t);
    t.click("Forgot password?");
    t.appear("Unable to access your email?");
}

const Page pages[] = {
    {"login_welcome", "Start Messaging", [](EveryWindowTest&) {}},
    {"login_qr", "Scan From Mobile Telegram", [](EveryWindowTest& t) { t.click("Start Messaging"); }},
    {"login_phone", "Your Phone Number", to_phone},
    {"login_countries", "Afghanistan",
     [](EveryWindowTest& t) {
         to_phone(t);
         t.click("USA");
     }},
    {"login_code", "+1 5550100", [](EveryWindowTest& t) { to_code(t, "5550100"); }},
    {"login_password", "Please enter your cloud password.", to_password},
    {"login_email_code", "Please enter the code from the email", to_email_code},
    {"login_new_password", "Re-enter new password",
     [](EveryWindowTest& t) {
         to_email_code(t);
         t.type(std::string(localdc::email_code) + '\n');
     }},
    {"login_signup", "Please enter your name and",
     [](EveryWindowTest& t) {
         to_code(t, "5550177");
         t.type(std::string(localdc::login_code));
     }},
};

/// A first start: a profile without a session, so the main window shows the login's welcome page.
class LoginPage : public EveryWindowTest, public testing::WithParamInterface<Page> {
protected:
    void SetUp() override {
        start();
        appear("Start Messaging");
    }
};

TEST_P(LoginPage, ShowsInBothLooksOnAFirstStart) {
    const Page& page = GetParam();
    page.open(*this);
    appear(page.shown);
    for (const bool dark : {false, true}) {
        SCOPED_TRACE(std::string(page.name) + (dark ? " in the dark look" : " in the light look"));
        set_dark(dark);
        await_worker();
        ASSERT_TRUE(shows(page.shown)) << "the look's change left the page";
        EXPECT_THAT(window_titles(), testing::ElementsAre("Corvalen")) << "the pages are the main window's own";
        screenshot(std::string(page.name) + (dark ? "_dark" : "_light"));
    }
}

std::string page_name(const testing::TestParamInfo<Page>& info) {
    return info.param.name;
}

INSTANTIATE_TEST_SUITE_P(Login, LoginPage, testing::ValuesIn(pages), page_name);

/// A page whose texts stand in one column: the heading, the notes, and the fields' texts or placeholders.
struct Column {
    const char* name;
    void (*open)(EveryWindowTest&);
    std::vector<const char*> texts; ///< Top to bottom; the first is the heading.
};

const Column columns[] = {
    {"phone", to_phone, {"Your Phone Number", "Please confirm your country code", "USA", "+1"}},
    {"code", [](EveryWindowTest& t) { to_code(t, "5550100"); }, {"+1 5550100", "A code was sent", "Send code via SMS"}},
    {"password",
     to_password,
     {"Cloud password check", "Please enter your cloud password.", "Your cloud password", "Forgot password?"}},
    {"new_password",
     [](EveryWindowTest& t) {
         to_email_code(t);
         t.type(std::string(localdc::email_code) + '\n');
         t.appear("Re-enter new password");
     },
     {"Change cloud password", "Enter new password", "Re-enter new password", "Add a password hint",
      "This password will be asked"}},
    {"signup",
     [](EveryWindowTest& t) {
         to_code(t, "5550177");
         t.type(std::string(localdc::login_code));
         t.appear("Please enter your name and");
     },
     {"Your Info", "Please enter your name and", "First name", "Last name"}},
};

class LoginColumn : public EveryWindowTest, public testing::WithParamInterface<Column> {
protected:
    void SetUp() override {
        start();
        appear("Start Messaging");
    }
};

/// The heading does not stand off to the right of the fields below it: every text of the column starts where the
/// heading does.
TEST_P(LoginColumn, TheHeadingTheNotesAndTheFieldsStartAtOneEdge) {
    const Column& column = GetParam();
    column.open(*this);
    const int heading = locate(column.texts.front()).box.x;
    for (const char* text : column.texts)
        EXPECT_EQ(locate(text).box.x, heading) << '"' << text << "\" starts elsewhere than the heading";
    screenshot(std::string("login_column_") + column.name);
}

INSTANTIATE_TEST_SUITE_P(Login, LoginColumn, testing::ValuesIn(columns),
                         [](const testing::TestParamInfo<Column>& info) { return std::string(info.param.name); });

} // namespace
