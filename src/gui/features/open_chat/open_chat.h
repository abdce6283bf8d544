#include "gui/session/open_chat/open_chat.h"
