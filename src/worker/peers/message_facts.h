#pragma once

// What follows from a decoded message together with the peers that it names.

#include "tl/message_record.h"
#include "worker/peers/peers.h"
#include "worker/protocol/chat_message.h"

/// Its sender, or its chat when it names none.
PeerRef wk_msg_sender(const TlMessage& message);

/// The forum topic or the comment thread that it belongs to; 0 for none.
int32_t wk_msg_thread_id(const TlMessage& message);

struct MessageOrigin {
    bool forwarded = false;
    bool imported = false;
    bool saved_from = false; ///< The forward names the message that it was saved from.
    bool story = false;
    bool story_reply = false;
};

HeaderMode wk_msg_header_mode(PeerRef chat, MessageOrigin origin);
HeaderMode wk_msg_header_mode(const TlMessage& message);
