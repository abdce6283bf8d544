#include "gui/session/account/account.h"
