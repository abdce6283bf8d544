/*
 * Keeps a task's signal bits and puts its thread to sleep until one that it waits for arrives.
 * Signals come from `raise`, from alarms compared with the clock and from watched descriptors, and
 * end as bits in `m_signals`. A sleeping task sits in `ppoll` with its own eventfd in the list, or
 * in the sleep of its hook, and `wake` reaches it in either. `m_mutex` guards the alarms, the
 * watches and the allocated bits; `m_signals` is atomic and changes without it.
 */
#include "platform/system/task_state.h"

#include "base/scope_exit.h"
#include "base/verify.h"

#include <algorithm>
#include <bit>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

namespace {

struct AllTasks {
    std::mutex mutex;
    std::vector<Task*> tasks;
};

AllTasks& all_tasks() {
    static auto& all = *new AllTasks; // never destroyed: module state may hold on to a task until the very end
    return all;
}

bool has_passed(std::optional<Duration> deadline) {
    return deadline && GetUpTime() >= *deadline;
}

} // namespace

// Non-blocking, so that `wake`, which writes while it holds `m_mutex`, cannot get stuck on a full
// counter.
Task::Task() : m_wake_descriptor(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {
    VERIFY(m_wake_descriptor >= 0, "There is no descriptor left for another task");
    const std::lock_guard lock(all_tasks().mutex);
    all_tasks().tasks.push_back(this);
}

Task::~Task() {
    // `wake_all` holds this lock while it goes through the list, so it cannot meet a task whose
    // descriptor is already closed.
    const std::lock_guard lock(all_tasks().mutex);
    std::erase(all_tasks().tasks, this);
    close(m_wake_descriptor);
}

void Task::wake_all() {
    // The lock of the list is taken before that of a task, so this must not be called with an
    // `m_mutex` held.
    const std::lock_guard lock(all_tasks().mutex);
    for (Task* task : all_tasks().tasks)
        task->wake();
}

void Task::wake() {
    // The eventfd keeps its count until it is read: a wake that comes just before the task goes to
    // sleep ends that sleep at once instead of getting lost.
    const std::lock_guard lock(m_mutex);
    if (m_hook)
        m_hook->wake();
    else
        eventfd_write(m_wake_descriptor, 1);
}

void Task::raise(SignalMask signals) {
    // `fetch_or` gives the bits from before. With 0b011 set, raising 0b001 wakes nobody, while
    // raising 0b101 does, for its new bit.
    if ((m_signals.fetch_or(signals) & signals) != signals)
        wake();
}

SignalMask Task::allocate_signal() {
    const std::lock_guard lock(m_mutex);
    VERIFY(~m_allocated != 0, "The task has no free signal left");
    // The lowest free bit: from the initial 0xFFFF, `countr_one` gives 16 and the signal is
    // 0x10000.
    const SignalMask signal = SignalMask{1} << std::countr_one(m_allocated);
    m_allocated |= signal;
    // A late signal for the bit's previous owner must not reach the new one.
    m_signals &= ~signal;
    return signal;
}

void Task::free_signal(SignalMask signal) {
    const std::lock_guard lock(m_mutex);
    m_allocated &= ~signal;
}

void Task::set_alarm(SignalMask signal, Duration up_time) {
    {
        // Only for the insertion, as `wake` locks the same mutex, which is not recursive.
        const std::lock_guard lock(m_mutex);
        m_alarms.push_back({signal, up_time});
    }
    if (m_hook_depth > 0)
        wake(); // set by a host event, in the middle of a sleep that does not know of it
}

void Task::cancel_alarm(SignalMask signal) {
    const std::lock_guard lock(m_mutex);
    std::erase_if(m_alarms, [&](const Alarm& alarm) { return alarm.signal == signal; });
}

bool Task::has_alarm(SignalMask signal) {
    // An alarm that is due counts as gone even if the task has not waited since. This comes before
    // the lock because it takes the lock itself.
    ring_due_alarms(std::nullopt);
    const std::lock_guard lock(m_mutex);
    return std::ranges::find(m_alarms, signal, &Alarm::signal) != m_alarms.end();
}

/// Returns the earlier of `deadline` and the next alarm.
std::optional<Duration> Task::ring_due_alarms(std::optional<Duration> deadline) {
    const Duration now = GetUpTime();
    const std::lock_guard lock(m_mutex);
    // At 10 s, with alarms at 8 s and 15 s and a deadline of 20 s, the first is turned into its
    // signal and removed, and 15 s is returned.
    std::erase_if(m_alarms, [&](const Alarm& alarm) {
        if (alarm.up_time <= now)
            m_signals |= alarm.signal;
        else
            deadline = std::min(alarm.up_time, deadline.value_or(Duration::max()));
        return alarm.up_time <= now;
    });
    return deadline;
}

void Task::watch(int descriptor, SignalMask signals) {
    const std::lock_guard lock(m_mutex);
    // With a hook, `sleep` does not poll the watches, so data that arrives during it would go
    // unnoticed.
    VERIFY(!m_hook, "A task with a wait hook cannot have socket signals");
    m_watches.push_back({descriptor, signals, true});
}

void Task::unwatch(int descriptor) {
    const std::lock_guard lock(m_mutex);
    std::erase_if(m_watches, [&](const Watch& watch) { return watch.descriptor == descriptor; });
}

void Task::rearm_watch(int descriptor) {
    const std::lock_guard lock(m_mutex);
    for (Watch& watch : m_watches)
        watch.armed |= watch.descriptor == descriptor;
}

void Task::set_hook(WaitHook* hook) {
    const std::lock_guard lock(m_mutex);
    m_hook = hook;
}

void Task::poll_with_wake(std::vector<pollfd>& descriptors, std::optional<Duration> timeout) const {
    descriptors.push_back({m_wake_descriptor, POLLIN, 0});
    const Duration time = timeout.value_or(0s);
    // `ppoll` wants whole seconds and the rest apart: 2.5 s becomes 2 and 500000000. Without a
    // timeout it gets null and sleeps until a descriptor is ready or a wake comes.
    const timespec limit{time / 1s, std::chrono::nanoseconds(time % 1s).count()};
    ppoll(descriptors.data(), descriptors.size(), timeout ? &limit : nullptr, nullptr);
    // One read sets the counter back to zero, however many wakes it holds.
    if (eventfd_t wakes = 0; descriptors.back().revents != 0)
        eventfd_read(m_wake_descriptor, &wakes);
    descriptors.pop_back();
}

void Task::poll_watches(std::optional<Duration> timeout) {
    std::vector<pollfd> descriptors;
    std::unique_lock lock(m_mutex);
    for (const Watch& watch : m_watches) {
        if (watch.armed)
            descriptors.push_back({watch.descriptor, POLLIN, 0});
    }
    if (descriptors.empty() && timeout == 0s)
        return;

    // `wake` needs this mutex, so a sleep that kept it could not be ended.
    lock.unlock();
    poll_with_wake(descriptors, timeout);
    lock.lock();

    for (const pollfd& polled : descriptors) {
        // The watches may have changed during the poll, so each is looked up again, and one that
        // was removed is passed over.
        const auto watch = std::ranges::find(m_watches, polled.fd, &Watch::descriptor);
        if (polled.revents != 0 && watch != m_watches.end()) {
            watch->armed = false;
            m_signals |= watch->signals;
        }
    }
}

void Task::sleep(std::optional<Duration> deadline) {
    if (!m_hook)
        return poll_watches(real_time_until(deadline));
    const ScopedValue deeper(m_hook_depth, m_hook_depth + 1);
    m_hook->sleep(real_time_until(deadline));
}

SignalMask Task::wait(SignalMask signals, std::optional<Duration> deadline) {
    // A wait inside a host event may use up the wake that the sleep around it needs.
    const ScopeExit pass_wake_on([&] {
        if (m_hook_depth > 0)
            wake();
    });
    poll_watches(0s); // or a steady flow of other signals would starve the sockets
    while (true) {
        const std::optional<Duration> next = ring_due_alarms(deadline);
        // Takes only the bits waited for: with 0b0110 set and 0b0011 wanted, it returns 0b0010 and
        // leaves 0b0100. As this precedes the look at the deadline, a signal wins over a timeout,
        // which gives 0.
        const SignalMask received = m_signals.fetch_and(~signals) & signals;
        if (received != 0 || has_passed(deadline))
            return received;
        sleep(next);
    }
}

SignalMask Task::exchange(SignalMask values, SignalMask mask) {
    poll_watches(0s);
    ring_due_alarms(std::nullopt);
    SignalMask before = m_signals;
    // A failed exchange loads the current bits into `before`, so a signal raised meanwhile is
    // kept. With 0b1100 set, values 0b0001 and mask 0b0101 give 0b1001.
    while (!m_signals.compare_exchange_weak(before, (before & ~mask) | (values & mask))) {
    }
    if (m_hook_depth > 0)
        wake();
    return before;
}

void Task::set_wait_service(SignalMask signals, std::function<void()> serve) {
    m_service_signals = signals;
    m_service = std::move(serve);
}

void Task::serve_while_waiting() {
    // `m_serving` keeps a service that itself waits for a descriptor from being entered again. The
    // signals are not cleared here; that is up to the service, or it runs at every turn.
    if (m_serving || (m_signals & m_service_signals) == 0)
        return;
    const ScopedValue serving(m_serving, true);
    m_service();
}

Task::WaitEnd Task::wait_for_descriptor(int descriptor, short events, std::optional<Duration> deadline) {
    // The break signal is only looked at, never taken, so the caller still finds it set.
    while ((m_signals & SIGBREAKF_CTRL_C) == 0) {
        serve_while_waiting();
        if ((m_signals & SIGBREAKF_CTRL_C) != 0) // raised by what was served, which wakes no poll
            break;
        std::vector<pollfd> descriptors{{descriptor, events, 0}};
        poll_with_wake(descriptors, real_time_until(deadline));
        // Errors and hang-ups count as ready too, since `poll` reports them unasked; the caller's
        // next read or write then meets them.
        if (descriptors.front().revents != 0)
            return WaitEnd::ready;
        if (has_passed(deadline))
            return WaitEnd::timed_out;
    }
    return WaitEnd::broken;
}
