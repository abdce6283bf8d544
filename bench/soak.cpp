// By hand: the shipped program kept open for SOAK_MINUTES (20 by default) while messages come into several chats
// every second and a half, the user opens chats, scrolls up their history, opens the contacts window and closes it,
// and the service stalls for half a minute now and then. Every 30 s it prints what the program holds: resident and
// anonymous memory, open files, threads, the X windows on the screen and the size of the profile; idle wakeups are
// taken before and after. Nothing of it should grow with time or with the chats opened, once each chat holds as many
// messages as it keeps.

#include "base/format.h"
#include "program_session.h"
#include "support/desktop/child_program.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace {

using namespace std::chrono_literals;

int64_t status_field(int process, const std::string& name) {
    std::ifstream file("/proc/" + std::to_string(process) + "/status");
    for (std::string line; std::getline(file, line);) {
        if (line.starts_with(name + ":"))
            return std::atoll(line.c_str() + name.size() + 1);
    }
    return -1;
}

int64_t entries(const std::string& folder) {
    std::error_code error;
    int64_t count = 0;
    for (auto it = std::filesystem::directory_iterator(folder, error);
         !error && it != std::filesystem::directory_iterator(); it.increment(error))
        ++count;
    return count;
}

int64_t folder_kilobytes(const std::string& folder) {
    std::error_code error;
    int64_t bytes = 0;
    for (auto it = std::filesystem::recursive_directory_iterator(folder, error);
         !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
        if (it->is_regular_file(error))
            bytes += static_cast<int64_t>(it->file_size(error));
    }
    return bytes / 1024;
}

int64_t files(const std::string& folder) {
    std::error_code error;
    int64_t count = 0;
    for (auto it = std::filesystem::recursive_directory_iterator(folder, error);
         !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error))
        ++count;
    return count;
}

int64_t x_windows() {
    FILE* pipe = popen("xwininfo -root -tree 2>/dev/null | grep -c '0x'", "r");
    long long count = -1;
    if (pipe) {
        if (std::fscanf(pipe, "%lld", &count) != 1)
            count = -1;
        pclose(pipe);
    }
    return count;
}

std::string thread_name(int process, int thread) {
    std::ifstream file("/proc/" + std::to_string(process) + "/task/" + std::to_string(thread) + "/comm");
    std::string name;
    std::getline(file, name);
    return name;
}

/// Lines of a command's output.
std::vector<std::string> output_lines(const std::string& command) {
    std::vector<std::string> lines;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return lines;
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, pipe)) {
        std::string line = buffer;
        while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
            line.pop_back();
        lines.push_back(line);
    }
    pclose(pipe);
    return lines;
}

/// The titles of the windows on the screen.
std::string window_names() {
    std::string names;
    for (const std::string& window : output_lines("xdotool search --onlyvisible --name . 2>/dev/null")) {
        for (const std::string& name : output_lines("xdotool getwindowname " + window + " 2>/dev/null"))
            names += "[" + name + "] ";
    }
    return names;
}

/// Escape in each window on the screen but the main one, as a user closes what they opened.
void close_other_windows() {
    for (const std::string& window : output_lines("xdotool search --onlyvisible --name . 2>/dev/null")) {
        const std::vector<std::string> name = output_lines("xdotool getwindowname " + window + " 2>/dev/null");
        if (name.empty() || name[0] == "Corvalen" || name[0].starts_with("Qt "))
            continue;
        std::system(("xdotool windowfocus --sync " + window + " key Escape 2>/dev/null").c_str());
    }
}

class Soak : ProgramSession {
public:
    void run() {
        const char* minutes_text = std::getenv("SOAK_MINUTES");
        const auto length = std::chrono::minutes(minutes_text ? std::atoi(minutes_text) : 20);
        // SOAK_BURST messages at each step in place of one, to reach the most that a chat keeps sooner.
        const char* burst_text = std::getenv("SOAK_BURST");
        const int burst = burst_text ? std::max(1, std::atoi(burst_text)) : 1;
        // SOAK_PROGRAM names another build of the program, as one under the leak checker, whose standard error goes
        // to SOAK_ERRORS.
        const char* other = std::getenv("SOAK_PROGRAM");
        const char* errors = std::getenv("SOAK_ERRORS");
        // SOAK_PASSCODE puts the profile under that passcode; the program is then locked and unlocked now and then.
        const char* passcode = std::getenv("SOAK_PASSCODE");
        if (passcode) {
            VERIFY(store_key_open() == KeyOpenResult::loaded && store_set_pin(passcode), "No passcode was set");
            store_key_close();
            m_passcode = passcode;
        }
        ChildProgram program(other ? other : CORVALEN_PROGRAM, errors ? errors : "");
        m_process = program.process_id();
        if (passcode)
            unlock();
        await([&] { return shows_chats(); });
        std::vector<localdc::Id> senders = {localdc::second_account.id};
        for (const char* name : {"Maya Lindqvist", "Jonas Weber", "Elena Petrova"})
            senders.push_back(m_server.world()->named(name));
        m_photo_sender = m_server.world()->named("Noor Haddad");
        {
            auto world = m_server.world();
            const localdc::Id maya = world->named("Maya Lindqvist");
            for (const int32_t id : world->history(localdc::first_account.id, maya)) {
                const localdc::Json& content = world->message_at(localdc::first_account.id, maya, id).content;
                if (content.contains("media") && content["media"].value("_", "") == "messageMediaPhoto")
                    m_photo = content["media"];
            }
        }
        open_chats_with_pictures();
        std::printf("idle_wakeups_per_s at start %.2f\n", idle_wakeups(program));
        std::printf("%6s %9s %9s %9s %5s %7s %8s %8s %6s %6s\n", "s", "rss_kB", "anon_kB", "hwm_kB", "fds", "threads",
                    "xwins", "prof_kB", "files", "opened");
        const auto start = std::chrono::steady_clock::now();
        auto next_sample = start;
        auto stall_until = start;
        int step = 0;
        while (std::chrono::steady_clock::now() - start < length) {
            const auto now = std::chrono::steady_clock::now();
            if (now >= next_sample) {
                sample(std::chrono::duration<double>(now - start).count());
                next_sample += 30s;
            }
            // Half a minute of a stalled service in every five.
            const bool stalled = now < stall_until;
            if (!stalled && m_server.faults()->stall)
                m_server.faults()->stall = false;
            if (step % 200 == 100) {
                m_server.faults()->stall = true;
                stall_until = now + 30s;
            }
            for (int message = 0; message < burst; ++message) {
                m_server.world()->send_text(senders[(step + message) % senders.size()], localdc::first_account.id,
                                            "Message " + std::to_string(step) + "." + std::to_string(message)
                                                + " of a long day");
            }
            act(step);
            ++step;
            std::this_thread::sleep_for(1500ms);
        }
        m_server.faults()->stall = false;
        sample(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        std::this_thread::sleep_for(5s);
        std::printf("idle_wakeups_per_s at end %.2f\n", idle_wakeups(program));
        XServer::focus_window("Corvalen");
        XServer::press("ctrl+q");
        const std::optional<int> status = program.await_exit();
        std::printf("exit status %d\n", status.value_or(-1));
    }

private:
    /// Over 20 s, with the threads that woke.
    double idle_wakeups(const ChildProgram& program) {
        std::this_thread::sleep_for(5s);
        const std::map<int, int64_t> before = program.wakeups_by_thread();
        std::this_thread::sleep_for(20s);
        int64_t total = 0;
        for (const auto& [thread, count] : program.wakeups_by_thread()) {
            const auto earlier = before.find(thread);
            const int64_t gained = count - (earlier == before.end() ? 0 : earlier->second);
            total += gained;
            if (gained != 0)
                std::printf("  thread %d %s woke %lld times\n", thread, thread_name(m_process, thread).c_str(),
                            static_cast<long long>(gained));
        }
        return static_cast<double>(total) / 20;
    }

    /// One step of a user's day, in a cycle of sixteen: chats opened by name and by walking down the list, history
    /// scrolled up, the contacts and settings windows opened and closed, and a photo that has just come opened in the
    /// viewer and closed.
    void act(int step) {
        const int phase = step % 16;
        if (phase != 4 && phase != 6 && phase != 14)
            XServer::focus_window("Corvalen");
        switch (phase) {
        case 0:
            open_chat(chats_with_pictures[(step / 16) % std::size(chats_with_pictures)]);
            ++m_opened;
            break;
        case 1:
        case 9:
            XServer::press("ctrl+Next");
            ++m_opened;
            break;
        case 2:
        case 10:
            XServer::wheel_up(message_view, 30);
            break;
        case 3:
            XServer::press("ctrl+j");
            break;
        case 5:
            XServer::press("ctrl+p");
            if (step < 16 * 2) {
                std::this_thread::sleep_for(1s);
                std::printf("windows after Ctrl+P: %s\n", window_names().c_str());
            }
            break;
        case 4:
        case 6:
        case 14:
            close_other_windows();
            break;
        case 7:
            open_chat("Jonas");
            ++m_opened;
            break;
        case 8:
            XServer::wheel_up(message_view, 60);
            break;
        case 11:
            if (!m_photo.is_null())
                m_server.world()->send_media(m_photo_sender, localdc::first_account.id, m_photo);
            break;
        case 12:
            open_chat("Noor");
            ++m_opened;
            break;
        case 13:
            XServer::click(newest_incoming_photo);
            if (step < 16 * 2) {
                std::this_thread::sleep_for(1s);
                std::printf("windows after the photo's click: %s\n", window_names().c_str());
            }
            break;
        case 15:
            if (!m_passcode.empty() && step % 64 == 63) {
                XServer::press("ctrl+l");
                std::this_thread::sleep_for(2s);
                unlock();
            }
            break;
        default:
            break;
        }
    }

    /// Types the passcode until the chats show.
    void unlock() {
        await([&] {
            XServer::focus_window("Corvalen");
            XServer::type(m_passcode + "\n");
            std::this_thread::sleep_for(1s);
            return shows_chats();
        });
    }

    void sample(double seconds) {
        const std::string home = GetVar("CORVALEN_HOME").value_or("");
        std::printf("%6.0f %9lld %9lld %9lld %5lld %7lld %8lld %8lld %6lld %6d\n", seconds,
                    static_cast<long long>(status_field(m_process, "VmRSS")),
                    static_cast<long long>(status_field(m_process, "RssAnon")),
                    static_cast<long long>(status_field(m_process, "VmHWM")),
                    static_cast<long long>(entries("/proc/" + std::to_string(m_process) + "/fd")),
                    static_cast<long long>(status_field(m_process, "Threads")), static_cast<long long>(x_windows()),
                    static_cast<long long>(folder_kilobytes(home)), static_cast<long long>(files(home)), m_opened);
        std::fflush(stdout);
    }

    /// Where the newest message of an incoming photo lies in the open chat.
    static constexpr Point newest_incoming_photo{520, 600};

    std::string m_passcode;
    localdc::Json m_photo;
    localdc::Id m_photo_sender = 0;
    int m_process = 0;
    int m_opened = 0;
};

} // namespace

int main() {
    Soak().run();
}
