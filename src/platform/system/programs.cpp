/*
 * Starts other programs from argument vectors and turns the host's stop signals into a task
 * signal. `spawn` is the shared way in: `start_program` keeps the child's pid and collects it at a
 * later start, while `run_program` and `show_last_word` wait for theirs. `BreakForwarder` lets a
 * signal handler do no more than post a semaphore, and a process of its own passes the request on
 * to the task.
 */
#include "platform/system/programs.h"

#include "platform/system/environment.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <semaphore.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr int stop_requests[] = {SIGINT, SIGTERM, SIGHUP};

/// Posting a semaphore is one of the few things that a signal handler may do.
struct {
    sem_t requested;
    std::atomic<bool> forwarding = false;
} breaks;

/// Programs that were not waited for. Those that have ended are collected at the next start.
std::vector<pid_t> running_programs;

// The pointers borrow the strings of `arguments`, so the result is good only while that vector
// lives unchanged. The null at the end is what the exec family stops at.
std::vector<char*> host_arguments(const Arguments& arguments) {
    std::vector<char*> pointers;
    for (const std::string& argument : arguments)
        pointers.push_back(const_cast<char*>(argument.c_str()));
    pointers.push_back(nullptr);
    return pointers;
}

std::optional<pid_t> spawn(const Arguments& arguments) {
    if (arguments.empty())
        return std::nullopt;
    posix_spawn_file_actions_t streams;
    posix_spawn_file_actions_init(&streams);
    for (const int stream : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO})
        posix_spawn_file_actions_addopen(&streams, stream, "/dev/null", O_RDWR, 0);

    // In a session of its own, a browser that we start outlives a Ctrl-C meant for us.
    posix_spawnattr_t attributes;
    posix_spawn_defaults(attributes);
    // Setting flags replaces all of them, so those from `posix_spawn_defaults` are read back
    // first; without that the child would go on ignoring SIGPIPE.
    short flags = 0;
    posix_spawnattr_getflags(&attributes, &flags);
    posix_spawnattr_setflags(&attributes, static_cast<short>(flags | POSIX_SPAWN_SETSID));

    pid_t child = 0;
    const std::vector<char*> pointers = host_arguments(arguments);
    const int error = posix_spawnp(&child, pointers.front(), &streams, &attributes, pointers.data(), environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&streams);
    return error == 0 ? std::optional(child) : std::nullopt;
}

void handle_stop_requests(void (*handler)(int)) {
    for (const int request : stop_requests)
        std::signal(request, handler);
}

} // namespace

void ignore_broken_pipes() {
    std::signal(SIGPIPE, SIG_IGN);
}

void posix_spawn_defaults(posix_spawnattr_t& attributes) {
    posix_spawnattr_init(&attributes);
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
}

bool start_program(const Arguments& arguments) {
    const std::optional<pid_t> child = spawn(arguments);
    const ForbidScope forbid;
    // With WNOHANG, `waitpid` returns 0 only for a child that still runs. The pid of one that has
    // ended, and -1 for one that cannot be waited for, both drop the entry.
    std::erase_if(running_programs, [](pid_t earlier) { return waitpid(earlier, nullptr, WNOHANG) != 0; });
    if (child)
        running_programs.push_back(*child);
    return child.has_value();
}

std::optional<int> run_program(const Arguments& arguments) {
    const std::optional<pid_t> child = spawn(arguments);
    int status = 0;
    // A program that a signal ended has no exit status, so it gives nothing, as one that never
    // started does.
    if (!child || TEMP_FAILURE_RETRY(waitpid(*child, &status, 0)) < 0 || !WIFEXITED(status))
        return std::nullopt;
    return WEXITSTATUS(status);
}

void replace_program(const Arguments& arguments) {
    if (!arguments.empty())
        execvp(arguments.front().c_str(), host_arguments(arguments).data());
}

void show_last_word(std::string_view title, std::string_view text) {
    if (!GetVar("DISPLAY"))
        return;
    const std::optional<pid_t> child =
        spawn({GetProgramName(), std::string(last_word_option), std::string(title), std::string(text)});
    int status = 0;
    if (child)
        TEMP_FAILURE_RETRY(waitpid(*child, &status, 0));
}

std::string GetProgramName() {
    std::error_code error;
    return std::filesystem::read_symlink("/proc/self/exe", error).string();
}

BreakForwarder::BreakForwarder() {
    sem_init(&breaks.requested, 0, 0);
    breaks.forwarding = true;
    // `FindTask` is evaluated here, in the constructing task, so the signal goes there and not to
    // the new process.
    m_process = CreateNewProc("Corvalen-Break", 0, [task = FindTask()] {
        while (TEMP_FAILURE_RETRY(sem_wait(&breaks.requested)) == 0 && breaks.forwarding)
            Signal(task, SIGBREAKF_CTRL_C);
    });
    if (m_process)
        handle_stop_requests([](int) { sem_post(&breaks.requested); });
}

BreakForwarder::~BreakForwarder() {
    // The order matters: with the handlers gone no new signal posts, the cleared flag makes the
    // woken loop end instead of signalling, and the semaphore goes last because that loop waits on
    // it.
    handle_stop_requests(SIG_DFL);
    breaks.forwarding = false;
    sem_post(&breaks.requested);
    m_process.reset();
    sem_destroy(&breaks.requested);
}
