#pragma once

// The log window: what the program and its worker report as they go (`gui_log`, shell.h), one line each. The menu's
// "Show log" opens and closes it, and the setting "showlog" keeps whether it is open at the start.

class Registry;

void register_program_log(Registry& app);
