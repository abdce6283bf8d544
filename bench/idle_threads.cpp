// By hand: the idle program's voluntary switches thread by thread, with the threads' names, over IDLE_SECONDS
// (60 by default), after the same steps as program_bench's idle figure.

#include "program_session.h"
#include "support/desktop/child_program.h"

#include <cstdlib>
#include <fstream>
#include <thread>

namespace {

std::string thread_name(int process, int thread) {
    std::ifstream file("/proc/" + std::to_string(process) + "/task/" + std::to_string(thread) + "/comm");
    std::string name;
    std::getline(file, name);
    return name;
}

class Idle : ProgramSession {
public:
    void print() {
        const ChildProgram program(CORVALEN_PROGRAM);
        await([&] { return shows_chats(); });
        push_messages();
        open_long_chat();
        std::this_thread::sleep_for(std::chrono::seconds(5));
        const char* seconds_text = std::getenv("IDLE_SECONDS");
        const int seconds = seconds_text ? std::atoi(seconds_text) : 60;
        const std::map<int, int64_t> before = program.wakeups_by_thread();
        std::this_thread::sleep_for(std::chrono::seconds(seconds));
        int64_t total = 0;
        for (const auto& [thread, count] : program.wakeups_by_thread()) {
            const auto earlier = before.find(thread);
            const int64_t gained = count - (earlier == before.end() ? 0 : earlier->second);
            total += gained;
            if (gained != 0)
                std::printf("  %-7d %-16s %lld\n", thread, thread_name(program.process_id(), thread).c_str(),
                            static_cast<long long>(gained));
        }
        std::printf("idle_wakeups_per_s %.3f (%lld in %d s)\n", static_cast<double>(total) / seconds,
                    static_cast<long long>(total), seconds);
    }
};

} // namespace

int main() {
    Idle().print();
}
