/*
 * Starts a program with posix_spawn, reads its memory use and sleeps from the kernel's files under
 * /proc, and kills it on destruction. Everything goes by m_process, which holds the process id
 * until await_exit has collected the ended child and sets it to 0; measurements therefore have to
 * come before that.
 */
#include "support/desktop/child_program.h"

#include "base/ascii.h"
#include "base/format.h"
#include "base/verify.h"
#include "support/desktop/x_server.h"

#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

/// The value of `key` in one of the kernel's status files.
int64_t value_of(const std::filesystem::path& status, std::string_view key) {
    // A file that cannot be opened reads as empty, so a thread that has just ended gives 0, as a
    // missing key does.
    std::ifstream file(status);
    for (std::string line; std::getline(file, line);) {
        if (line.starts_with(key))
            return leading_integer(line.substr(key.size()));
    }
    return 0;
}

} // namespace

ChildProgram::ChildProgram(const std::string& path, const std::string& error_file) {
    char* const arguments[] = {const_cast<char*>(path.c_str()), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (!error_file.empty())
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, error_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0600);
    // The child gets the environment as it is now, so variables meant for it must be set earlier.
    const int error = posix_spawn(&m_process, path.c_str(), &actions, nullptr, arguments, environ);
    posix_spawn_file_actions_destroy(&actions);
    VERIFY(error == 0, "The program did not start");
}

ChildProgram::~ChildProgram() {
    // With 0, kill would signal the whole process group of the tests.
    if (m_process != 0) {
        kill(m_process, SIGKILL);
        waitpid(m_process, nullptr, 0);
    }
}

std::optional<int> ChildProgram::await_exit() {
    int status = 0;
    // WNOHANG lets waitpid return at once while the child runs, so this polls. On a time-out
    // m_process stays, and the destructor still ends the child.
    if (!eventually_true([&] { return waitpid(m_process, &status, WNOHANG) == m_process; }))
        return std::nullopt;
    m_process = 0;
    return WIFEXITED(status) ? std::optional(WEXITSTATUS(status)) : std::nullopt;
}

int64_t ChildProgram::peak_resident_kilobytes() const {
    return value_of(format_text("/proc/%d/status", m_process), "VmHWM:");
}

int64_t ChildProgram::resident_kilobytes() const {
    return value_of(format_text("/proc/%d/status", m_process), "VmRSS:");
}

int64_t ChildProgram::wakeups() const {
    int64_t sleeps = 0;
    for (const auto& [thread, count] : wakeups_by_thread())
        sleeps += count;
    return sleeps;
}

std::map<int, int64_t> ChildProgram::wakeups_by_thread() const {
    std::map<int, int64_t> sleeps;
    for (const auto& thread : std::filesystem::directory_iterator(format_text("/proc/%d/task", m_process)))
        sleeps[std::stoi(thread.path().filename().string())] =
            value_of(thread.path() / "status", "voluntary_ctxt_switches:");
    return sleeps;
}

int64_t ChildProgram::wakeups_since(const std::map<int, int64_t>& earlier) const {
    int64_t sleeps = 0;
    for (const auto& [thread, count] : wakeups_by_thread()) {
        // A new thread counts in full: from {10: 5} to {10: 8, 11: 2} makes 3 + 2 = 5.
        const auto before = earlier.find(thread);
        sleeps += count - (before == earlier.end() ? 0 : before->second);
    }
    return sleeps;
}
