#pragma once

#include "platform/system/clock.h"

#include <functional>
#include <optional>

namespace mui {

/// A timer input handler: its function runs inside the application's input call. It stops when it is destroyed, and
/// its function may stop, restart or destroy it.
class Timer {
public:
    Timer() = default;
    ~Timer() { stop(); }
    Timer(const Timer&) = delete;
    Timer& operator=(const Timer&) = delete;

    /// Runs `tick` every `period`, counted from now. Ticks that were missed are not made up for.
    void start(Duration period, std::function<void()> tick);
    void start_once(Duration delay, std::function<void()> tick);
    void stop();
    bool is_running() const { return m_due.has_value(); }

    /// The uptime at which the first of all timers is due.
    static std::optional<Duration> next_due();
    /// Runs the timer that has been due longest; false when none is due by `now`.
    static bool run_one_due(Duration now);

private:
    static Timer* earliest();

    std::optional<Duration> m_due;
    std::optional<Duration> m_period;
    std::function<void()> m_tick;
};

} // namespace mui
