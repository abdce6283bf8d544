/*
 * Supplies the date, the up time and the thread's processor time, and lets a `ManualClock` freeze
 * or shift the first two. A reading is the host's time, or the moment of freezing, plus the
 * `skipped` amounts, all kept in one state under a mutex. Changes to the pace or the up time wake
 * the tasks, so that they can work out their waits anew.
 */
#include "platform/system/clock.h"

#include "base/verify.h"
#include "platform/system/task_state.h"

#include <algorithm>
#include <ctime>

namespace {

struct Reading {
    Duration date{};
    Duration up_time{};
};

struct ClockState {
    std::mutex mutex;
    bool replaced = false;
    std::optional<Reading> frozen_at;
    Reading skipped;
} state;

template <typename HostClock>
Duration host_time() {
    return std::chrono::duration_cast<Duration>(HostClock::now().time_since_epoch());
}

Reading read_host() {
    return {host_time<std::chrono::system_clock>(), host_time<std::chrono::steady_clock>()};
}

Reading read_clock() {
    const std::lock_guard lock(state.mutex);
    const Reading base = state.frozen_at ? *state.frozen_at : read_host();
    return {base.date + state.skipped.date, base.up_time + state.skipped.up_time};
}

bool is_frozen() {
    const std::lock_guard lock(state.mutex);
    return state.frozen_at.has_value();
}

} // namespace

Duration CurrentTime() {
    return read_clock().date;
}

uint32_t current_unix_seconds() {
    return static_cast<uint32_t>(CurrentTime() / 1s);
}

Duration GetUpTime() {
    return read_clock().up_time;
}

// Nothing means that there is no time to wait for: either no deadline was given, or the clock is
// frozen before it and waiting would not bring it nearer. A deadline already past gives zero.
std::optional<Duration> real_time_until(std::optional<Duration> up_time) {
    if (!up_time)
        return std::nullopt;
    const Duration left = std::max(*up_time - GetUpTime(), Duration::zero());
    return left > 0s && is_frozen() ? std::nullopt : std::optional(left);
}

Duration thread_cpu_time() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return std::chrono::duration_cast<Duration>(std::chrono::seconds(now.tv_sec)
                                                + std::chrono::nanoseconds(now.tv_nsec));
}

// The offset is the one in force at that moment, daylight saving included, in seconds east of UTC.
int32_t host_zone_offset(int64_t unix_seconds) {
    const time_t time = unix_seconds;
    tm local{};
    return localtime_r(&time, &local) ? static_cast<int32_t>(local.tm_gmtoff) : 0;
}

DateStamp DateStamp::now() {
    const Duration time = CurrentTime();
    DateStamp stamp = from_local_seconds(time / 1s + host_zone_offset(time / 1s));
    // The whole seconds are in `tick` already; this adds the ticks of the started second.
    stamp.tick += static_cast<int32_t>(time % 1s * ticks_per_second / 1s);
    return stamp;
}

DateStamp DateStamp::from_local_seconds(int64_t seconds_since_1970) {
    const std::chrono::seconds time(seconds_since_1970);
    // Rounding down keeps the time of day from being negative before 1970: -1 second is day -1,
    // minute 1439, second 59.
    const auto day = std::chrono::floor<std::chrono::days>(time);
    const auto time_of_day = time - day;
    return {.days = static_cast<int32_t>(day.count() - epoch_day),
            .minute = static_cast<int32_t>(time_of_day / 1min),
            .tick = static_cast<int32_t>(time_of_day % 1min / 1s * ticks_per_second)};
}

ManualClock::ManualClock(Pace pace) {
    const std::lock_guard lock(state.mutex);
    VERIFY(!state.replaced, "The clock is replaced already");
    state.replaced = true;
    if (pace == Pace::frozen)
        state.frozen_at = read_host();
}

ManualClock::~ManualClock() {
    {
        const std::lock_guard lock(state.mutex);
        // The date returns to the host's; the up time goes on from where it is.
        const Duration stood_still = state.frozen_at ? read_host().up_time - state.frozen_at->up_time : 0s;
        state.skipped = {.date = 0s, .up_time = state.skipped.up_time - stood_still};
        state.frozen_at.reset();
        state.replaced = false;
    }
    Task::wake_all();
}

void ManualClock::set_date(Duration since_1970) {
    // Read before locking, since `CurrentTime` takes the same mutex, which cannot be locked twice.
    const Duration change = since_1970 - CurrentTime();
    const std::lock_guard lock(state.mutex);
    state.skipped.date += change;
}

ManualClock::Pace ManualClock::set_pace(Pace pace) {
    Pace before = Pace::running;
    {
        const std::lock_guard lock(state.mutex);
        if (state.frozen_at)
            before = Pace::frozen;
        if (pace == Pace::frozen && !state.frozen_at) {
            state.frozen_at = read_host();
        } else if (pace == Pace::running && state.frozen_at) {
            const Reading host = read_host();
            // Taking off the time spent frozen lets both clocks run on from the values they stood
            // at, without a jump.
            state.skipped.date -= host.date - state.frozen_at->date;
            state.skipped.up_time -= host.up_time - state.frozen_at->up_time;
            state.frozen_at.reset();
        }
    }
    // The mutex is free by now, so a woken task can read the clock at once.
    Task::wake_all();
    return before;
}

void ManualClock::advance(Duration time) {
    {
        const std::lock_guard lock(state.mutex);
        state.skipped.date += time;
        state.skipped.up_time += time;
    }
    Task::wake_all();
}
