// One start of program_bench's kind, to look at under a tool: a stored login, 500 chats, and the screen watched
// until the chat list is painted (with the argument "empty", the empty window until it shows). Not one of the
// figures: run it by hand. As in program_bench, whose best start is never the first, the measured start comes after
// one that fills the profile's caches. MEASURED_PROGRAM names a script to start in the program's place, such as one
// that runs it under a tool; PAINTED_COMMAND is run with the program's process id once it is painted (such as one that
// has the tool write out its counts), and then the program is asked to end and given its time to. PROGRAM_ERRORS names
// a file for what the program writes to its standard error. With the argument "ratio" it takes program_bench's
// start_vs_empty_window alone, as that does: the best of seven starts of each, in turns. PROGRAM names a build of the
// program to take in place of the one beside this benchmark, such as one of an older tree to compare with. With the
// argument "threads" it starts the program (or with "threads empty" the empty window) seven times and tells, for the
// median start, what each thread had taken of the processor by the moment the chats were painted, how long it had
// waited for one, and the pages that it had faulted in: the start is mostly the main thread's work, which unlike the
// time to the paint depends little on the load of the machine. The rest of that start's time to the paint is the main
// thread's sleep: for the window system, for another thread or for a file.

#include "base/format.h"
#include "core/service_settings.h"
#include "crypto/dh_group.h"
#include "crypto/master_key.h"
#include "figures.h"
#include "localdc/seed/seed.h"
#include "localdc/world/world.h"
#include "mtproto/handshake.h"
#include "scratch_profile.h"
#include "support/desktop/child_program.h"
#include "support/desktop/x_server.h"
#include "support/service/service_test.h"

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <thread>
#include <vector>

namespace {

constexpr Size screen_size{1112, 778};
constexpr Rect chat_rows{130, 130, 150, 200};
constexpr size_t row_pixels = chat_rows.width * chat_rows.height;
constexpr uint32_t white = 0xFFFFFF;

void store_login(localdc::Server& server) {
    store_session(server, localdc::first_account.id);
    dh_group_forget_verdicts();
    MtpConnection connection;
    NewAuthorisation unused;
    VERIFY(mtp_connect(connection, "127.0.0.1", server.port()) == ConnectResult::connected, "No connection");
    VERIFY(tg_handshake(connection, crypto_load_rsa_key(service_settings().rsa_key_pem).value(), localdc::default_dc,
                        unused)
               == HandshakeResult::ok,
           "The key exchange failed");
    mtp_close(connection);
    store_key_close();
}

/// What one thread of a running program has used so far.
struct ThreadUse {
    std::string name;
    double cpu_ms = 0;
    double waited_ms = 0; ///< ready to run, but waiting for a processor
    int64_t faults = 0;
};

/// The main thread first, then the others in the order in which they were made. A thread that has ended by then, such
/// as a helper of the start that has done its part, is not among them.
std::vector<ThreadUse> thread_uses(int process) {
    std::map<int, ThreadUse> threads;
    for (const auto& entry : std::filesystem::directory_iterator(format_text("/proc/%d/task", process))) {
        ThreadUse use;
        std::ifstream(entry.path() / "comm") >> use.name;
        int64_t cpu_ns = 0;
        int64_t waited_ns = 0;
        std::ifstream(entry.path() / "schedstat") >> cpu_ns >> waited_ns;
        use.cpu_ms = static_cast<double>(cpu_ns) / 1e6;
        use.waited_ms = static_cast<double>(waited_ns) / 1e6;
        // The minor faults are the tenth field of stat; the name in the second may hold spaces, but not ')'.
        std::string stat;
        std::getline(std::ifstream(entry.path() / "stat"), stat);
        std::istringstream fields(stat.substr(stat.rfind(')') + 2));
        std::string field;
        for (int index = 3; index <= 10 && fields >> field; ++index)
            if (index == 10)
                use.faults = std::stoll(field);
        threads[std::stoi(entry.path().filename().string())] = use;
    }
    std::vector<ThreadUse> uses;
    for (auto& [thread, use] : threads)
        uses.push_back(std::move(use));
    return uses;
}

} // namespace

int main(int count, char** words) {
    const bool empty = count > 1 && std::strcmp(words[1], "empty") == 0;
    const char* const chosen = std::getenv("PROGRAM");
    const std::string program_path = chosen ? chosen : CORVALEN_PROGRAM;
    const ScratchProfile profile;
    const XServer desktop{screen_size};
    localdc::Server server{{.population = localdc::Population::seeded, .chats = 500}};
    use_local_service(server);
    store_login(server);

    if (count > 1 && std::strcmp(words[1], "threads") == 0) {
        const bool window_alone = count > 2 && std::strcmp(words[2], "empty") == 0;
        const std::string path = window_alone ? EMPTY_WINDOW_PROGRAM : program_path;
        const auto painted = [&] {
            const size_t blank = desktop.count_pixels(chat_rows, white);
            return blank > row_pixels / 2 && (window_alone || blank < row_pixels * 9 / 10);
        };
        struct Start {
            double ms = 0; ///< From the program's start until the paint was seen.
            std::vector<ThreadUse> uses;
        };
        std::vector<Start> starts;
        for (int run = 0; run < 8; ++run) {
            std::optional<ChildProgram> program;
            const double seconds = seconds_of([&] {
                program.emplace(path);
                VERIFY(eventually_true(painted), "The program did not get there");
            });
            if (run > 0) // the first fills the profile's caches
                starts.push_back({1000 * seconds, thread_uses(program->process_id())});
            program.reset();
            VERIFY(eventually_true([&] { return desktop.count_pixels(chat_rows, 0) == row_pixels; }), "A window stays");
        }
        std::ranges::sort(starts, {}, [](const Start& start) { return start.uses.front().cpu_ms; });
        const Start& median = starts[starts.size() / 2];
        std::printf("%-18s %9s %9s %8s\n", "thread", "cpu ms", "waited ms", "faults");
        for (const ThreadUse& use : median.uses)
            std::printf("%-18s %9.2f %9.2f %8lld\n", use.name.c_str(), use.cpu_ms, use.waited_ms,
                        static_cast<long long>(use.faults));
        // What is left of the time to the paint, the main thread slept: for the window system, another thread or a
        // file (and the paint took a moment to be seen).
        const ThreadUse& main_thread = median.uses.front();
        std::printf("painted after %.2f ms, the main thread asleep for %.2f ms of it\n", median.ms,
                    median.ms - main_thread.cpu_ms - main_thread.waited_ms);
        return 0;
    }

    if (count > 1 && std::strcmp(words[1], "ratio") == 0) {
        const auto start_seconds = [&](const char* path, bool window_alone) {
            std::optional<ChildProgram> program;
            const double seconds = seconds_of([&] {
                program.emplace(path);
                VERIFY(eventually_true([&] {
                           const size_t blank = desktop.count_pixels(chat_rows, white);
                           return blank > row_pixels / 2 && (window_alone || blank < row_pixels * 9 / 10);
                       }),
                       "The program did not get there");
            });
            program.reset();
            VERIFY(eventually_true([&] { return desktop.count_pixels(chat_rows, 0) == row_pixels; }), "A window stays");
            return seconds;
        };
        double best_empty = 1e9;
        double best_program = 1e9;
        for (int run = 0; run < 7; ++run) {
            best_empty = std::min(best_empty, start_seconds(EMPTY_WINDOW_PROGRAM, true));
            best_program = std::min(best_program, start_seconds(program_path.c_str(), false));
        }
        std::printf("start_vs_empty_window %.2f (%.1f ms against %.1f ms)\n", best_program / best_empty,
                    1000 * best_program, 1000 * best_empty);
        return 0;
    }

    const char* wrapper = std::getenv("MEASURED_PROGRAM");
    const std::string path = wrapper ? wrapper : empty ? EMPTY_WINDOW_PROGRAM : program_path;
    const auto painted = [&] {
        const size_t blank = desktop.count_pixels(chat_rows, white);
        return blank > row_pixels / 2 && (empty || blank < row_pixels * 9 / 10);
    };
    {
        const ChildProgram warm_up(empty ? EMPTY_WINDOW_PROGRAM : program_path);
        VERIFY(eventually_true(painted), "The program did not get there");
        std::this_thread::sleep_for(2s); // until the start is over and its caches are kept
    }
    VERIFY(eventually_true([&] { return desktop.count_pixels(chat_rows, 0) == row_pixels; }), "A window stays");
    const char* errors = std::getenv("PROGRAM_ERRORS");
    ChildProgram program(path, errors ? errors : "");
    const double seconds = seconds_of([&] { VERIFY(eventually_true(painted), "The program did not get there"); });
    std::printf("painted after %.3f s\n", seconds);
    if (const char* command = std::getenv("PAINTED_COMMAND"))
        std::system(format_text("%s %d", command, program.process_id()).c_str());
    kill(program.process_id(), SIGTERM);
    program.await_exit();
}
