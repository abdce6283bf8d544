#pragma once

// The messages with which a chat greets new members. A text goes with the entities of the send options.

#include "mtproto/input_peer.h"
#include "mtproto/result.h"
#include "tl/message_record.h"

struct MtpConnection;

ApiValue<std::vector<TlMessage>> api_messages_get_welcome_messages(MtpConnection& connection, const RawInputPeer& chat,
                                                                   size_t capacity);
ApiStatus api_messages_send_welcome_message(MtpConnection& connection, const RawInputPeer& chat, std::string_view text);
ApiStatus api_messages_edit_welcome_message(MtpConnection& connection, const RawInputPeer& chat, int32_t message_id,
                                            std::string_view text);
/// An id of zero deletes all.
ApiStatus api_messages_delete_welcome_messages(MtpConnection& connection, const RawInputPeer& chat, int32_t message_id);
