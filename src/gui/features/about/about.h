#pragma once

// The About window: the program's name, version and build, its credits scrolling by, and the links to the service and
// its protocol. The menu's "About..." opens it, and so does `open_about_window` (open_hooks.h).

class Registry;

void register_about(Registry& app);
