#pragma once

// The ways into the windows that features open for each other: the feature that owns a window joins its hook, and
// whoever offers the way in (the side menu, a link, a button) calls it without including the owner. An entry of the
// side menu is offered only when a feature has joined its hook.

#include "core/time.h"
#include "gui/app/hook.h"
#include "worker/protocol/keys.h"

#include <span>
#include <string_view>

struct ChatListRow;
enum class MediaTab : int32_t;

inline Hook<void()> side_menu_my_profile;
inline Hook<void()> side_menu_new_group;
inline Hook<void()> side_menu_my_groups;
inline Hook<void()> side_menu_new_channel;
inline Hook<void()> side_menu_my_channels;
inline Hook<void()> side_menu_contacts;
inline Hook<void()> side_menu_calls;
/// The About window, which the side menu's footer opens.
inline Hook<void()> open_about_window;
/// Until a feature joins this, "Log Out" stands in its place.
inline Hook<void()> side_menu_settings;
/// The local passcode and its auto-lock period.
inline Hook<void()> side_menu_passcode;

/// "Jump to date" at a chat's day `shown`, between two bounds (0: today, or no bound); `may_clear` also offers to
/// clear a range of days.
inline Hook<void(DialogIndex chat, UnixTime shown, UnixTime earliest, UnixTime latest, bool may_clear)> open_calendar;

/// Shows a message's photo in the viewer, after fetching it if need be.
inline Hook<void(PictureKey photo)> open_photo;

enum class RightsMode : int32_t { restrictions = 0, administrator = 1 };

/// The rights editor for one member of the chat.
inline Hook<void(RightsMode mode, const ChatListRow& chat, const ChatListRow& member)> open_member_rights;

/// The compose bar of `target` takes these messages of `source`, titled `title` above `preview`: its next send
/// forwards them.
inline Hook<void(DialogIndex source, DialogIndex target, std::span<const int32_t> ids, std::string_view title,
                 std::string_view preview)>
    forward_in_compose;

/// The auto-delete period of one chat, asked over the main window: by the info panel's menu, and by the input bar's
/// timer where the user may change it.
inline Hook<void(const ChatListRow& chat)> info_auto_delete;
/// Where the user may not change it, the message view tells what the chat's period is.
inline Hook<void(const ChatListRow& chat)> auto_delete_notice_wanted;

/// A channel's or group's boosts.
inline Hook<void(DialogIndex chat)> open_boosts;
/// The sticker set of a group, or with `emoji` its emoji pack.
inline Hook<void(DialogIndex chat, bool emoji)> open_group_stickers;

/// A chat's shared media of one kind, in place of the info panel's profile.
inline Hook<void(MediaTab tab, DialogIndex chat)> open_shared_media;

/// The user's folders as a whole, to be edited; the folder bar offers it only when a feature has joined.
inline Hook<void()> edit_folders;

/// `chat`: a group's, such as a forum's while its topics are shown.
enum class ProfileKind { user, own, chat };

/// Shows a profile in place of the open chat's, until the user goes back.
inline Hook<void(DialogIndex chat, ProfileKind kind)> open_profile;

/// Searches the chat list for `text`.
inline Hook<void(std::string_view text)> open_chat_search;
