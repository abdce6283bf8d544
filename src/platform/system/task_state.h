#pragma once

// The inside of a task, for this folder only. Timers and sockets need no thread of their own: a task looks at them
// itself whenever it waits or asks for its signals.

#include "platform/system/task.h"

#include <atomic>
#include <functional>
#include <mutex>
#include <vector>

struct pollfd;

class Task {
public:
    Task();
    Task(const Task&) = delete;
    Task& operator=(const Task&) = delete;
    ~Task();

    /// Makes every task look at the clock again.
    static void wake_all();

    // From any thread.
    void raise(SignalMask signals);
    SignalMask allocate_signal();
    void free_signal(SignalMask signal);
    void set_alarm(SignalMask signal, Duration up_time);
    void cancel_alarm(SignalMask signal);
    bool has_alarm(SignalMask signal);
    void watch(int descriptor, SignalMask signals);
    void unwatch(int descriptor);
    void rearm_watch(int descriptor);

    // From the task itself.
    void set_hook(WaitHook* hook);
    void set_wait_service(SignalMask signals, std::function<void()> serve);
    SignalMask wait(SignalMask signals, std::optional<Duration> deadline);
    SignalMask exchange(SignalMask values, SignalMask mask);

    enum class WaitEnd { ready, timed_out, broken };
    WaitEnd wait_for_descriptor(int descriptor, short events, std::optional<Duration> deadline);

private:
    struct Alarm {
        SignalMask signal;
        Duration up_time;
    };

    struct Watch {
        int descriptor;
        SignalMask signals;
        bool armed; ///< off from the signal until the next receive, so that unread data does not spin the task
    };

    void wake();
    std::optional<Duration> ring_due_alarms(std::optional<Duration> deadline);
    void poll_watches(std::optional<Duration> timeout);
    void poll_with_wake(std::vector<pollfd>& descriptors, std::optional<Duration> timeout) const;
    void sleep(std::optional<Duration> deadline);

    void serve_while_waiting();

    const int m_wake_descriptor;
    SignalMask m_service_signals = 0;
    std::function<void()> m_service;
    bool m_serving = false;
    std::atomic<SignalMask> m_signals = 0;
    int m_hook_depth = 0;

    std::mutex m_mutex;
    SignalMask m_allocated = 0xFFFF; ///< the lower half is the system's
    WaitHook* m_hook = nullptr;
    std::vector<Alarm> m_alarms;
    std::vector<Watch> m_watches;
};

/// How long to sleep in real time to reach `up_time`; nothing when sleeping would not get there.
std::optional<Duration> real_time_until(std::optional<Duration> up_time);
