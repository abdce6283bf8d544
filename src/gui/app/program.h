#pragma once

#include "gui/app/app.h"
#include "gui/app/registry.h"
#include "worker/protocol/client.h"
#include "worker/protocol/message.h"

namespace mui {
class Application;
}

inline constexpr int exit_code_failure = 20;

struct ProgramSetup {
    std::vector<std::string> arguments; ///< without the program's name
    std::function<void(Registry&)> register_features;
    WorkerEntry worker;
};

/// One run of the GUI. Made, its session is on its way: the features have registered, the settings and the catalog
/// are read, and the worker runs and has been asked for the session, none of which needs a screen, so that the
/// desktop's start goes on beside it. `open` then starts up the rest on a screen that outlives the program; destroyed,
/// it shuts down. It knows no feature, only the phases of the registry.
class Program {
public:
    explicit Program(const ProgramSetup& setup);
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;
    ~Program();

    /// Once, on the screen: makes the windows and opens the first. The loop runs only after it.
    void open();

    /// The event loop.
    Ending run();

    /// One pass of it, which sleeps for at most `patience`. False when it found nothing at all to do.
    bool run_pass(std::optional<Duration> patience = std::nullopt);

    /// Nothing while the program goes on.
    std::optional<Ending> ending() const { return m_ending; }

    /// For an end that cannot wait for the windows, as when the display has gone: saves what would be lost, and stops
    /// the worker. Nothing else may run afterwards.
    void save_and_stop();

private:
    friend bool app_handles(ReturnId id);
    friend bool app_escape();
    friend void app_pictures_arrived(PictureScope scope);
    friend void app_end(Ending ending);
    friend const ToolTypes& app_tool_types();
    friend SignalMask app_serve_beside(const std::function<bool(WorkerMsg&)>& take);

    void read_settings();
    void forget_settings();
    void start_drawing();
    void stop_drawing();
    void create_application();

    void dispatch(int32_t id);
    bool wait_and_serve(SignalMask input_signals, std::optional<Duration> patience);
    void pump_events();
    void handle_event(WorkerMsg& event);
    SignalMask serve_beside(const std::function<bool(WorkerMsg&)>& take);
    void refresh_pictures();
    bool offer_escape() const;

    Registry m_registry;
    ToolTypes m_tool_types;
    std::unique_ptr<mui::Application> m_application;
    bool m_opened = false;
    std::optional<PictureScope> m_pictures_arrived;
    std::optional<Ending> m_ending;
};
