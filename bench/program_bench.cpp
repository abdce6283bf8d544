// The shipped program on an X server, with a stored login and 500 chats, against an empty Qt window.

#include "figures.h"
#include "program_session.h"
#include "support/desktop/child_program.h"

#include <thread>

namespace {

constexpr int runs = 7;
/// Long enough to see the worker's keep-alive every 30 s.
constexpr auto idle_time = 60s;

class Measurements : ProgramSession {
public:
    void print() {
        const auto [empty_start, start_with_500] =
            best_starts({.path = EMPTY_WINDOW_PROGRAM, .is_painted = &Measurements::shows_window},
                        {.path = CORVALEN_PROGRAM, .is_painted = &Measurements::shows_chats});
        print_figure("start_vs_empty_window", start_with_500 / empty_start);

        const double empty_memory = empty_window_kilobytes();
        {
            const ChildProgram program(CORVALEN_PROGRAM);
            await([&] { return shows_chats(); });
            print_figure("push_to_paint_ms", 1000 * push_to_paint_seconds());
            open_long_chat();
            print_figure("memory_vs_empty_window",
                         static_cast<double>(program.peak_resident_kilobytes()) / empty_memory);
            print_figure("idle_wakeups_per_s", idle_wakeups_per_second(program));
        }
        await_bare_screen();
        {
            const ChildProgram program(CORVALEN_PROGRAM);
            await([&] { return shows_chats(); });
            open_chats_with_pictures();
            print_figure("session_memory_vs_empty_window",
                         static_cast<double>(program.resident_kilobytes()) / empty_memory);
        }
        await_bare_screen();
        print_many_chats();
    }

    /// Last, in a profile of its own whose first start is among the runs: the start must not grow with the
    /// number of chats.
    void print_many_chats() {
        const ScratchProfile many_chats_profile;
        store_key_close();
        localdc::Server many{{.population = localdc::Population::seeded, .chats = 5000}};
        use_local_service(many);
        store_login(many);
        const auto [start_with_500, start_with_5000] = best_starts(
            {.profile = &m_profile, .path = CORVALEN_PROGRAM, .is_painted = &Measurements::shows_chats},
            {.profile = &many_chats_profile, .path = CORVALEN_PROGRAM, .is_painted = &Measurements::shows_chats});
        print_figure("start_5000_chats_vs_500", start_with_5000 / start_with_500);
    }

private:
    struct Start {
        const ScratchProfile* profile = nullptr; // the one in use when none is named
        std::string path;
        bool (Measurements::*is_painted)() const;
    };

    /// The best of `runs` starts of each, taken in turns so that both meet the same load on the machine.
    std::pair<double, double> best_starts(const Start& first, const Start& second) {
        double best_first = 1e9;
        double best_second = 1e9;
        for (int run = 0; run < runs; ++run) {
            best_first = std::min(best_first, start_seconds(first));
            best_second = std::min(best_second, start_seconds(second));
        }
        return {best_first, best_second};
    }

    double start_seconds(const Start& start) {
        if (start.profile)
            start.profile->use();
        std::optional<ChildProgram> program;
        const double seconds = seconds_of([&] {
            program.emplace(start.path);
            await([&] { return (this->*start.is_painted)(); });
        });
        program.reset();
        await_bare_screen();
        return seconds;
    }

    double empty_window_kilobytes() {
        std::optional<ChildProgram> program(std::in_place, EMPTY_WINDOW_PROGRAM);
        await([&] { return shows_window(); });
        const int64_t kilobytes = program->peak_resident_kilobytes();
        program.reset();
        await_bare_screen();
        return static_cast<double>(kilobytes);
    }

    /// From the service's taking a message until its chat's row shows it.
    double push_to_paint_seconds() {
        std::vector<double> times = push_messages();
        std::ranges::sort(times);
        return times[times.size() / 2];
    }

    static double idle_wakeups_per_second(const ChildProgram& program) {
        std::this_thread::sleep_for(5s); // for tooltips and fading dates to end
        const std::map<int, int64_t> before = program.wakeups_by_thread();
        std::this_thread::sleep_for(idle_time);
        return static_cast<double>(program.wakeups_since(before)) / static_cast<double>(idle_time / 1s);
    }
};

} // namespace

int main() {
    Measurements().print();
}
