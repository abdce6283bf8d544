#pragma once

// Leaving a group or channel, and the links by which others can join it.

#include "mtproto/input_peer.h"
#include "mtproto/result.h"

struct MtpConnection;

/// Also for a basic group.
ApiStatus api_channels_leave_channel(MtpConnection& connection, const RawInputPeer& chat);
ApiStatus api_channels_delete_channel(MtpConnection& connection, const RawInputPeer& channel);

enum class InviteLinkSource { existing, new_link };
/// The account's permanent link, which is empty when it has none; or a new one.
ApiValue<std::string> api_messages_get_invite_link(MtpConnection& connection, const RawInputPeer& chat,
                                                   InviteLinkSource source);
/// How many links the account has made for the chat.
ApiValue<int32_t> api_messages_get_exported_chat_invites(MtpConnection& connection, const RawInputPeer& chat);
