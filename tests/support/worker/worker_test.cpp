/*
 * Runs a real worker thread against a local service and lets a test drive it from the GUI's side.
 * Commands go out through `worker_port`; `collect` empties `gui_port`, queues events in `m_events`
 * and answers them. Waiting goes through `wait_until`, which collects, checks a condition and
 * sleeps until a message or `m_progress` wakes it. To act on the worker's own state, or to know
 * that it has caught up, `in_worker` sends a function as a job that the worker runs at the end of
 * a round.
 */
#include "support/worker/worker_test.h"

#include "base/ascii.h"
#include "support/service/service_test.h"
#include "worker/request.h"
#include "worker/session/keep_alive.h"
#include "worker/worker_main.h"

#include <future>

namespace {

/// Generous, for a loaded machine under the sanitizers.
constexpr Duration patience = 30s;

/// No real command has this code.
constexpr WorkerCode run_job{0};

using Job = std::packaged_task<void()>;

localdc::ServerOptions on_our_clock(localdc::ServerOptions options) {
    if (!options.clock)
        options.clock = current_unix_seconds;
    return options;
}

// Jobs are only queued when their command arrives and run when the round ends, after the commands
// handled in it. The two handlers share the queue, and `done` is held by reference, so it must
// outlive the worker.
void register_jobs(WorkerRegistry& registry, const SignalBit& done) {
    const auto queue = std::make_shared<std::vector<std::unique_ptr<Job>>>();
    registry.on_command(run_job, [queue](WorkerMsg& command) { queue->push_back(command.data.take<Job>()); });
    registry.on_round_end.add([queue, &done] {
        for (const auto& job : std::exchange(*queue, {})) {
            (*job)();
            done.raise();
        }
    });
}

} // namespace

WorkerTest::WorkerTest(localdc::ServerOptions options, ManualClock::Pace pace)
    : clock(pace), server(on_our_clock(std::move(options))) {
    use_local_service(server);
    EXPECT_TRUE(txt_emoji_load());
}

WorkerTest::~WorkerTest() {
    // Comes first, because the worker's hooks use this fixture and the state reset below belongs
    // to its work.
    stop_worker();
    reset_protocol_state();
    txt_emoji_free();
}

void WorkerTest::start_worker() {
    // The worker no longer answers its start, so the test waits here until the thread has asked this fixture for
    // its extensions: a fixture that ends at once must not change under that call.
    const auto extended = std::make_shared<std::promise<void>>();
    std::future<void> asked = extended->get_future();
    worker_port = worker_start(gui_port, [this, extended](const WorkerStartup& startup) {
        WorkerRegistry& registry = worker_registry();
        register_jobs(registry, m_progress);
        registry.on_tick_begin.add([this] {
            ++m_ticks;
            m_progress.raise();
        });
        extend_worker(registry);
        // Must come before `worker_main`, which runs the worker's loop; the test would otherwise
        // stay blocked in `start_worker`.
        extended->set_value();
        worker_main(startup);
    });
    // Checked before waiting, since without a thread nobody would fulfil the promise.
    if (!worker_port)
        throw std::runtime_error("The worker did not start");
    asked.wait();
}

// Drops the events of this worker, so that a later `await` does not take one for the next
// worker's. The status log is kept.
void WorkerTest::stop_worker() {
    worker_stop(gui_port, std::exchange(worker_port, nullptr));
    m_events.clear();
}

void WorkerTest::store_login(localdc::Id user) {
    store_session(server, user);
}

void WorkerTest::log_in(localdc::Id user) {
    store_login(user);
    start_worker();
    send(WCMD_SESSION_START);
    if (await(WEVT_CONNECTED).rc != 0)
        throw std::runtime_error("The session did not start:\n" + m_status_log);
    settle();
}

void WorkerTest::send(WorkerCode code, WorkerArg a, WorkerArg b, std::string_view text) {
    EXPECT_TRUE(worker_send_cmd_text(worker_port, gui_port, code, a, b, text));
}

void WorkerTest::send_data(WorkerCode code, WorkerArg a, WorkerArg b, Attachment data, std::string_view text) {
    EXPECT_TRUE(worker_send_cmd_data(worker_port, gui_port, code, a, b, text, std::move(data)));
}

WorkerTest::Event WorkerTest::await(WorkerCode code) {
    return await(code, [](const Event&) { return true; });
}

// Takes the earliest match, which may have come before the call, and leaves the other events in
// order for later calls.
WorkerTest::Event WorkerTest::await(WorkerCode code, const EventFilter& filter) {
    auto found = m_events.end();
    const auto is_wanted = [&](const Event& event) { return event.code == code && filter(event); };
    const auto has_come = [&] {
        found = std::find_if(m_events.begin(), m_events.end(), is_wanted);
        return found != m_events.end();
    };
    wait_until(has_come, format_text("event %d", code));

    // `found` is still valid here, because `wait_until` returns as soon as the condition holds,
    // without collecting again.
    Event event = std::move(*found);
    m_events.erase(found);
    return event;
}

std::string WorkerTest::await_status(std::string_view part) {
    return await(WEVT_STATUS, [&](const Event& event) { return contains(event.text, part); }).text;
}

std::vector<WorkerTest::Event> WorkerTest::take_all(WorkerCode code) {
    return take_where([&](const Event& event) { return event.code == code; });
}

// Status events are left in the queue, where `await_status` can still find them.
std::vector<WorkerTest::Event> WorkerTest::take_all() {
    return take_where([](const Event& event) { return event.code != WEVT_STATUS; });
}

void WorkerTest::forget_events() {
    settle();
    m_events.clear();
}

void WorkerTest::settle() {
    // The second round begins only after all that ends the first.
    in_worker([] {});
    in_worker([] {});
}

void WorkerTest::tick(int count) {
    for (settle(); count > 0; --count) {
        const int ticks_before = m_ticks;
        // Periods pass one at a time, each tick being awaited before the clock moves on, so
        // `count` periods are not merged into one jump.
        clock.advance(keep_alive_period);
        wait_until([&] { return m_ticks > ticks_before; }, "a keep-alive tick");
        settle();
    }
}

void WorkerTest::in_worker(const std::function<void()>& function) {
    auto job = std::make_unique<Job>(function);
    std::future<void> result = job->get_future();
    send_data(run_job, 0, 0, std::move(job));
    wait_until([&] { return result.wait_for(0s) == std::future_status::ready; }, "the worker");
    // The job may have finished after the last collect but before the check, so events sent until
    // then are fetched here. `get` then rethrows what the function threw.
    collect();
    result.get();
}

DialogIndex WorkerTest::dialog_of(localdc::Id peer) {
    DialogIndex dialog = no_dialog;
    in_worker([&] {
        // The bare id does not tell its kind, so each is tried and the highest index wins; this
        // relies on `no_dialog` being below every real index.
        for (const PeerKind kind : {PeerKind::user, PeerKind::chat, PeerKind::channel})
            dialog = std::max(dialog, worker_dialog_index({kind, static_cast<uint64_t>(peer)}));
    });
    return dialog;
}

std::vector<WorkerTest::Event> WorkerTest::take_where(const EventFilter& filter) {
    settle();
    std::vector<Event> taken;
    for (auto event = m_events.begin(); event != m_events.end();) {
        if (filter(*event)) {
            taken.push_back(std::move(*event));
            event = m_events.erase(event);
        } else {
            ++event;
        }
    }
    return taken;
}

// Two sorts of message arrive here. Replies are our own commands coming back: they go to
// `m_returned`, except for jobs, and are not answered again. The rest are events, whose contents
// are taken out before `ReplyMsg` gives the message away.
void WorkerTest::collect() {
    while (auto message = GetMsg<WorkerMsg>(gui_port)) {
        Event event{message->code, message->a, message->b, message->rc, message->text.str(), std::move(message->data)};
        if (message->type == NT_REPLYMSG) {
            if (event.code != run_job)
                m_returned.push_back(std::move(event));
            continue;
        }
        if (event.code == WEVT_STATUS)
            m_status_log += event.text + '\n';
        m_events.push_back(std::move(event));
        ReplyMsg(std::move(message));
    }
}

// Collects before each check, since conditions look at `m_events`. A condition that comes true
// without a message or a raise of `m_progress` may go unnoticed until the time runs out.
void WorkerTest::wait_until(const std::function<bool()>& condition, std::string_view what) {
    const Duration deadline = GetUpTime() + patience;
    for (collect(); !condition(); collect()) {
        const Duration time_left = deadline - GetUpTime();
        if (time_left <= 0s)
            throw std::runtime_error(format_text("Waited in vain for %s. The worker's log:\n%s", what, m_status_log));
        Wait(port_signal(gui_port) | m_progress.mask(), time_left);
    }
}
