#pragma once

#include "gui/features/create_chat/create_chat.h"
#include "gui/session/session.h"
#include "worker/protocol/records/channel_setup.h"

#include <memory>
#include <vector>

/// Opens the second "New Channel" window, for the type and link of the channel just created.
void gui_channel_setup_open(DialogIndex channel);
/// The worker has done a step of ChannelSetupWanted.
void gui_channel_setup_answered(DialogIndex channel, ChannelSetupStep step, int32_t rc, std::string_view text);
/// The invite link that the worker last reported for `channel`; empty when it reported none for it.
std::string gui_channel_known_link(DialogIndex channel);
/// Goes on to the subscribers of the new channel.
void gui_newchannel_members_open(DialogIndex channel);

/// A user who could not be added to `chat`, and why, who may get its invite link.
void gui_via_link_add(DialogIndex chat, Flags<InviteRefusal> refusal, std::unique_ptr<ChatListRow> user);
/// All such users have come: shows "Invite via Link".
void gui_via_link_open(DialogIndex chat);
/// A link that the worker has fetched, which may be the one to send or to offer.
void gui_via_link_setup_answered(const ChannelSetupAnswer& answer);
/// The rows of the users whom the account may add, for the pickers.
std::vector<ChatListRow> gui_people_to_add();

void register_channel_setup(Registry& app);
void register_invite_via_link(Registry& app);
void register_communities(Registry& app);
