/*
 * Lines reported through `log_line_written` go straight to the list, while the menu item and the
 * window's close button both end in `show_log`, so that the window, the menu's tick and the stored
 * setting change together. The window must be built before the opening step, which only applies
 * the stored setting to it.
 */
#include "gui/features/program_log/program_log.h"

#include "gui/app/preferences.h"
#include "gui/app/registry.h"
#include "gui/kit/window_kit.h"
#include "gui/session/shared_hooks.h"
#include "gui/session/shell/on_main_window.h"
#include "gui/session/shell/shell.h"
#include "platform/desktop/mui/list.h"
#include "texts/shell.h"

namespace {

struct {
    mui::Window* win_log = nullptr;
    mui::List* log_list = nullptr;
    mui::Menuitem* menu_show_log = nullptr; ///< The main window's, from when it is built.
} state;

void build_log_window() {
    auto list = mui::make<mui::List>(mui::keep(state.log_list), MUIA_Frame(MUIV_Frame_ReadList), MUIA_ObjectID("CVLL"));
    state.win_log =
        add_dialog({.title = Text::log_title, .id = "CVLG", .width = 45, .height = 35, .close_id = RID_LOG_CLOSE},
                   mui::make<mui::Listview>(std::move(list)));
}

void show_log(bool shown) {
    state.win_log->set(MUIA_Window_Open, shown);
    gui_set_menu_check(state.menu_show_log, shown);
    gui_prefs_store("showlog", shown ? "1" : "0");
}

// Lines that come before the list is built, or after the exit step has cleared the pointer, are
// dropped.
void add_line(std::string_view line) {
    if (state.log_list)
        state.log_list->call(MUIM_List_InsertSingle, line);
}

} // namespace

void register_program_log(Registry& app) {
    app.owns(state);
    on_main_window(app, [](const MainWindow& parts) { state.menu_show_log = parts.menu_show_log; });
    app.on_build(Rank::log_window, build_log_window);
    app.on_open(Rank::open_log_window, [] { state.win_log->set(MUIA_Window_Open, gui_prefs_is_on("showlog")); });
    app.on_id(RID_MENU_SHOW_LOG, [] { show_log(state.menu_show_log->get(MUIA_Menuitem_Checked)); });
    app.on_id(RID_LOG_CLOSE, [] { show_log(false); });
    app.on(log_line_written, add_line);
    // Cleared so that whatever is logged during the later exit steps no longer reaches the list.
    app.on_exit(Rank::first, [] { state.log_list = nullptr; });
}
