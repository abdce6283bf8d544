/*
 * Drives the scheduling of messages and reminders through the real windows and compares what the
 * service was asked, what it holds and what the screen shows. A test usually schedules a text from
 * the message field, fills the entry window with a date and a time, and keeps the returned time to
 * check against the request's schedule_date. Others place scheduled messages straight into the
 * service's world and work from the list behind the schedule button. Answers to menus and boxes
 * are handed to meanwhile or meanwhile_when before the click that brings them up. Failures are
 * likewise armed on the server before the action that meets them.
 */
#include "base/format.h"
#include "core/time.h"
#include "e2e/chats/chats_test.h"
#include "gui/draw/glyph_button.h"
#include "gui/features/compose/compose.h"
#include "gui/session/open_chat/open_chat.h"
#include "gui/widgets/editor/text_edit.h"
#include "platform/desktop/mui/application.h"
#include "platform/desktop/mui/window.h"
#include "platform/host/keys.h"

#include <algorithm>

namespace {

using localdc::Json;
using localdc::make;

// The parameter is the theme: true is dark. GetParam, and so look, works only in tests declared
// with TEST_P; the TEST_F tests further down have no parameter and must give screenshot a plain
// name.
class ScheduleTest : public ChatsTest, public testing::WithParamInterface<bool> {
protected:
    // Compares whole titles, so "Schedule message" is not found in "Scheduled messages".
    bool has_window(std::string_view title) { return std::ranges::count(window_titles(), title) > 0; }

    /// The theme of the screenshots; the tests that take none run once.
    std::string look(std::string_view window) { return std::string(window) + (GetParam() ? "_dark" : "_light"); }

    /// Replaces the active field's text and presses Return.
    void retype(std::string_view text, int length) {
        // The caret goes to the end first, so that the backspaces reach the whole text. The length
        // is an upper bound and not the exact count: a date such as 24.12.2027 has 10 characters
        // and is cleared with 12, a time such as 10:30 has 5 and is cleared with 6.
        press_key(RAWKEY_END);
        for (int count = 0; count < length; ++count)
            press_key(RAWKEY_BACKSPACE);
        type(text);
        type("\n");
    }

    /// Types a local date `days` from now and a time into the entry window, which has the date field active, and
    /// accepts them. Returns the time that they mean.
    int64_t enter_time(int days, int hour, int minute) {
        // The day is the local one, and the returned time is built from the same day, hour and
        // minute that are typed. For 10:30 it is local midnight plus 37800 seconds, turned back by
        // time_from_local. The minute is padded and the hour is not, so 8 and 0 are typed as 8:00.
        // The int64_t casts keep the products of days and seconds out of 32 bits.
        const CivilDate day = time_civil_from_days(time_local_day(int64_t{time_now()} + days * seconds_per_day));
        retype(format_text("%ld.%ld.%ld", day.day, day.month, day.year), 12);
        retype(format_text("%ld:%02ld", hour, minute), 6);
        return time_from_local(int64_t{time_days_from_civil(day)} * seconds_per_day + hour * seconds_per_hour
                               + minute * seconds_per_minute);
    }

    // The menu entry and the window it opens carry the same words, so one string serves for both:
    // "Schedule message" in a chat with somebody else, "Set a reminder" in Saved Messages. The
    // text goes to whatever field has the keyboard, so the chat must be open before.
    void schedule_from_input(std::string_view text, std::string_view entry) {
        type(text);
        pick_from_menu(box_of(main_window().send_button).center(), std::string(entry));
        await([&] { return has_window(entry); });
    }

    /// A click on a scheduled message, and the entry of its menu.
    void choose_for(std::string_view message, const std::string& entry) {
        // The answer to the menu has to be in place before the click that opens it. The entry is
        // captured by value, so the closure does not depend on the caller's string.
        meanwhile([this, entry] { click(entry); });
        click(locate(message).box.center());
    }

    // Reads the service's own state and not the screen. Only messages from Robin to the given peer
    // count, and the ids and dates are copied out, so the result stays usable after the handle on
    // the world is gone. With Robin as the peer it gives the reminders.
    std::vector<Json> scheduled_to(localdc::Id peer) {
        std::vector<Json> found;
        const auto world = server.world();
        for (const auto& [id, message] : world->scheduled) {
            if (message.from == robin && message.to == peer)
                found.push_back({{"id", id}, {"date", message.date}});
        }
        return found;
    }
};

TEST_P(ScheduleTest, AMessageIsScheduledRescheduledAndSentNow) {
    if (GetParam())
        choose_menu("Dark Theme");
    open_chat("Sam Okafor", "Do you still have my head torch?");
    schedule_from_input("Summit at dawn?", "Schedule message");
    screenshot(look("schedule_entry"));
    // The entry window is the active one here, with its date field ready; enter_time depends on
    // that and leaves the window accepted.
    const int64_t first = enter_time(2, 10, 30);
    await_request("messages.sendMessage");
    EXPECT_EQ(server.last_request("messages.sendMessage")["schedule_date"], first);
    EXPECT_FALSE(has_window("Schedule message"));

    await([&] { return main_window().schedule_button->is_shown(); });
    click(main_window().schedule_button);
    await([&] { return has_window("Scheduled messages") && shows("Summit at dawn?"); });
    EXPECT_TRUE(shows("10:30"));
    // The phrase stands in the heading of a day and not in the message's row, so one planned day
    // gives one.
    EXPECT_EQ(times_shown("Scheduled for"), 1);
    screenshot(look("scheduled_list"));

    choose_for("Summit at dawn?", "Reschedule");
    await([&] { return has_window("Reschedule"); });
    const int64_t second = enter_time(3, 11, 45);
    await_request("messages.editMessage");
    EXPECT_EQ(server.last_request("messages.editMessage")["schedule_date"], second);
    await([&] { return shows("11:45"); });
    // A size of one shows that rescheduling moved the message and did not add a second. It is an
    // ASSERT because the next line indexes the first element.
    ASSERT_EQ(scheduled_to(sam).size(), 1U);
    EXPECT_EQ(scheduled_to(sam)[0]["date"], second);

    choose_for("Summit at dawn?", "Send now");
    await_request("messages.sendScheduledMessages");
    // Sending the last scheduled message empties the list, and its window closes by itself. The
    // message then has to turn up in the chat, leave the service's scheduled ones and take the
    // schedule button with it.
    await([&] { return !has_window("Scheduled messages"); });
    await([&] { return view_shows("Summit at dawn?"); });
    EXPECT_TRUE(scheduled_to(sam).empty());
    EXPECT_FALSE(main_window().schedule_button->is_shown());
}

// Runs the TEST_P test twice, with the suffix Light for false and Dark for true.
INSTANTIATE_TEST_SUITE_P(Themes, ScheduleTest, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& info) { return info.param ? "Dark" : "Light"; });

using ScheduleEntryTest = ScheduleTest;

// The entry window belongs to the chat it was opened from. When another chat is open by the time
// the user accepts it, nothing may be sent to either of them: the window closes with one beep, and
// the text typed in the second chat stays in its field.
TEST_F(ScheduleEntryTest, ATimeChosenAfterGoingToAnotherChatSendsNothingThere) {
    open_chat("Sam Okafor", "Do you still have my head torch?");
    schedule_from_input("Summit at dawn?", "Schedule message");
    open_chat("Weekend Hikers", "cake at the top");
    type("Cake?");
    const int beeps = desktop().beeps;
    mui::Window* entry = nullptr;
    // The application also lists windows that are not open, hence the check of is_open beside the
    // title.
    for (mui::Window* window : mui::application().windows()) {
        if (window->is_open() && window->get(MUIA_Window_Title) == "Schedule message")
            entry = window;
    }
    ASSERT_NE(entry, nullptr);
    // The user brings it to the front again.
    entry->set(MUIA_Window_Activate, true);
    const Rect box = entry->box();
    // The title contains the word "Schedule" as well, so the search is kept to the lower half of
    // the window, where the button is. For a window at y 100 with a height of 200 it starts at y
    // 200.
    click(locate_in(Rect{box.x, box.y + box.height / 2, box.width, box.height / 2}, "Schedule").box.center());
    await_worker();
    EXPECT_TRUE(server.requests("messages.sendMessage").empty());
    EXPECT_EQ(desktop().beeps, beeps + 1);
    EXPECT_FALSE(has_window("Schedule message"));
    EXPECT_EQ(main_window().message_field->text(), "Cake?");
}

TEST_F(ScheduleEntryTest, TheFieldsStandClearOfTheWindowsSides) {
    open_chat("Sam Okafor", "Do you still have my head torch?");
    schedule_from_input("Later", "Schedule message");
    const mui::Window* entry = nullptr;
    for (mui::Window* window : mui::application().windows()) {
        if (window->is_open() && window->get(MUIA_Window_Title) == "Schedule message")
            entry = window;
    }
    ASSERT_NE(entry, nullptr);
    const Rect window = entry->box();
    // The rounded box of the date field, which has the keyboard.
    const Rect field = box_of(entry->active_object()->parent());
    // Looks at a strip 4 pixels wide along either side of the window, as tall as the field. A
    // single colour there means that only the background is drawn; a field that reached the side
    // would bring its border or fill into the strip and raise the count.
    for (const int x : {window.x, window.right() - 4}) {
        const Rect edge{x, field.y, 4, field.height};
        EXPECT_EQ(count_colors(edge), 1U) << "the field reaches the side at " << x - window.x;
    }
}

// Goes through the refusals in one sitting: two times that the entry window must not accept, then
// a valid one that it must still take, then a deletion that the service turns down. The window
// stays open after a refusal, so the fields keep their rejected text and the next attempt has to
// replace it.
TEST_F(ScheduleEntryTest, ARefusedTimeKeepsTheWindowAndAFailedChangeSaysWhy) {
    open_chat("Sam Okafor", "Do you still have my head torch?");
    schedule_from_input("Later", "Schedule message");
    retype("1.1.2027", 12);
    retype("-3:10", 6); // a negative hour
    EXPECT_TRUE(has_window("Schedule message"));

    // 2^32 seconds after a time two days ahead: in 32 bits it would wrap into the allowed year.
    const int64_t far = int64_t{time_now()} + 2 * seconds_per_day + (int64_t{1} << 32);
    // 2^32 seconds are 49710 days and 6:28:16, about 136 years. The time of day shifts along with
    // the date, so both fields are filled from this one value; cut to 32 bits it would mean a time
    // two days ahead, which is allowed.
    const CivilDate far_day = time_civil_from_days(time_local_day(far));
    const std::string far_date = format_text("%ld.%ld.%ld", far_day.day, far_day.month, far_day.year);
    // After the refused time the keyboard is no longer in the date field. The old date is still
    // displayed there, so its text serves to find the field and click back into it.
    click(locate("1.1.2027").box.center());
    retype(far_date, 12);
    retype(time_format_hm(far), 6);
    EXPECT_TRUE(has_window("Schedule message"));
    EXPECT_TRUE(scheduled_to(sam).empty());

    click(locate(far_date).box.center());
    enter_time(1, 8, 0);
    await_request("messages.sendMessage");

    await([&] { return main_window().schedule_button->is_shown(); });
    click(main_window().schedule_button);
    await([&] { return shows("Later"); });
    // The refusal is armed before the deletion starts. The two answers after it are used in order,
    // first for the menu and then for the question, and the click on the message further down sets
    // them off.
    server.fail_next("messages.deleteScheduledMessages", {400, "MESSAGE_ID_INVALID"});
    meanwhile([&] { click("Delete"); }); // the menu entry
    meanwhile([&] { click("Delete"); }); // the question
    // The refusal is told in a box of its own, over the list, which stays as it was.
    std::vector<std::string> windows_while_told;
    meanwhile_when([&] { return shows("MESSAGE_ID_INVALID"); },
                   [&] {
                       // The titles are taken while the box is still up, because OK closes it.
                       // They are compared after the wait, once the closure has run.
                       windows_while_told = window_titles();
                       click("OK");
                   });
    click(locate("Later").box.center());
    await_request("messages.deleteScheduledMessages");
    await_worker();
    await([&] { return !windows_while_told.empty(); });
    // Two windows carry this title at that moment: the list itself and the box that tells the
    // refusal. A count of one would mean that the list had closed or that the box had replaced it.
    EXPECT_EQ(std::ranges::count(windows_while_told, "Scheduled messages"), 2)
        << testing::PrintToString(windows_while_told);
    EXPECT_EQ(scheduled_to(sam).size(), 1U);
    EXPECT_TRUE(has_window("Scheduled messages"));
    EXPECT_TRUE(shows("Later"));
    click("Close");
    EXPECT_FALSE(view_shows("MESSAGE_ID_INVALID"));
}

/// A send or a deletion that the service takes and never answers may have been done: the box says so in words,
/// where it showed the log's German. The list shows what the service holds once it answers again.
TEST_F(ScheduleEntryTest, AChangeWithoutAnAnswerIsToldAsUncertain) {
    {
        // The block ends the life of the world's handle before the program is driven again. The id
        // comes from raising last_id, so it cannot collide with one given out earlier.
        const auto world = server.world();
        const auto id = static_cast<int32_t>(++world->last_id);
        world->scheduled[id] = localdc::Message{.from = robin,
                                                .to = sam,
                                                .content = make("message", {{"message", "Pack the stove"}}),
                                                .date = static_cast<int32_t>(time_now() + seconds_per_day)};
    }
    open_chat("Sam Okafor", "Do you still have my head torch?");
    await([&] { return main_window().schedule_button->is_shown(); });
    click(main_window().schedule_button);
    await([&] { return shows("Pack the stove"); });
    // Both calls are left unanswered and not carried out, so the same message is still there for
    // the second case. "Send now" goes at once, while "Delete" asks first and needs one Return.
    const struct {
        std::string_view entry;
        int questions; ///< Answered with Return before the call goes.
        std::string_view method;
    } cases[] = {{"Send now", 0, "messages.sendScheduledMessages"}, {"Delete", 1, "messages.deleteScheduledMessages"}};
    for (const auto& step : cases) {
        SCOPED_TRACE(step.entry);
        std::string told;
        server.mishandle_next(step.method, localdc::Mishap::ignore);
        meanwhile([&] { click(std::string(step.entry)); });
        for (int question = 0; question < step.questions; ++question)
            meanwhile([&] { press_key(RAWKEY_RETURN); });
        // The condition also accepts the German wording. A box with the wrong text is then caught
        // and closed, and the test fails at the comparison below instead of waiting for words that
        // never come.
        meanwhile_when([&] { return shows("did not answer") || shows("keine Antwort"); },
                       [&] {
                           told = box_text();
                           press_key(RAWKEY_RETURN);
                       });
        click(locate("Pack the stove").box.center());
        await([&] { return !told.empty(); });
        EXPECT_THAT(told, testing::HasSubstr(
                              "Telegram did not answer: it is not known whether the scheduled message was changed."));
        EXPECT_THAT(told, testing::Not(testing::HasSubstr("keine Antwort")));
        EXPECT_EQ(scheduled_to(sam).size(), 1U);
        await_request(step.method);
        await([&] { return shows("Pack the stove"); });
    }
}

/// A message scheduled while the service does not answer is in the chat's list of scheduled messages at once, with the
/// waiting clock and nothing to change on it; once the service has it, it is there once, as the service's.
TEST_F(ScheduleEntryTest, AMessageScheduledWhileTheServiceStallsIsListedUntilTheServiceHasIt) {
    open_chat("Sam Okafor", "Do you still have my head torch?");
    // Here the answer is only held back: it arrives with release_answers, unlike the ignored calls
    // of the test before. The stretch between the two is where the waiting entry can be seen.
    server.mishandle_next("messages.sendMessage", localdc::Mishap::hold_answer);
    schedule_from_input("Summit at dawn?", "Schedule message");
    enter_time(2, 10, 30);
    await_request("messages.sendMessage");
    await([&] { return main_window().schedule_button->is_shown(); });
    click(main_window().schedule_button);
    await([&] { return has_window("Scheduled messages") && shows("Summit at dawn?"); });
    EXPECT_EQ(times_shown("Summit at dawn?"), 1);
    screenshot("scheduled_list_waiting");
    // Nothing to change while the service does not have it: a click opens no menu.
    click(locate("Summit at dawn?").box.center());
    // Gives a menu time to appear, so that its absence means something.
    settle();
    EXPECT_FALSE(shows("Reschedule"));

    server.release_answers();
    await([&] { return scheduled_to(sam).size() == 1; });
    await_worker();
    settle();
    // Once the answer is in, the program's waiting entry and the service's message could both be
    // listed. One text under one heading shows that the one took the place of the other, and the
    // menu that opens next shows that it can now be changed.
    await([&] { return times_shown("Summit at dawn?") == 1 && times_shown("Scheduled for") == 1; });
    choose_for("Summit at dawn?", "Reschedule");
    await([&] { return has_window("Reschedule"); });
}

TEST_F(ScheduleEntryTest, TheListGroupsByDayAndEndsWithThoseForWhenOnline) {
    // Builds the time from the local day and an hour, so that a message planned for 9 or 18
    // o'clock falls on the intended day whatever the hour of the test run.
    const auto at_day = [](int days, int hour) {
        const DayNumber day = time_local_day(int64_t{time_now()} + days * seconds_per_day);
        return static_cast<int32_t>(time_from_local(int64_t{day} * seconds_per_day + hour * seconds_per_hour));
    };
    // Two messages share the first day, so five messages make three dated groups and one without a
    // date. The last value is not treated as a day: its message is expected below "Scheduled until
    // online".
    const std::pair<const char*, int32_t> planned[] = {
        {"Pack the stove", at_day(1, 9)},    {"Check the forecast", at_day(1, 18)}, {"Leave at six", at_day(3, 10)},
        {"Send the photos", at_day(40, 12)}, {"Call when back", 0x7FFFFFFE},
    };
    {
        const auto world = server.world();
        for (const auto& [text, date] : planned) {
            const auto id = static_cast<int32_t>(++world->last_id);
            world->scheduled[id] = localdc::Message{
                .from = robin, .to = sam, .content = make("message", {{"message", text}}), .date = date};
        }
    }
    open_chat("Sam Okafor", "Do you still have my head torch?");
    await([&] { return main_window().schedule_button->is_shown(); });
    click(main_window().schedule_button);
    await([&] { return shows("Call when back"); });
    EXPECT_EQ(times_shown("Scheduled for"), 3);
    const CivilDate far = time_civil_from_days(time_local_day(at_day(40, 12)));
    // The heading names the year only when it is not the current one. Forty days after 10 December
    // is 19 January, so a run on that day expects the year after the comma, while a run in March
    // expects month and day alone.
    const bool next_year = far.year != time_civil_from_days(time_today()).year;
    EXPECT_EQ(shows(format_text("%s %ld%s", time_format_date("%B", time_local_day(at_day(40, 12))), far.day,
                                next_year ? format_text(", %ld", far.year) : std::string())),
              true);
    EXPECT_LT(locate("Send the photos").box.y, locate("Scheduled until online").box.y);
    EXPECT_LT(locate("Scheduled until online").box.y, locate("Call when back").box.y);
    screenshot("scheduled_days");
}

TEST_F(ScheduleEntryTest, ADaysDateAboveTheMessagesOpensTheCalendar) {
    open_chat("Sam Okafor", "Do you still have my head torch?");
    // The heading of the message's own day, which is not today when the seed was written just before midnight.
    int32_t posted = 0;
    for (const auto& [key, message] : server.world()->messages) {
        if (message.content.value("message", "") == "Do you still have my head torch?")
            posted = message.date;
    }
    // Zero means that the seeded message was not found; the label would then be made from the
    // wrong day.
    ASSERT_NE(posted, 0);
    const DayNumber day = time_local_day(posted);
    const std::string label = time_format_date("%B", day) + " " + std::to_string(time_civil_from_days(day).day);
    click(locate_in(main_window().chat_view, label).box.center());
    await([&] { return has_window("Jump to date"); });
}

TEST_F(ScheduleEntryTest, ADateInAMessageSetsAReminderInSavedMessages) {
    // Rounds down to a whole minute and adds two days of 1440 minutes: 1000000030 becomes
    // 1000172820. The entry window takes hours and minutes only, so a time with odd seconds would
    // not come back equal in the comparison below.
    const int64_t at = (int64_t{time_now()} / 60 + 2 * 24 * 60) * 60;
    // Offset 8 and length 4 mark "noon" in "Meet at noon".
    const Json date =
        make("messageEntityFormattedDate", {{"offset", 8}, {"length", 4}, {"date", at}, {"short_time", true}});
    server.world()->post(
        localdc::Message{.from = sam,
                         .to = robin,
                         .content = make("message", {{"message", "Meet at noon"}, {"entities", Json::array({date})}})});
    open_chat("Sam Okafor", "Meet at");
    const FoundText found = locate_in(main_window().chat_view, "Meet at");
    screenshot("date_in_message");
    meanwhile([&] { click("Set a Reminder"); });
    // The date follows the words "Meet at", so a point 12 pixels past their right edge lands on
    // it, whatever text it is drawn with.
    click(Point{found.box.right() + 12, found.box.center().y});
    await([&] { return has_window("Set a reminder"); });
    screenshot("reminder_entry");
    type("\n\n"); // the message's date as it stands
    await_request("messages.forwardMessages");
    const Json forward = server.last_request("messages.forwardMessages");
    EXPECT_EQ(forward["schedule_date"], at);
    await([&] { return view_shows("Reminder scheduled in Saved Messages."); });

    click("Saved");
    await([&] { return main_window().schedule_button->is_shown(); });
    click(main_window().schedule_button);
    // In Saved Messages the same button opens the list under the title "Reminders".
    await([&] { return has_window("Reminders") && shows("Meet at"); });
}

/// A reminder that the service refuses, or leaves unanswered, is told over the main window, with the wait that the
/// service asks for, and nothing says that it was scheduled: before, the failure went only to the log.
TEST_F(ScheduleEntryTest, AReminderThatFailsIsTold) {
    const int64_t at = (int64_t{time_now()} / 60 + 2 * 24 * 60) * 60;
    const Json date =
        make("messageEntityFormattedDate", {{"offset", 8}, {"length", 4}, {"date", at}, {"short_time", true}});
    server.world()->post(
        localdc::Message{.from = sam,
                         .to = robin,
                         .content = make("message", {{"message", "Meet at noon"}, {"entities", Json::array({date})}})});
    open_chat("Sam Okafor", "Meet at");
    // The first refusal carries its wait in seconds, and 600 of them are told as 10 minutes. The
    // second has no wording of its own and is passed on by its name. The last has no error at all,
    // so the box must not claim that the reminder failed.
    const struct {
        std::optional<localdc::RpcError> refusal; ///< None: the service takes the call and never answers.
        std::string_view told;
    } cases[] = {
        {localdc::RpcError{420, "FLOOD_WAIT_600"},
         "The reminder could not be set: Too many tries. Please try again in 10 minutes."},
        {localdc::RpcError{400, "SCHEDULE_DATE_INVALID"}, "The reminder could not be set: SCHEDULE_DATE_INVALID"},
        {std::nullopt, "Telegram did not answer: it is not known whether the reminder was set."},
    };
    size_t asked = 0;
    for (const auto& [refusal, told] : cases) {
        SCOPED_TRACE(told);
        if (refusal)
            server.fail_next("messages.forwardMessages", *refusal);
        else
            server.mishandle_next("messages.forwardMessages", localdc::Mishap::ignore);
        const FoundText found = locate_in(main_window().chat_view, "Meet at");
        meanwhile([&] { click("Set a Reminder"); });
        click(Point{found.box.right() + 12, found.box.center().y});
        await([&] { return has_window("Set a reminder"); });
        std::string box;
        meanwhile_when([&] { return shows("reminder could not") || shows("did not answer"); },
                       [&] {
                           box = box_text();
                           press_key(RAWKEY_RETURN);
                       });
        type("\n\n");
        // The requests of earlier rounds stay recorded, so the wait names the count to reach: 1,
        // 2, then 3. Without it the second round would be satisfied by the first one's call.
        await_request("messages.forwardMessages", ++asked);
        await([&] { return !box.empty(); });
        EXPECT_THAT(box, testing::HasSubstr(told));
        EXPECT_FALSE(view_shows("Reminder scheduled"));
    }
}

TEST_F(ScheduleEntryTest, ARemindersTimeIsSetInSavedMessages) {
    click("Saved");
    await([&] { return view_shows("Bike lock"); });
    schedule_from_input("Return the head torch", "Set a reminder");
    const int64_t time = enter_time(1, 9, 15);
    await_request("messages.sendMessage");
    const Json sent = server.last_request("messages.sendMessage");
    EXPECT_EQ(sent["schedule_date"], time);
    EXPECT_EQ(sent["message"], "Return the head torch");
    // A reminder is a scheduled message from Robin to Robin, so it is looked up under his own id.
    await([&] { return scheduled_to(robin).size() == 1; });

    await([&] { return main_window().schedule_button->is_shown(); });
    click(main_window().schedule_button);
    await([&] { return has_window("Reminders") && shows("Return the head torch"); });
}

} // namespace

TEST_F(ScheduleEntryTest, AStashedDraftIsSentAtItsScheduledTime) {
    open_chat("Sam Okafor", "Do you still have my head torch?");
    type("Bring the map");
    press_shortcut('s', IEQUALIFIER_CONTROL);
    ASSERT_TRUE(gui_has_stash(gui_current_chat()));
    type("Still typing");
    // The click below aims at a fixed place, so the button must have come to rest first.
    advance(1s); // the stash button slides in
    screenshot("stash_to_schedule");
    ChatView* view = main_window().chat_view;
    meanwhile([this] { click("Schedule message"); });
    // The stash button has no text to search for and is hit by its distance from the view's lower
    // right corner: in a view of 400 by 300 the point is 362, 264.
    right_click(point_in(view, box_of(view).width - 38, box_of(view).height - 36));
    await([&] { return has_window("Schedule message"); });
    const int64_t at = enter_time(3, 9, 15);
    await_request("messages.sendMessage");
    const Json sent = server.last_request("messages.sendMessage");
    EXPECT_EQ(sent["message"], "Bring the map");
    EXPECT_EQ(sent["schedule_date"], at);
    await_worker();
    // The stash is used up by the scheduling, while the field below must keep what was typed after
    // it.
    EXPECT_FALSE(gui_has_stash(gui_current_chat()));
    EXPECT_EQ(scheduled_to(sam).size(), 1U);
    // What was being typed stays in the field.
    EXPECT_EQ(main_window().message_field->text(), "Still typing");
}
