/*
 * Runs the GUI in phases, in which the features' registered steps do the work. The constructor
 * registers the features and starts the worker, `open` brings up drawing, the application and the
 * windows, and the destructor takes them down in an order that the steps depend on. In between,
 * each pass of the loop handles one input result, then waits for signals and serves what they
 * announce. Arrived pictures and a wish to end are only marked on the program; the end of a batch
 * and the loop act on the marks.
 */
#include "gui/app/program.h"
#include "gui/app/beside_loop.h"

#include "core/emoji.h"
#include "core/system_info.h"
#include "core/version.h"
#include "gui/app/ahead_list.h"
#include "gui/app/glyphs_ahead.h"
#include "gui/app/gui_timer.h"
#include "gui/app/heap_release.h"
#include "gui/app/host_ahead.h"
#include "gui/app/icons_ahead.h"
#include "gui/app/pictures_ahead.h"
#include "gui/app/preferences.h"
#include "gui/app/profile_lock.h"
#include "gui/app/worker_link.h"
#include "gui/draw/image_cache.h"
#include "gui/draw/lifetime.h"
#include "gui/draw/wallpaper.h"
#include "picture/cache_folders.h"
#include "platform/desktop/mui/application.h"
#include "texts/program.h"

#include <algorithm>
#include <utility>

namespace {

constexpr int32_t default_cache_megabytes = 8;

/// How long the loop waits without work before it gives back free heap below the release step.
constexpr Duration heap_pause = 300ms;

// Set before the features register and cleared at the end of the destructor's body, so the steps
// of every phase can use the `app_` functions that need it. The registry's resets run after that
// and cannot.
Program* running_program = nullptr;

Program& program() {
    VERIFY(running_program, "The program is not running");
    return *running_program;
}

// The steps lie in a multimap, which yields them by rank and, within one rank, in the order of
// their registration.
template <typename Steps, typename... Arguments>
void run_in_order(const Steps& steps, const Arguments&... arguments) {
    for (const auto& [rank, step] : steps)
        step(arguments...);
}

void gui_image_fetch_request(PictureKind kind, uint32_t id) {
    gui_send_cmd(kind == PictureKind::photo ? WCMD_FETCH_PHOTO : WCMD_FETCH_AVATAR, id);
}

/// Pictures that a drawing put off are drawn by the pump, so that input gets its turn in between.
void come_back_for_deferred_pictures() {
    // The poke goes to the GUI's own port, so it comes in through the pump like any event and
    // leads to `refresh_pictures`.
    if (img_take_deferred())
        worker_send_cmd(gui_reply_port(), gui_reply_port(), WCMD_SELF_POKE);
}

/// A setting of 0 means no limit.
void trim_disk_cache() {
    const int32_t setting = gui_prefs_int("cache", default_cache_megabytes);
    // A negative setting falls back to 8, while 0 stays 0 and skips the trim. The shift turns
    // megabytes into bytes and needs the 64 bits: 5000 << 20 is 5242880000.
    const uint64_t megabytes = setting < 0 ? default_cache_megabytes : setting;
    if (megabytes > 0)
        img_trim_disk_cache(megabytes << 20);
}

} // namespace

Program::Program(const ProgramSetup& setup) : m_tool_types(read_tool_types(setup.arguments)) {
    VERIFY(!running_program, "The program is running already");
    running_program = this;
    // The program's own start has claimed it before its windows, or told the program that holds it and ended.
    profile_claim();

    // A poke only marks that pictures came, so however many a batch holds, the step at its end
    // refreshes once.
    m_registry.on_event(WCMD_SELF_POKE, [](WorkerMsg&) { app_pictures_arrived(); });
    m_registry.on_batch_end(Rank::refresh_pictures, [this] { refresh_pictures(); });
    setup.register_features(m_registry);

    // What the worker shares with the GUI is in place before it starts: the catalog, the table of emoji that its
    // texts are made with (read by the first thread that uses it), and the settings that it is told.
    read_settings();
    gui_worker_start(setup.worker);
    run_in_order(m_registry.m_worker_up);
}

void Program::open() {
    VERIFY(!m_opened, "The program has opened already");
    m_opened = true;
    start_drawing();
    run_in_order(m_registry.m_start);
    // Large pictures are decoded on threads of their own, which poke the program when they are done.
    img_set_decode_waker([port = gui_reply_port()] { worker_send_cmd(port, port, WCMD_SELF_POKE); });
    create_application();
    run_in_order(m_registry.m_build);
    run_in_order(m_registry.m_worker_start);
    run_in_order(m_registry.m_open);
}

// The shutdown steps may still send commands; the exit steps find neither worker nor windows. A
// program that never opened has only its worker, settings and lists to undo.
Program::~Program() {
    if (m_opened)
        run_in_order(m_registry.m_shutdown);
    gui_worker_stop();
    if (m_opened) {
        m_application.reset();
        run_in_order(m_registry.m_exit);
        stop_drawing();
    }
    // Must follow `stop_drawing`, which still reads the cache setting.
    forget_settings();
    ahead_forget_lists();
    running_program = nullptr;
}

// Ranks are compared by their place in the enum, so this runs the steps from `Rank::first` down to
// `Rank::save_draft` and leaves out those that close windows or stop scripts. Moving `save_draft`
// there changes what runs here.
void Program::save_and_stop() {
    for (const auto& [rank, step] : m_registry.m_shutdown) {
        if (rank <= Rank::save_draft && m_opened)
            step();
    }
    gui_worker_stop();
}

void Program::read_settings() {
    cat_open(m_tool_types.language_name);
    // Read by the first to use it, which is mostly the worker's first text or the emoji pictures made ahead.
    txt_emoji_load_when_used();
    gui_prefs_load();
}

void Program::forget_settings() {
    gui_prefs_free();
    txt_emoji_free();
    cat_close();
}

void Program::start_drawing() {
    draw_init();
    host_ahead_start();
    icons_ahead_start();
    img_init(gui_image_fetch_request);
    txt_set_emoji_images(true);
    gui_timer_open();
}

void Program::stop_drawing() {
    gui_timer_close();
    trim_disk_cache();
    draw_shutdown();
}

void Program::create_application() {
    const std::string version = format_text("$VER: %s %s (%s) Build %s %s", corvalen_name, corvalen_version,
                                            corvalen_build_date, corvalen_build, corvalen_notice);
    const std::string description = cat_format(Text::program_description, sys_os_name());
    m_application = mui::make<mui::Application>(
        MUIA_Application_Title(cat_text(Text::program_name)), MUIA_Application_Version(version),
        MUIA_Application_Copyright(corvalen_notice), MUIA_Application_Author(corvalen_author),
        MUIA_Application_Description(description), MUIA_Application_Base("CORVALEN"),
        mui::when(MUIA_Application_Iconified, false, raises(RID_UNICONIFIED)));
}

Ending Program::run() {
    while (!m_ending)
        run_pass();
    return *m_ending;
}

bool Program::run_pass(std::optional<Duration> patience) {
    VERIFY(m_opened, "The program runs its loop only once it has opened");
    come_back_for_deferred_pictures();
    img_reset_budget();

    SignalMask input_signals = 0;
    const int32_t id = m_application->call(MUIM_Application_NewInput, input_signals);
    dispatch(id);
    run_in_order(m_registry.m_after_input);
    // No signals to wait for means that MUI has more input to deliver, which a sleep here would
    // hold up.
    if (m_ending || input_signals == 0)
        return true;
    // The wait stands first so that it happens whatever the id. The pass counts as idle only when
    // no signal came and the id was 0.
    return wait_and_serve(input_signals, patience) || id != 0;
}

void Program::dispatch(int32_t id) {
    if (id == MUIV_Application_ReturnID_Quit) {
        // The first step that refuses ends the asking. With no step registered, the quit goes
        // ahead.
        if (!std::ranges::all_of(m_registry.m_quit_asked, [](const auto& ranked) { return ranked.second(); }))
            return;
        m_application->call(MUIM_Application_Save);
        app_end(Ending::quit);
    } else if (const auto handler = m_registry.m_ids.find(id); handler != m_registry.m_ids.end()) {
        handler->second();
    }
}

bool Program::wait_and_serve(SignalMask input_signals, std::optional<Duration> patience) {
    const SignalMask port_signals = port_signal(gui_reply_port());
    SignalMask wanted = input_signals | port_signals | gui_timer_signal() | SIGBREAKF_CTRL_C;
    for (const auto& source : m_registry.m_signal_sources)
        wanted |= source.signals();

    come_back_for_deferred_pictures(); // the input call draws too
    app_release_free_heap();
    SignalMask received = 0;
    // A caller's patience allows one bounded wait and leaves the heap alone. Otherwise, if heap
    // waits to be given back, the loop first sleeps for 300 ms; only when nothing arrives does it
    // release the heap, and then it sleeps without limit.
    if (patience) {
        received = Wait(wanted, *patience);
    } else if (app_heap_waits_for_pause()) {
        received = Wait(wanted, heap_pause);
        if (received == 0) {
            app_release_in_pause();
            received = Wait(wanted);
        }
    } else {
        received = Wait(wanted);
    }

    // Ctrl-C ends the program without the questions and the saving that `dispatch` does for a
    // quit. The other signals received are still served below.
    if (received & SIGBREAKF_CTRL_C)
        app_end(Ending::quit);
    for (const auto& source : m_registry.m_signal_sources) {
        // The mask is asked for again, so a source that now answers 0, perhaps through an earlier
        // handler, is not called.
        if (received & source.signals())
            source.handler();
    }
    if ((received & gui_timer_signal()) && gui_timer_take())
        run_in_order(m_registry.m_tick);
    if (received & port_signals)
        pump_events();
    return received != 0;
}

void Program::pump_events() {
    // These steps run even when the port held nothing but returned commands, which
    // `gui_take_event` drops.
    run_in_order(m_registry.m_batch_begin);
    while (std::unique_ptr<WorkerMsg> event = gui_take_event()) {
        handle_event(*event);
        ReplyMsg(std::move(event));
    }
    run_in_order(m_registry.m_batch_end);
}

void Program::handle_event(WorkerMsg& event) {
    if (const auto handler = m_registry.m_events.find(event.code); handler != m_registry.m_events.end())
        handler->second(event);
}

void Program::refresh_pictures() {
    // The mark is cleared before the steps run, so pictures reported during them count for a later
    // refresh.
    const std::optional<PictureScope> scope = std::exchange(m_pictures_arrived, std::nullopt);
    if (!scope)
        return;
    PictureRefresh refresh{img_take_redraw_list()};
    refresh.list.everything |= scope == PictureScope::all_views;
    run_in_order(m_registry.m_pictures, refresh);
}

bool Program::offer_escape() const {
    return std::ranges::any_of(m_registry.m_escape, [](const auto& ranked) { return ranked.second(); });
}

// Serves what has come without a wait of its own, and returns the signals that the caller's loop
// should wait for. `take` sees each event first; one that it leaves goes to its usual handler at
// once, and both kinds are replied here.
SignalMask Program::serve_beside(const std::function<bool(WorkerMsg&)>& take) {
    if (gui_timer_take())
        run_in_order(m_registry.m_tick);
    // A batch only when events have come, as in the main loop, which pumps when the port signals.
    if (std::unique_ptr<WorkerMsg> event = gui_take_event()) {
        run_in_order(m_registry.m_batch_begin);
        for (; event; event = gui_take_event()) {
            if (!take(*event))
                handle_event(*event);
            ReplyMsg(std::move(event));
        }
        run_in_order(m_registry.m_batch_end);
    }
    SignalMask signals = 0;
    if (m_application)
        m_application->serve_beside_input(signals);
    return signals | port_signal(gui_reply_port()) | gui_timer_signal();
}

SignalMask app_serve_beside(const std::function<bool(WorkerMsg&)>& take) {
    return program().serve_beside(take);
}

void app_return_id(ReturnId id) {
    if (mui::application_exists())
        mui::application().call(MUIM_Application_ReturnID, id);
}

bool app_handles(ReturnId id) {
    return program().m_registry.handles(id);
}

mui::Window* app_add_window(std::unique_ptr<mui::Window> window) {
    window->on(MUIA_Window_Activate, raises(RID_WINDOW_ACTIVATION));
    return mui::application().add(std::move(window));
}

bool app_escape() {
    return program().offer_escape();
}

void app_pictures_arrived(PictureScope scope) {
    // An empty optional compares less than any value, so the first report is taken as it is and
    // later ones can only raise the scope.
    program().m_pictures_arrived = std::max(program().m_pictures_arrived, std::optional(scope));
}

void app_end(Ending ending) {
    // The greater value wins here too: a lesser ending does not replace one already set.
    program().m_ending = std::max(program().m_ending, std::optional(ending));
}

void app_start_is_over() {
    img_wallpaper_size_settled(); // before the heap gives back what it held for the start
    heap_start_is_over();
    icons_ahead_store();
    glyphs_ahead_store();
    pictures_ahead_store();
    host_ahead_store();
}

const ToolTypes& app_tool_types() {
    return program().m_tool_types;
}

std::string app_title() {
    return sys_version_line(corvalen_name, corvalen_version, cat_text(Text::telegram_client), corvalen_notice);
}
