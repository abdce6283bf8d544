/*
 * Gives each thread a Task, kept in thread-local storage, and builds the signal calls on it: they
 * find the calling thread's Task and pass the work on. CreateNewProc makes the Task before the
 * thread starts, so a creator that passes one in can signal it at once. Forbid and Permit share
 * one plain mutex and count their nesting per thread.
 */
#include "platform/system/task.h"

#include "base/verify.h"
#include "platform/system/crash_word.h"
#include "platform/system/task_ahead.h"
#include "platform/system/task_state.h"

#include <algorithm>
#include <pthread.h>
#include <string>

namespace {

/// The stated sizes are those of a small machine; 64-bit frames and the libraries beneath us need more.
constexpr size_t smallest_stack = 8 << 20;
// Linux refuses a thread name of more than 15 characters and its terminator, so longer ones are
// cut.
constexpr size_t longest_thread_name = 15;

std::mutex forbid_lock;

struct ThreadState {
    TaskRef task;
    int forbid_depth = 0;

    // The mutex was locked once whatever the depth, so a thread that ends at depth 3 still unlocks
    // it once.
    ~ThreadState() {
        if (forbid_depth > 0)
            forbid_lock.unlock();
    }
};

thread_local ThreadState this_thread;

class Thread final : public Process {
public:
    Thread(std::string_view name, std::function<void()> entry, TaskRef task)
        : m_name(name.substr(0, longest_thread_name)), m_entry(std::move(entry)), m_task(std::move(task)) {}

    // The join comes before the members are destroyed, because the running thread uses m_entry and
    // m_task through a reference to this object.
    ~Thread() override {
        if (m_started)
            pthread_join(m_thread, nullptr);
    }

    const TaskRef& task() const override { return m_task; }

    bool start(size_t stack_size) {
        pthread_attr_t attributes;
        pthread_attr_init(&attributes);
        pthread_attr_setstacksize(&attributes, std::max(stack_size, smallest_stack));
        m_started = pthread_create(&m_thread, &attributes, run, this) == 0;
        pthread_attr_destroy(&attributes);
        return m_started;
    }

private:
    static void* run(void* argument) {
        const Thread& thread = *static_cast<Thread*>(argument);
        crash_stack_for_this_thread();
        pthread_setname_np(pthread_self(), thread.m_name.c_str());
        // This must precede the entry, or FindTask would make a different Task from the one the
        // creator holds.
        this_thread.task = thread.m_task;
        thread.m_entry();
        return nullptr;
    }

    const std::string m_name;
    const std::function<void()> m_entry;
    const TaskRef m_task;
    pthread_t m_thread{};
    bool m_started = false;
};

} // namespace

TaskRef FindTask() {
    // Threads not started here, such as the main one, get their Task at the first call.
    if (!this_thread.task)
        this_thread.task = std::make_shared<Task>();
    return this_thread.task;
}

void Signal(const TaskRef& task, SignalMask signals) {
    task->raise(signals);
}

SignalMask Wait(SignalMask signals) {
    return FindTask()->wait(signals, std::nullopt);
}

SignalMask Wait(SignalMask signals, Duration timeout) {
    return FindTask()->wait(signals, GetUpTime() + timeout);
}

SignalMask WaitUntil(SignalMask signals, Duration deadline) {
    return FindTask()->wait(signals, deadline);
}

SignalMask SetSignal(SignalMask values, SignalMask mask) {
    return FindTask()->exchange(values, mask);
}

// The mask is taken from m_task, which is declared first and therefore initialised first.
SignalBit::SignalBit() : m_task(FindTask()), m_mask(m_task->allocate_signal()) {}

SignalBit::~SignalBit() {
    m_task->free_signal(m_mask);
}

void set_wait_hook(WaitHook* hook) {
    FindTask()->set_hook(hook);
}

void set_socket_wait_service(SignalMask signals, std::function<void()> serve) {
    // Worked out before the move, which may leave serve empty.
    const SignalMask served = serve ? signals : 0;
    FindTask()->set_wait_service(served, std::move(serve));
}

TaskRef CreateTask() {
    return std::make_shared<Task>();
}

std::unique_ptr<Process> CreateNewProc(std::string_view name, size_t stack_size, std::function<void()> entry) {
    return CreateNewProc(name, stack_size, std::move(entry), CreateTask());
}

std::unique_ptr<Process> CreateNewProc(std::string_view name, size_t stack_size, std::function<void()> entry,
                                       TaskRef task) {
    auto thread = std::make_unique<Thread>(name, std::move(entry), std::move(task));
    // If the start fails, the object is destroyed without a join, as m_started is false.
    return thread->start(stack_size) ? std::move(thread) : nullptr;
}

void Forbid() {
    // Two nested calls take the depth from 0 to 2 but lock only at the first; the Permit that
    // brings it back to 0 unlocks.
    if (this_thread.forbid_depth++ == 0)
        forbid_lock.lock();
}

void Permit() {
    VERIFY(this_thread.forbid_depth > 0, "Permit was called without Forbid");
    if (--this_thread.forbid_depth == 0)
        forbid_lock.unlock();
}
