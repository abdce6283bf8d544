#pragma once

// The pieces of the session, as they know each other.

#include "gui/app/registry.h"

void register_login_page(Registry& app);
void register_lock(Registry& app);
void register_lock_page(Registry& app);
void register_lock_settings(Registry& app);

/// Tells the login page how connecting has ended, and goes on to the chats once the user is signed in (also when the
/// first chat list is still to come). False when the login page stays and shows the error.
bool finish_login(int32_t result);

/// The worker has answered a log-out. False when it did nothing, as `unsent` messages or edits waited that the user
/// had not agreed to drop: the user is asked again.
bool log_out_answered(int32_t unsent);

/// A start without a stored login could not reach the service: the login page shows, and connects again when the
/// user goes on. Never an empty chat list.
void show_login_page_unreached(int32_t result);

/// The picture chosen at a sign-up goes out once the session is up.
void send_signup_photo();
