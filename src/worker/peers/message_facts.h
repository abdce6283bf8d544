#pragma once

// What follows from a decoded message together with the peers that it names.

#include "core/text_encoding.h"
#include "tl/message_record.h"
#include "worker/peers/peers.h"
#include "worker/protocol/chat_message.h"

/// Its sender, or its chat when it names none.
PeerRef wk_msg_sender(const TlMessage& message);
/// 0 when it names no chat either.
PeerKey wk_msg_sender_key(const TlMessage& message);
/// The account's name for what it has sent, and for everything in its own chat.
CVText wk_msg_sender_name(const TlMessage& message);

/// In these chats nearly every message is a forward, which is then not worth a sign.
bool wk_peer_collects_forwards(PeerRef chat);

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
