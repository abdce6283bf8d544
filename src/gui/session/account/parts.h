#pragma once

// The pieces of the session, as they know each other.

#include "gui/app/registry.h"

void register_login_page(Registry& app);
void register_lock(Registry& app);
void register_lock_page(Registry& app);
void register_lock_settings(Registry& app);

/// Tells the login page how connecting has ended, and goes on to the chats after a success.
void finish_login(int32_t result);
