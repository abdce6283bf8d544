/*
 * Keeps one timer request per thread; a tick taken when due and one that is aborted both end in
 * WaitIO, so the request can be sent again.
 */
#include "worker/session/timer.h"

#include "platform/system/timer.h"

namespace {

thread_local TimerRequest timer;

} // namespace

void worker_timer_start(Duration delay) {
    if (!timer.in_use())
        SendIO(timer, delay);
}

void worker_timer_stop() {
    if (!timer.in_use())
        return;
    AbortIO(timer);
    WaitIO(timer);
}

SignalMask worker_timer_signal() {
    return timer.signal();
}

bool worker_timer_take_tick() {
    return timer.in_use() && CheckIO(timer) && WaitIO(timer);
}
