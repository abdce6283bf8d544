#include "gui/app/gui_timer.h"
#include "gui/draw/logo.h"
#include "gui/draw/splash_logo.h"
#include "gui/kit/window_kit.h"
#include "gui/session/shell/parts.h"
#include "gui/session/shell/shell.h"
#include "platform/desktop/mui/application.h"
#include "platform/desktop/screen.h"
#include "platform/system/environment.h"
#include "texts/program.h"
#include "texts/shell.h"

#include <algorithm>
#include <utility>

namespace {

/// The main window opens by then, whatever has become of the connection.
constexpr Duration longest_wait = 30s;

struct {
    mui::Window* win_start = nullptr;
    SplashLogo* start_logo = nullptr;
    int32_t start_progress = 0;
    bool replaced = false;   ///< The main window is open, and the start window stays behind it until it shows.
    bool start_over = false; ///< The main window has shown.
} state;

void build_start_window() {
    auto logo = mui::make<SplashLogo>(mui::keep(state.start_logo), MUIA_SplashLogo_Text(cat_text(Text::starting)));
    state.win_start = app_add_window(mui::make<mui::Window>(
        MUIA_Window_Title(cat_text(Text::program_name)), MUIA_Window_CloseGadget(false), MUIA_Window_SizeGadget(false),
        tight_column(background(Slot::panel_bg), std::move(logo))));
}

void open_first_window() {
    if (app_tool_types().opt_iconify)
        mui::application().set(MUIA_Application_Iconified, true);
    else if (!main_window().win_main->is_open()) // without a worker it is open already
        open_dialog(state.win_start);

    if (gui_start_window_up())
        gui_timer_start(longest_wait);
    else
        show_main_window();
}

void stop_waiting() {
    if (gui_start_window_up())
        show_main_window();
}

/// Closing the start window takes a while, which the main window's appearing would wait for.
void close_when_replaced() {
    if (state.start_over || !main_window().win_main->is_open() || screen().has_window_to_show())
        return;
    if (std::exchange(state.replaced, false))
        close_dialog(state.win_start);
    state.start_over = true;
    app_start_is_over();
}

} // namespace

bool gui_start_window_up() {
    return is_open(state.win_start) && !state.replaced;
}

mui::Window* gui_front_window() {
    return gui_start_window_up() ? state.win_start : main_window().win_main;
}

void gui_splash_status(int32_t percent, std::optional<TextId> status, int32_t argument) {
    state.start_progress = std::max(state.start_progress, percent);
    state.start_logo->set(MUIA_SplashLogo_Percent, state.start_progress);
    if (status)
        state.start_logo->set(MUIA_SplashLogo_Text, cat_format(*status, argument));
}

bool show_main_window() {
    mui::Window* window = main_window().win_main;
    if (window->is_open())
        return true;
    // Read on another thread since the start; only the main window shows it.
    gui_apply_background();
    gui_timer_abort();
    window->set(MUIA_Window_Open, true);
    state.replaced = window->is_open() && is_open(state.win_start);
    if (!state.replaced) {
        close_dialog(state.win_start);
    } else {
        // The start window lingers until the main window shows, and draws nothing more meanwhile: it would be sent
        // to the screen before the main window, which would wait for it. The keyboard goes to the main window now.
        state.start_logo->set(MUIA_SplashLogo_Held, true);
        window->set(MUIA_Window_Activate, true);
    }
    if (!window->is_open()) {
        debug_print(format_text("%s\n", cat_text(Text::main_window_not_opened)));
        app_end(Ending::failure);
    }
    return window->is_open();
}

void register_start_window(Registry& app) {
    app.owns(state);
    app.on_start(Rank::any, logo_render_ahead); // the theme is known by then
    app.on_build(Rank::start_window, build_start_window);
    app.on_open(Rank::first_window, open_first_window);
    app.on_tick(Rank::any, stop_waiting);
    app.on_after_input(Rank::any, close_when_replaced);
    app.on_tick(Rank::any, close_when_replaced); // a slow service brings no input for a while
}
