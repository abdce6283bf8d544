// Where the resident memory of program_bench's two memory figures goes: the same steps, then the kernel's counts of
// each mapping, and the fullest moment of each run. Not one of the figures: run it by hand, with a folder as its
// argument to keep each step's smaps and the worker's log. RSS_SERIES=1 prints the first 1.5 s of each run every
// 10 ms, and after that each change of half a megabyte; MEASURED_PROGRAM names a script to start in the program's
// place in both measured runs, such as one that runs it under a tool (scripts/lay-out-code does).

#include "base/format.h"
#include "program_session.h"
#include "support/desktop/child_program.h"

#include <atomic>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <thread>

namespace {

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

class Breakdown : ProgramSession {
public:
    explicit Breakdown(std::string folder) : m_folder(std::move(folder)) {
        if (!m_folder.empty())
            std::filesystem::create_directories(m_folder);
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
            report("started", program, m_folder);
            peak.mark("push");
            push_messages();
            peak.print("pushed");
            report("pushed", program, m_folder);
            open_long_chat([&](const char* step) { peak.mark(step); });
            peak.print("long_chat");
            report("long_chat", program, m_folder);
            if (!m_folder.empty())
                std::filesystem::copy_file(profile_log(), m_folder + "/long_chat.log",
                                           std::filesystem::copy_options::overwrite_existing);
        }
        await_bare_screen();
        {
            const ChildProgram program(program_path());
            PeakWatch peak(program);
            await([&] { return shows_chats(); });
            open_chats_with_pictures();
            peak.print("session");
            report("session", program, m_folder);
        }
        await_bare_screen();
    }

private:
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

    /// The worker's log, which says what the session did.
    static std::string profile_log() { return std::string(std::getenv("CORVALEN_HOME")) + "/run/t/Corvalen.log"; }

    std::string m_folder;
};

} // namespace

int main(int count, char** words) {
    Breakdown(count > 1 ? words[1] : "").run();
}
