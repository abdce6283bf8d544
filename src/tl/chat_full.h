#pragma once

#include "tl/chat.h"
#include "tl/reactions.h"
#include "tl/sticker_set.h"

/// The full description of a basic group or a channel.
struct TlChatFull : TlChatReactions {
    bool decoded = false;
    bool complete = false; ///< a channel's description was read up to the last field that is kept
    bool is_channel = false;
    bool hidden_prehistory = false;
    bool paid_reactions = false;
    bool option_flag = false; ///< the chat has welcome messages
    int32_t admins_count = 0;
    int32_t kicked_count = 0;
    int32_t banned_count = 0;
    int32_t requests_pending = 0;
    int32_t reactions_limit = 0;
    int32_t slowmode_seconds = 0;
    int32_t boosts_unrestrict = 0; ///< -1 when the description could not be read that far
    uint64_t linked_chat_id = 0;
    uint64_t migrated_from_chat_id = 0;
    StickerSetInfo sticker_set;
    StickerSetInfo emoji_set;

    // Not part of a ChatFull: the service call takes them from the answer's chats.
    TlChat chat;
    TlChat linked_chat;
};

/// A ChatFull. When only a channel's last, rarely needed fields cannot be read, the reader stays good but does not
/// move, and `complete` tells whether the record lacks anything.
TlChatFull tl_decode_chat_full(TlReader& reader);
