// The shipped program on an X server, killed again and again while messages are typed into it and the service stalls
// now and then; then counts what arrived at the service.
//
//     stalled_kills_bench [--kills N] [--messages N] [--seed N] [--program PATH]
//
// Messages are typed into Sam's chat, a few tens of milliseconds apart. Between them the service stalls (it reads and
// sends nothing, and keeps its connections) or goes on, each at random; the program is killed with SIGKILL at random
// moments and started again. At the end, with the service healthy, the program runs until its outbox is empty.
//
// A message counts as typed once the composer has shown it and is empty again after Return. One typed at least
// `settled` before the kill must arrive, and every message at most once. Those typed closer to a kill may not have
// reached the worker yet, so they are counted apart: a loss among them is no fault, a double is.

#include "crypto/master_key.h"
#include "figures.h"
#include "localdc/world/world.h"
#include "platform/system/public_port.h"
#include "scratch_profile.h"
#include "support/desktop/child_program.h"
#include "support/desktop/x_server.h"
#include "support/service/service_test.h"

#include <cstring>
#include <filesystem>
#include <map>
#include <random>
#include <thread>

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr Size screen_size{1112, 778}; // the main window takes nine tenths of it: 1000 x 700
/// The composer's line, around where its cursor stands when it is empty. What else lies there (the attach button, the
/// column's edge, depending on how the window is laid out) is measured with the composer empty and not counted.
constexpr Rect composer_line{335, 705, 400, 22};
/// Dark pixels that a typed text adds to the line; the blinking cursor alone adds fewer.
constexpr size_t text_pixels = 30;
constexpr auto composer_patience = 5s;
constexpr auto settled = 1s;
constexpr auto start_patience = 60s;
constexpr auto end_patience = 240s;

struct Options {
    int kills = 10;
    int messages = 200;
    unsigned seed = 31;
    std::string program = CORVALEN_PROGRAM;
};

Options read_options(int count, char** words) {
    Options options;
    for (int index = 1; index + 1 < count; index += 2) {
        const std::string_view name = words[index];
        const char* value = words[index + 1];
        if (name == "--kills")
            options.kills = std::atoi(value);
        else if (name == "--messages")
            options.messages = std::atoi(value);
        else if (name == "--seed")
            options.seed = static_cast<unsigned>(std::atoi(value));
        else if (name == "--program")
            options.program = value;
        else
            VERIFY(false, "Unknown option");
    }
    VERIFY(options.kills > 0 && options.messages > 0, "Kills and messages must be positive");
    return options;
}

struct Typed {
    std::string text;
    bool taken = false;  ///< The composer showed it, and was empty again after Return.
    bool settled = true; ///< Taken long enough before the next kill.
};

class StalledKills {
public:
    explicit StalledKills(Options options) : m_options(std::move(options)), m_random(m_options.seed) {
        use_local_service(m_server);
        store_session(m_server, localdc::first_account.id);
        store_key_close();
        m_server.world()->send_text(localdc::second_account.id, localdc::first_account.id, "Hello");
    }

    void run() {
        // Where each run of the program is killed: after how many of the messages.
        std::vector<int> kill_after;
        for (int kill = 0; kill < m_options.kills; ++kill)
            kill_after.push_back(static_cast<int>(m_random() % static_cast<unsigned>(m_options.messages)));
        std::ranges::sort(kill_after);

        int next = 0;
        for (int run = 0; run <= m_options.kills; ++run) {
            const int until = run < m_options.kills ? kill_after[run] : m_options.messages;
            std::optional<ChildProgram> program;
            program.emplace(m_options.program, m_profile_errors);
            if (!await_chat()) {
                std::fprintf(stderr, "run %d: the program did not open the chat\n", run);
                continue;
            }
            for (; next < until; ++next) {
                stall_or_go();
                type(next);
            }
            if (run == m_options.kills) {
                stall(false);
                await_outbox_empty();
                break;
            }
            // Killed a little after the last Return, at a random moment.
            std::this_thread::sleep_for(std::chrono::milliseconds(m_random() % 1500));
            const Clock::time_point killed = Clock::now();
            program.reset(); // SIGKILL
            for (auto& [typed_at, message] : m_in_this_run)
                message->settled = killed - typed_at >= settled;
            m_in_this_run.clear();
            if (m_random() % 2 == 0)
                stall(false);
        }
        count();
    }

private:
    static constexpr std::string_view port_name = "CORVALEN.1";

    /// The program answers on its port, and has Sam's chat open. A service that stalls goes on at some moment
    /// meanwhile.
    bool await_chat() {
        const Clock::time_point deadline = Clock::now() + start_patience;
        const Clock::time_point resumed = Clock::now() + std::chrono::milliseconds(m_random() % 8000);
        while (Clock::now() < deadline) {
            if (Clock::now() > resumed)
                stall(false);
            if (const auto port = PortClient::connect(port_name)) {
                const auto reply = port->call("OPENCHAT \"Sam Okafor\"", 5s);
                if (reply && reply->rc == 0) {
                    std::this_thread::sleep_for(500ms); // for the chat to be shown and the composer to take keys
                    focus_main_window();
                    measure_empty_composer();
                    return true;
                }
            }
            std::this_thread::sleep_for(100ms);
        }
        return false;
    }

    /// The start window, which stays while the service is slow, has the same title: the main window is the larger.
    static void focus_main_window() {
        FILE* found = popen("xdotool search --onlyvisible --name '^Corvalen$' 2>/dev/null", "r");
        std::string best;
        int64_t best_area = 0;
        for (char line[64]; found && std::fgets(line, sizeof line, found);) {
            const std::string window = std::string(line).substr(0, std::strcspn(line, "\n"));
            FILE* geometry = popen(("xdotool getwindowgeometry --shell " + window).c_str(), "r");
            int64_t width = 0;
            int64_t height = 0;
            for (char field[64]; geometry && std::fgets(field, sizeof field, geometry);) {
                if (std::strncmp(field, "WIDTH=", 6) == 0)
                    width = std::atoll(field + 6);
                if (std::strncmp(field, "HEIGHT=", 7) == 0)
                    height = std::atoll(field + 7);
            }
            if (geometry)
                pclose(geometry);
            if (width * height > best_area) {
                best_area = width * height;
                best = window;
            }
        }
        if (found)
            pclose(found);
        if (!best.empty())
            std::system(("xdotool windowraise " + best + " windowfocus --sync " + best).c_str());
    }

    void stall(bool on) {
        if (std::exchange(m_stalled, on) != on)
            m_server.faults()->stall = on;
    }

    /// Now and then the service stalls for a while, or goes on.
    void stall_or_go() {
        if (m_random() % 8 == 0)
            stall(!m_stalled);
    }

    size_t dark_pixels_in_composer() const {
        size_t dark = 0;
        for (const uint32_t pixel : m_desktop.pixels(composer_line))
            dark += (pixel >> 16 & 0xFF) + (pixel >> 8 & 0xFF) + (pixel & 0xFF) < 3 * 0x80;
        return dark;
    }

    /// The line's dark pixels with the composer empty, the cursor shown or not: sampled over more than one blink.
    void measure_empty_composer() {
        m_empty_composer = 0;
        for (const Clock::time_point end = Clock::now() + 1200ms; Clock::now() < end;) {
            m_empty_composer = std::max(m_empty_composer, dark_pixels_in_composer());
            std::this_thread::sleep_for(20ms);
        }
    }

    bool composer_becomes(bool filled) const {
        const Clock::time_point deadline = Clock::now() + composer_patience;
        while (Clock::now() < deadline) {
            if ((dark_pixels_in_composer() > m_empty_composer + text_pixels) == filled)
                return true;
            std::this_thread::sleep_for(2ms);
        }
        return false;
    }

    /// A message counts as typed once the composer has shown it and is empty again after Return, as a user sees it.
    void type(int index) {
        Typed& message = m_typed.emplace_back(Typed{"Kill test " + std::to_string(index)});
        XServer::type(message.text);
        const bool shown = composer_becomes(true);
        if (!shown) {
            std::fprintf(stderr, "the composer did not show %s\n", message.text.c_str());
            focus_main_window();
        }
        XServer::press("Return");
        message.taken = composer_becomes(false) && shown;
        if (message.taken)
            m_in_this_run.emplace_back(Clock::now(), &message);
        std::this_thread::sleep_for(std::chrono::milliseconds(m_random() % 200));
    }

    /// Each message that the service has from Robin to Sam, with how often.
    std::map<std::string, int> arrived() {
        std::map<std::string, int> texts;
        const auto world = m_server.world();
        for (const int32_t id : world->history(localdc::first_account.id, localdc::second_account.id)) {
            const localdc::Message& message =
                world->message_at(localdc::first_account.id, localdc::second_account.id, id);
            if (message.from == localdc::first_account.id)
                ++texts[message.content.value("message", "")];
        }
        return texts;
    }

    bool outbox_on_disk() const {
        const char* home = std::getenv("CORVALEN_HOME");
        for (const auto& entry : std::filesystem::recursive_directory_iterator(home ? home : ".")) {
            const std::string name = entry.path().filename().string();
            if (name == "outbox.bin" || name == "outbox.bin.copy")
                return true;
        }
        return false;
    }

    /// While the program runs with the service healthy, until it has nothing more to send.
    void await_outbox_empty() {
        const Clock::time_point deadline = Clock::now() + end_patience;
        size_t last_count = SIZE_MAX;
        Clock::time_point steady_since = Clock::now();
        while (Clock::now() < deadline) {
            const size_t count = arrived().size();
            if (count != last_count) {
                last_count = count;
                steady_since = Clock::now();
            }
            if (!outbox_on_disk() && Clock::now() - steady_since > 5s)
                return;
            std::this_thread::sleep_for(200ms);
        }
        std::fprintf(stderr, "the outbox was not empty in time\n");
    }

    void count() {
        const std::map<std::string, int> texts = arrived();
        int must_arrive = 0;
        int lost = 0;
        int doubled = 0;
        int near_a_kill = 0;
        int lost_near_a_kill = 0;
        int not_taken = 0;
        for (const Typed& message : m_typed) {
            const auto found = texts.find(message.text);
            const int times = found == texts.end() ? 0 : found->second;
            doubled += times > 1;
            if (!message.taken) {
                ++not_taken;
            } else if (message.settled) {
                ++must_arrive;
                lost += times == 0;
                if (times == 0)
                    std::fprintf(stderr, "lost: %s\n", message.text.c_str());
            } else {
                ++near_a_kill;
                lost_near_a_kill += times == 0;
            }
        }
        int strangers = 0;
        for (const auto& [text, times] : texts)
            strangers += std::ranges::find(m_typed, text, &Typed::text) == m_typed.end() ? times : 0;
        print_figure("kills", m_options.kills);
        print_figure("typed", static_cast<double>(m_typed.size()));
        print_figure("not_taken_by_the_composer", not_taken);
        print_figure("typed_before_kill", must_arrive);
        print_figure("lost", lost);
        print_figure("doubled", doubled);
        print_figure("typed_within_1s_of_kill", near_a_kill);
        print_figure("lost_within_1s_of_kill", lost_near_a_kill);
        print_figure("arrived_not_typed", strangers);
    }

    Options m_options;
    std::mt19937 m_random;
    const ScratchProfile m_profile;
    const std::string m_profile_errors = std::string(std::getenv("CORVALEN_HOME")) + "/stderr.txt";
    XServer m_desktop{screen_size};
    localdc::Server m_server;
    bool m_stalled = false;
    size_t m_empty_composer = 0; ///< See measure_empty_composer().
    std::deque<Typed> m_typed;   ///< Stays where it is as it grows.
    std::vector<std::pair<Clock::time_point, Typed*>> m_in_this_run;
};

} // namespace

int main(int count, char** words) {
    StalledKills(read_options(count, words)).run();
}
