#include "gui/session/shell/shell.h"

#include "gui/session/shell/parts.h"

void register_shell(Registry& app) {
    register_main_window(app);
    register_menus(app);
    register_look(app);
    register_log_window(app);
    register_start_window(app);
}
