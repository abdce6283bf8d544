/*
 * Keeps a single timer request, which must be opened first: starting, aborting and taking do
 * nothing without it.
 */
#include "gui/app/gui_timer.h"

#include "platform/system/timer.h"

namespace {

std::optional<TimerRequest> request;

bool is_pending() {
    return request && request->in_use();
}

} // namespace

void gui_timer_open() {
    if (!request)
        request.emplace();
}

void gui_timer_close() {
    request.reset();
}

void gui_timer_start(Duration delay) {
    if (request && !is_pending())
        SendIO(*request, delay);
}

void gui_timer_abort() {
    if (!is_pending())
        return;
    AbortIO(*request);
    // The aborted request has to be collected before it can be sent again.
    WaitIO(*request);
}

SignalMask gui_timer_signal() {
    return request ? request->signal() : 0;
}

bool gui_timer_take() {
    // Checking first keeps `WaitIO` from blocking on a timer that still runs.
    return is_pending() && CheckIO(*request) && WaitIO(*request);
}
