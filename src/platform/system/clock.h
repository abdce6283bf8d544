#pragma once

// The one clock behind every timer, time-out and date.

#include <chrono>
#include <cstdint>

using Duration = std::chrono::microseconds;
using namespace std::chrono_literals;

/// The time since 1970-01-01 00:00 UTC. It jumps when somebody sets the machine's clock.
Duration CurrentTime();

/// The whole seconds of `CurrentTime`.
uint32_t current_unix_seconds();

/// The time since some moment in the past, for measuring. It never jumps.
Duration GetUpTime();

/// The processor time that the calling thread has used so far: what a piece of work costs, however busy the machine
/// is. No test replaces it, and no timer runs by it.
Duration thread_cpu_time();

/// The host's zone at an instant, in seconds east of UTC.
int32_t host_zone_offset(int64_t unix_seconds);

/// A local date and time of day.
struct DateStamp {
    static constexpr int32_t epoch_day = 2922; ///< 1978-01-01, in days since 1970-01-01
    static constexpr int32_t ticks_per_second = 50;

    int32_t days = 0; ///< since `epoch_day`
    int32_t minute = 0;
    int32_t tick = 0;

    static DateStamp now();
    static DateStamp from_local_seconds(int64_t seconds_since_1970);
};

/// Replaces the clock for as long as it lives, so that a test need not sleep.
class ManualClock {
public:
    enum class Pace {
        frozen,  ///< time passes only in `advance`
        running, ///< time passes as usual, and `advance` skips ahead
    };

    explicit ManualClock(Pace pace = Pace::frozen);
    ManualClock(const ManualClock&) = delete;
    ManualClock& operator=(const ManualClock&) = delete;
    ~ManualClock();

    /// Sets the date alone; no timer comes due by it.
    void set_date(Duration since_1970);

    /// Stops or starts the time; once it runs again it goes on from where it stood. Returns the pace before.
    Pace set_pace(Pace pace);

    /// Lets time pass: timers and time-outs that come due end.
    void advance(Duration time);
};
