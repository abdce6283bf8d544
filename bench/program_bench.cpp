// The shipped program on an X server, with a stored login and 500 chats, against an empty Qt window.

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

#include <thread>

namespace {

constexpr Size screen_size{1112, 778}; // the main window takes nine tenths of it: 1000 x 700
constexpr Rect chat_rows{130, 130, 150, 200};
constexpr Point search_field{200, 65};
constexpr Point first_result{200, 112};
constexpr Point message_view{500, 300};
constexpr Rect message_area{340, 100, 700, 600};
constexpr uint32_t white = 0xFFFFFF;
constexpr uint32_t bare_screen = 0x000000;

/// Each has pictures: avatars, photos, an album, a sticker.
constexpr const char* chats_with_pictures[] = {"Maya",  "Weekend", "Sam",     "Family", "Field",
                                               "Elena", "Jonas",   "Weather", "Noor",   "Kenji"};
/// No picture has been asked for in this while.
constexpr auto pictures_settled = 1500ms;

constexpr int runs = 7;
constexpr int messages_to_load = 1000;
/// Long enough to see the worker's keep-alive every 30 s.
constexpr auto idle_time = 60s;

void await(const std::function<bool()>& condition) {
    VERIFY(eventually_true(condition), "The program did not get there");
}

/// A stored login in the profile as a login leaves it: with the key of the main data centre, and the service's
/// Diffie-Hellman group checked once, in the key exchange that made the key, and kept.
void store_login(localdc::Server& server) {
    store_session(server, localdc::first_account.id);
    dh_group_forget_verdicts(); // those of another profile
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

class Measurements {
public:
    Measurements() {
        use_local_service(m_server);
        store_login(m_server);
    }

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
    static constexpr size_t row_pixels = chat_rows.width * chat_rows.height;

    bool shows_window() const { return m_desktop.count_pixels(chat_rows, white) > row_pixels / 2; }

    /// Avatars and titles cover more than a tenth of the rows.
    bool shows_chats() const {
        const size_t blank = m_desktop.count_pixels(chat_rows, white);
        return blank > row_pixels / 2 && blank < row_pixels * 9 / 10;
    }

    void await_bare_screen() const {
        await([&] { return m_desktop.count_pixels(chat_rows, bare_screen) == row_pixels; });
    }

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
        std::vector<double> times;
        for (int run = 0; run < runs; ++run) {
            std::this_thread::sleep_for(300ms);
            const std::vector<uint32_t> before = m_desktop.pixels(chat_rows);
            times.push_back(seconds_of([&] {
                m_server.world()->send_text(localdc::second_account.id, localdc::first_account.id, std::to_string(run));
                await([&] { return m_desktop.pixels(chat_rows) != before; });
            }));
        }
        std::ranges::sort(times);
        return times[times.size() / 2];
    }

    int messages_asked_for() const {
        int count = 0;
        for (const localdc::Request& request : m_server.requests("messages.getHistory"))
            count += request.body["limit"].get<int>();
        return count;
    }

    void open_long_chat() {
        XServer::focus_window("Corvalen");
        XServer::click(search_field);
        XServer::type("Jonas");
        m_server.forget_requests();
        XServer::click(first_result);
        await([&] {
            XServer::wheel_up(message_view, 100);
            return messages_asked_for() >= messages_to_load;
        });
    }

    void open_chat(const std::string& title) {
        XServer::click(search_field);
        XServer::press("ctrl+a");
        XServer::type(title);
        XServer::click(first_result);
    }

    /// Each in turn, until the pictures that it shows have come.
    void open_chats_with_pictures() {
        XServer::focus_window("Corvalen");
        for (const char* title : chats_with_pictures) {
            const std::vector<uint32_t> before = m_desktop.pixels(message_area);
            open_chat(title);
            await([&] { return m_desktop.pixels(message_area) != before; });
            size_t asked = m_server.requests("upload.getFile").size();
            auto quiet_since = std::chrono::steady_clock::now();
            await([&] {
                const size_t now_asked = m_server.requests("upload.getFile").size();
                if (std::exchange(asked, now_asked) != now_asked)
                    quiet_since = std::chrono::steady_clock::now();
                return std::chrono::steady_clock::now() - quiet_since > pictures_settled;
            });
        }
    }

    static double idle_wakeups_per_second(const ChildProgram& program) {
        std::this_thread::sleep_for(5s); // for tooltips and fading dates to end
        const std::map<int, int64_t> before = program.wakeups_by_thread();
        std::this_thread::sleep_for(idle_time);
        return static_cast<double>(program.wakeups_since(before)) / static_cast<double>(idle_time / 1s);
    }

    const ScratchProfile m_profile;
    XServer m_desktop{screen_size};
    localdc::Server m_server{{.population = localdc::Population::seeded, .chats = 500}};
};

} // namespace

int main() {
    Measurements().print();
}
