#include "platform/system/crash_word.h"

#include "base/verify.h"
#include "platform/system/environment.h"
#include "platform/system/programs.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <ctime>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <ucontext.h>
#include <unistd.h>
#include <vector>

namespace {

enum Crash : uint8_t { memory, stack, bus, arithmetic, instruction, abort_call, crash_kinds };

constexpr int told_signals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};

/// The handler calls the system and little else; the rest is room for the frames of the sanitizers.
constexpr size_t handler_stack_size = 64 << 10;
/// Below the handler's stack, so that its own overflow ends the program instead of writing over other memory.
constexpr size_t handler_stack_guard = 4 << 10;

/// A fault this near the stack pointer is at the stack's end: below it where a call pushes, above it within a large
/// frame that the pointer has already passed the end with.
constexpr uintptr_t stack_reach_below = 64 << 10;
constexpr uintptr_t stack_reach_above = 256 << 10;

/// How long a crashed program waits for its box to be closed: its windows stay while the user reads why. The box
/// stays after that, in a session of its own.
constexpr time_t box_patience_seconds = 60;
constexpr timespec box_poll_interval{.tv_sec = 0, .tv_nsec = 20'000'000};

/// Made by `tell_crashes` and never freed, so that a crash while the static objects are destroyed is told too.
struct Prepared {
    std::string program;
    std::string option{last_word_option};
    std::string title;
    std::array<std::string, crash_kinds> texts;
    std::array<std::string, crash_kinds> lines; ///< for standard error
    std::array<std::array<char*, 5>, crash_kinds> arguments{};
    std::vector<std::string> variables;
    std::vector<char*> environment;
    bool box = false;
};

std::atomic<const Prepared*> prepared = nullptr;
static_assert(std::atomic<const Prepared*>::is_always_lock_free);

/// The actions that the handler took the place of, by signal.
std::array<struct sigaction, NSIG> before_handler{};

/// The calling thread's stack for the handler.
class HandlerStack {
public:
    HandlerStack() {
        stack_t current{};
        if (sigaltstack(nullptr, &current) == 0 && (current.ss_flags & SS_DISABLE) == 0)
            return;
        void* memory = mmap(nullptr, handler_stack_guard + handler_stack_size, PROT_READ | PROT_WRITE,
                            MAP_PRIVATE | MAP_ANONYMOUS | MAP_STACK, -1, 0);
        if (memory == MAP_FAILED)
            return;
        mprotect(memory, handler_stack_guard, PROT_NONE);
        const stack_t stack{
            .ss_sp = static_cast<char*>(memory) + handler_stack_guard, .ss_flags = 0, .ss_size = handler_stack_size};
        if (sigaltstack(&stack, nullptr) == 0)
            m_memory = memory;
        else
            munmap(memory, handler_stack_guard + handler_stack_size);
    }

    HandlerStack(const HandlerStack&) = delete;
    HandlerStack& operator=(const HandlerStack&) = delete;

    ~HandlerStack() {
        if (!m_memory)
            return;
        const stack_t none{.ss_sp = nullptr, .ss_flags = SS_DISABLE, .ss_size = 0};
        sigaltstack(&none, nullptr);
        munmap(m_memory, handler_stack_guard + handler_stack_size);
    }

private:
    void* m_memory = nullptr;
};

// What follows runs in the handler: system calls that are safe there, and reads of what `Prepared` holds.

void write_all(int file, const std::string& text) {
    size_t done = 0;
    while (done < text.size()) {
        const ssize_t written = write(file, text.data() + done, text.size() - done);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return;
        done += static_cast<size_t>(written);
    }
}

uintptr_t stack_pointer(const void* context) {
    const mcontext_t& machine = static_cast<const ucontext_t*>(context)->uc_mcontext;
#if defined(__x86_64__)
    return static_cast<uintptr_t>(machine.gregs[REG_RSP]);
#elif defined(__aarch64__)
    return machine.sp;
#else
    (void)machine;
    return 0;
#endif
}

/// Only a fault of the processor has an address; a signal that was sent has none.
bool is_stack_end(const siginfo_t& info, const void* context) {
    if (info.si_code <= 0 || !context)
        return false;
    const auto address = reinterpret_cast<uintptr_t>(info.si_addr);
    const uintptr_t pointer = stack_pointer(context);
    return pointer != 0 && address >= pointer - std::min(pointer, stack_reach_below)
           && address < pointer + std::min(UINTPTR_MAX - pointer, stack_reach_above);
}

Crash crash_of(int number, const siginfo_t& info, const void* context) {
    switch (number) {
    case SIGSEGV:
        return is_stack_end(info, context) ? stack : memory;
    case SIGBUS:
        return bus;
    case SIGFPE:
        return arithmetic;
    case SIGILL:
        return instruction;
    default:
        return abort_call;
    }
}

/// Until it has ended, or for `box_patience_seconds`.
void wait_for(pid_t child) {
    timespec start{};
    clock_gettime(CLOCK_MONOTONIC, &start);
    for (;;) {
        int status = 0;
        const pid_t ended = waitpid(child, &status, WNOHANG);
        if (ended == child || (ended < 0 && errno != EINTR))
            return;
        timespec now{};
        clock_gettime(CLOCK_MONOTONIC, &now);
        if (now.tv_sec - start.tv_sec >= box_patience_seconds)
            return;
        nanosleep(&box_poll_interval, nullptr);
    }
}

/// Like `spawn` of programs.cpp, with the system calls alone: `_Fork` runs none of the C library's preparations, which
/// take locks that the crashed thread may hold.
void show_box(char* const* arguments, char* const* environment) {
    const pid_t child = _Fork();
    if (child < 0)
        return;
    if (child == 0) {
        sigset_t none;
        sigemptyset(&none);
        sigprocmask(SIG_SETMASK, &none, nullptr);
        struct sigaction plain {};
        plain.sa_handler = SIG_DFL;
        for (int number = 1; number < NSIG; ++number)
            sigaction(number, &plain, nullptr);
        setsid();
        const int nothing = open("/dev/null", O_RDWR);
        for (const int stream : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO})
            dup2(nothing, stream);
        execve(arguments[0], arguments, environment);
        _exit(127);
    }
    wait_for(child);
}

/// The action from before comes back, and the signal, blocked while the handler runs, arrives again as it returns.
void take_its_course(int number) {
    struct sigaction before = before_handler[static_cast<size_t>(number)];
    if ((before.sa_flags & SA_SIGINFO) == 0 && before.sa_handler == SIG_IGN)
        before.sa_handler = SIG_DFL;
    sigaction(number, &before, nullptr);
    raise(number);
}

void tell_crash(int number, siginfo_t* info, void* context) {
    const int saved_errno = errno;
    const Prepared* ready = prepared.load();
    if (ready && claim_last_word()) {
        const Crash crash = crash_of(number, *info, context);
        write_all(STDERR_FILENO, ready->lines[crash]);
        if (ready->box)
            show_box(ready->arguments[crash].data(), ready->environment.data());
    }
    take_its_course(number);
    errno = saved_errno;
}

std::string one_line(std::string text) {
    std::replace(text.begin(), text.end(), '\n', ' ');
    return text + '\n';
}

} // namespace

void tell_crashes(const CrashWords& words) {
    auto* ready = new Prepared{.program = words.program, .title = words.title};
    ready->texts = {words.memory, words.stack, words.bus, words.arithmetic, words.instruction, words.abort};
    for (size_t crash = 0; crash < crash_kinds; ++crash) {
        ready->lines[crash] = one_line(ready->texts[crash]);
        ready->arguments[crash] = {ready->program.data(), ready->option.data(), ready->title.data(),
                                   ready->texts[crash].data(), nullptr};
    }
    for (char** variable = environ; *variable; ++variable)
        ready->variables.emplace_back(*variable);
    for (std::string& variable : ready->variables)
        ready->environment.push_back(variable.data());
    ready->environment.push_back(nullptr);
    ready->box = !ready->program.empty() && GetVar("DISPLAY").has_value();
    VERIFY(!prepared.exchange(ready), "Crashes are told by one handler");

    crash_stack_for_this_thread();
    struct sigaction action {};
    action.sa_sigaction = tell_crash;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    // Any of them in the handler ends the program at once.
    sigemptyset(&action.sa_mask);
    for (const int number : told_signals)
        sigaddset(&action.sa_mask, number);
    for (const int number : told_signals)
        sigaction(number, &action, &before_handler[static_cast<size_t>(number)]);
}

void crash_stack_for_this_thread() {
    thread_local const HandlerStack stack;
    (void)stack;
}
