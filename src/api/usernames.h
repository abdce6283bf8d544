#pragma once

// The usernames of the account and of channels. A call that the service answers with false, as it does for a name
// that is taken, gives `API_ERR_MALFORMED`.

#include "mtproto/input_peer.h"
#include "mtproto/result.h"

struct MtpConnection;

enum class UsernameRequest { set, check };

ApiStatus api_account_update_username(MtpConnection& connection, std::string_view username, UsernameRequest kind);

/// A check with a peer that is no channel is for a channel that is yet to be created.
ApiStatus api_channels_update_username(MtpConnection& connection, const RawInputPeer& channel,
                                       std::string_view username, UsernameRequest kind);

/// The channel's usernames as lines of "FLAGS\tNAME" (1 editable, 2 active); empty when it has only its main one.
ApiValue<std::string> api_channels_get_channels(MtpConnection& connection, const RawInputPeer& channel);

/// One name per line. Without any, nothing is sent.
ApiStatus api_channels_reorder_usernames(MtpConnection& connection, const RawInputPeer& channel,
                                         std::string_view lines);

ApiStatus api_channels_toggle_username(MtpConnection& connection, const RawInputPeer& channel,
                                       std::string_view username, bool active);

/// Removes the main username and switches the others off.
ApiStatus api_channels_deactivate_all_usernames(MtpConnection& connection, const RawInputPeer& channel);
