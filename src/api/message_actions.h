#pragma once

// Deleting, pinning and rescheduling messages.

#include "mtproto/input_peer.h"
#include "mtproto/result.h"

struct MtpConnection;

/// The service works through a long history in steps, and some of it was left after the last step that we ask for.
/// Calling again goes on from there.
inline constexpr ApiResult API_ERR_UNFINISHED{206};

// With `revoke` the messages go for the other side too.

/// 1 to 100 messages.
ApiStatus api_messages_delete_messages(MtpConnection& connection, const RawInputPeer& peer,
                                       std::span<const int32_t> ids, bool revoke);
ApiStatus api_messages_delete_message(MtpConnection& connection, const RawInputPeer& peer, int32_t message_id,
                                      bool revoke);

/// The messages between two dates; all of them when `max_date` is zero.
ApiStatus api_messages_delete_history(MtpConnection& connection, const RawInputPeer& peer, bool revoke,
                                      uint32_t min_date, uint32_t max_date);
ApiStatus api_messages_clear_history(MtpConnection& connection, const RawInputPeer& peer, bool revoke);

/// All messages of one member of a supergroup.
ApiStatus api_channels_delete_participant_history(MtpConnection& connection, const RawInputPeer& channel,
                                                  const RawInputPeer& member);

struct DeletedCalls {
    std::vector<int32_t> ids;
    int32_t offset = 0; ///< While it is not zero there are more, for another call.
};

ApiValue<DeletedCalls> api_messages_delete_phone_call_history(MtpConnection& connection, bool revoke, size_t capacity);

struct PinOptions {
    bool unpin = false;
    bool silent = false;
    bool one_side = false; ///< In a private chat: only for ourselves.
};

ApiStatus api_messages_update_pinned_message(MtpConnection& connection, const RawInputPeer& peer, int32_t message_id,
                                             PinOptions options);
ApiStatus api_messages_unpin_all_messages(MtpConnection& connection, const RawInputPeer& peer);

enum class ScheduledFate { send_now, discard };

ApiStatus api_messages_send_scheduled_messages(MtpConnection& connection, const RawInputPeer& peer,
                                               std::span<const int32_t> ids, ScheduledFate fate);
ApiStatus api_messages_edit_message_schedule(MtpConnection& connection, const RawInputPeer& peer, int32_t message_id,
                                             uint32_t date);
