#pragma once

// Creating groups and channels, and bringing people into them. Peers that are no users are passed over. Those whom
// the service refuses to add do not fail a call: they go to `missing_invitees()`.

#include "mtproto/input_peer.h"
#include "mtproto/result.h"
#include "tl/chat.h"

struct MtpConnection;

struct CreatedChat {
    TlChat chat;
    size_t missing_count = 0;
};

ApiValue<CreatedChat> api_messages_create_chat(MtpConnection& connection, std::span<const RawInputPeer> users,
                                               std::string_view title, int32_t ttl_period);

struct NewChannel {
    std::string_view title{};
    std::string_view about{};
    bool is_group = false;
    int32_t ttl_period = 0; ///< Only for a group.
};

ApiValue<CreatedChat> api_channels_create_channel(MtpConnection& connection, const NewChannel& channel);

/// Gives the number of users who were not added. Without any user nothing is sent.
ApiValue<size_t> api_channels_invite_to_channel(MtpConnection& connection, const RawInputPeer& channel,
                                                std::span<const RawInputPeer> users);

/// Also for a channel. `forward_limit` is how many earlier messages of a basic group the new member gets to see.
ApiStatus api_messages_add_chat_user(MtpConnection& connection, const RawInputPeer& chat, const RawInputPeer& user,
                                     int32_t forward_limit);

ApiStatus api_channels_join_channel(MtpConnection& connection, const RawInputPeer& channel);

/// For a refusal that came as an error. Does nothing for a user who is listed already, or when the list is full.
void api_missing_invitees_add(uint64_t user_id);
