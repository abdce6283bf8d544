/*
 * Drives the worker through its message ports and checks when commands come back, what a stop does
 * to calls and events still under way, and how background work shares the loop. Commands return to
 * the GUI's port with a result, while their effects arrive as events or show in the requests the
 * test service recorded. Tests that look at such a record first wait or settle, since the worker
 * runs beside them. The background tests swap the worker's two queues for counters, so the order
 * of the slices can be read as a string.
 */
#include "../messages/messages_test.h"
#include "support/worker/worker_test.h"
#include "worker/events.h"
#include "worker/request.h"

namespace {

using testing::HasSubstr;

using Loop = WorkerTest;

// The last code, 2, has a handler: its pong shows that the four refusals before it did not stop
// the loop, and its result is the 0 after four times -1.
TEST_F(Loop, ACommandWithoutAHandlerIsRefused) {
    start_worker();
    for (const int32_t code : {-1, 1, 110, 348, 2})
        send(static_cast<WorkerCode>(code));
    EXPECT_EQ(await_status("pong"), "pong - Worker bereit");

    settle();
    std::vector<int32_t> results;
    for (const Event& command : returned_commands())
        results.push_back(command.rc);
    EXPECT_THAT(results, testing::ElementsAre(-1, -1, -1, -1, 0));
}

TEST_F(Loop, ACommandComesBackBeforeItsWorkIsDone) {
    log_in();
    server.mishandle_next("account.updateStatus", localdc::Mishap::hold_answer);
    send(WCMD_SET_ONLINE, 1);
    ASSERT_TRUE(server.wait_for("account.updateStatus"));

    // GetMsg does not wait, so the command must already lie in the port while the service still
    // holds the answer.
    const auto returned = GetMsg<WorkerMsg>(gui_port);
    ASSERT_TRUE(returned);
    EXPECT_EQ(returned->code, WCMD_SET_ONLINE);
    server.release_answers();
}

TEST_F(Loop, StoppingWithEventsOutstandingEndsAtOnce) {
    log_in();
    send(WCMD_SET_ONLINE, 1);
    // None of the events these pings cause is taken by the test before the stop.
    for (int i = 0; i < 200; ++i)
        send(WCMD_PING);
    stop_worker();

    EXPECT_TRUE(IsMsgPortEmpty(gui_port));
    // The first report is that of WCMD_SET_ONLINE, the second that of the quit. Waiting for both
    // keeps the next line from reading the first.
    EXPECT_TRUE(server.wait_for("account.updateStatus", 2)); // the quit does not wait for its answer
    EXPECT_EQ(server.last_request("account.updateStatus")["offline"], true);
    start_worker();
}

TEST_F(Loop, StoppingDoesNotWaitForASilentService) {
    log_in();
    server.faults()->stall = true;
    for (int i = 0; i < 20; ++i) // Each alone would wait for ten seconds.
        send(WCMD_SET_ONLINE, 1);

    const Duration start = GetUpTime();
    stop_worker();
    // Waited out one after another, the twenty calls would take 200 seconds.
    EXPECT_LT(GetUpTime() - start, 30s);
}

/// The break that ends a worker which does not end by itself comes by the program's clock, which this test holds still:
/// a worker that waited for its call's answer after the quit would never end, and one that did end unbroken ended its
/// wait itself.
class QuitDuringACall : public MessagesTest {
protected:
    std::vector<std::string> robins_texts_at_the_service() {
        std::vector<std::string> texts;
        const auto world = server.world();
        for (const int32_t id : world->history(robin, sam)) {
            if (const localdc::Message& message = world->message_at(robin, sam, id); message.from == robin)
                texts.push_back(message.content.value("message", ""));
        }
        return texts;
    }
};

TEST_F(QuitDuringACall, EndsTheWaitAtOnceAndLosesNothing) {
    meet_sam();
    const int32_t earlier = server.world()->send_text(robin, sam, "With a tpyo").ids.at(robin);
    settle();
    clock.set_pace(ManualClock::Pace::frozen);
    server.mishandle_next("messages.sendMessage", localdc::Mishap::hold_answer);
    send(WCMD_SEND_MESSAGE, chat, 0, "Written before the quit");
    ASSERT_TRUE(server.wait_for("messages.sendMessage"));
    send(WCMD_SAVE_DRAFT, chat, 0, "Half a thought");      // held behind the call
    send(WCMD_EDIT_MESSAGE, chat, earlier, "With a typo"); // so is this
    // The stop comes before the held answer is released, so the worker cannot owe its end to that
    // answer.
    EXPECT_TRUE(worker_stop(gui_port, std::exchange(worker_port, nullptr))) << "broken off after its patience";
    server.release_answers();

    clock.set_pace(ManualClock::Pace::running);
    log_in();
    // The worker has started anew, so the chat's index is looked up again.
    chat = dialog_of(sam);
    EXPECT_EQ(await(WEVT_OUTBOX_SENT).a, chat);
    EXPECT_EQ(await(WEVT_DRAFT).text, "Half a thought");
    settle();
    // The message went out twice but stands here once: the service knows the repeat by its
    // random_id.
    EXPECT_THAT(robins_texts_at_the_service(), ElementsAre("With a typo", "Written before the quit"));
    EXPECT_THAT(take_all(WEVT_EDIT_FAILED), testing::IsEmpty()) << "the quit is no failure of the edit";
    const auto requests = server.requests("messages.sendMessage");
    ASSERT_EQ(requests.size(), 2U) << "sent again at the start, under the same id";
    EXPECT_EQ(requests[0].body["random_id"], requests[1].body["random_id"]);
    EXPECT_EQ(server.world()->users.at(robin).dialogs.at(sam).draft.value("message", ""), "Half a thought");
}

// One task plays both sides here: it posts as the worker and replies as the GUI, so each step's
// signals can be read without a race.
TEST(Events, ARepliedEventWakesTheWorkerOnlyOnceItWaitsForTheLastOnes) {
    const PortRef gui_port = CreateMsgPort();
    CreateNewProc("worker", 0, [&] {
        worker_open_events(gui_port, CreateMsgPort());
        const SignalMask before = SetSignal(0, 0);
        worker_post_event(WEVT_STATUS, {.text = "first"});
        worker_post_event(WEVT_STATUS, {.text = "second"});
        ReplyMsg(GetMsg(gui_port)); // as the GUI does
        EXPECT_EQ(SetSignal(0, 0), before) << "the reply raised a signal";
        worker_take_returned_events();
        EXPECT_TRUE(worker_events_outstanding()) << "the second";

        const SignalMask returned = worker_wake_for_returned_events();
        // The reply to the first event was collected above, so nothing is due yet; a wait of 0s
        // only looks.
        EXPECT_EQ(Wait(returned, 0s), 0U);
        ReplyMsg(GetMsg(gui_port));
        EXPECT_EQ(Wait(returned, 0s), returned);
        worker_take_returned_events();
        EXPECT_FALSE(worker_events_outstanding());
    }).reset(); // joined
}

/// Two queues of counted slices in place of the real ones.
class Background : public WorkerTest {
protected:
    // The letter is copied because the closures outlive this call; the counter is held by
    // reference and must outlive the worker's use of it.
    BackgroundWork counting(char letter, int& left) {
        return {.pending = [&] { return left > 0; },
                .step =
                    [&, letter] {
                        steps += letter;
                        if (--left == 0)
                            worker_report("%c done", letter);
                    },
                .give_up =
                    [&, letter] {
                        // With the counter at zero, pending turns false and the queue is not
                        // offered again.
                        left = 0;
                        worker_report("%c dropped", letter);
                    }};
    }

    void queue_work(int slices, int pictures) {
        in_worker([&] {
            slices_left = slices;
            pictures_left = pictures;
            worker_registry().downloads = counting('d', slices_left);
            worker_registry().picture_fetches = counting('p', pictures_left);
        });
    }

    // The worker must end here, while the counters and the string its closures write to still
    // exist: the base's destructor runs only after they are gone.
    ~Background() override { stop_worker(); }

    int slices_left = 0;
    int pictures_left = 0;
    std::string steps;
};

TEST_F(Background, PicturesGetEveryFourthStepOfADownload) {
    log_in();
    queue_work(9, 4);
    await_status("p done");
    // Nine downloads and four pictures: a picture comes after three downloads, the next after four
    // more, and when the last two downloads are done the remaining pictures follow back to back.
    EXPECT_EQ(steps, "dddpddddpddpp");
}

TEST_F(Background, CommandsAreAnsweredBetweenSlices) {
    log_in();
    // Far too many slices to finish during the test, so a pong can only come from between two of
    // them.
    queue_work(INT32_MAX, 0);
    send(WCMD_PING);
    await_status("pong");
    EXPECT_THAT(status_log(), testing::Not(HasSubstr("d done")));
}

TEST_F(Background, WithoutAConnectionBothQueuesAreAnswered) {
    start_worker();
    queue_work(3, 3);
    await_status("p dropped");
    await_status("d dropped");
    // No slice ran: without a login both queues went straight to give_up.
    EXPECT_EQ(steps, "");
}

} // namespace
