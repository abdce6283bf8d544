#include "gui/session/shell/shell.h"
