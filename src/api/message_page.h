#pragma once

#include "mtproto/rpc.h"
#include "tl/dialog.h"
#include "tl/message.h"

/// A `messages.Messages` answer. A message that does not decode ends it; the ones before are kept.
struct MessagePage {
    std::vector<TlMessage> messages; ///< In the service's order, which is newest first.
    std::vector<ForumTopicRecord> topics;
    int32_t total = 0;   ///< Of all that match, on this page and others.
    int32_t last_id = 0; ///< Of the last message read, kept or not: the offset of the next page.
    TlResult decoding = TL_DECODE_OK;
};

/// Keeps `capacity` messages and topics, and puts the chats and users into the peer caches. Nothing for an answer of
/// another type or without a message vector.
std::optional<MessagePage> read_message_page(MtpConnection& connection, const RpcAnswer& answer, size_t capacity);

/// Invokes a request that is answered with such a page.
ApiValue<MessagePage> fetch_message_page(MtpConnection& connection, const TlWriter& request, size_t capacity,
                                         ErrorForm error_form = ErrorForm::none);
