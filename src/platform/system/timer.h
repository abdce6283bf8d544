#pragma once

#include "platform/system/task.h"

/// A one-shot timer. It belongs to the task that made it, which learns from `signal` that it has come back.
class TimerRequest {
public:
    TimerRequest();
    ~TimerRequest();

    SignalMask signal() const { return m_signal.mask(); }

    /// From `SendIO` until `WaitIO`.
    bool in_use() const { return m_state != State::idle; }

    friend void SendIO(TimerRequest& request, Duration delay);
    friend bool CheckIO(TimerRequest& request);
    friend void AbortIO(TimerRequest& request);
    friend bool WaitIO(TimerRequest& request);

private:
    enum class State { idle, sent, aborted };

    SignalBit m_signal;
    State m_state = State::idle;
};

/// Starts a request that is not in use.
void SendIO(TimerRequest& request, Duration delay);

/// Whether the request has come back (or was never sent).
bool CheckIO(TimerRequest& request);

/// Makes a running request come back now, signal and all.
void AbortIO(TimerRequest& request);

/// Waits until the request is back, clears its signal and frees it for the next `SendIO`. False when it was aborted.
bool WaitIO(TimerRequest& request);

void Delay(Duration time);
