#pragma once

// The menu that slides over the chat list. An entry with a hook here is offered only when a feature has joined it.

#include "gui/app/hook.h"

class Registry;

void register_side_menu(Registry& app);

inline Hook<void()> side_menu_my_profile;
inline Hook<void()> side_menu_new_group;
inline Hook<void()> side_menu_my_groups;
inline Hook<void()> side_menu_new_channel;
inline Hook<void()> side_menu_my_channels;
inline Hook<void()> side_menu_contacts;
inline Hook<void()> side_menu_calls;
/// Until a feature joins this, "Log Out" stands in its place.
inline Hook<void()> side_menu_settings;
/// The local passcode and its auto-lock period.
inline Hook<void()> side_menu_passcode;
