// The pages against a worker that only listens: the answers that a real service gives rarely are played by hand.

#include "base/format.h"
#include "gui/app/worker_link.h"
#include "gui/draw/lifetime.h"
#include "gui/windows/login/login_layout.h"
#include "gui/windows/login/login_window.h"
#include "support/ui/ui_test.h"

#include <mutex>

using testing::ElementsAre;
using testing::IsEmpty;

namespace {

using Command = std::pair<WorkerCode, std::string>;

// Commands travel from the page through the worker's port into listen(), which stores them until a
// test takes them with commands(). Nothing comes back by itself, so a test moves the page on by
// calling the loginwin functions that take a worker's answers.
class Login : public UiTest {
protected:
    explicit Login(UiOptions options = {}, Size window = {560, 520}) : UiTest(options), m_window(window) {}

    void SetUp() override {
        draw_init();
        // The worker runs before the page is built, so that a command sent while it opens already
        // has a listener. The context comes after show(), because it needs the page's window.
        gui_worker_start([this](const WorkerStartup& startup) { listen(startup); });
        mui::Area* page = show(loginwin_build(), m_window);
        loginwin_set_context(page->window(), RID_PROGRAM_SETTINGS);
        loginwin_connected("");
        settle();
    }

    void TearDown() override {
        // The worker goes first, since listen() writes to members of this fixture. draw_shutdown()
        // comes last, as draw_init() came first.
        gui_worker_stop();
        UiTest::TearDown();
        loginwin_close();
        draw_shutdown();
    }

    /// Those since the last call.
    std::vector<Command> commands() {
        // The ping passes through the same port behind the earlier commands, so once it is seen
        // they are all in the list. Without it, an empty list could just mean that the worker had
        // not got that far. The ping itself isn't recorded.
        gui_send_cmd(WCMD_PING);
        Wait(m_pinged.mask());
        const std::lock_guard lock(m_mutex);
        return std::exchange(m_commands, {});
    }

    void go_to_phone_page() {
        click("Start Messaging");
        click("Log in using phone number");
        // Drops what the clicks have sent, so that a test compares only its own commands.
        commands();
    }

    // Starts from the state that go_to_phone_page() leaves: no number typed yet and the code 1 of
    // the USA. After both presses no country is chosen.
    void clear_country_code() {
        press_key(RAWKEY_BACKSPACE);
        press_key(RAWKEY_BACKSPACE);
    }

    /// Queues the answer to a requester that must show `words`.
    void will_answer(std::string_view words, std::string_view button) {
        // The words are captured by value because this runs after will_answer() has returned. They
        // are views, so the text behind them must live until then; literals do.
        meanwhile([=, this] {
            EXPECT_TRUE(shows(words)) << screen_text();
            click(button);
        });
    }

    /// A link opens its requester as the button goes down, so the release comes while that is up.
    /// The link acts when the button comes up over it, and its requester then waits for the answer.
    void press_and_answer(std::string_view link, std::string_view words, std::string_view button) {
        will_answer(words, button);
        click(link);
    }

private:
    void listen(const WorkerStartup& startup) {
        const PortRef& port = startup.command_port;
        // The quit command is stored and replied to like the others before the condition ends the
        // loop.
        for (WorkerCode code{}; code != WCMD_QUIT;) {
            WaitPort(port);
            auto message = GetMsg<WorkerMsg>(port);
            code = message->code;
            // A message that has come back as a reply is no command and must not be replied to
            // again.
            if (message->type == NT_REPLYMSG)
                continue;
            const std::lock_guard lock(m_mutex);
            if (code == WCMD_PING)
                m_pinged.raise();
            else
                m_commands.emplace_back(code, message->text);
            // The text was copied into the list above, because the message is given away here. The
            // lock is still held, so commands() can't take the list before this is done.
            ReplyMsg(std::move(message));
        }
    }

    Size m_window;
    SignalBit m_pinged;
    // Guards m_commands, which the worker fills and the test empties.
    std::mutex m_mutex;
    std::vector<Command> m_commands;
};

TEST_F(Login, EachSizeInTheColumnScalesOnItsOwn) {
    // LoginLayout reads the page from this global. The test changes it directly, without
    // loginwin_set_page(), so the page on screen stays as it is and the value must be put back at
    // the end.
    const LoginStep shown = loginwin.page;
    // Tall enough for every page at each font: a shorter area squeezes the pages.
    const Rect area{0, 0, 601, 901};
    for (const int f : {13, 17, 19, 20, 23, 26}) {
        SCOPED_TRACE(f);
        const TextFont font(screen().font().family(), f);
        // Sizes are given for a font of 13 and rounded to the nearest pixel. They must be scaled
        // before they are added: at 17, s(96) + s(61) is 126 + 80 = 206, but s(157) is 205.
        const auto s = [f](int v) { return (v * f + 6) / 13; };
        // The column is centred, but starts no higher than s(76) unless its end would then leave
        // the area. At 13 a tall page starts at (901 - 406) / 2 = 247. At 26 centring gives 44,
        // s(76) raises that to 152, and the 776 pixels that must fit below pull it back to 125. A
        // tall page never starts above s(18).
        const auto top = [&](bool tall) {
            const int centred = std::max((area.height - s(406)) / 2, s(76));
            return std::max(tall ? s(18) : 0, std::min(centred, area.height - s(tall ? 388 : 320)));
        };
        const int left = (area.width - s(300)) / 2;
        // Notes start where the fields' text does: inside the field's padding and the editor's own margin.
        const int text_left = left + s(3) + text_edit_margin;
        const auto layout_of = [&](LoginStep page) {
            loginwin.page = page;
            return LoginLayout(font, area);
        };

        const LoginLayout phone_page = layout_of(LOGIN_PAGE_PHONE);
        int t = top(true);
        EXPECT_EQ(phone_page.main_button(), Rect(left, t + s(266), s(300), s(42)));
        EXPECT_EQ(phone_page.country_row(), Rect(left, t + s(96), s(300), s(61)));
        const std::vector<FieldPlace> phone = field_places(LOGIN_PAGE_PHONE, f);
        ASSERT_EQ(phone.size(), 2);
        const int below_country = t + s(96) + s(61) + s(6);
        EXPECT_EQ(phone_page.at_column(phone[0].box), Rect(left, below_country, s(64), s(61)));
        // The number field is set from the right edge, so rounding differences go into the gap
        // between the two fields and the column's edges stay straight.
        EXPECT_EQ(phone_page.at_column(phone[1].box), Rect(left + s(300) - s(225), below_country, s(225), s(61)));

        const LoginLayout qr_page = layout_of(LOGIN_PAGE_QR);
        // Modules are whole pixels, so the symbol is usually narrower than s(180): at 13 a module
        // is 180 / 41 = 4 and the symbol 164. The card is placed around the middle of the full
        // space, where (180 * f + 6) / 26 is half of the scaled 180: 90 at 13, less 82 for half
        // the symbol.
        const int module = std::max(1, s(180) / 41);
        const int symbol = 41 * module;
        EXPECT_EQ(qr_page.qr_card(),
                  Rect((area.width - symbol) / 2 - s(12), t - s(18) + (180 * f + 6) / 26 - symbol / 2,
                       symbol + 2 * s(12), symbol + 2 * s(12)));

        const LoginLayout password_page = layout_of(LOGIN_PAGE_PASSWORD);
        // The password, code and sign-up pages use the short column, so from here on the top may
        // differ from that of the phone and QR pages.
        t = top(false);
        EXPECT_EQ(password_page.below_input(), Point(text_left, t + s(96) + s(61) + s(24)));
        EXPECT_EQ(password_page.main_button(), Rect(left, t + s(266), s(300), s(42)));

        const LoginLayout code_page = layout_of(LOGIN_PAGE_CODE);
        const std::vector<Rect> boxes = code_page.code_boxes();
        ASSERT_EQ(boxes.size(), 5);
        // Five boxes and four gaps, each scaled before it is multiplied: at 13 they take 240
        // pixels and start at (601 - 240) / 2 = 180.
        EXPECT_EQ(boxes.front(), Rect((area.width - 5 * s(40) - 4 * s(10)) / 2, t + s(110), s(40), s(50)));
        EXPECT_EQ(code_page.below_input(), Point(text_left, t + s(110) + s(50) + s(24)));

        const LoginLayout signup_page = layout_of(LOGIN_PAGE_SIGNUP);
        EXPECT_EQ(signup_page.signup_photo(), Rect(left + s(300) - s(76), t + s(10), s(76), s(76)));
    }
    loginwin.page = shown;
}

struct SmallScreen {
    Size size;
    int percent;
};

/// A window as large as the screen allows, under a frame as high as a title bar and the main window's menu bar: less
/// than the page's usual least height at a large scale.
class LoginOnASmallScreen : public Login, public testing::WithParamInterface<SmallScreen> {
protected:
    LoginOnASmallScreen()
        : Login({.screen_size = GetParam().size, .scale_percent = GetParam().percent, .pinned = true}, {4000, 4000}) {
        const int above = screen().scaled(24) + screen().scaled(22);
        // Set in the constructor, after the base has made the screen and before SetUp() opens the
        // window that gets this frame. The window asks for 4000 by 4000, more than any of the
        // screens has.
        desktop().frame = {5, above, 10, above + 5};
    }
};

/// The places of the things that a page draws apart from its texts, which must not overlap.
std::vector<Rect> places_of(const LoginLayout& layout) {
    std::vector<Rect> places{layout.back_arrow(),        layout.main_button(),    layout.page_link().box,
                             layout.settings_link().box, layout.reset_link().box, layout.close_link().box,
                             layout.qr_card(),           layout.country_row(),    layout.signup_photo()};
    for (const LoginLink& line : layout.terms_lines())
        places.push_back(line.box);
    // Things that the current page lacks have empty boxes, which can neither be cut nor overlap.
    std::erase_if(places, [](Rect box) { return box.empty(); });
    return places;
}

std::string shown(Rect box) {
    return testing::PrintToString(box);
}

TEST_P(LoginOnASmallScreen, EveryPageFitsTheWindowWithItsTextsAndButtonsWhole) {
    mui::Area* page = loginwin.page_object;
    const Rect window = box_of(page);
    EXPECT_TRUE(screen().work_area().contains(window)) << testing::PrintToString(window);
    // Nothing is cut: the page has at least the height it asks for.
    EXPECT_GE(window.height, page->min_max().height.min);
    if (GetParam().percent == 100) {
        EXPECT_EQ(page->min_max().height.min, 406);
    }

    // The order matters: some entries only change the page that the one before has opened. The
    // long and the refused token stay on the QR page, and "code refused" puts its status on the
    // code page.
    const struct {
        std::string_view name;
        std::function<void()> enter;
    } pages[] = {
        {"welcome", [] { loginwin_set_page(LOGIN_PAGE_WELCOME); }},
        {"QR code",
         [] {
             loginwin_set_page(LOGIN_PAGE_QR);
             loginwin_qr_token("tg://login?token=AQID8d2m4Yc1Zb0hHk2f1dE3q8vSx0PtWcQh6yL7nRo", 0);
         }},
        {"QR code of a long token",
         [] {
             // A longer token needs more modules, so this entry tries the smallest module size.
             loginwin_qr_token(
                 "tg://login?token=AQID8d2m4Yc1Zb0hHk2f1dE3q8vSx0PtWcQh6yL7nRoAQID8d2m4Yc1Zb0hHk2f1dE3q8vSx0P", 0);
         }},
        {"QR code refused", [] { loginwin_qr_token("AUTH_TOKEN_EXPIRED", 400); }},
        {"phone",
         [] {
             loginwin_set_page(LOGIN_PAGE_PHONE);
             loginwin_set_status("Invalid phone number. Please try again.");
         }},
        {"code", [] { loginwin_code_sent(0, 5, "", 0); }},
        {"code refused", [] { loginwin_set_status("Invalid code. Please try again."); }},
        {"password",
         [] {
             loginwin_password_needed("raven", true, {PasswordHintFlag::has_recovery});
             // Set by hand so that the page has its reset link too, and with it the most to fit
             // in.
             loginwin.recovery.reset_link_shown = true;
         }},
        {"mailed code",
         [] {
             loginwin.recovery.email_pattern = "a***@example.org";
             loginwin_set_page(LOGIN_PAGE_EMAIL_CODE);
             loginwin_set_status("Invalid code. Please try again.");
         }},
        {"new password", [] { loginwin_set_page(LOGIN_PAGE_NEW_PASSWORD); }},
        {"sign-up", [] { loginwin_signup_result(SignupPrompt::terms_to_accept, 16, "FIRSTNAME_INVALID", "Be kind."); }},
        {"countries", [] { loginwin_set_page(LOGIN_PAGE_COUNTRIES); }},
    };
    for (const auto& [name, enter] : pages) {
        SCOPED_TRACE(name);
        enter();
        settle();
        // The layout is computed again from the page's own font and size, with its origin at zero.
        // The places are thus relative to the page, not to the screen.
        const Rect area = Rect::at({}, box_of(page).size());
        const LoginLayout layout(page->font(), area);
        const std::vector<Rect> places = places_of(layout);
        for (size_t index = 0; index < places.size(); ++index) {
            EXPECT_TRUE(area.contains(places[index])) << shown(places[index]) << " in " << shown(area);
            // Comparing only with earlier places tests each pair once and no place with itself.
            for (size_t other = 0; other < index; ++other)
                EXPECT_FALSE(places[index].intersects(places[other]))
                    << shown(places[index]) << " and " << shown(places[other]);
        }
        for (const FieldPlace& field : field_places(loginwin.page, page->font().height()))
            EXPECT_TRUE(area.contains(layout.at_column(field.box))) << shown(layout.at_column(field.box));
        // These boxes matter only on the code page; elsewhere the first half of the condition lets
        // them pass.
        for (const Rect box : layout.code_boxes())
            EXPECT_TRUE(loginwin.page != LOGIN_PAGE_CODE || area.contains(box)) << shown(box);
        if (const LoginLink link = layout.page_link(); !link.box.empty()) {
            EXPECT_TRUE(shows_in(page, link.text)) << screen_text();
        }
        if (loginwin.page == LOGIN_PAGE_QR) {
            // The steps begin under the symbol, which keeps a size that scans.
            const Rect card = layout.qr_card();
            // The card is relative to the page and the located text to the screen, so the page's
            // top is taken off before they are compared.
            EXPECT_LE(card.bottom(), locate_in(page, "Scan From Mobile Telegram").box.y - window.y);
            EXPECT_GE(layout.qr_module_size(), 2);
            EXPECT_GE(card.width - 2 * layout.qr_margin(), layout.scaled(120));
        }
        // The name is copied into a std::string because "%s" needs a terminated string, which a
        // view doesn't promise.
        screenshot(format_text("login-%dpc-%dx%d-%s", GetParam().percent, GetParam().size.width, GetParam().size.height,
                               std::string(name).c_str()));
    }
}

INSTANTIATE_TEST_SUITE_P(Scales, LoginOnASmallScreen,
                         testing::Values(SmallScreen{{1280, 860}, 100}, SmallScreen{{1280, 860}, 150},
                                         SmallScreen{{1280, 860}, 200}, SmallScreen{{1024, 600}, 100}),
                         [](const testing::TestParamInfo<SmallScreen>& info) {
                             // GoogleTest allows only letters, digits and underscores in these
                             // names, for example "at150_1280x860".
                             return format_text("at%d_%dx%d", info.param.percent, info.param.size.width,
                                                info.param.size.height);
                         });

TEST_F(Login, TheCountryFollowsItsCodeAndSurplusDigitsMoveOn) {
    screenshot("login-welcome");
    go_to_phone_page();
    EXPECT_TRUE(shows("USA"));
    clear_country_code();
    EXPECT_TRUE(shows("Select Country"));
    type("\n");
    EXPECT_TRUE(shows("Invalid phone number"));

    press_key(RAWKEY_BACKSPACE);
    // The first two digits settle the country as 49 and the rest moves on into the number. The
    // letter and the blank are dropped, which leaves 15123.
    type("4915x1 23");
    EXPECT_TRUE(shows("Germany"));
    screenshot("login-phone");
    // Two Returns must give a single request.
    type("\n\n");
    EXPECT_THAT(commands(), ElementsAre(Command{WCMD_SEND_CODE, "+4915123"}));

    loginwin_connected("PHONE_NUMBER_BANNED");
    settle();
    EXPECT_TRUE(shows("This phone number is banned."));
}

TEST_F(Login, ANumberTypedWithItsPlusKeepsItsCallingCodeOnce) {
    go_to_phone_page();
    // This goes into the number field while the USA is chosen. The plus marks a full number, so
    // its 49 replaces the 1 instead of following it.
    type("+4915123");
    EXPECT_TRUE(shows("Germany")) << screen_text();
    EXPECT_TRUE(shows("15123")) << screen_text();
    type("\n");
    EXPECT_THAT(commands(), ElementsAre(Command{WCMD_SEND_CODE, "+4915123"}));
}

TEST_F(Login, AnEmptyFieldSaysWhatItWantsWhileTyping) {
    go_to_phone_page();
    // The active phone field shows the country's usual layout, not every layout it knows.
    EXPECT_TRUE(shows("--- --- ----")) << screen_text();
    EXPECT_FALSE(shows("|")) << screen_text();

    loginwin_password_needed("", false, {});
    settle();
    EXPECT_TRUE(shows("Your cloud password")) << screen_text();
    type("x");
    EXPECT_FALSE(shows("Your cloud password")) << screen_text();

    loginwin_signup_result(SignupPrompt::terms_to_accept, 16, "", "");
    settle();
    EXPECT_TRUE(shows("First name")) << screen_text();
    EXPECT_TRUE(shows("Last name")) << screen_text();
}

TEST_F(Login, TheCountryListSearchesAndChooses) {
    go_to_phone_page();
    click("USA");
    screenshot("login-countries");
    // Return with no match chooses nothing and leaves the list open, so Escape is needed to go
    // back.
    type("zzz\n");
    EXPECT_TRUE(shows("Country not found"));
    press_key(RAWKEY_ESC);

    click("USA");
    // With a plus the search looks at calling codes, and the start of one is enough: +42 finds
    // +421.
    type("+42");
    click("Slovakia");
    EXPECT_TRUE(shows("+421"));
    EXPECT_TRUE(shows("Your Phone Number"));
}

TEST_F(Login, TheCountdownAsksForACallOnceAndAFullCodeSendsItself) {
    loginwin_code_sent(to_underlying(CodeType::sms), 6, "", 61);
    // 61 seconds less 2 leave the 0:59 expected below.
    advance(2s);
    type("129");
    EXPECT_TRUE(shows("Telegram will call you in 0:59"));
    screenshot("login-code");
    // Runs well past the end of the countdown, where the request for a call must go out once and
    // not again with each further second.
    advance(90s);
    EXPECT_THAT(commands(), ElementsAre(Command{WCMD_RESEND_CODE, ""}));
    // The flag is added to the code type in the same number.
    loginwin_code_sent(to_underlying(CodeType::call) | code_was_resent, 6, "", 30);
    settle();
    EXPECT_TRUE(shows("Telegram dialed your number"));

    press_key(RAWKEY_BACKSPACE);
    // The digits typed before the call are still there: 129 loses its 9, and 3456 fills the six
    // places. The code is sent without Return, and the surplus 7 changes nothing.
    type("34567");
    EXPECT_THAT(commands(), ElementsAre(Command{WCMD_SIGN_IN, "123456"}));
}

TEST_F(Login, AFailedLoginRestartsTheSessionBeforeTheNextRequest) {
    click("Start Messaging");
    loginwin_qr_token("tg://login?token=AQIDBAUGBwgJCgsMDQ4PEBESExQVFhcYGRobHB0eHyA", 0);
    settle();
    screenshot("login-qr");
    loginwin_qr_token("LOGIN_TOKEN_DC_4", -1);
    settle();
    EXPECT_TRUE(shows("data center 4"));
    click("Log in using phone number");
    commands();

    loginwin_finished(to_underlying(SessionFailure::unreachable));
    // After the failure the number can't be sent at once. Return only starts a new session, and
    // the number is kept until loginwin_connected() reports success; then it goes out without
    // another Return.
    type("5550100\n");
    EXPECT_THAT(commands(), ElementsAre(Command{WCMD_SESSION_START, ""}));
    loginwin_connected("");
    EXPECT_THAT(commands(), ElementsAre(Command{WCMD_SEND_CODE, "+15550100"}));
}

TEST_F(Login, ALostPasswordIsRecoveredByMail) {
    loginwin_password_needed("**raven**", true, {PasswordHintFlag::has_recovery, PasswordHintFlag::has_secure_values});
    settle();
    EXPECT_TRUE(shows("Hint: **raven**"));
    screenshot("login-password");
    click("Forgot password?");
    loginwin_recovery_result(RecoveryStep::code_mailed, "a***@example.org", false);
    settle();
    EXPECT_TRUE(shows("a***@example.org"));
    // Queued for the question that comes before the code is sent. The account has secure values
    // here; the test of a refused recovery code, without that flag, sends its code unasked.
    meanwhile([&] { click("Continue"); });
    // The blanks around the code are dropped before it is sent.
    type(" 777 \n");
    EXPECT_THAT(commands(), ElementsAre(Command{WCMD_PASSWORD_RECOVERY, ""}, Command{WCMD_RECOVERY_CODE, "777"}));

    loginwin_recovery_result(RecoveryStep::code_accepted, "", false);
    // These are the password, its repetition and the hint. The repetition differs, so nothing is
    // sent.
    type("crow\ncrown\nbird\n");
    EXPECT_TRUE(shows("Passwords do not match"));
    screenshot("login-new-password");
    // The mismatch has made the repetition the active field, so this turns "crown" into "crow".
    // The command then carries the password once, with the hint after it.
    press_key(RAWKEY_BACKSPACE);
    click("Submit");
    EXPECT_THAT(commands(), ElementsAre(Command{WCMD_RECOVER_PASSWORD, "crow\nbird"}));
    EXPECT_TRUE(loginwin_finished(0));
}

TEST_F(Login, WithoutAMailAddressOnlyAResetIsLeft) {
    loginwin_password_needed("", false, {});
    settle();
    press_and_answer("Forgot password?", "recovery email", "OK");
    press_and_answer("RESET YOUR ACCOUNT", "You will lose", "Reset");
    EXPECT_THAT(commands(), ElementsAre(Command{WCMD_RESET_ACCOUNT, ""}));
    // Queued first, because the requester opens inside the next call. 86399 seconds are a second
    // short of a day and are rounded up to the full minute.
    will_answer("1 day 0 hours 0 minutes", "OK");
    loginwin_recovery_result(RecoveryStep::account_reset, "2FA_CONFIRM_WAIT_86399", false);
}

TEST_F(Login, SigningUpNeedsTheTermsAndTheAgeConfirmed) {
    // The percent sign checks that the terms are shown as they are and not used as a format.
    loginwin_signup_result(SignupPrompt::terms_to_accept, 16, "", "Be kind. 100%s");
    type("Ada\n");
    screenshot("login-signup");
    // Agreeing without confirming the age isn't enough: the terms are still up for the next step.
    // Declining then has to be confirmed with a second Decline, and no command is sent.
    meanwhile([&] { click("Agree & Continue"); });
    will_answer("Be kind. 100%s", "Decline");
    meanwhile([&] { click("Decline"); });
    type("Byron\n");
    EXPECT_THAT(commands(), IsEmpty());

    meanwhile([&] { click("I confirm that I am 16 or over"); });
    meanwhile([&] { click("Agree & Continue"); });
    // Both names were kept when the terms were declined, so Return alone asks again.
    type("\n");
    EXPECT_THAT(commands(), ElementsAre(Command{WCMD_SIGN_UP, "Ada\nByron"}));
}

TEST_F(Login, EachRefusalOfTheNumberOrCodeHasItsOwnWords) {
    // Several errors may share their words, and one that the page doesn't know is shown as it
    // came. Each of them ends on the phone page.
    const struct {
        std::string_view error;
        std::string_view shown;
    } cases[] = {
        {"PHONE_NUMBER_INVALID", "Invalid phone number. Please try again."},
        {"FLOOD_WAIT_30", "Too many tries. Please try again later."},
        {"PHONE_PASSWORD_FLOOD", "Too many tries. Please try again later."},
        {"PHONE_NUMBER_BANNED", "This phone number is banned."},
        {"PHONE_CODE_EMPTY", "You have entered an invalid code."},
        {"PHONE_CODE_EXPIRED", "The code has expired. Please try again."},
        {"NUMBER_FROM_THE_FUTURE", "NUMBER_FROM_THE_FUTURE"},
    };
    for (const auto& [error, shown] : cases) {
        loginwin_connected(error);
        settle();
        EXPECT_TRUE(shows(shown)) << error << ": " << screen_text();
        EXPECT_TRUE(shows("Your Phone Number")) << error;
    }
}

TEST_F(Login, TheCodePageNamesTheNumberAsTyped) {
    go_to_phone_page();
    type("5550100\n");
    EXPECT_THAT(commands(), ElementsAre(Command{WCMD_SEND_CODE, "+15550100"}));
    loginwin_code_sent(to_underlying(CodeType::app), 5, "", 0);
    settle();
    // The page sets the calling code apart with a blank, while the command above carries the
    // number without one.
    EXPECT_TRUE(shows("+1 5550100")) << screen_text();
    EXPECT_TRUE(shows("Send code via SMS"));
    screenshot("login-code-by-app");
}

TEST_F(Login, ReturnInTheSearchKeepsTheStatusAndAClickForgetsIt) {
    go_to_phone_page();
    clear_country_code();
    type("\n");
    EXPECT_TRUE(shows("Invalid phone number"));
    click("Select Country");
    // Return takes the match, and the status stays. Only the choice by click further down clears
    // it.
    type("germ\n");
    EXPECT_TRUE(shows("+49"));
    EXPECT_TRUE(shows("Invalid phone number")) << screen_text();

    click("Germany");
    type("+42");
    click("Slovakia");
    EXPECT_TRUE(shows("+421"));
    EXPECT_FALSE(shows("Invalid phone number")) << screen_text();
}

TEST_F(Login, TheAnswersToAnAccountResetAreToldApart) {
    // Waits are rounded up to minutes: 3541 seconds are 59 minutes and 1 second, so 60, told as 1
    // hour 0 minutes. One answer is listed twice because each row checks one phrase.
    const struct {
        std::string_view error;
        std::string_view told;
    } waits[] = {
        {"2FA_CONFIRM_WAIT_3541", "will be deleted in 1 week. "},
        {"2FA_CONFIRM_WAIT_3541", "1 hour 0 minutes"},
        {"2FA_CONFIRM_WAIT_0", "0 minutes"},
        {"2FA_CONFIRM_WAIT_172800", "2 days 0 hours 0 minutes"},
        {"2FA_RECENT_CONFIRM", "canceled by its active user"},
    };
    loginwin_password_needed("", false, {});
    for (const auto& [error, told] : waits) {
        will_answer(told, "OK");
        loginwin_recovery_result(RecoveryStep::account_reset, error, false);
        settle();
    }
    EXPECT_TRUE(shows("Cloud password check"));

    // No answer is queued here: an unknown refusal appears on the page itself, without a
    // requester.
    loginwin_recovery_result(RecoveryStep::account_reset, "RESET_REFUSED", false);
    settle();
    EXPECT_TRUE(shows("RESET_REFUSED"));
    // An empty error means that the account was reset. The login starts over on the QR page with
    // the old status gone.
    loginwin_recovery_result(RecoveryStep::account_reset, "", false);
    settle();
    EXPECT_TRUE(shows("Scan From Mobile Telegram")) << screen_text();
    EXPECT_FALSE(shows("RESET_REFUSED"));
    // This is the first look at the commands since SetUp(), so it also shows that the earlier
    // answers sent nothing.
    EXPECT_THAT(commands(), ElementsAre(Command{WCMD_QR_LOGIN, ""}));
}

TEST_F(Login, ARefusedRecoveryCodeOrAnExpiredRecoveryIsExplained) {
    loginwin_password_needed("", false, {PasswordHintFlag::has_recovery});
    loginwin_recovery_result(RecoveryStep::code_mailed, "a***@example.org", false);
    settle();
    click("Forgot password?");
    EXPECT_THAT(commands(), IsEmpty()); // the pattern is known already
    type("12\n");
    EXPECT_THAT(commands(), ElementsAre(Command{WCMD_RECOVERY_CODE, "12"}));
    loginwin_recovery_result(RecoveryStep::failed, "CODE_INVALID", false);
    settle();
    EXPECT_TRUE(shows("You have entered an invalid code."));

    will_answer("If you can't restore access to the email", "OK");
    // Expiry leads back to the password page, now with the reset link, and drops the known mail
    // pattern. The link below therefore has to ask for a new mail.
    loginwin_recovery_result(RecoveryStep::expired, "PASSWORD_RECOVERY_EXPIRED", false);
    settle();
    EXPECT_TRUE(shows("Cloud password check"));
    EXPECT_TRUE(shows("RESET YOUR ACCOUNT"));
    click("Forgot password?");
    EXPECT_THAT(commands(), ElementsAre(Command{WCMD_PASSWORD_RECOVERY, ""})); // the pattern was forgotten
}

TEST_F(Login, ARefusedSignUpSaysWhatToMend) {
    // With this prompt and no terms the names go out directly; no requester has to be answered.
    loginwin_signup_result(SignupPrompt::terms, 0, "", "");
    type("Ada\nByron\n");
    EXPECT_THAT(commands(), ElementsAre(Command{WCMD_SIGN_UP, "Ada\nByron"}));

    loginwin_signup_result(SignupPrompt::failed, 0, "LASTNAME_INVALID", "");
    settle();
    EXPECT_TRUE(shows("Enter your first and last name."));
    type("e\n"); // into the last name, which is active
    EXPECT_THAT(commands(), ElementsAre(Command{WCMD_SIGN_UP, "Ada\nByrone"}));

    will_answer("deleted and re-created your account", "OK");
    // Unlike a bad name, this refusal opens a requester, and the earlier status must be gone
    // afterwards.
    loginwin_signup_result(SignupPrompt::failed, 0, "PHONE_NUMBER_FLOOD", "");
    settle();
    EXPECT_FALSE(shows("Enter your first and last name.")) << screen_text();
}

} // namespace
