#pragma once

#include "localdc/methods/call.h"

namespace localdc {

/// Adds an event to a channel's admin log. `action` is the end of the constructor's name: "ChangeTitle".
void log_action(const Call& call, Chat& chat, std::string_view action, Json fields = Json::object());

/// The same for a user of the world, at the world's present time.
void log_action_of(World& world, Chat& chat, Id user, std::string_view action, Json fields = Json::object());

/// Logs the deletion of a message of a channel's box, before it is deleted.
void log_deletion(World& world, Chat& chat, Id user, const Message& message);

/// The `ChannelParticipant` of anyone: a member, one who was removed, or a stranger.
Json channel_participant(const Call& call, const Chat& channel, Id user);

/// The users who were removed from a channel and may not come back, with their rights.
std::map<Id, Json> removed_users(const Chat& channel);

/// Lets the user in, with the service message that groups get.
void admit(const Call& call, Chat& chat, Id user, Id inviter);

/// Nobody is in more supergroups and channels than the limit of the account.
void refuse_beyond_channel_limit(const Call& call);

} // namespace localdc
