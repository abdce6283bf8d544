#pragma once

// The whole program on the headless screen, with the real worker against the seeded local service.
//
//     TEST_F(ProgramTest, ShowsANewMessage) {
//         log_in();
//         click("Maya Lindqvist");
//         server.world()->send_text(...);
//         await_text("Hello");
//     }
//
// An action returns when the GUI has nothing left to do; the worker's answer comes later. A wait that runs out throws,
// which ends the test and shows what is on the screen and in the log.

#include "gui/app/program.h"
#include "localdc/test_server.h"
#include "support/ui/ui_driver.h"

#include <gmock/gmock.h>

#include <atomic>

class ProgramTest : public testing::Test, public UiDriver {
protected:
    explicit ProgramTest(localdc::ServerOptions options = {.population = localdc::Population::seeded},
                         UiOptions screen = {});
    ~ProgramTest() override;
    void TearDown() override;

    // The program's life. When it asks to be started again, as after logging out, it is.

    /// Returns with the start window up.
    void start(std::vector<std::string> arguments = {});
    /// Makes the program as the desktop's start finds it: its session on the way, and no window made yet.
    void start_without_windows(std::vector<std::string> arguments = {});
    /// Then makes the windows, and returns with the start window up.
    void open_windows();
    /// Shuts it down as after "Quit".
    void stop() { m_program.reset(); }
    /// Stops it, starts it and waits for the main window.
    void restart();
    bool is_running() const { return m_program != nullptr; }
    int times_started() const { return m_times_started; }

    /// Stores a session of the account, as an earlier run would have.
    void store_login(localdc::Id user = localdc::first_account.id);
    /// The same, then starts the program and waits until the main window shows the chat list.
    void log_in(localdc::Id user = localdc::first_account.id);
    /// Writes a line of the preference file, for the next start.
    void store_setting(std::string_view key, std::string_view value);

    /// Runs at each start, after the program's own features have registered.
    virtual void extend_program(Registry&) {}

    // Waiting

    void wait_until(const std::function<bool()>& condition, std::string_view what);
    void await_text(std::string_view text);
    void await_no_text(std::string_view text);
    void await_main_window();
    /// Until the service has had `count` such requests in all.
    void await_request(std::string_view method, size_t count = 1);
    /// Until the worker has done the commands sent so far and those that its answers led to. Pictures may come later.
    void await_worker();
    /// Lets time pass, as `advance` does, and returns once the worker has looked at the clock since, and the GUI has
    /// handled what it was told meanwhile. A wait whose time has run out has then ended, even one of a call that holds
    /// the worker: an `advance` alone may let minutes pass before the worker's thread has run at all.
    void advance_for_worker(Duration time);

    /// What the log window holds, a line each.
    std::string log_text();

    // The desktop's opener

    /// Makes the opener a script that notes each address it is handed, a line "[address]" each.
    static void record_openings();
    /// What the opener was handed so far.
    static std::string openings();

    localdc::TestServer server;

protected:
    bool run_pass() override;

private:
    void run_worker(const WorkerStartup& startup);

    std::unique_ptr<Program> m_program;
    bool m_windows_made = false;
    std::vector<std::string> m_arguments;
    int m_times_started = 0;
    std::atomic<int> m_worker_rounds = 0;
    std::atomic<int> m_clock_looks = 0;
};
