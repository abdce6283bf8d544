/*
 * Registers the four parts of the shell in a fixed order and copies the text of each status event
 * into the log.
 */
#include "gui/session/shell/shell.h"

#include "gui/session/shared_hooks.h"
#include "gui/session/shell/parts.h"
#include "worker/protocol/message.h"

void gui_log(std::string_view line) {
    log_line_written(line);
}

void register_shell(Registry& app) {
    register_main_window(app);
    register_menus(app);
    register_look(app);
    register_start_window(app);
    app.on_event(WEVT_STATUS, [](WorkerMsg& event) { gui_log(event.text); });
}
