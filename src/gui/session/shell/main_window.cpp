/*
 * Makes the main window, whose root group holds one page for each RootPage that is added, and
 * keeps the handles through which other code reaches its objects. The build step makes the window
 * with an empty root group and then adds the page of the chats. A RootPage is found by its
 * position in a list that grows in step with the group's children. The icon is rendered from the
 * start phase on and handed to the application once it is ready.
 */
#include "gui/draw/artwork.h"
#include "gui/kit/window_kit.h"
#include "gui/session/shell/on_main_window.h"
#include "gui/session/shell/parts.h"
#include "gui/session/shell/shell.h"
#include "platform/desktop/mui/application.h"
#include "platform/desktop/screen.h"
#include "texts/program.h"

#include <algorithm>

namespace {

/// Until the user has given the window a size.
constexpr Size first_size{1200, 780};
constexpr int first_share_of_screen = 90;
constexpr int icon_size = 128;

struct {
    MainWindow handles;
    std::vector<RootPage> pages; ///< In the order of the root group's children.
    bool icon_given = false;
} state;

// The limit is compared with the length after scaling. At scale 1 and a wanted 780, a work area
// 800 high has a limit of 720, so the window gets 90 percent of the screen; at 1080 the limit is
// 972 and the 780 pixels stay.
mui::WindowLength first_length(int wanted, int screen_length) {
    if (screen().scaled(wanted) > screen_length * first_share_of_screen / 100)
        return {.percent_of_screen = first_share_of_screen};
    return {.pixels = wanted};
}

/// Unpacking and scaling it took a good part of building the main window.
void render_icon_ahead() {
    artwork_render_ahead(Artwork::program_icon, icon_size, icon_size);
}

/// As soon as it is rendered, once the first windows are made; the main window is built after it. The host gives the
/// icon once to each window, to those open now and to each made later.
void give_program_icon() {
    // An icon that is not rendered yet leaves the flag unset, so the call after the next input
    // tries again.
    if (state.icon_given || !artwork_ready(Artwork::program_icon))
        return;
    state.icon_given = true;
    const ArgbImage& icon = artwork_pixels(Artwork::program_icon, icon_size, icon_size);
    mui::application().set_icon({icon_size, icon_size}, icon.pixels);
}

void build_main_window() {
    MainWindow& handles = state.handles;
    const Rect room = screen().work_area();
    handles.win_main = app_add_window(mui::make<mui::Window>(
        MUIA_Window_Title(cat_text(Text::program_name)), MUIA_Window_ID("CVMN"), MUIA_Window_AppWindow(true),
        MUIA_Window_Width(first_length(first_size.width, room.width)),
        MUIA_Window_Height(first_length(first_size.height, room.height)), make_menu_strip(handles),
        mui::pages(mui::keep(handles.main_root_pages), background(Slot::panel_bg))));
    main_window_add_page(RootPage::chats, make_main_layout(handles));
}

} // namespace

const MainWindow& main_window() {
    return state.handles;
}

mui::Window* gui_main_window() {
    return state.handles.win_main;
}

void on_main_window(Registry& app, std::function<void(const MainWindow& parts)> build) {
    // The handles are reached when the build step runs rather than copied here, since they are
    // null until build_main_window() has filled them.
    app.on_build(Rank::main_window_parts, [build = std::move(build)] { build(state.handles); });
}

void main_window_add_page(RootPage page, std::unique_ptr<mui::Area> contents) {
    // A second entry for the same page could never be shown, as the search in
    // main_window_show_page() stops at the first.
    VERIFY(!main_window_has_page(page), "The main window has this page already");
    state.pages.push_back(page);
    state.handles.main_root_pages->add(std::move(contents));
}

bool main_window_has_page(RootPage page) {
    return std::ranges::count(state.pages, page) > 0;
}

void main_window_show_page(RootPage page) {
    const auto found = std::ranges::find(state.pages, page);
    // The position in the list is the child's index: with chats and then login added, login is
    // page 1.
    if (found != state.pages.end())
        state.handles.main_root_pages->set(MUIA_Group_ActivePage, static_cast<int>(found - state.pages.begin()));
}

RootPage main_window_page() {
    // Needs at least one added page, since the active index is used without a check.
    return state.pages[state.handles.main_root_pages->get(MUIA_Group_ActivePage)];
}

void gui_raise_main_window() {
    if (mui::application().get(MUIA_Application_Iconified))
        mui::application().set(MUIA_Application_Iconified, false);
    open_dialog(state.handles.win_main);
}

void gui_reopen_main_window() {
    mui::Window* window = state.handles.win_main;
    if (!is_open(window))
        return;
    // Asked for before the window closes, so that reopening can pass the same object on as the
    // focus.
    mui::Area* focus = window->active_object();
    close_dialog(window);
    open_dialog(window, focus);
}

void register_main_window(Registry& app) {
    app.owns(state);
    app.on_start(Rank::any, render_icon_ahead);
    app.on_build(Rank::main_window, build_main_window);
    app.on_open(Rank::any, give_program_icon);
    app.on_after_input(Rank::any, give_program_icon);
    app.on_shutdown(Rank::close_main_window, [] { close_dialog(state.handles.win_main); });
}
