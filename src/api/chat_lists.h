#pragma once

// Chats that the account may use for some purpose, and the communities that gather chats.

#include "mtproto/input_peer.h"
#include "mtproto/result.h"
#include "tl/chat.h"

struct MtpConnection;

using ChatListAnswer = ApiValue<std::vector<TlChat>>;

/// `flags` are those of `tl_flag::channels_get_admined_public_channels`.
ChatListAnswer api_channels_get_admined_public_channels(MtpConnection& connection, uint32_t flags, size_t capacity);
/// Those that can be the account's personal channel.
ChatListAnswer api_channels_get_admined_public_channels_personal(MtpConnection& connection, size_t capacity);
ChatListAnswer api_channels_get_groups_for_discussion(MtpConnection& connection, size_t capacity);

/// The account's communities.
ChatListAnswer api_get_chats_noargs(MtpConnection& connection, size_t capacity);

enum class CommunityLink { visible = 0, hidden = 1, removed = 2 };

ApiStatus api_community_channel_op(MtpConnection& connection, const TlChat& community, const RawInputPeer& chat,
                                   CommunityLink link);

/// Gives the new community, whose first member is `chat`.
ApiValue<TlChat> api_community_create(MtpConnection& connection, std::string_view title, const RawInputPeer& chat,
                                      bool hidden);
