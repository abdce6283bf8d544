/*
 * Runs each timer request as an alarm of the task that made it; after `SendIO`, only `WaitIO`
 * makes the request free to be sent again.
 */
#include "platform/system/timer.h"

#include "base/verify.h"
#include "platform/system/task_state.h"

#include <utility>

TimerRequest::TimerRequest() = default;

TimerRequest::~TimerRequest() {
    // An alarm left behind would later raise a bit that may have a new owner.
    m_signal.task()->cancel_alarm(signal());
}

void SendIO(TimerRequest& request, Duration delay) {
    VERIFY(!request.in_use(), "The timer request is still in use");
    request.m_state = TimerRequest::State::sent;
    request.m_signal.task()->set_alarm(request.signal(), GetUpTime() + delay);
}

bool CheckIO(TimerRequest& request) {
    return !request.m_signal.task()->has_alarm(request.signal());
}

void AbortIO(TimerRequest& request) {
    // A request that is already back stays `sent`, so `WaitIO` still returns true for it.
    if (CheckIO(request))
        return;
    request.m_signal.task()->cancel_alarm(request.signal());
    request.m_state = TimerRequest::State::aborted;
    request.m_signal.raise();
}

bool WaitIO(TimerRequest& request) {
    while (!CheckIO(request))
        Wait(request.signal());
    // Needed when the loop never waited and so left the signal set.
    SetSignal(0, request.signal());
    return std::exchange(request.m_state, TimerRequest::State::idle) != TimerRequest::State::aborted;
}

void Delay(Duration time) {
    Wait(0, time);
}
