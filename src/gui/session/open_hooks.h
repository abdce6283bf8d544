#pragma once

// The ways into the windows that features open for each other: the feature that owns a window joins its hook, and
// whoever offers the way in (the side menu, a link, a button) calls it without including the owner. An entry of the
// side menu is offered only when a feature has joined its hook.

#include "core/time.h"
#include "gui/app/hook.h"
#include "worker/protocol/keys.h"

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

/// "Jump to date" at a chat's day `shown`, between two bounds (0: today, or no bound); `may_clear` also offers to
/// clear a range of days.
inline Hook<void(DialogIndex chat, UnixTime shown, UnixTime earliest, UnixTime latest, bool may_clear)> open_calendar;

/// Opens a photo in the viewer, after fetching it if need be.
inline Hook<void(PictureKey photo)> open_photo;
