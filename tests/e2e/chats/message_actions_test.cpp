/*
 * Acts on messages through their menu and by clicks on polls, then compares what the window shows
 * with what the test service was asked and now holds. The steps for a menu or a box are queued
 * with `meanwhile` before the click or key that opens it, in the order in which they will be
 * needed. Faults are likewise arranged before the action whose request they are to hit. After that
 * the tests wait for the request, for the box's text or for the view to change, and where nothing
 * may happen they let the program settle first.
 */
#include "e2e/chats/chats_test.h"
#include "gui/session/chats/chats.h"
#include "gui/session/messages/message_lists.h"
#include "gui/widgets/editor/text_edit.h"

#include <gmock/gmock.h>

namespace {

using localdc::Json;
using localdc::make;

class MessageActionsTest : public ChatsTest {
protected:
    void open_sam() { open_chat("Sam Okafor", "Do you still have my head torch?"); }

    // Picks `entry` from the message's menu and runs `confirm` on the box that follows. The right
    // click comes last because it sets off both queued steps, the menu's before the box's.
    void pick_and_confirm(std::string_view message, const std::string& entry, const std::function<void()>& confirm) {
        meanwhile([this, entry] { click(entry); });
        meanwhile(confirm);
        right_click(message_with(message));
    }
};

TEST_F(MessageActionsTest, TheMenuOffersOnlyWhatIsCarriedOut) {
    open_sam();
    meanwhile([&] {
        EXPECT_TRUE(shows("Copy Text"));
        EXPECT_TRUE(shows("Forward"));
        click("Reply");
    });
    // Sets off the step queued above, which looks at the open menu and picks from it; the reply
    // bar is checked after that.
    right_click(message_with("Guilty"));
    EXPECT_TRUE(shows("Reply to Sam"));
}

TEST_F(MessageActionsTest, AChannelThatOneCannotWriteToOffersNoReply) {
    open_chat("Field Notes", "above the fog");
    meanwhile([&] {
        EXPECT_TRUE(shows("Forward"));
        EXPECT_FALSE(shows("Reply")) << screen_text();
        // Nothing is picked here, so the menu has to be closed by hand for the test to go on.
        press_key(RAWKEY_ESC);
    });
    right_click(message_with("above the fog"));
    EXPECT_FALSE(shows("Reply to Field Notes"));
}

TEST_F(MessageActionsTest, PinsAndDeletesAfterAsking) {
    open_sam();
    pick_and_confirm("Guilty", "Pin", [&] { click("Only for me"); });
    await_text("Pinned message");
    // The default of false makes a request without the flag fail as well: a pin "Only for me" has
    // to say so to the service.
    EXPECT_TRUE(server.last_request("messages.updatePinnedMessage").value("pm_oneside", false));

    pick_and_confirm("head torch", "Delete", [&] { press_key(RAWKEY_RETURN); });
    await([&] { return !view_shows("head torch"); });
}

TEST_F(MessageActionsTest, AClickOnAnOptionVotes) {
    open_chat("Weekend Hikers", "cake at the top");
    // The poll lies further back than the newest messages, so the view is wheeled until the option
    // shows. The limit of 30 turns ends the search when there is no such poll, and the click then
    // has nothing to find.
    for (int turn = 0; turn < 30 && !view_shows("Somewhere with cake"); ++turn)
        wheel(main_window().chat_view, -2);
    // One more turn after the option first shows, so that it is not clicked right at the edge of
    // the view.
    wheel(main_window().chat_view, -2);
    click(message_with("Somewhere with cake"));
    await_request("messages.sendVote");
    // The total includes Robin's own vote.
    await([&] { return view_shows("6 votes"); });
}

/// Another member's vote, and the poll's close by its author, show while the chat is open; a closed poll takes no vote.
TEST_F(MessageActionsTest, OthersVotesAndTheCloseShowWhileThePollIsOpen) {
    open_chat("Weekend Hikers", "cake at the top");
    for (int turn = 0; turn < 30 && !view_shows("Somewhere with cake"); ++turn)
        wheel(main_window().chat_view, -2);
    wheel(main_window().chat_view, -2);
    const localdc::Id hikers = peer("Weekend Hikers");
    std::vector<localdc::Id> members;
    for (const char* name : {"Kenji Mori", "Noor Haddad", "Priya Raman", "Jonas Weber", "Sam Okafor"})
        members.push_back(peer(name));
    // Runs `change` on the group's first poll in Robin's history, with the world held for as long
    // as the change takes. The poll is found by its kind of media, so the test needs no message
    // id.
    const auto change_poll = [&](const std::function<void(localdc::World&, localdc::Message&)>& change) {
        auto world = server.world();
        for (const int32_t id : world->history(robin, hikers)) {
            localdc::Message* message = world->find_message(robin, hikers, id);
            if (message && message->content.value("media", Json::object()).value("_", "") == "messageMediaPoll")
                return change(*world, *message);
        }
        FAIL() << "no poll";
    };
    size_t voters = 0;
    change_poll([&](localdc::World& world, localdc::Message& poll) {
        // Picks a member who has not voted yet, so that the vote adds a voter instead of replacing
        // an earlier choice. The total is read after the vote and is the number that the view must
        // come to show.
        const auto newcomer = std::ranges::find_if(members, [&](localdc::Id id) { return !poll.votes.contains(id); });
        ASSERT_NE(newcomer, members.end());
        world.vote(poll, *newcomer, {poll.content["media"]["poll"]["answers"][1]["option"]});
        voters = poll.votes.size();
    });
    await([&] { return view_shows(std::to_string(voters) + " votes"); });
    EXPECT_FALSE(view_shows("Final results"));

    change_poll([](localdc::World& world, localdc::Message& poll) {
        poll.content["media"]["poll"]["closed"] = true;
        // Setting the field changes just the service's own record; announcing the poll is what
        // lets the open chat hear of it.
        world.announce_poll(poll);
    });
    await([&] { return view_shows("Final results"); });
    EXPECT_TRUE(view_shows("Around the lake"));
    click(message_with("Somewhere with cake"));
    settle();
    // Robin does not vote earlier in this test, so any such request could only come from the click
    // on the closed poll.
    EXPECT_TRUE(server.requests("messages.sendVote").empty()) << "a closed poll takes no vote";
}

/// How the service fails the next such request: it refuses it with `error`, or without one takes it and never
/// answers; and what the box then says.
struct Failure {
    // Null stands for a request that is taken and never answered, which `arrange` tells apart from
    // a refusal.
    const char* error;
    const char* told;
};

// Sets the fault for the next request of `method` alone, so it is called anew for each attempt. A
// later attempt goes through as usual.
void arrange(localdc::TestServer& server, const char* method, const char* error) {
    if (error)
        server.fail_next(method, {400, error});
    else
        server.mishandle_next(method, localdc::Mishap::ignore);
}

/// A vote that was not counted is not shown as counted: its tick goes, and a click votes again.
TEST_F(MessageActionsTest, AVoteThatFailsIsToldAndCanBeCastAgain) {
    open_chat("Weekend Hikers", "cake at the top");
    for (int turn = 0; turn < 30 && !view_shows("Somewhere with cake"); ++turn)
        wheel(main_window().chat_view, -2);
    wheel(main_window().chat_view, -2);
    // A refusal is told with the service's own error, except for a flood wait, which is put into
    // words: 120 seconds become 2 minutes. Silence gets a text of its own, because the vote may
    // have been counted.
    const Failure failures[] = {
        {"MESSAGE_POLL_CLOSED", "Your vote was not counted (MESSAGE_POLL_CLOSED)."},
        {"FLOOD_WAIT_120", "Your vote was not counted (Too many tries. Please try again in 2 minutes.)."},
        {nullptr, "Telegram did not answer: it is not known whether your vote was counted."},
    };
    const localdc::Id hikers = peer("Weekend Hikers");
    size_t votes = 0;
    for (const Failure& failure : failures) {
        SCOPED_TRACE(failure.told);
        arrange(server, "messages.sendVote", failure.error);
        std::string told;
        meanwhile([&] {
            told = box_text();
            screenshot(failure.error ? "vote_refused" : "vote_unanswered");
            press_key(RAWKEY_RETURN);
        });
        click(message_with("Somewhere with cake"));
        // The count runs on over the rounds, so a request of an earlier round does not end this
        // wait.
        await_request("messages.sendVote", ++votes);
        // `told` belongs to this round and the queued step writes to it, so the round must not end
        // before the step has run.
        await([&] { return !told.empty(); });
        EXPECT_THAT(told, testing::HasSubstr(failure.told));
        EXPECT_EQ(main_window().chat_view->get(MUIA_ChatView_PollChoice), 0U) << "no option is left ticked";
        // The request names the poll's message, which leads to the service's record: the vote is
        // missing there too, not just in the view.
        const int32_t poll = server.last_request("messages.sendVote")["msg_id"];
        EXPECT_FALSE(server.world()->message_at(robin, hikers, poll).votes.contains(robin));
    }
    click(message_with("Somewhere with cake"));
    // After three failures this is the fourth request, and the first that the service counts.
    await_request("messages.sendVote", ++votes);
    await([&] { return view_shows("6 votes"); });
}

/// A vote that the service counted, though its answer never came, is told as uncertain and then shows as counted.
TEST_F(MessageActionsTest, AVoteCountedWithoutAnAnswerComesToShowAsCounted) {
    open_chat("Weekend Hikers", "cake at the top");
    for (int turn = 0; turn < 30 && !view_shows("Somewhere with cake"); ++turn)
        wheel(main_window().chat_view, -2);
    wheel(main_window().chat_view, -2);
    // Holding the answer differs from ignoring the request: here the service does count the vote,
    // and just its reply stays away. That is why the total can rise later without another click.
    server.mishandle_next("messages.sendVote", localdc::Mishap::hold_answer);
    std::string told;
    meanwhile([&] {
        told = box_text();
        press_key(RAWKEY_RETURN);
    });
    click(message_with("Somewhere with cake"));
    await_request("messages.sendVote");
    await([&] { return !told.empty(); });
    EXPECT_THAT(told, testing::HasSubstr("it is not known whether your vote was counted"));
    clock().advance(30s); // the next keep-alive, which the service answers
    await([&] { return view_shows("6 votes"); });
}

/// Sam's quiz, the newest message of his chat, whose second answer is the right one.
class QuizTest : public MessageActionsTest {
protected:
    // The quiz is posted before the base class's set-up, so it already stands in the history as
    // the newest message when the tests open the chat. The inner block lets go of the world before
    // that set-up runs.
    void SetUp() override {
        {
            auto world = server.world();
            const auto text = [](std::string_view text) { return make("textWithEntities", {{"text", text}}); };
            Json poll = make("poll", {{"id", ++world->last_id},
                                      {"question", text("Which summit is highest?")},
                                      {"quiz", true},
                                      {"revoting_disabled", true}});
            poll["answers"] = Json::array({make("pollAnswer", {{"text", text("Ben Macdui")}, {"option", "0"}}),
                                           make("pollAnswer", {{"text", text("Ben Nevis")}, {"option", "1"}})});
            // The solution and the right option are kept beside the poll and not in its content,
            // so the poll as posted does not give them away. Option "1", Ben Nevis, is the right
            // one.
            world->send_media(sam, robin, make("messageMediaPoll", {{"poll", std::move(poll)}})).quiz = {
                {"solution", "It stands at 1345 m."}, {"solution_entities", Json::array()}, {"correct", {"1"}}};
        }
        MessageActionsTest::SetUp();
        open_chat("Sam Okafor", "Which summit is highest?");
    }
};

/// The answer to a quiz shows as right or wrong, with the explanation, only once the service has counted it; a double
/// click answers once.
TEST_F(QuizTest, TheExplanationComesOnceTheServiceHasTheAnswer) {
    server.mishandle_next("messages.sendVote", localdc::Mishap::ignore);
    std::string told;
    meanwhile([&] {
        told = box_text();
        press_key(RAWKEY_RETURN);
    });
    click(message_with("Ben Macdui"));
    // The first click's request is still unanswered, so this one must not send another.
    click(message_with("Ben Macdui"));
    await_request("messages.sendVote");
    await([&] { return !told.empty(); });
    EXPECT_THAT(told, testing::HasSubstr("it is not known whether your vote was counted"));
    EXPECT_EQ(server.requests("messages.sendVote").size(), 1U) << "a double click answers once";
    EXPECT_FALSE(view_shows("It stands at 1345 m."));
    EXPECT_TRUE(view_shows("No answers")) << "no results while the service has no answer";
    screenshot("quiz_unanswered");

    click(message_with("Ben Macdui"));
    // Once the first attempt is told as uncertain, the quiz can be answered again. This is the
    // second request in all, though it took three clicks.
    await_request("messages.sendVote", 2);
    await([&] { return view_shows("It stands at 1345 m."); });
    EXPECT_TRUE(view_shows("1 answer"));
    screenshot("quiz_answered");
    const int32_t quiz = server.last_request("messages.sendVote")["msg_id"];
    // "0" is the wrong answer: the explanation comes for it as well, once the service has the
    // vote.
    EXPECT_EQ(server.world()->message_at(robin, sam, quiz).votes.at(robin), std::vector<std::string>{"0"});
}

/// The poll of "Weekend Hikers" takes options from its voters.
class OpenPollTest : public MessageActionsTest {
protected:
    // Marks the polls in the whole world, not just those of one chat, as open to new options. This
    // happens before the base class's set-up, so the program meets the poll in this state from the
    // beginning.
    void SetUp() override {
        {
            auto world = server.world();
            for (auto& [key, message] : world->messages) {
                if (message.content.contains("media") && message.content["media"].value("_", "") == "messageMediaPoll")
                    message.content["media"]["poll"]["open_answers"] = true;
            }
        }
        MessageActionsTest::SetUp();
    }
};

TEST_F(OpenPollTest, AnOptionIsTypedUnderItsOwnPlaceholderAndTheDraftComesBack) {
    open_chat("Weekend Hikers", "cake at the top");
    // Without a line break at the end the text is not sent and stays in the field as a draft.
    type("half a thought");
    for (int turn = 0; turn < 30 && !view_shows("Add an Option"); ++turn)
        wheel(main_window().chat_view, -2);
    click(message_with("Add an Option"));
    const auto placeholder = [&] { return std::string(main_window().message_field->get(MUIA_TextEdit_Placeholder)); };
    await([&] { return placeholder() == "Option text..."; });
    // The same field takes the option's text, so the draft has to make way and come back when
    // Escape ends the entry.
    EXPECT_FALSE(shows_in(main_window().message_field, "half a thought"));
    press_key(RAWKEY_ESC);
    await([&] { return shows_in(main_window().message_field, "half a thought"); });
    EXPECT_EQ(placeholder(), "Write a message...");
}

TEST_F(OpenPollTest, AnOptionKeepsItsPlaceholderBesideABotsKeyboard) {
    {
        auto world = server.world();
        const localdc::Id bot = world->named("Weather Bot");
        // The bot joins the group before it posts there as one of its members.
        world->add_member(world->chats.at(world->named("Weekend Hikers")), bot, robin);
        Json content = make("message", {{"message", "Which day suits?"}});
        content["reply_markup"] =
            make("replyKeyboardMarkup",
                 {{"placeholder", "Pick a day"},
                  {"rows",
                   Json::array({make("keyboardButtonRow",
                                     {{"buttons", Json::array({make("keyboardButton", {{"text", "Sunday"}})})}})})}});
        world->post({.from = bot, .to = world->named("Weekend Hikers"), .content = std::move(content)});
    }
    open_chat("Weekend Hikers", "Which day suits?");
    const auto placeholder = [&] { return std::string(main_window().message_field->get(MUIA_TextEdit_Placeholder)); };
    // Makes sure that the keyboard's placeholder was in place, since the rest of the test is about
    // the option's text taking over from it.
    await([&] { return placeholder() == "Pick a day"; });
    for (int turn = 0; turn < 30 && !view_shows("Add an Option"); ++turn)
        wheel(main_window().chat_view, -2);
    click(message_with("Add an Option"));
    await([&] { return placeholder() == "Option text..."; });
    // Gives a late update of the keyboard time to arrive; without this the check could pass before
    // the placeholder is overwritten.
    settle();
    EXPECT_EQ(placeholder(), "Option text...") << "the keyboard, now out of use, does not take it over";
    press_key(RAWKEY_ESC);
    // Escape brings back the keyboard's own text and not the usual "Write a message...", for the
    // keyboard is in use again.
    await([&] { return placeholder() == "Pick a day"; });
}

/// Robin's own poll, the newest message of Sam's chat: Robin voted for the first answer, and Sam added the last.
class OwnPollTest : public MessageActionsTest {
protected:
    // Builds a state in which all the changes in `poll_changes` can be picked: Robin owns the poll
    // and has voted in it, and its third answer is marked as added by Sam. The vote is written
    // straight into the record, so no vote request is counted before a test begins.
    void SetUp() override {
        {
            auto world = server.world();
            Json poll = make("poll", {{"id", ++world->last_id}, {"question", text("Where shall we eat?")}});
            poll["answers"] = Json::array({make("pollAnswer", {{"text", text("At the hut")}, {"option", "0"}}),
                                           make("pollAnswer", {{"text", text("In the valley")}, {"option", "1"}}),
                                           make("pollAnswer", {{"text", text("By the river")},
                                                               {"option", "2"},
                                                               {"added_by", world->peer(sam)},
                                                               {"date", world->now()}})});
            world->send_media(robin, sam, make("messageMediaPoll", {{"poll", std::move(poll)}})).votes = {
                {robin, {"0"}}};
        }
        MessageActionsTest::SetUp();
        open_chat("Sam Okafor", "Where shall we eat?");
    }

    static Json text(std::string_view text) { return make("textWithEntities", {{"text", text}}); }

    /// Picks the change from the menu of the added answer and keeps what the box that follows says.
    std::string told_after(const char* entry, const char* method, bool confirmed) {
        std::string told;
        // Earlier rounds may have sent the same method, so the wait below is for one request more
        // than there were.
        const size_t asked_before = server.requests(method).size();
        meanwhile([&] { click(entry); });
        if (confirmed)
            meanwhile([&] { press_key(RAWKEY_RETURN); });
        // Queued last, because the box about the outcome comes after the menu and after the
        // question, if there is one. With `confirmed` wrong, this step would read the question in
        // place of the outcome.
        meanwhile([&] {
            told = box_text();
            press_key(RAWKEY_RETURN);
        });
        right_click(message_with("By the river"));
        await_request(method, asked_before + 1);
        await([&] { return !told.empty(); });
        return told;
    }

    /// Nothing looks changed, here or at the service.
    void expect_poll_unchanged() {
        EXPECT_TRUE(view_shows("By the river"));
        EXPECT_FALSE(view_shows("Final results"));
        const auto world = server.world();
        // The poll was posted last, so the last id of the history is its own.
        const localdc::Message& poll = world->message_at(robin, sam, *world->history(robin, sam).rbegin());
        // This and the next two checks match the three changes: the vote was not retracted, the
        // added option is still among the three, and the poll is not closed.
        EXPECT_EQ(poll.votes.at(robin), std::vector<std::string>{"0"});
        EXPECT_EQ(poll.content["media"]["poll"]["answers"].size(), 3U);
        EXPECT_FALSE(poll.content["media"]["poll"].value("closed", false));
    }
};

/// A change to a poll, made from its menu; `confirmed` when a box asks first.
struct PollMenuChange {
    // The menu's text for the change, also used as the trace of its round.
    const char* entry;
    // The request that carries it. A retraction goes as a vote, and the end of a poll as an edit
    // of its message.
    const char* method;
    bool confirmed;
    // What the box says when the service refuses with MESSAGE_POLL_CLOSED.
    const char* refused;
};

// The order matters to the test that takes the first two and lets them go through: the vote has to
// be retracted before the poll is stopped.
constexpr PollMenuChange poll_changes[] = {
    {"Retract vote", "messages.sendVote", false, "Your vote could not be retracted (MESSAGE_POLL_CLOSED)."},
    {"Stop poll", "messages.editMessage", true, "The poll could not be stopped (MESSAGE_POLL_CLOSED)."},
    {"Delete Item", "messages.deletePollAnswer", false, "The option could not be deleted (MESSAGE_POLL_CLOSED)."},
};

TEST_F(OwnPollTest, ARefusedChangeToAPollIsToldWithItsReason) {
    // The rounds share one poll. That works because a refused change leaves it as it was, which is
    // checked at the end of each round.
    for (const PollMenuChange& change : poll_changes) {
        SCOPED_TRACE(change.entry);
        arrange(server, change.method, "MESSAGE_POLL_CLOSED");
        EXPECT_THAT(told_after(change.entry, change.method, change.confirmed), testing::HasSubstr(change.refused));
        expect_poll_unchanged();
    }
}

/// While a retraction or the poll's end waits for the service, the poll shows that it waits (its ticks and footer
/// dimmed, with a clock), and the same change picked again meanwhile sends nothing.
TEST_F(OwnPollTest, AChangeOnItsWayShowsThatItWaitsAndGoesOnce) {
    // Looks the poll up afresh at each call and reads its flag, so it follows the record as it is
    // now. A poll that is not found counts as not waiting.
    const auto waits = [] {
        const std::optional<FoundMessage> found = gui_msglist_find_if(
            [](const CVChatMsg& message) { return message.poll && message.poll->question == "Where shall we eat?"; });
        return found && found->record()->poll->flags.has(PollFlag::change_waiting);
    };
    for (const PollMenuChange& change : std::span(poll_changes).first(2)) {
        SCOPED_TRACE(change.entry);
        const size_t asked_before = server.requests(change.method).size();
        server.mishandle_next(change.method, localdc::Mishap::hold_answer);
        meanwhile([&] { click(change.entry); });
        if (change.confirmed)
            meanwhile([&] { press_key(RAWKEY_RETURN); });
        right_click(message_with("By the river"));
        await_request(change.method, asked_before + 1);
        await(waits);
        screenshot(std::string("poll_waits_") + change.method);
        meanwhile([&] { click(change.entry); }); // asks nothing and sends nothing while the first waits
        right_click(message_with("By the river"));
        settle();
        // Counted after the program has settled, so a second request from the repeated pick would
        // be seen.
        EXPECT_EQ(server.requests(change.method).size(), asked_before + 1);
        server.release_answers();
        // The next round must not begin while this change waits, or its own check for waiting
        // could be met by the old flag.
        await([&] { return !waits(); });
    }
    // The held answers were let go, so stopping the poll, the last change made, really took
    // effect.
    await([&] { return view_shows("Final results"); });
}

TEST_F(OwnPollTest, AChangeToAPollThatGetsNoAnswerIsToldAsUncertain) {
    for (const PollMenuChange& change : poll_changes) {
        SCOPED_TRACE(change.entry);
        arrange(server, change.method, nullptr);
        // The three changes share one text here, since without an answer there is no reason to
        // give. The service ignored the request, so its record must be unchanged as well.
        EXPECT_THAT(told_after(change.entry, change.method, change.confirmed),
                    testing::HasSubstr("Telegram did not answer: it is not known whether the poll was changed."));
        expect_poll_unchanged();
    }
}

} // namespace

namespace {

// Adds the reading of the box to the menu helpers. `on_the_box` goes after the steps for the menu
// and the question, because queued steps run in their order.
class MessageChangesTest : public MessageActionsTest {
protected:
    /// Keeps what the next box says in `told`, and closes it.
    void on_the_box() {
        meanwhile([&] {
            told = box_text();
            press_key(RAWKEY_RETURN);
        });
    }

    // To be cleared before another box is awaited: the tests wait for it to be filled, and old
    // text would end that wait at once.
    std::string told;
};

TEST_F(MessageChangesTest, AnEditReachesTheOtherSideAndADeletionForEveryoneRemovesIt) {
    open_sam();
    pick_from_menu(message_with("head torch"), "Edit");
    EXPECT_TRUE(shows("Edit message"));
    // Moves the cursor behind the old text, so that what is typed is added to it; the line break
    // then sends the edit.
    press_key(RAWKEY_END);
    type(" Please!\n");
    await_request("messages.editMessage");
    const int32_t id = server.last_request("messages.editMessage")["id"];
    await([&] {
        auto world = server.world();
        const localdc::Message* mine = world->find_message(robin, sam, id);
        // The service must hold the old text with the addition, not the addition alone. The
        // message may not be found, so the pointer is tested first.
        return mine && mine->content.value("message", "") == "Do you still have my head torch? Please!";
    });
    await([&] { return view_shows("Please!"); });

    // Sam's side is counted, not Robin's, since the deletion is for both. It has to lose exactly
    // one message.
    const size_t sams_before = server.world()->history(sam, robin).size();
    pick_and_confirm("Please!", "Delete", [&] { click("Delete for me and Sam"); });
    await_request("messages.deleteMessages");
    EXPECT_TRUE(server.last_request("messages.deleteMessages").value("revoke", false));
    await([&] { return server.world()->history(sam, robin).size() == sams_before - 1; });
    await([&] { return !view_shows("Please!"); });
}

/// An edit shows its new text at once, with the clock of a waiting message in place of the ticks and without the mark
/// of an edit, until the service has it; then it is marked as edited.
TEST_F(MessageChangesTest, AnEditShowsAtOnceWithAClockUntilTheServiceHasIt) {
    open_sam();
    // Looks the message up at each call instead of keeping a pointer, since its record may change
    // while the test waits. It gives null when the chat has no such message.
    const auto shown = [&](int32_t id) -> const CVChatMsg* { return gui_msglist_lookup(gui_current_chat(), id); };

    server.mishandle_next("messages.editMessage", localdc::Mishap::hold_answer);
    pick_from_menu(message_with("head torch"), "Edit");
    press_key(RAWKEY_END);
    type(" Please!\n");
    await_request("messages.editMessage");
    const int32_t id = server.last_request("messages.editMessage")["id"];
    // The new text has to show while the service still holds its answer, which is what makes this
    // the waiting state.
    await([&] { return view_shows("Please!"); });
    ASSERT_NE(shown(id), nullptr);
    EXPECT_TRUE(shown(id)->edit_waits);
    EXPECT_FALSE(view_shows("edited"));
    screenshot("edit_waits");

    server.release_answers();
    // Waits for both signs together: the clock gone and the mark of an edit set. One without the
    // other would be a half-finished state.
    await([&] { return shown(id) != nullptr && !shown(id)->edit_waits && shown(id)->flags.has(MessageFlag::edited); });
    EXPECT_TRUE(view_shows("Please!"));
    EXPECT_TRUE(view_shows("edited"));
    screenshot("edit_made");
}

/// A refused edit or deletion leaves the message as it was, and says so: nothing looks done that is not.
TEST_F(MessageChangesTest, ARefusedEditOrDeletionIsToldAndTheMessageStaysAsItWas) {
    open_sam();

    server.fail_next("messages.editMessage", {400, "MESSAGE_EDIT_TIME_EXPIRED"});
    pick_from_menu(message_with("head torch"), "Edit");
    press_key(RAWKEY_END);
    // Queued after the menu was used and before the line break is typed, as that sends the edit
    // whose refusal opens the box.
    on_the_box();
    type(" Please!\n");
    await_request("messages.editMessage");
    await([&] { return !told.empty(); });
    EXPECT_THAT(told, testing::HasSubstr("The message could not be edited"));
    EXPECT_THAT(told, testing::HasSubstr("(MESSAGE_EDIT_TIME_EXPIRED)."));
    EXPECT_TRUE(view_shows("head torch"));
    // The view must have gone back to the old text, not kept the refused one.
    EXPECT_FALSE(view_shows("Please!"));

    told.clear();
    server.fail_next("messages.deleteMessages", {403, "MESSAGE_DELETE_FORBIDDEN"});
    meanwhile([&] { click("Delete"); });
    meanwhile([&] { press_key(RAWKEY_RETURN); });
    on_the_box();
    right_click(message_with("head torch"));
    await_request("messages.deleteMessages");
    await([&] { return !told.empty(); });
    EXPECT_THAT(told, testing::HasSubstr("The message could not be deleted"));
    EXPECT_THAT(told, testing::HasSubstr("(MESSAGE_DELETE_FORBIDDEN)."));
    EXPECT_TRUE(view_shows("head torch"));
}

/// When the service takes an edit or a deletion and never answers, the user hears that it may not have been made.
TEST_F(MessageChangesTest, AnEditOrDeletionThatGetsNoAnswerIsToldAsUncertain) {
    open_sam();

    server.mishandle_next("messages.editMessage", localdc::Mishap::ignore);
    pick_from_menu(message_with("head torch"), "Edit");
    press_key(RAWKEY_END);
    on_the_box();
    type(" Please!\n");
    await_request("messages.editMessage");
    await([&] { return !told.empty(); });
    // Unlike a deletion, an unanswered edit is not given up: it is kept and goes out again.
    EXPECT_THAT(told, testing::HasSubstr("Telegram did not answer the edit. It is sent again"));
    EXPECT_TRUE(view_shows("Please!")) << "kept, it waits to go again";

    told.clear();
    server.mishandle_next("messages.deleteMessages", localdc::Mishap::ignore);
    meanwhile([&] { click("Delete"); });
    meanwhile([&] { press_key(RAWKEY_RETURN); });
    on_the_box();
    right_click(message_with("head torch"));
    await_request("messages.deleteMessages");
    await([&] { return !told.empty(); });
    EXPECT_THAT(told, testing::HasSubstr("Telegram did not answer: the message"));
    // Whether the message still exists at the service is not known, so the view keeps showing it.
    EXPECT_TRUE(view_shows("head torch"));
}

/// A pin that fails is told in the window's language, and no pinned bar appears.
TEST_F(MessageChangesTest, APinThatFailsIsToldAndNothingLooksPinned) {
    open_sam();
    const Failure failures[] = {
        {"CHAT_ADMIN_REQUIRED", "That did not work: CHAT_ADMIN_REQUIRED"},
        {"FLOOD_WAIT_120", "That did not work: Too many tries. Please try again in 2 minutes."},
        {nullptr, "Telegram did not answer: it is not known whether the pinned messages were changed."},
    };
    size_t asked = 0;
    for (const Failure& failure : failures) {
        SCOPED_TRACE(failure.told);
        arrange(server, "messages.updatePinnedMessage", failure.error);
        // Empties what the round before left, so that the wait below is for this round's box.
        told.clear();
        meanwhile([&] { click("Pin"); });
        meanwhile([&] { click("Only for me"); });
        on_the_box();
        right_click(message_with("Guilty"));
        // The running count asks for the first, second and third request in turn, one for each
        // failure.
        await_request("messages.updatePinnedMessage", ++asked);
        await([&] { return !told.empty(); });
        EXPECT_THAT(told, testing::HasSubstr(failure.told));
        // The German words for "no answer" must not get into a window that speaks English.
        EXPECT_THAT(told, testing::Not(testing::HasSubstr("keine Antwort")));
        EXPECT_FALSE(view_shows("Pinned message"));
    }
}

} // namespace
