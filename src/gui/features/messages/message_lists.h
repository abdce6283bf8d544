#include "gui/session/messages/message_lists.h"
