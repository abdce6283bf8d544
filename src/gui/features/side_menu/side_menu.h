#pragma once

// The menu that slides over the chat list. Its entries are the hooks of gui/session/open_hooks.h.

#include "gui/session/open_hooks.h"

class Registry;

void register_side_menu(Registry& app);
