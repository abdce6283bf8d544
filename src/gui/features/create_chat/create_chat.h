#pragma once

// Creating groups, channels and communities: "New Group", "New Channel" with its type and link, the members to add,
// "Invite via Link", "Community" and "New Community".

#include "gui/app/hook.h"
#include "worker/protocol/administration.h"

#include <functional>
#include <span>

class Registry;

void register_create_chat(Registry& app);

/// Opens the picker that adds members to an existing group, or subscribers to a channel; `members` are left out.
inline Hook<void(const ChatListRow& chat, std::span<const PeerKey> members)> open_add_members;

/// Opens "Community" for a group or channel, to make one for it or to add it to one.
inline Hook<void(const ChatListRow& chat)> open_community_choice;

/// Opens "New Group" with a name made from the channel's, to be its discussion group. `created` gets the group once the
/// service has made it; closing the window calls nothing.
inline Hook<void(const ChatListRow& channel, std::function<void(DialogIndex group)> created)> open_new_discussion_group;
