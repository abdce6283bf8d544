/*
 * Drives the poll window from typing to the messages.sendMedia request, and checks the request's
 * JSON, the windows and boxes on the way, and some of the drawing by its pixels. The tests work in
 * a channel that the fixture adds before the login, and look into the window through poll_state(),
 * whose fields, option groups and ticks are arrays indexed by position. Failures are set up on the
 * test service before the click that sends: an error, no answer, or an answer held until
 * release_answers. Request counts given to await_request are totals since the test began, so tests
 * that send repeatedly keep a running number.
 */
#include "base/format.h"
#include "core/time.h"
#include "e2e/chats/chats_test.h"
#include "gui/features/compose/compose.h"
#include "gui/features/poll/parts.h"
#include "gui/session/messages/message_lists.h"
#include "gui/session/open_chat/open_chat.h"
#include "gui/widgets/editor/text_edit.h"
#include "gui/widgets/editor/tick_box.h"
#include "gui/widgets/scroll/scroll_pane.h"
#include "platform/desktop/clipboard.h"
#include "platform/desktop/mui/application.h"
#include "platform/desktop/mui/window.h"
#include "platform/host/keys.h"

namespace {

using localdc::Json;

/// Robin has a channel of his own, where he may post polls.
class PollTest : public ChatsTest {
protected:
    // The screen options are passed through for PollAtScale, which needs another size and scale;
    // the other tests take the defaults.
    explicit PollTest(UiOptions screen = {}) : ChatsTest(0, screen) {}

    // Replaces ChatsTest::SetUp without calling it: the channel has to exist before the login, so
    // that it is among the chats the program loads.
    void SetUp() override {
        server.world()->add_chat(localdc::ChatKind::channel, robin, "Ridge Quiz");
        log_in();
    }

    void open_poll_window() {
        meanwhile([&] { click("Poll"); });
        click(main_window().attach_button);
        await([&] { return shows("Poll options"); });
    }

    // Compares whole titles, so "New poll" does not match "New poll - waiting for Telegram...". A
    // test that waits for the window to close after a held answer has to ask for both.
    bool has_window(std::string_view title) { return std::ranges::count(window_titles(), title) > 0; }

    /// Replaces what the deadline window's field holds.
    void retype(TextEdit* field, std::string_view text) {
        // Twelve Backspaces are more than the ten characters of a full date such as "31.12.2030".
        click(field);
        for (int count = 0; count < 12; ++count)
            press_key(RAWKEY_BACKSPACE);
        type(text);
    }

    // Counts answers from 0, after the fields that come before them. The text is copied, so a
    // result stays as it was when the field is edited later.
    std::string answer(int option) { return std::string(poll_state().field[first_option_field + option]->text()); }

    bool shown(int option) { return poll_state().option_group[option]->get(MUIA_ShowMe); }

    /// Finds a country by its name typed in small letters, and clicks it.
    void pick_country(std::string_view name, std::string_view shown_as) {
        // The search keeps its text between picks, so it is emptied first; 16 Backspaces outnumber
        // the letters of the longest search typed here, "australia" with 9.
        click(poll_state().search);
        for (int count = 0; count < 16; ++count)
            press_key(RAWKEY_BACKSPACE);
        type(name);
        click(shown_as);
    }
};

TEST_F(PollTest, AChannelQuizWithADeadlineAndCountriesReachesTheServiceIntact) {
    open_chat("Ridge Quiz", "Channel created");
    open_poll_window();
    PollState& poll = poll_state();
    EXPECT_FALSE(shows("Show Who Voted")); // not in a channel
    // Two Returns lead from the question to the first answer, and one from an answer to the next.
    type("Which summit is highest?\n\nBen Alder\nBen Nevis\nCairn Gorm");
    // One empty answer is offered after the last filled one: with three filled, group 3 is shown
    // and group 4 is not. The limit is 12 answers, hence 9 more.
    EXPECT_TRUE(poll.option_group[3]->get(MUIA_ShowMe));
    EXPECT_FALSE(poll.option_group[4]->get(MUIA_ShowMe));
    EXPECT_TRUE(shows("You can add 9 more options."));

    click("Set Correct Answer");
    // Ticks count from 0 like the answers: this is "Ben Nevis", sent below as the correct answer
    // 1.
    click(poll.tick[1]);
    wheel(poll.page, 20);
    EXPECT_TRUE(shows("Explanation"));
    click(poll.field[explanation_field]);
    type("It stands at 1345 m.");
    screenshot("poll_quiz");

    click("Limit by Country");
    await([&] { return has_window("Allowed Countries"); });
    await([&] { return shows("Germany"); });
    // Capitals find a country as small letters do. Waiting for "Germany" to go makes sure that the
    // list is filtered before the click.
    type("SWE");
    await_no_text("Germany");
    click("Sweden");
    click(poll.search);
    for (int count = 0; count < 3; ++count)
        press_key(RAWKEY_BACKSPACE);
    // Leaves both Australia and Austria in the list, so the click has to choose by the full name.
    type("aus");
    EXPECT_TRUE(shows("Australia"));
    click("Austria");
    screenshot("poll_countries");
    click("Save");
    await([&] { return shows("2 countries"); });

    click("Limit Duration");
    meanwhile([&] { click("Custom"); });
    click("Poll ends");
    await([&] { return has_window("Deadline"); });
    const UnixTime now = time_now();
    // The date is worked out from the local day and not from a fixed one, so the deadline stays in
    // the future whenever the test runs.
    const CivilDate day = time_civil_from_days(time_local_day(int64_t{now} + 3 * seconds_per_day));
    retype(poll.date, format_text("%ld.%ld.%ld", day.day, day.month, day.year));
    retype(poll.clock, "9:05");
    screenshot("poll_deadline");
    click("Set Deadline");
    await([&] { return !has_window("Deadline"); });
    // Local midnight of that day plus 9 * 3600 + 300 = 32700 seconds is 9:05 local time, which
    // time_from_local turns into the Unix time the service gets.
    const int64_t deadline = time_from_local(int64_t{time_days_from_civil(day)} * seconds_per_day + 9 * 3600 + 300);
    EXPECT_TRUE(shows("at 09:05"));

    click("Create");
    await_request("messages.sendMedia");
    const Json media = server.last_request("messages.sendMedia")["media"];
    const Json& sent = media["poll"];
    EXPECT_EQ(sent["question"]["text"], "Which summit is highest?");
    ASSERT_EQ(sent["answers"].size(), 3U);
    EXPECT_EQ(sent["answers"][1]["text"]["text"], "Ben Nevis");
    EXPECT_EQ(media["correct_answers"], Json::array({1}));
    EXPECT_EQ(media["solution"], "It stands at 1345 m.");
    // A flag missing from the request reads as false here, so the two expected to be false may be
    // either absent or sent as false.
    EXPECT_TRUE(sent.value("quiz", false));
    EXPECT_TRUE(sent.value("revoting_disabled", false));
    EXPECT_FALSE(sent.value("public_voters", false));
    EXPECT_FALSE(sent.value("open_answers", false));
    // The codes go in the order of choosing, Sweden before Austria, not in the order of the
    // alphabet.
    EXPECT_EQ(sent["countries_iso2"], Json::array({"SE", "AT"}));
    EXPECT_EQ(sent["close_date"], deadline);
    await([&] { return !has_window("New poll"); });
}

/// Create refuses what the poll lacks and says why; the dark theme shows each window on the way.
/// The poll goes to its own chat, and a reply begun meanwhile in another chat waits there.
TEST_F(PollTest, AnAnswersMarkStandsOnTheBoxOfItsField) {
    open_chat("Ridge Quiz", "Channel created");
    open_poll_window();
    PollState& poll = poll_state();
    // Measures the mark afresh at each call, since typing and quiz mode may move it. For a mark
    // with x = 40 and right() = 56 it compares the pixels at 41 and 57: equal colours mean that
    // the mark's edge and the space beside it share one background.
    const auto expect_on_field = [&](const char* when) {
        const Rect mark = box_of(poll.tick[0]);
        const int middle = mark.center().y;
        // Its own edge and the gap after it, which the field's box fills.
        EXPECT_EQ(pixel(Point{mark.x + 1, middle}), pixel(Point{mark.right() + 1, middle})) << when;
    };
    expect_on_field("at first");
    type("Which summit is highest?\n\nBen Alder");
    expect_on_field("with an answer");
    click("Set Correct Answer");
    expect_on_field("as a quiz");
}

/// At each scale of the desktop.
class PollAtScale : public PollTest, public testing::WithParamInterface<int> {
protected:
    // The screen grows with the scale, 1280 x 900 at 100 and 2560 x 1800 at 200, so the layout has
    // the same room at both.
    PollAtScale()
        : PollTest({.screen_size = {1280 * GetParam() / 100, 900 * GetParam() / 100}, .scale_percent = GetParam()}) {}

    /// The first and the last pixel of the field's colour in that row of `area`.
    std::pair<int, int> field_run(Rect area, int y) {
        // Searches inwards from both ends, so text or a button within the field does not cut the
        // run short. In a row without the colour, left stops at area.right() and right at
        // area.right() - 1; left is then greater than right, which the caller's ASSERT_LT catches.
        const Rgb field = draw_color(Slot::field_bg);
        int left = area.x;
        while (left < area.right() && pixel(Point{left, y}) != field)
            ++left;
        int right = area.right() - 1;
        while (right > left && pixel(Point{right, y}) != field)
            --right;
        return {left, right};
    }
};

/// The emoji button at the end of a field leaves the field's rounded end as round as its start.
TEST_P(PollAtScale, AFieldsEmojiButtonLeavesItsRoundedEndWhole) {
    open_chat("Ridge Quiz", "Channel created");
    open_poll_window();
    // The field's parent is measured, as the group holds the emoji button as well as the field.
    const mui::Area* question = poll_state().field[0]->parent();
    ASSERT_NE(question, nullptr);
    const Rect group = box_of(question);
    const auto [middle_left, middle_right] = field_run(group, group.center().y);
    ASSERT_LT(middle_left, middle_right) << "no field is drawn";
    // Climbs the middle column while the pixel above still has the field's colour, and so ends on
    // the field's topmost row, where the rounding of the corners is greatest.
    int top = group.center().y;
    while (top > group.y && pixel(Point{(middle_left + middle_right) / 2, top - 1}) == draw_color(Slot::field_bg))
        --top;
    // The top row is shorter than the middle one by the rounding at each end. If the middle runs
    // from 10 to 209 and the top from 14 to 205, both ends lose 4 pixels; a square right end would
    // give 4 against 0.
    const auto [top_left, top_right] = field_run(group, top);
    EXPECT_NEAR(top_left - middle_left, middle_right - top_right, 1)
        << "the top edge reaches " << middle_right - top_right << " px from the right end, " << top_left - middle_left
        << " px from the left one";
    screenshot("poll_fields_" + std::to_string(GetParam()));
}

INSTANTIATE_TEST_SUITE_P(Scales, PollAtScale, testing::Values(100, 200),
                         [](const testing::TestParamInfo<int>& info) { return std::to_string(info.param); });

TEST_F(PollTest, APollLeavesAReplyInAnotherChatAlone) {
    open_chat("Ridge Quiz", "Channel created");
    open_poll_window();
    type("Tea or coffee?\n\nTea\nCoffee");
    // The poll window stays in front of the main window, over the view: the chat is known by its list.
    click(row_of("Sam Okafor"));
    // The newest record's text tells that Sam's chat is both the current one and loaded; the reply
    // below needs that record.
    wait_until(
        [] {
            const ChatMsgList* list = gui_msglist_get(gui_current_chat());
            return list && !list->records.empty() && list->records.back()->text == "I'll put it in the car right now";
        },
        "Sam's chat");
    const CVChatMsg& answered = *gui_msglist_get(gui_current_chat())->records.back();
    gui_reply_start(gui_current_chat(), answered);
    settle();
    EXPECT_EQ(gui_reply_target(gui_current_chat()), answered.id); // its bar lies under the poll window

    // The click on Sam's row went to the main window, so the poll window is made active again
    // before Create is clicked.
    for (mui::Window* window : mui::application().windows()) {
        if (window->is_open() && window->get(MUIA_Window_Title) == "New poll")
            window->set(MUIA_Window_Activate, true);
    }
    click("Create");
    await_request("messages.sendMedia");
    const Json poll = server.last_request("messages.sendMedia");
    EXPECT_EQ(poll["media"]["_"], "inputMediaPoll");
    // The reply target belongs to Sam's chat, and the poll goes to the channel, so the request
    // must not carry it.
    EXPECT_FALSE(poll.contains("reply_to"));
    // The poll window stays over the bar, its title saying that it waits, until the service has the poll.
    await([&] {
        // The prefix covers both titles, with and without the note that the window waits.
        return std::ranges::none_of(window_titles(),
                                    [](std::string_view title) { return title.starts_with("New poll"); });
    });
    EXPECT_TRUE(shows("Reply to Sam"));
    type("Yes\n");
    await_request("messages.sendMessage");
    // The reply outlived the poll: the next message typed in Sam's chat still answers the same
    // message.
    EXPECT_EQ(server.last_request("messages.sendMessage")["reply_to"]["reply_to_msg_id"], answered.id);
}

/// A poll is the user's work until the service has it: the window waits for the answer with the poll in it, a refusal
/// or a silence is told over it and leaves everything typed there, and only a poll that went closes it.
TEST_F(PollTest, APollStaysInItsWindowUntilTheServiceHasIt) {
    // The same window goes through three failures in turn, so each round also proves that the one
    // before left the window usable and its text whole.
    open_chat("Ridge Quiz", "Channel created");
    open_poll_window();
    type("Tea or coffee?\n\nTea\nCoffee");
    struct Failure {
        const char* error; ///< None: the service takes the request and never answers.
        const char* told;
    };
    // The box gives the wait in words: the 120 seconds of FLOOD_WAIT_120 become 2 minutes. Other
    // errors are named by their code.
    const Failure failures[] = {
        {"POLL_ANSWERS_INVALID", "The poll could not be sent: POLL_ANSWERS_INVALID"},
        {"FLOOD_WAIT_120", "The poll could not be sent: Too many tries. Please try again in 2 minutes."},
        {nullptr, "Telegram did not answer: it is not known whether the poll was sent."},
    };
    size_t sends = 0;
    for (const Failure& failure : failures) {
        SCOPED_TRACE(failure.told);
        if (failure.error)
            server.fail_next("messages.sendMedia", {400, failure.error});
        else
            server.mishandle_next("messages.sendMedia", localdc::Mishap::ignore);
        // Both strings are filled from the steps run while the box is up. The wait for `told`
        // below has to come before the checks, and before the strings go out of scope at the end
        // of the round.
        std::string told;
        std::string over;
        meanwhile([&] {
            told = box_text();
            over = box_owner();
            press_key(RAWKEY_RETURN);
        });
        click("Create");
        await_request("messages.sendMedia", ++sends);
        await([&] { return !told.empty(); });
        EXPECT_THAT(told, testing::HasSubstr(failure.told));
        EXPECT_EQ(over, "New poll");
        EXPECT_TRUE(has_window("New poll")) << "no longer waiting, and still open";
        EXPECT_EQ(poll_state().field[question_field]->text(), "Tea or coffee?");
        EXPECT_EQ(answer(0), "Tea");
        EXPECT_EQ(answer(1), "Coffee");
    }

    // The service takes this request but keeps its answer back, which holds the window in its
    // waiting state until release_answers.
    server.mishandle_next("messages.sendMedia", localdc::Mishap::hold_answer);
    click("Create");
    await_request("messages.sendMedia", ++sends);
    await([&] { return has_window("New poll - waiting for Telegram..."); });
    click("Create"); // asleep: a second click sends nothing
    // Gives a request from the second click the time to arrive; without this the count could be
    // right merely because it was read too early.
    settle();
    EXPECT_EQ(server.requests("messages.sendMedia").size(), sends);
    screenshot("poll_sending");
    server.release_answers();
    await([&] { return !has_window("New poll") && !has_window("New poll - waiting for Telegram..."); });
    await([&] { return view_shows("Tea or coffee?"); });
    EXPECT_EQ(server.requests("messages.sendMedia").size(), sends);
}

/// A poll whose send got no answer, though the service took it, goes again as the same send when Create is pressed
/// once more before it shows in the chat: the service has it once, and the window closes as for a poll that went.
TEST_F(PollTest, APollTriedAgainAfterASilenceIsInTheChatOnce) {
    open_chat("Ridge Quiz", "Channel created");
    open_poll_window();
    type("Tea or coffee?\n\nTea\nCoffee");
    server.mishandle_next("messages.sendMedia", localdc::Mishap::hold_answer);
    std::string told;
    meanwhile([&] {
        told = box_text();
        press_key(RAWKEY_RETURN);
    });
    click("Create");
    await_request("messages.sendMedia");
    // Moves the clock on in steps of 5 seconds, up to 60, and stops as soon as the box has been
    // read.
    for (int step = 0; step < 12 && told.empty(); ++step)
        advance_for_worker(std::chrono::seconds(5)); // the answer's time runs out
    await([&] { return !told.empty(); });
    EXPECT_THAT(told, testing::HasSubstr("it is not known whether the poll was sent"));
    ASSERT_TRUE(has_window("New poll"));

    click("Create");
    await_request("messages.sendMedia", 2);
    await([&] { return !has_window("New poll") && !has_window("New poll - waiting for Telegram..."); });
    const auto sends = server.requests("messages.sendMedia");
    // The service tells a repeated send from a new one by random_id. With a new id the second
    // press would put a second poll in the chat.
    EXPECT_EQ(sends[0].body["random_id"], sends[1].body["random_id"]) << "the same send";
    const auto world = server.world();
    const localdc::Id channel = world->named("Ridge Quiz");
    size_t polls = 0;
    for (const int32_t id : world->history(robin, channel)) {
        // Messages without media, such as the one about the channel's creation, give an empty
        // object here and count as no poll.
        const Json& media = world->message_at(robin, channel, id).content.value("media", Json::object());
        polls += media.value("_", "") == "messageMediaPoll" ? 1 : 0;
    }
    EXPECT_EQ(polls, 1U);
}

/// A poll on its way when the program ends is sent once more by the next start, under the same id: it is in the chat
/// once, whether or not the service had it, and nothing typed is lost.
TEST_F(PollTest, APollOnItsWayWhenTheProgramEndsIsInTheChatOnceAfterTheNextStart) {
    // The two cases differ in what the service knows when the program stops: with hold_answer it
    // has the poll, with ignore it does not. The program sees the same silence in both and has to
    // do the same.
    struct Case {
        localdc::Mishap mishap;
        const char* question;
    };
    const Case cases[] = {
        {localdc::Mishap::hold_answer, "Had the service this one?"},
        {localdc::Mishap::ignore, "Never reached the service?"},
    };
    // Grows by two in a round, one send before the stop and one after the start: 1 and 2, then 3
    // and 4. So sends - 2 and sends - 1 index this round's pair.
    size_t sends = 0;
    // The text open_chat expects as the chat's last one: in the second round that is the first
    // round's poll.
    std::string newest = "Channel created";
    for (const Case& ended : cases) {
        SCOPED_TRACE(ended.question);
        open_chat("Ridge Quiz", newest);
        newest = ended.question;
        open_poll_window();
        type(std::string(ended.question) + "\n\nTea\nCoffee");
        server.mishandle_next("messages.sendMedia", ended.mishap);
        click("Create");
        await_request("messages.sendMedia", ++sends);
        await([&] { return has_window("New poll - waiting for Telegram..."); });
        stop();
        // Let go after the stop, so that the program that sent the poll cannot learn of its
        // arrival.
        server.release_answers();

        start();
        await_main_window();
        await_request("messages.sendMedia", ++sends);
        const auto requests = server.requests("messages.sendMedia");
        EXPECT_EQ(requests[sends - 2].body["random_id"], requests[sends - 1].body["random_id"]) << "the same send";
        EXPECT_EQ(requests[sends - 1].body["media"]["poll"]["answers"][1]["text"]["text"], "Coffee");
        open_chat("Ridge Quiz", ended.question);
        // Lets the background work finish before counting, so that a further repeat would be seen.
        await_worker();
        EXPECT_EQ(server.requests("messages.sendMedia").size(), sends) << "sent once after the start";
        const auto world = server.world();
        const localdc::Id channel = world->named("Ridge Quiz");
        size_t polls = 0;
        for (const int32_t id : world->history(robin, channel)) {
            const Json& media = world->message_at(robin, channel, id).content.value("media", Json::object());
            // The question is compared as well, because the channel still holds the poll of the
            // earlier round.
            polls += media.value("_", "") == "messageMediaPoll" && media["poll"]["question"]["text"] == ended.question
                         ? 1
                         : 0;
        }
        EXPECT_EQ(polls, 1U);
    }
}

TEST_F(PollTest, CreateSaysWhatIsMissingAndTheSendMenuSchedules) {
    choose_menu("Dark Theme");
    open_chat("Ridge Quiz", "Channel created");
    open_poll_window();
    PollState& poll = poll_state();
    std::vector<std::string> refusals;
    // Presses Create and notes whether the expected refusal was shown. `expected` is captured by
    // copy because the steps run later, when the box is up; a wrong box is noted as "not shown:
    // ...", so the comparison below names the step that failed.
    const auto create = [&](std::string expected) {
        meanwhile([this, expected, &refusals] {
            refusals.push_back(shows(expected) ? expected : "not shown: " + expected);
            press_key(RAWKEY_RETURN);
        });
        click("Create");
    };
    create("Please enter a question.");
    type("Best ridge walk?\n\nAonach Eagach");
    create("Please enter at least two options.");
    click(poll.field[first_option_field + 1]);
    type("Liathach");
    click("Set Correct Answer");
    create("Please choose the correct answer.");
    click(poll.tick[0]);
    click("Limit by Country");
    await([&] { return has_window("Allowed Countries"); });
    click("Cancel");
    create("Please choose at least one country.");
    // Cancel left no country chosen, and the refusal leads back to the window where one can be
    // picked.
    EXPECT_TRUE(has_window("Allowed Countries"));
    EXPECT_THAT(refusals,
                testing::ElementsAre("Please enter a question.", "Please enter at least two options.",
                                     "Please choose the correct answer.", "Please choose at least one country."));
    await([&] { return shows("Germany"); });
    screenshot("poll_countries_dark");
    click("Germany");
    click("Save");
    screenshot("poll_quiz_dark");
    // None of the four refusals may have sent anything; this also makes the first try below
    // request number 1.
    EXPECT_TRUE(server.requests("messages.sendMedia").empty());

    // The first try is refused; Create tries again at the time chosen for the poll.
    server.fail_next("messages.sendMedia", {500, "INTERNAL_SERVER_ERROR"});
    meanwhile([&] { click("Schedule message"); });
    // A right click on Create opens the menu with the schedule entry, where a left click sends.
    right_click(locate("Create").box.center());
    await([&] { return has_window("Schedule message"); });
    const CivilDate day = time_civil_from_days(time_local_day(int64_t{time_now()} + 2 * seconds_per_day));
    for (int count = 0; count < 12; ++count)
        press_key(RAWKEY_BACKSPACE);
    // Return in the date field moves on to the time, which the next Backspaces empty: six are
    // enough for "hh:mm".
    type(format_text("%ld.%ld.%ld\n", day.day, day.month, day.year));
    for (int count = 0; count < 6; ++count)
        press_key(RAWKEY_BACKSPACE);
    std::string told;
    meanwhile([&] {
        told = box_text();
        press_key(RAWKEY_RETURN);
    });
    // Return after the time sends the poll at once. The steps for the error box have to be in
    // place before this.
    type("7:30\n");
    await_request("messages.sendMedia");
    await([&] { return !told.empty(); });
    ASSERT_TRUE(has_window("New poll"));
    // A plain click now, without the menu: the window still holds the time chosen for the first
    // try, so both requests carry the same schedule_date.
    click("Create");
    await_request("messages.sendMedia", 2);
    // 7 hours and 1800 seconds after local midnight is 7:30.
    const int64_t scheduled =
        time_from_local(int64_t{time_days_from_civil(day)} * seconds_per_day + 7 * seconds_per_hour + 1800);
    for (const auto& request : server.requests("messages.sendMedia")) {
        EXPECT_EQ(request.body["schedule_date"], scheduled);
        EXPECT_EQ(request.body["media"]["poll"]["countries_iso2"], Json::array({"DE"}));
    }
    await([&] { return !has_window("New poll"); });
}

TEST_F(PollTest, PastedLinesBecomeAnswersAndAClosedGapTakesItsCorrectAnswersAlong) {
    open_chat("Ridge Quiz", "Channel created");
    open_poll_window();
    PollState& poll = poll_state();
    type("Which ridge first?\n\nAlpha\n");
    // Five lines with text and one of blanks, which is dropped. Pasted into the empty second
    // answer they fill answers 1 to 5, so with "Alpha" there are six and 12 - 6 = 6 more can be
    // added.
    clipboard_write_text("Bravo\nCharlie\n  \nDelta\nEcho\nFoxtrot");
    press_shortcut('v', IEQUALIFIER_RCOMMAND);
    EXPECT_THAT((std::vector{answer(0), answer(1), answer(2), answer(3), answer(4), answer(5), answer(6)}),
                testing::ElementsAre("Alpha", "Bravo", "Charlie", "Delta", "Echo", "Foxtrot", ""));
    EXPECT_TRUE(shown(6));
    EXPECT_FALSE(shown(7));
    EXPECT_TRUE(shows("You can add 6 more options."));

    click("Set Correct Answer");
    click(poll.tick[1]);
    // Two marks can stand at once here, as several correct answers are allowed until the click on
    // "Allow Multiple Answers" below.
    click(poll.tick[4]);
    // Emptying "Charlie" and one Backspace more closes the gap; the marks stay with Bravo and Echo.
    click(poll.field[first_option_field + 2]);
    // Seven Backspaces empty "Charlie" and the eighth removes the empty answer. "Delta" moves from
    // 3 to 2 and "Echo" from 4 to 3, so the mark set on tick 4 has to be found on tick 3.
    for (int count = 0; count < 8; ++count)
        press_key(RAWKEY_BACKSPACE);
    EXPECT_THAT((std::vector{answer(0), answer(1), answer(2), answer(3), answer(4), answer(5)}),
                testing::ElementsAre("Alpha", "Bravo", "Delta", "Echo", "Foxtrot", ""));
    EXPECT_FALSE(shown(6));
    EXPECT_EQ(poll.tick[3]->get(MUIA_TickBox_Kind), TickKind::check_on);
    EXPECT_EQ(poll.tick[2]->get(MUIA_TickBox_Kind), TickKind::check_off);

    wheel(poll.page, 20);
    click("Allow Multiple Answers"); // one answer now: the lower mark stays
    EXPECT_EQ(poll.tick[1]->get(MUIA_TickBox_Kind), TickKind::radio_on);
    EXPECT_EQ(poll.tick[3]->get(MUIA_TickBox_Kind), TickKind::radio_off);

    click("Limit Duration");
    meanwhile([&] { click("For 3 days"); });
    click("Poll ends");
    await([&] { return shows("For 3 days"); });

    click("Create");
    await_request("messages.sendMedia");
    const Json media = server.last_request("messages.sendMedia")["media"];
    const Json& sent = media["poll"];
    // The empty answer kept open at the end of the list is not sent.
    ASSERT_EQ(sent["answers"].size(), 5U);
    EXPECT_EQ(sent["answers"][2]["text"]["text"], "Delta");
    EXPECT_EQ(media["correct_answers"], Json::array({1}));
    EXPECT_FALSE(sent.value("multiple_choice", false));
    // A duration from the menu goes as a length, 3 * 86400 = 259200 seconds, where a custom
    // deadline goes as a moment in close_date.
    EXPECT_EQ(sent["close_period"], 3 * seconds_per_day);
}

TEST_F(PollTest, ATwelfthCountryIsTheLastAndTheDeadlineIsTypedByKeys) {
    open_chat("Ridge Quiz", "Channel created");
    open_poll_window();
    PollState& poll = poll_state();
    type("Where do you walk?\n\nHills\nCoast");
    wheel(poll.page, 20);
    click("Limit by Country");
    await([&] { return has_window("Allowed Countries") && shows("Germany"); });
    // What is typed in the search, and the name to click in the list it leaves.
    const std::pair<std::string_view, std::string_view> twelve[] = {
        {"austria", "Austria"}, {"australia", "Australia"}, {"brazil", "Brazil"}, {"switz", "Switzerland"},
        {"germ", "Germany"},    {"spain", "Spain"},         {"fran", "France"},   {"united k", "United Kingdom"},
        {"indi", "India"},      {"ital", "Italy"},          {"japa", "Japan"},    {"niger", "Nigeria"},
    };
    for (const auto& [typed, name] : twelve)
        pick_country(typed, name);
    bool refused = false;
    // Set up after the twelfth pick and before the thirteenth, which is the one that brings the
    // box.
    meanwhile([&] {
        refused = shows("You can choose up to 12 countries.");
        press_key(RAWKEY_RETURN);
    });
    pick_country("pola", "Poland");
    EXPECT_TRUE(refused);
    click("Save");
    await([&] { return shows("12 countries"); });

    click("Limit Duration");
    wheel(poll.page, 20);
    meanwhile([&] { click("Custom"); });
    click("Poll ends");
    await([&] { return has_window("Deadline"); });
    const CivilDate day = time_civil_from_days(time_local_day(int64_t{time_now()} + 2 * seconds_per_day));
    // Nothing is clicked first: the date field has the keyboard as soon as the window opens.
    for (int count = 0; count < 12; ++count)
        press_key(RAWKEY_BACKSPACE);
    type(format_text("%ld.%ld.%ld\n", day.day, day.month, day.year)); // Return goes on to the time
    for (int count = 0; count < 6; ++count)
        press_key(RAWKEY_BACKSPACE);
    // Return in the time field sets the deadline and closes the window, with no click on "Set
    // Deadline".
    type("18:40\n");
    await([&] { return !has_window("Deadline"); });
    EXPECT_TRUE(shows("at 18:40"));

    click("Create");
    await_request("messages.sendMedia");
    const Json sent = server.last_request("messages.sendMedia")["media"]["poll"];
    EXPECT_EQ(sent["countries_iso2"].size(), 12U);
    // The count of 12 alone would not show whether Poland had pushed out another country, so its
    // code is looked for too.
    EXPECT_EQ(std::ranges::count(sent["countries_iso2"], Json("PL")), 0);
    EXPECT_EQ(sent["close_date"], time_from_local(int64_t{time_days_from_civil(day)} * seconds_per_day
                                                  + 18 * seconds_per_hour + 40 * seconds_per_minute));
}

} // namespace
