#include "gui/session/messages/poll_merge.h"
