#include "gui/session/shell/main_window.h"
