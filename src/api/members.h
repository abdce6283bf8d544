#pragma once

// The members of groups and channels. A list goes into `connection.members` and `member_total`, and the ids and roles
// to `tl_last_participants` and `tl_last_participant_roles`. Its error text has code and name.

#include "mtproto/input_peer.h"
#include "mtproto/result.h"

struct MtpConnection;

enum class ParticipantFilter { recent = 0, admins = 1, search = 2, banned = 3, kicked = 4 };

/// `query` counts for the last three filters. A limit outside 1 to 200 is 200.
ApiStatus api_channels_get_participants(MtpConnection& connection, const RawInputPeer& channel,
                                        ParticipantFilter filter, std::string_view query, int32_t offset,
                                        int32_t limit);
/// The first 200 that match, or without a query the most recent.
ApiStatus api_channels_get_participants_query(MtpConnection& connection, const RawInputPeer& channel,
                                              std::string_view query);
ApiStatus api_channels_get_participants_default(MtpConnection& connection, const RawInputPeer& channel);

/// The members of a basic group. Of one whose user we do not know, the record holds only the id.
ApiStatus api_messages_get_full_chat(MtpConnection& connection, uint64_t chat_id);

/// Those of a basic group, or the most recent of a supergroup.
ApiStatus api_peer_get_members(MtpConnection& connection, const RawInputPeer& chat);

/// How many members are online.
ApiValue<int32_t> api_messages_get_onlines(MtpConnection& connection, const RawInputPeer& peer);
