#pragma once

// Reactions and read receipts, and what a moderator can do about someone who reacted.

#include "mtproto/input_peer.h"
#include "mtproto/result.h"
#include "tl/reactions.h"

struct MtpConnection;

/// An empty emoji takes our reaction back.
ApiStatus api_messages_send_reaction(MtpConnection& connection, const RawInputPeer& peer, int32_t message_id,
                                     std::string_view emoji);

/// The emoji that the service offers.
ApiValue<std::vector<std::string>> api_messages_get_available_reactions(MtpConnection& connection, size_t capacity);

struct ReactionsPage {
    static constexpr size_t offset_size_max = 63;

    std::vector<TlPeerReaction> rows;
    int32_t total = 0;
    std::string next_offset; ///< Empty after the last page, and in place of one that is too long.
};

/// Who reacted with `emoji`, or with anything when it is empty. The first page has an empty offset.
ApiValue<ReactionsPage> api_messages_get_message_reactions_list(MtpConnection& connection, const RawInputPeer& peer,
                                                                int32_t message_id, std::string_view emoji,
                                                                std::string_view offset, int32_t limit);

struct ReadReceipt {
    uint64_t user_id = 0;
    int32_t date = 0;
};

/// In a small group.
ApiValue<std::vector<ReadReceipt>> api_messages_get_message_read_participants(MtpConnection& connection,
                                                                              const RawInputPeer& peer,
                                                                              int32_t message_id, size_t capacity);
/// In a private chat.
ApiValue<int32_t> api_messages_get_outbox_read_date(MtpConnection& connection, const RawInputPeer& peer,
                                                    int32_t message_id);

ApiStatus api_messages_report_reaction(MtpConnection& connection, const RawInputPeer& peer, int32_t message_id,
                                       const RawInputPeer& member);
ApiStatus api_messages_delete_reaction(MtpConnection& connection, const RawInputPeer& peer, int32_t message_id,
                                       const RawInputPeer& member);
ApiStatus api_messages_delete_peer_reactions(MtpConnection& connection, const RawInputPeer& peer,
                                             const RawInputPeer& member);
ApiStatus api_channels_report_spam(MtpConnection& connection, const RawInputPeer& channel, int32_t message_id,
                                   const RawInputPeer& member);
