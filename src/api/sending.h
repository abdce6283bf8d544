#pragma once

// Writing texts. These calls follow the send options; a `reply_to_id` of zero is none.

#include "mtproto/result.h"
#include "mtproto/send_options.h"

struct MtpConnection;

enum class SendResult {
    failed = -1,
    ok = 0,
    no_random_id = 100,
    transport_error = 100,
    decrypt_failed = 101,
    rpc_error = 102,
    unexpected = 103,
    packed_unreadable = 104,
    inflate_failed = 105,
    unpacked_short = 106,
};

/// The sent message comes back as an update event.
SendResult stage_send_message(MtpConnection& connection, const RawInputPeer& peer, std::string_view text,
                              int32_t reply_to_id);

/// How a send with a given random id ended; the service's error when it refused.
struct SentText {
    SendResult result = SendResult::failed;
    int32_t error_code = 0;
    std::string error;
};

/// The same with the caller's random id, so that sending it again after a lost answer cannot double the message. The
/// send options' entities go with it.
SentText stage_send_message_as(MtpConnection& connection, const RawInputPeer& peer, std::string_view text,
                               int32_t reply_to_id, uint64_t random_id);

/// The same with these entities. The send options hold none afterwards.
SendResult stage_send_message_entities(MtpConnection& connection, const RawInputPeer& peer, std::string_view text,
                                       int32_t reply_to_id, std::span<const OutgoingEntity> entities);

ApiStatus api_messages_edit_message(MtpConnection& connection, const RawInputPeer& peer, int32_t message_id,
                                    std::string_view text);

inline constexpr size_t forward_messages_max = 100;

/// Under `random_ids`, one for each id, or without them under fresh ones.
ApiStatus api_messages_forward_messages(MtpConnection& connection, const RawInputPeer& from,
                                        std::span<const int32_t> ids, const RawInputPeer& to,
                                        std::span<const uint64_t> random_ids = {});
ApiStatus api_messages_forward_messages_simple(MtpConnection& connection, const RawInputPeer& from, int32_t message_id,
                                               const RawInputPeer& to);

/// False withdraws the notice.
ApiStatus api_messages_set_typing(MtpConnection& connection, const RawInputPeer& peer, bool typing);

ApiStatus api_messages_save_draft(MtpConnection& connection, const RawInputPeer& peer, std::string_view text);

/// The same two without waiting for the answer (`rpc_post`), so that a slow service holds back nothing behind them.
ApiStatus api_messages_post_typing(MtpConnection& connection, const RawInputPeer& peer, bool typing);
/// `msg_id` tells `rpc_post_outcome` of the answer.
ApiStatus api_messages_post_draft(MtpConnection& connection, const RawInputPeer& peer, std::string_view text,
                                  uint64_t& msg_id);
/// The drafts arrive as update events.
ApiStatus api_messages_get_all_drafts(MtpConnection& connection);
