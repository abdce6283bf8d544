// Where the resident memory of program_bench's two memory figures goes: the same steps, then the kernel's counts of
// each mapping, and the fullest moment of each run. Not one of the figures: run it by hand, with a folder as its
// argument to keep each step's smaps and the worker's log. RSS_SERIES=1 prints the first 1.5 s of each run every
// 10 ms, and after that each change of half a megabyte; MEASURED_PROGRAM names a script to start in the program's
// place, such as one that runs it under a tool.

#include "base/format.h"
#include "core/service_settings.h"
#include "crypto/dh_group.h"
#include "crypto/master_key.h"
#include "localdc/seed/seed.h"
#include "localdc/world/world.h"
#include "mtproto/handshake.h"
#include "scratch_profile.h"
#include "support/desktop/child_program.h"
#include "support/desktop/x_server.h"
#include "support/service/service_test.h"

#include <atomic>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <thread>

namespace {

constexpr Size screen_size{1112, 778};
constexpr Rect chat_rows{130, 130, 150, 200};
constexpr Point search_field{200, 65};
constexpr Point first_result{200, 112};
constexpr Point message_view{500, 300};
constexpr Rect message_area{340, 100, 700, 600};
constexpr uint32_t white = 0xFFFFFF;
constexpr uint32_t bare_screen = 0x000000;
constexpr const char* chats_with_pictures[] = {"Maya",  "Weekend", "Sam",     "Family", "Field",
                                               "Elena", "Jonas",   "Weather", "Noor",   "Kenji"};
constexpr auto pictures_settled = 1500ms;
constexpr int messages_to_load = 1000;

void await(const std::function<bool()>& condition) {
    VERIFY(eventually_true(condition), "The program did not get there");
}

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

std::string read_file(const std::string& path) {
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

/// Kilobytes of `key` in a status file.
int64_t status_value(const std::string& status, std::string_view key) {
    const size_t at = status.find(key);
    return at == std::string::npos ? -1 : std::stoll(status.substr(at + key.size()));
}

/// Resident kilobytes of each mapped file (and of the heap and anonymous memory), largest first.
void print_mappings(const std::string& smaps) {
    std::map<std::string, int64_t> resident;
    std::istringstream lines(smaps);
    std::string line;
    std::string name;
    while (std::getline(lines, line)) {
        if (!line.empty() && std::isxdigit(static_cast<unsigned char>(line[0])) && line.find('-') < 16) {
            std::istringstream fields(line);
            std::string range, permissions, offset, device, inode;
            fields >> range >> permissions >> offset >> device >> inode;
            std::getline(fields, name);
            name.erase(0, name.find_first_not_of(' '));
            if (name.empty())
                name = "[anonymous]";
            name = name.substr(name.rfind('/') + 1) + " " + permissions;
        } else if (line.starts_with("Rss:")) {
            resident[name] += std::stoll(line.substr(4));
        }
    }
    std::vector<std::pair<int64_t, std::string>> sorted;
    for (const auto& [mapping, kilobytes] : resident)
        sorted.emplace_back(kilobytes, mapping);
    std::ranges::sort(sorted, std::greater{});
    for (size_t i = 0; i < sorted.size() && i < 25; ++i)
        std::printf("    %7lld kB  %s\n", static_cast<long long>(sorted[i].first), sorted[i].second.c_str());
}

void report(const char* step, const ChildProgram& program, const std::string& folder) {
    const int pid = program.process_id();
    const std::string status = read_file(format_text("/proc/%d/status", pid));
    const std::string smaps = read_file(format_text("/proc/%d/smaps", pid));
    std::printf("%s: VmHWM %lld VmRSS %lld RssAnon %lld RssFile %lld kB\n", step,
                static_cast<long long>(status_value(status, "VmHWM:")),
                static_cast<long long>(status_value(status, "VmRSS:")),
                static_cast<long long>(status_value(status, "RssAnon:")),
                static_cast<long long>(status_value(status, "RssFile:")));
    print_mappings(smaps);
    std::fflush(stdout);
    if (!folder.empty())
        std::ofstream(folder + "/" + step + ".smaps") << smaps;
}

/// The fullest moment of a program's resident memory, read from its status every millisecond while it lives.
class PeakWatch {
public:
    explicit PeakWatch(const ChildProgram& program)
        : m_status(format_text("/proc/%d/status", program.process_id())), m_thread([this] { watch(); }) {}

    ~PeakWatch() {
        m_stop = true;
        m_thread.join();
    }

    /// With `RSS_SERIES`, where in the series a step begins.
    void mark(const char* step) {
        if (!std::getenv("RSS_SERIES"))
            return;
        const std::scoped_lock locked(m_lock);
        std::printf("  %5.0f ms  %s\n", milliseconds_since_start(), step);
    }

    void print(const char* step) {
        const std::scoped_lock locked(m_lock);
        std::printf("%s, fullest at %.0f ms: VmRSS %lld RssAnon %lld RssFile %lld kB\n", step, m_at_ms,
                    static_cast<long long>(m_rss), static_cast<long long>(m_anon), static_cast<long long>(m_file));
    }

private:
    double milliseconds_since_start() const {
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - m_start).count();
    }

    void watch() {
        while (!m_stop) {
            const std::string status = read_file(m_status);
            const int64_t rss = status_value(status, "VmRSS:");
            if (rss > 0) {
                const std::scoped_lock locked(m_lock);
                const double now_ms = milliseconds_since_start();
                const bool first_moments = now_ms < 1500 && now_ms >= m_printed_ms + 10;
                if (std::getenv("RSS_SERIES") && (first_moments || std::abs(rss - m_printed_rss) >= 512)) {
                    m_printed_ms = now_ms;
                    m_printed_rss = rss;
                    std::printf("  %5.0f ms  VmRSS %6lld RssAnon %6lld RssFile %6lld\n", now_ms,
                                static_cast<long long>(rss), static_cast<long long>(status_value(status, "RssAnon:")),
                                static_cast<long long>(status_value(status, "RssFile:")));
                }
                if (rss > m_rss) {
                    m_rss = rss;
                    m_anon = status_value(status, "RssAnon:");
                    m_file = status_value(status, "RssFile:");
                    m_at_ms = now_ms;
                }
            }
            std::this_thread::sleep_for(1ms);
        }
    }

    std::string m_status;
    const std::chrono::steady_clock::time_point m_start = std::chrono::steady_clock::now();
    std::mutex m_lock;
    int64_t m_rss = 0, m_anon = 0, m_file = 0;
    double m_at_ms = 0;
    double m_printed_ms = -100;
    int64_t m_printed_rss = 0;
    std::atomic<bool> m_stop = false;
    std::thread m_thread;
};

/// The program, or in its place a script that runs it under a tool (`MEASURED_PROGRAM`).
std::string program_path() {
    const char* wrapper = std::getenv("MEASURED_PROGRAM");
    return wrapper ? wrapper : CORVALEN_PROGRAM;
}

class Breakdown {
public:
    explicit Breakdown(std::string folder) : m_folder(std::move(folder)) {
        if (!m_folder.empty())
            std::filesystem::create_directories(m_folder);
        use_local_service(m_server);
        store_login(m_server);
    }

    void run() {
        warm_up();
        {
            const ChildProgram empty(EMPTY_WINDOW_PROGRAM);
            await([&] { return shows_window(); });
            report("empty_window", empty, m_folder);
        }
        await_bare_screen();
        {
            const ChildProgram program(program_path());
            PeakWatch peak(program);
            await([&] { return shows_chats(); });
            peak.print("painted");
            std::this_thread::sleep_for(1s);
            report("started", program, m_folder);
            open_long_chat(peak);
            peak.print("long_chat");
            report("long_chat", program, m_folder);
            if (!m_folder.empty())
                std::filesystem::copy_file(profile_log(), m_folder + "/long_chat.log",
                                           std::filesystem::copy_options::overwrite_existing);
        }
        await_bare_screen();
        {
            const ChildProgram program(CORVALEN_PROGRAM);
            PeakWatch peak(program);
            await([&] { return shows_chats(); });
            open_chats_with_pictures();
            peak.print("session");
            report("session", program, m_folder);
        }
        await_bare_screen();
    }

private:
    static constexpr size_t row_pixels = chat_rows.width * chat_rows.height;

    /// The figures are taken after other starts on the same profile, which left the keys of the other data centres
    /// and the pictures of the chat list in it: one start that is not measured does the same here.
    void warm_up() {
        {
            const ChildProgram program(CORVALEN_PROGRAM);
            await([&] { return shows_chats(); });
            await_pictures_settled();
        }
        await_bare_screen();
    }

    void await_pictures_settled() {
        size_t asked = m_server.requests("upload.getFile").size();
        auto quiet_since = std::chrono::steady_clock::now();
        await([&] {
            const size_t now_asked = m_server.requests("upload.getFile").size();
            if (std::exchange(asked, now_asked) != now_asked)
                quiet_since = std::chrono::steady_clock::now();
            return std::chrono::steady_clock::now() - quiet_since > pictures_settled;
        });
    }

    bool shows_window() const { return m_desktop.count_pixels(chat_rows, white) > row_pixels / 2; }

    bool shows_chats() const {
        const size_t blank = m_desktop.count_pixels(chat_rows, white);
        return blank > row_pixels / 2 && blank < row_pixels * 9 / 10;
    }

    void await_bare_screen() const {
        await([&] { return m_desktop.count_pixels(chat_rows, bare_screen) == row_pixels; });
    }

    int messages_asked_for() const {
        int count = 0;
        for (const localdc::Request& request : m_server.requests("messages.getHistory"))
            count += request.body["limit"].get<int>();
        return count;
    }

    void open_long_chat(PeakWatch& watch) {
        XServer::focus_window("Corvalen");
        watch.mark("search");
        XServer::click(search_field);
        XServer::type("Jonas");
        m_server.forget_requests();
        watch.mark("open chat");
        XServer::click(first_result);
        await([&] {
            XServer::wheel_up(message_view, 100);
            return messages_asked_for() >= messages_to_load;
        });
        watch.mark("all asked for");
    }

    void open_chat(const std::string& title) {
        XServer::click(search_field);
        XServer::press("ctrl+a");
        XServer::type(title);
        XServer::click(first_result);
    }

    void open_chats_with_pictures() {
        XServer::focus_window("Corvalen");
        for (const char* title : chats_with_pictures) {
            const std::vector<uint32_t> before = m_desktop.pixels(message_area);
            open_chat(title);
            await([&] { return m_desktop.pixels(message_area) != before; });
            await_pictures_settled();
        }
    }

    /// The worker's log, which says what the session did.
    static std::string profile_log() { return std::string(std::getenv("CORVALEN_HOME")) + "/run/t/Corvalen.log"; }

    std::string m_folder;
    const ScratchProfile m_profile;
    XServer m_desktop{screen_size};
    localdc::Server m_server{{.population = localdc::Population::seeded, .chats = 500}};
};

} // namespace

int main(int count, char** words) {
    Breakdown(count > 1 ? words[1] : "").run();
}
