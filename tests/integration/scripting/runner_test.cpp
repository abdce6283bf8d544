// The script runner as a user starts it from a shell.
#include "integration/scripting/port_layer.h"
#include "platform/system/paths.h"
#include "platform/system/public_port.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <spawn.h>
#include <sstream>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

std::unique_ptr<PortCommand> next_command(const PublicPort& port) {
    for (;;) {
        WaitPort(port.port());
        std::unique_ptr<Message> message = GetMsg(port.port());
        if (auto* command = dynamic_cast<PortCommand*>(message.get())) {
            message.release();
            return std::unique_ptr<PortCommand>(command);
        }
    }
}

pid_t start(std::vector<std::string> words) {
    std::vector<char*> argv;
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    return posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) == 0 ? pid : 0;
}

/// A program that never answers, as one that shows a question, does not keep a script that is told to end.
TEST(ScriptRunner, EndsWhenToldWhileItWaitsForAnAnswer) {
    const auto port = PublicPort::open("SILENT", PortNaming::numbered);
    ASSERT_TRUE(port);
    const std::string script = host_path("T:wait.rexx");
    std::ofstream(script) << "/* asks and waits */\n'STATUS'\nsay 'answered' rc\nexit 0\n";

    for (const int signal : {SIGTERM, SIGINT}) {
        const pid_t runner = start({rexx_runner_path(), "PORT=" + port->name(), script});
        ASSERT_GT(runner, 0);
        const std::unique_ptr<PortCommand> unanswered = next_command(*port);
        EXPECT_EQ(unanswered->line, "STATUS");
        ASSERT_EQ(kill(runner, signal), 0);
        int status = 0;
        ASSERT_EQ(waitpid(runner, &status, 0), runner);
        // Ended as the interpreter ends a script that is halted, with the code of a failure.
        EXPECT_TRUE(WIFEXITED(status) ? WEXITSTATUS(status) == 20 : WTERMSIG(status) == signal) << signal;
    }
}

std::string contents_of(const std::string& file) {
    std::stringstream text;
    text << std::ifstream(file).rdbuf();
    return text.str();
}

/// The process has ended and been collected; one that is still running or a zombie is not gone.
bool is_gone(pid_t process) {
    const std::string state = contents_of("/proc/" + std::to_string(process) + "/stat");
    const size_t end_of_name = state.rfind(')');
    return state.empty() || (end_of_name != std::string::npos && state.substr(end_of_name + 2, 1) == "Z");
}

/// A script that the program started outlives a kill -9 of it only for a moment: it sends nothing to the program that
/// takes the port next, whose QUIT would end that one without a word.
TEST(ScriptRunner, AScriptOfAKilledProgramSendsNothingToTheNextRun) {
    const auto port = PublicPort::open("RESTART", PortNaming::numbered);
    ASSERT_TRUE(port);
    const std::string script = host_path("T:to_the_end.rexx");
    const std::string go = host_path("T:go");
    const std::string runner_pid = host_path("T:runner.pid");
    std::filesystem::remove(go);
    std::filesystem::remove(runner_pid);
    std::ofstream(script) << "/* waits for its turn, then ends the program */\nparse arg go\n'STATUS'\n"
                             "do while stream(go, 'C', 'QUERY EXISTS') = ''\nend\n'QUIT'\nexit 0\n";

    // The program here is a shell that starts the runner as the program does, and names itself the same way.
    const pid_t program =
        start({"/bin/sh", "-c", "CORVALEN_STARTED_BY=$$ \"$0\" \"PORT=$1\" \"$2\" \"$3\" & echo $! > \"$4\"; wait",
               rexx_runner_path(), port->name(), script, go, runner_pid});
    ASSERT_GT(program, 0);
    EXPECT_EQ(next_command(*port)->line, "STATUS");
    while (!contents_of(runner_pid).ends_with('\n'))
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    const pid_t runner = static_cast<pid_t>(std::stol(contents_of(runner_pid)));
    ASSERT_GT(runner, 0);

    ASSERT_EQ(kill(program, SIGKILL), 0);
    ASSERT_EQ(waitpid(program, nullptr, 0), program);
    std::ofstream(go) << "go\n";
    // The port stands for the next run of the program. Whatever comes to it now came from the old script.
    std::unique_ptr<PortCommand> reached;
    while (!is_gone(runner) && !reached) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        while (std::unique_ptr<Message> message = GetMsg(port->port())) {
            if (auto* command = dynamic_cast<PortCommand*>(message.get())) {
                message.release();
                reached.reset(command);
            }
        }
    }
    EXPECT_FALSE(reached) << reached->line;
    if (reached) {
        port_reply(*reached, {});
        kill(runner, SIGKILL);
    }
}

/// The program names itself to the scripts that it starts.
TEST(ScriptRunner, TheProgramNamesItselfToItsScripts) {
    const auto port = PublicPort::open("STARTER", PortNaming::numbered);
    ASSERT_TRUE(port);
    const std::string out = host_path("T:started_by");
    std::filesystem::remove(out);
    ASSERT_TRUE(port->start_reported({"/bin/sh", "-c", "echo \"$CORVALEN_STARTED_BY\" > \"$0\"", out}));
    for (;;) {
        WaitPort(port->port());
        std::unique_ptr<Message> message = GetMsg(port->port());
        if (dynamic_cast<ProgramEnded*>(message.get()))
            break;
    }
    EXPECT_EQ(contents_of(out), std::to_string(getpid()) + "\n");
}

} // namespace
