/*
 * Keeps one shared list of running timers and runs them one at a time once the uptime reaches
 * their due time. Starting a timer lists it and wakes the application, and `run_one_due` picks the
 * earliest. A timer is listed just as long as its due time is set, so the comparisons here can
 * rely on a value.
 */
#include "platform/desktop/mui/timer.h"

#include "platform/desktop/mui/application.h"

#include <algorithm>

namespace mui {

namespace {

/// Never destroyed, because timers in module state stop as late as the program's exit.
std::vector<Timer*>& running_timers() {
    static auto& timers = *new std::vector<Timer*>;
    return timers;
}

} // namespace

void Timer::start(Duration period, std::function<void()> tick) {
    VERIFY(period > Duration::zero(), "A repeating timer needs a period");
    start_once(period, std::move(tick));
    // Set last, because `start_once` clears the period.
    m_period = period;
}

void Timer::start_once(Duration delay, std::function<void()> tick) {
    // A restart reuses the entry that the timer already has.
    if (!is_running())
        running_timers().push_back(this);
    m_due = GetUpTime() + delay;
    m_period.reset();
    m_tick = std::move(tick);
    Application::wake_up();
}

void Timer::stop() {
    if (is_running())
        std::erase(running_timers(), this);
    m_due.reset();
}

Timer* Timer::earliest() {
    const std::vector<Timer*>& timers = running_timers();
    const auto first = std::min_element(timers.begin(), timers.end(),
                                        [](const Timer* a, const Timer* b) { return a->m_due < b->m_due; });
    return first == timers.end() ? nullptr : *first;
}

std::optional<Duration> Timer::next_due() {
    const Timer* timer = earliest();
    return timer ? timer->m_due : std::nullopt;
}

bool Timer::run_one_due(Duration now) {
    Timer* timer = earliest();
    if (!timer || *timer->m_due > now)
        return false;
    // Skips missed ticks in whole periods: due at 100 with period 30, a call at 170 adds (70 / 30
    // + 1) * 30 = 90, giving 190. This comes before the function runs, so that a stop or restart
    // inside it stands.
    if (const std::optional<Duration> period = timer->m_period)
        *timer->m_due += ((now - *timer->m_due) / *period + 1) * *period;
    else
        timer->stop();
    // A copy, since the function may replace itself or destroy the timer.
    const std::function<void()> tick = timer->m_tick;
    tick();
    return true;
}

} // namespace mui
