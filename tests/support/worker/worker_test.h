#pragma once

// The real worker thread against the local service, driven as the GUI drives it.
//
//     TEST_F(WorkerTest, ...) {
//         log_in();
//         send(WCMD_GET_HISTORY, dialog_of(localdc::second_account.id));
//         EXPECT_EQ(await(WEVT_HISTORY_DONE).rc, 0);
//         for (const Event& event : take_all(WEVT_HISTORY_MSG))
//             ... event.record<CVChatMsg>() ...
//     }

#include "localdc/test_server.h"
#include "worker/protocol/client.h"
#include "worker/protocol/keys.h"

#include <gmock/gmock.h>

#include <atomic>
#include <list>

class WorkerRegistry;

class WorkerTest : public testing::Test {
public:
    /// What the test keeps of an event, which has been replied.
    struct Event {
        WorkerCode code{};
        int32_t a = 0;
        int32_t b = 0;
        int32_t rc = 0;
        std::string text; ///< The inline text.
        Attachment data;

        /// Throws, and so ends the test, when nothing is attached.
        template <typename Record>
        Record& record() const {
            if (!data.holds<Record>())
                throw std::runtime_error("Event " + std::to_string(code) + " lacks the expected record");
            return *data.get<Record>();
        }
    };

    using EventFilter = std::function<bool(const Event&)>;

protected:
    explicit WorkerTest(localdc::ServerOptions options = {}, ManualClock::Pace pace = ManualClock::Pace::running);
    ~WorkerTest() override;

    // The worker's life. It is stopped at the end of the test.

    void start_worker();
    /// Forgets the events that were not taken.
    void stop_worker();

    /// Stores a session of the account, as an earlier run would have.
    void store_login(localdc::Id user = localdc::first_account.id);
    /// Stores a session, starts the worker and waits until the session is up. The chat list's events stay to be taken.
    void log_in(localdc::Id user = localdc::first_account.id);

    /// Runs on the worker's thread before its domains register, to add hooks that watch it.
    virtual void extend_worker(WorkerRegistry&) {}

    // Commands

    /// The text may have any length.
    void send(WorkerCode code, WorkerArg a = {}, WorkerArg b = {}, std::string_view text = {});
    void send_text(WorkerCode code, std::string_view text) { send(code, 0, 0, text); }
    void send_data(WorkerCode code, WorkerArg a, WorkerArg b, Attachment data, std::string_view text = {});

    // Events wait in the order of their arrival until they are taken. A wait that runs out throws, which ends the test
    // and shows the worker's log.

    /// Takes the oldest event of this code, waiting for one if need be.
    Event await(WorkerCode code);
    Event await(WorkerCode code, const EventFilter& filter);
    /// Takes the oldest status line that contains `part`.
    std::string await_status(std::string_view part);

    /// Settles, and takes all events of this code.
    std::vector<Event> take_all(WorkerCode code);
    /// Settles, and takes all events but the status lines.
    std::vector<Event> take_all();
    void forget_events();

    /// Returns when the commands sent so far are done, and the updates that had arrived by then are applied.
    void settle();

    /// Every status line of the test so far, one a line.
    const std::string& status_log() const { return m_status_log; }
    /// The commands that have come back, as they came.
    const std::vector<Event>& returned_commands() const { return m_returned; }

    // Time

    /// Lets a keep-alive period pass, and settles after the tick. Only while logged in.
    void tick(int count = 1);

    // The worker's own state

    /// Runs a function on the worker's thread, at the end of a round, and waits for it.
    void in_worker(const std::function<void()>& function);

    /// The main row of a user, group or channel; `no_dialog` when there is none.
    DialogIndex dialog_of(localdc::Id peer);

    /// Runs unless the test froze it, and can skip ahead. The service goes by it too.
    ManualClock clock{ManualClock::Pace::running};
    localdc::TestServer server;
    const PortRef gui_port = CreateMsgPort();
    PortRef worker_port;

private:
    std::vector<Event> take_where(const EventFilter& filter);
    void collect();
    void wait_until(const std::function<bool()>& condition, std::string_view what);

    std::list<Event> m_events;
    std::vector<Event> m_returned;
    std::string m_status_log;

    SignalBit m_progress;
    std::atomic<int> m_ticks = 0;
};
