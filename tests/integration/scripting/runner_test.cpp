// The script runner as a user starts it from a shell.
#include "integration/scripting/port_layer.h"
#include "platform/system/paths.h"
#include "platform/system/public_port.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fstream>
#include <spawn.h>
#include <sys/wait.h>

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

} // namespace
