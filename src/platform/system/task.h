#pragma once

// Every thread is a task with 32 signals. A signal stays set until the task takes it with `Wait` or `SetSignal`, and
// any number of raises before that count as one.

#include "platform/system/clock.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>

using SignalMask = uint32_t;

/// Asks a task to stop. While it is set, the task's socket waits end at once; they leave it set.
inline constexpr SignalMask SIGBREAKF_CTRL_C = 1U << 12;
inline constexpr SignalMask SIGBREAKF_CTRL_D = 1U << 13;
inline constexpr SignalMask SIGBREAKF_CTRL_E = 1U << 14;
inline constexpr SignalMask SIGBREAKF_CTRL_F = 1U << 15;

class Task;

/// Stays safe to signal after the task has ended.
using TaskRef = std::shared_ptr<Task>;

/// The calling task.
TaskRef FindTask();

void Signal(const TaskRef& task, SignalMask signals);

/// Sleeps until one of `signals` is set; returns and clears those that are.
SignalMask Wait(SignalMask signals);

/// The same, but returns 0 once `timeout` has passed on the clock.
SignalMask Wait(SignalMask signals, Duration timeout);

/// The same, until the up time (`GetUpTime`) reaches `deadline`: a wait that the clock cannot overtake between
/// reading it and going to sleep.
SignalMask WaitUntil(SignalMask signals, Duration deadline);

/// Sets the signals in `mask` to their values in `values` and returns all signals as they were.
/// `SetSignal(0, 0)` only looks.
SignalMask SetSignal(SignalMask values, SignalMask mask);

/// One of the calling task's free signals, held for as long as this object lives. It starts cleared.
class SignalBit {
public:
    SignalBit();
    SignalBit(const SignalBit&) = delete;
    SignalBit& operator=(const SignalBit&) = delete;
    ~SignalBit();

    SignalMask mask() const { return m_mask; }
    const TaskRef& task() const { return m_task; }

    /// From any thread.
    void raise() const { Signal(m_task, m_mask); }

private:
    TaskRef m_task;
    SignalMask m_mask;
};

/// Lets a task sleep inside somebody else's event loop, so that the window system is served during every `Wait`.
/// Such a task cannot have socket signals.
class WaitHook {
public:
    virtual ~WaitHook() = default;

    /// Serves events until `wake` is called or `timeout` of real time has passed. It may return earlier, and it
    /// may be entered again from an event that it serves.
    virtual void sleep(std::optional<Duration> timeout) = 0;

    /// Called from any thread, with a lock held. A wake that comes before the `sleep` must end that sleep.
    virtual void wake() = 0;
};

/// For the calling task; null goes back to plain sleeping.
void set_wait_hook(WaitHook* hook);

/// Lets the calling task serve some of its signals while it waits on a socket: whenever one of `signals` is set in
/// such a wait, `serve` runs, and should take them. It is not entered again from inside itself. An empty function ends
/// that.
void set_socket_wait_service(SignalMask signals, std::function<void()> serve);

/// A running thread. Destroying the object waits for the thread to end.
class Process {
public:
    virtual ~Process() = default;
    virtual const TaskRef& task() const = 0;
};

/// Null when the system has no thread to give. `stack_size` is a minimum.
std::unique_ptr<Process> CreateNewProc(std::string_view name, size_t stack_size, std::function<void()> entry);

/// The one recursive lock of the whole program. A task that ends while holding it lets go.
void Forbid();
void Permit();

struct ForbidScope {
    ForbidScope() { Forbid(); }
    ForbidScope(const ForbidScope&) = delete;
    ForbidScope& operator=(const ForbidScope&) = delete;
    ~ForbidScope() { Permit(); }
};
