// corvalen-rexx: runs a REXX script whose commands go to Corvalen's port.
//
//     corvalen-rexx [PORT=CORVALEN.2] script.rexx [argument ...]
//
// A bare name is also looked for in REXX:, the program's folder of scripts, and may leave out ".rexx".
//
// The port's name is the script's first command environment, so that a bare command line such as 'CHATS STEM c.'
// goes to the program and never to the shell. Each argument reaches the script as an argument of its own (ARG(1),
// ARG(2), ...), unchanged. The program's answer sets RC, and through the variable pool RESULT, CORVERROR and stems.

#define INCL_RXSUBCOM
#define INCL_RXSHV
#include "platform/system/paths.h"
#include "platform/system/public_port.h"

#include <rexxsaa.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <unistd.h>

namespace {

/// What ARexx answers when a host cannot be reached.
constexpr int no_host_rc = 20;

struct {
    std::string port_name = "CORVALEN.1";
    std::unique_ptr<PortClient> client;
    int stop_pipe[2] = {-1, -1}; ///< The signals to end that came while the script waited for the program.
    pid_t program = 0;           ///< The program that started the script, if one did.
} runner;

/// A script that the program started is part of that run of it. Once the program has gone (a kill, a crash), its
/// commands must not reach the next run, which takes the same port: the QUIT at the end of an old script would end it.
bool program_gone() {
    return runner.program != 0 && getppid() != runner.program;
}

/// The program names itself in `CORVALEN_STARTED_BY` when it starts a script; such a script ends with it.
void end_with_the_program() {
    const char* started_by = std::getenv("CORVALEN_STARTED_BY");
    if (!started_by || *started_by == '\0')
        return;
    runner.program = static_cast<pid_t>(std::strtol(started_by, nullptr, 10));
    unsetenv("CORVALEN_STARTED_BY"); // what the script starts in turn is not the program's
    prctl(PR_SET_PDEATHSIG, SIGTERM);
}

constexpr int ending_signals[] = {SIGTERM, SIGINT};

void note_ending_signal(int signal) {
    const auto byte = static_cast<char>(signal);
    [[maybe_unused]] const ssize_t written = write(runner.stop_pipe[1], &byte, 1);
}

/// The interpreter only marks a signal to end, for its next clause: a script that waits for the program's answer
/// would wait on. While it waits, the signal ends the wait too, and then goes to the interpreter as it would have.
class EndingSignalsEndTheWait {
public:
    EndingSignalsEndTheWait() {
        struct sigaction noted {};
        noted.sa_handler = note_ending_signal;
        sigemptyset(&noted.sa_mask);
        for (size_t i = 0; i < std::size(ending_signals); ++i)
            sigaction(ending_signals[i], &noted, &m_before[i]);
    }

    ~EndingSignalsEndTheWait() {
        for (size_t i = 0; i < std::size(ending_signals); ++i)
            sigaction(ending_signals[i], &m_before[i], nullptr);
        char byte = 0;
        while (read(runner.stop_pipe[0], &byte, 1) == 1)
            raise(static_cast<unsigned char>(byte));
    }

    EndingSignalsEndTheWait(const EndingSignalsEndTheWait&) = delete;
    EndingSignalsEndTheWait& operator=(const EndingSignalsEndTheWait&) = delete;

private:
    struct sigaction m_before[std::size(ending_signals)]{};
};

void set_variable(const std::string& name, const std::string& value) {
    SHVBLOCK block{};
    MAKERXSTRING(block.shvname, const_cast<char*>(name.data()), name.size());
    MAKERXSTRING(block.shvvalue, const_cast<char*>(value.data()), value.size());
    block.shvnamelen = name.size();
    block.shvvaluelen = value.size();
    block.shvcode = RXSHV_SET;
    RexxVariablePool(&block);
}

void put_return(PRXSTRING result, const std::string& text) {
    if (text.size() >= RXAUTOBUFLEN || !result->strptr)
        result->strptr = static_cast<char*>(RexxAllocateMemory(text.size() + 1));
    std::memcpy(result->strptr, text.data(), text.size());
    result->strlength = text.size();
}

APIRET APIENTRY forward_command(PRXSTRING command, PUSHORT flags, PRXSTRING result) {
    const std::string line(command->strptr ? command->strptr : "", command->strlength);
    if (program_gone()) {
        runner.client.reset();
        set_variable("CORVERROR", "program ended");
        *flags = RXSUBCOM_FAILURE;
        put_return(result, std::to_string(no_host_rc));
        return 0;
    }
    std::optional<PortReply> reply;
    bool stopped = false;
    {
        const EndingSignalsEndTheWait ending;
        for (int attempt = 0; attempt < 2 && !reply && !stopped; ++attempt) {
            // A connection that the program closed is made again once: it may have been restarted.
            if (!runner.client || attempt > 0)
                runner.client = PortClient::connect(runner.port_name);
            if (runner.client)
                reply = runner.client->call(line, std::nullopt, runner.stop_pipe[0]);
            pollfd pending{runner.stop_pipe[0], POLLIN, 0};
            stopped = poll(&pending, 1, 0) > 0;
        }
    }
    if (stopped) {
        // The answer that may still come is for nobody.
        runner.client.reset();
        set_variable("CORVERROR", "interrupted");
        *flags = RXSUBCOM_FAILURE;
        put_return(result, std::to_string(no_host_rc));
        return 0;
    }
    if (!reply) {
        set_variable("CORVERROR", "no port " + runner.port_name);
        *flags = RXSUBCOM_FAILURE;
        put_return(result, std::to_string(no_host_rc));
        return 0;
    }
    for (const PortVariable& variable : reply->variables)
        set_variable(variable.name, variable.value);
    *flags = reply->rc == 0 ? RXSUBCOM_OK : (reply->rc < 0 ? RXSUBCOM_FAILURE : RXSUBCOM_ERROR);
    put_return(result, std::to_string(reply->rc));
    return 0;
}

std::optional<std::string> full_path(const std::string& path) {
    char* found = realpath(path.c_str(), nullptr);
    if (!found)
        return std::nullopt;
    std::string full(found);
    std::free(found);
    return full;
}

/// A path as given, else a bare name in REXX:, where the program's script choosers open, with or without ".rexx".
std::optional<std::string> find_script(std::string_view given) {
    if (auto found = full_path(std::string(given)))
        return found;
    if (given.empty() || given.find('/') != std::string_view::npos)
        return std::nullopt;
    const std::string in_folder = host_path("REXX:" + std::string(given));
    if (auto found = full_path(in_folder))
        return found;
    return given.ends_with(".rexx") ? std::nullopt : full_path(in_folder + ".rexx");
}

} // namespace

int main(int argc, char** argv) {
    if (pipe2(runner.stop_pipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return no_host_rc;
    end_with_the_program();
    if (program_gone())
        return no_host_rc; // it went before the script began
    int first = 1;
    if (first < argc && std::strncmp(argv[first], "PORT=", 5) == 0)
        runner.port_name = argv[first++] + 5;
    if (first >= argc) {
        std::fprintf(stderr, "Usage: corvalen-rexx [PORT=NAME] SCRIPT [ARGUMENT ...]\n");
        return no_host_rc;
    }
    // The interpreter finds a script only by its full path.
    const std::optional<std::string> script = find_script(argv[first++]);
    if (!script) {
        std::fprintf(stderr, "corvalen-rexx: script not found: %s\n", argv[first - 1]);
        return no_host_rc;
    }
    std::vector<RXSTRING> arguments;
    for (int i = first; i < argc; ++i) {
        RXSTRING argument;
        MAKERXSTRING(argument, argv[i], std::strlen(argv[i]));
        arguments.push_back(argument);
    }

    // As a command a script takes one argument; called as a routine it takes each of them apart.
    RexxRegisterSubcomExe(runner.port_name.c_str(), reinterpret_cast<RexxSubcomHandler*>(forward_command), nullptr);
    short script_rc = 0;
    RXSTRING result{};
    const APIRET started = RexxStart(static_cast<LONG>(arguments.size()), arguments.data(), script->c_str(), nullptr,
                                     runner.port_name.c_str(), RXSUBROUTINE, nullptr, &script_rc, &result);
    if (result.strptr)
        RexxFreeMemory(result.strptr);
    RexxDeregisterSubcom(runner.port_name.c_str(), nullptr);
    runner.client.reset();
    if (started != 0)
        return no_host_rc;
    return script_rc < 0 ? no_host_rc : script_rc & 0xFF;
}
