#include "gui/session/messages/messages.h"
