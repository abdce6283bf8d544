#include "support/program/program_test.h"

#include "base/format.h"
#include "core/prefs.h"
#include "core/service_settings.h"
#include "crypto/master_key.h"
#include "gui/app/worker_link.h"
#include "gui/features/features.h"
#include "gui/session/shell/main_window_access.h"
#include "platform/desktop/mui/list.h"
#include "platform/system/charset.h"
#include "platform/system/files.h"
#include "platform/system/paths.h"
#include "support/service/service_test.h"
#include "worker/registry.h"
#include "worker/worker_main.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace {

/// Generous, for a loaded machine under the sanitizers.
constexpr auto patience = 60s;
constexpr auto between_looks = 10ms;

/// No real command has this code.
constexpr WorkerCode count_round{0};
/// Its `a` for a look at the clock, which the worker takes even while a call waits for its answer.
constexpr int32_t clock_look = 1;

/// Enough for a command, what its answer leads to, and what that leads to.
constexpr int rounds_until_quiet = 4;

UiOptions with_running_clock(UiOptions options) {
    options.pace = ManualClock::Pace::running;
    return options;
}

/// The hour at which every test runs. The seeded world's story ends minutes and hours before now, and the program names
/// days "today" and "yesterday": just after midnight much of that story would lie on the day before.
constexpr auto test_time_of_day = 12h;

/// Moves the clock, which has just been made, to that hour of the day on which the test runs.
void move_to_time_of_day(ManualClock& clock) {
    constexpr int64_t seconds_per_day = 24 * 60 * 60;
    const int64_t now = current_unix_seconds();
    const int64_t local_midnight = (now + host_zone_offset(now)) / seconds_per_day * seconds_per_day;
    const int64_t local_target = local_midnight + test_time_of_day / 1s;
    clock.set_date(std::chrono::seconds(local_target - host_zone_offset(local_target - host_zone_offset(now))));
}

localdc::ServerOptions on_our_clock(ManualClock& clock, localdc::ServerOptions options) {
    move_to_time_of_day(clock);
    if (!options.clock)
        options.clock = current_unix_seconds;
    return options;
}

mui::List* find_list(mui::Area* object) {
    if (const auto* group = dynamic_cast<mui::Group*>(object)) {
        for (const auto& child : group->children()) {
            if (mui::List* list = find_list(child.get()))
                return list;
        }
    }
    return dynamic_cast<mui::List*>(object);
}

} // namespace

ProgramTest::ProgramTest(localdc::ServerOptions options, UiOptions screen)
    : UiDriver(with_running_clock(screen)), server(on_our_clock(clock(), std::move(options))) {
    use_local_service(server);
}

ProgramTest::~ProgramTest() {
    stop();
    reset_protocol_state();
    set_service_settings(default_service_settings());
}

void ProgramTest::start(std::vector<std::string> arguments) {
    start_without_windows(std::move(arguments));
    open_windows();
}

void ProgramTest::start_without_windows(std::vector<std::string> arguments) {
    stop();
    reset_protocol_state();
    m_windows_made = false;
    m_arguments = std::move(arguments);
    ++m_times_started;
    m_program = std::make_unique<Program>(ProgramSetup{
        .arguments = m_arguments,
        .register_features =
            [this](Registry& app) {
                register_features(app);
                extend_program(app);
            },
        .worker = [this](const WorkerStartup& startup) { run_worker(startup); },
    });
}

void ProgramTest::open_windows() {
    m_program->open();
    m_windows_made = true;
}

void ProgramTest::run_worker(const WorkerStartup& startup) {
    WorkerRegistry& registry = worker_registry();
    registry.on_command(count_round,
                        [this](WorkerMsg& command) { ++(command.a == clock_look ? m_clock_looks : m_worker_rounds); });
    // Taken even by a call's wait for its answer, between two looks at the wait's deadline.
    registry.take_during_calls(
        count_round, [](const WorkerMsg& command) { return command.a == clock_look; }, WorkerRegistry::Ahead::of_all);
    worker_main(startup);
}

bool ProgramTest::run_pass() {
    if (!m_program || !m_windows_made)
        return false;
    const std::optional<Ending> ending = m_program->ending();
    if (!ending)
        return m_program->run_pass(0s);
    if (ending == Ending::restart)
        start(m_arguments);
    else
        stop();
    return true;
}

void ProgramTest::restart() {
    start(m_arguments);
    await_main_window();
}

void ProgramTest::store_login(localdc::Id user) {
    store_session(server, user);
    store_key_close();
}

void ProgramTest::log_in(localdc::Id user) {
    store_login(user);
    start();
    await_main_window();
}

void ProgramTest::store_setting(std::string_view key, std::string_view value) {
    PrefsStore store = prefs_open("Corvalen", "Corvalen.prefs").value();
    prefs_load(store);
    prefs_set(store, key, value);
    EXPECT_TRUE(prefs_save(store));
}

void ProgramTest::TearDown() {
    // A step that waits for a box that an answer brings may still be queued when the test's last action returns: the
    // answer is given its time, as any other wait is.
    if (!HasFailure() && steps_left() > 0)
        wait_until([this] { return steps_left() == 0; }, "the queued steps to run");
    stop();
}

void ProgramTest::wait_until(const std::function<bool()>& condition, std::string_view what) {
    const auto deadline = std::chrono::steady_clock::now() + patience;
    for (settle(); !condition(); settle()) {
        if (std::chrono::steady_clock::now() > deadline) {
            screenshot("waited_in_vain");
            throw std::runtime_error(utf8_from_latin1(format_text(
                "Waited in vain for %s. The screen shows:\n%s\nThe log holds:\n%s", what, screen_text(), log_text())));
        }
        std::this_thread::sleep_for(between_looks);
    }
}

void ProgramTest::await_text(std::string_view text) {
    wait_until([&] { return shows(text); }, format_text("\"%s\"", text));
}

void ProgramTest::await_no_text(std::string_view text) {
    wait_until([&] { return !shows(text); }, format_text("\"%s\" to go", text));
}

void ProgramTest::await_main_window() {
    wait_until([&] { return is_running() && main_window().win_main->is_open(); }, "the main window");
    await_worker();
}

void ProgramTest::await_request(std::string_view method, size_t count) {
    wait_until([&] { return server.requests(method).size() >= count; }, method);
}

void ProgramTest::await_worker() {
    for (int round = 0; round < rounds_until_quiet; ++round) {
        const int rounds_before = m_worker_rounds;
        gui_send_cmd(count_round);
        wait_until([&] { return m_worker_rounds > rounds_before; }, "the worker");
        settle();
    }
}

void ProgramTest::advance_for_worker(Duration time) {
    advance(time);
    // A call's wait may take the first look just before it compares its deadline with the clock, but the second only
    // after that: by then a wait that ran out has ended, and its call has told the GUI.
    for (int look = 0; look < 2; ++look) {
        const int looks_before = m_clock_looks;
        gui_send_cmd(count_round, clock_look);
        wait_until([&] { return m_clock_looks > looks_before; }, "the worker to see the time");
    }
    settle();
}

std::string ProgramTest::log_text() {
    std::string text;
    for (const mui::Window* window : is_running() ? mui::application().windows() : std::vector<mui::Window*>()) {
        mui::List* list = find_list(window->root());
        for (int32_t line = 0; list && line < list->get(MUIA_List_Entries); ++line)
            text += format_text("%s\n", list->call(MUIM_List_GetEntry, line));
    }
    return text;
}

void ProgramTest::record_openings() {
    ServiceSettings settings = service_settings();
    settings.opener = host_path("RAM:record-opener");
    const std::string script = "#!/bin/sh\nprintf '[%s]\\n' \"$@\" >>" + host_path("RAM:opened") + "\n";
    ASSERT_TRUE(write_file("RAM:record-opener", Bytes(script.begin(), script.end())));
    std::filesystem::permissions(host_path("RAM:record-opener"), std::filesystem::perms::owner_all);
    set_service_settings(settings);
}

std::string ProgramTest::openings() {
    std::ifstream file(host_path("RAM:opened"));
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}
