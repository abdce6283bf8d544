#include "gui/session/chats/chats.h"
