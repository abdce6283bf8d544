#pragma once

#include "mtproto/input_peer.h"
#include "mtproto/result.h"
#include "tl/message_record.h"

struct MtpConnection;

struct OutgoingPoll {
    uint32_t flags = 0;       ///< Of `tl_flag::poll`; only the author's choices are sent.
    int32_t close_period = 0; ///< In seconds; zero for none, like the date.
    int32_t close_date = 0;
    std::string question{};
    std::vector<std::string> answers{};
    uint32_t correct_mask = 0;            ///< In a quiz, bit i marks answer i.
    std::string solution{};               ///< A quiz's explanation.
    std::vector<std::string> countries{}; ///< ISO codes of the only countries that may vote.
    std::string message{};
    /// The send's own; 0 for a fresh one. A poll sent again under the same id is one send, which the service takes
    /// once.
    uint64_t random_id = 0;
};

/// Follows the send options; a `reply_to_id` of zero is none.
ApiStatus api_messages_send_media_poll(MtpConnection& connection, const RawInputPeer& peer, const OutgoingPoll& poll,
                                       int32_t reply_to_id);

/// Takes the `option` of each chosen answer. None withdraws the vote.
ApiStatus api_messages_send_vote(MtpConnection& connection, const RawInputPeer& peer, int32_t message_id,
                                 std::span<const Bytes> options);

ApiStatus api_messages_close_poll(MtpConnection& connection, const RawInputPeer& peer, int32_t message_id,
                                  const TlPoll& poll);
ApiStatus api_messages_add_poll_option(MtpConnection& connection, const RawInputPeer& peer, int32_t message_id,
                                       std::string_view text);
ApiStatus api_messages_delete_poll_option(MtpConnection& connection, const RawInputPeer& peer, int32_t message_id,
                                          ByteView option);
