#pragma once

#include "tl/long_text.h"
#include "tl/message_record.h"

struct TlReplyHeader {
    int32_t reply_to_id = 0; ///< 0 when the message only belongs to a topic
    int32_t top_id = 0;
    int32_t topic_id = 0;
    bool is_other_chat = false;
    bool is_story_reply = false;
    std::string quote; ///< at most 159 bytes
};

struct TlWelcomeMessage {
    TlMessage message;
    bool is_template = false; ///< the chat's welcome message itself, not a copy shown to someone
};

struct TlMessageViews {
    int32_t views = -1; ///< -1 when not sent
    RepliesInfo replies;
};

bool tl_is_message_ctor(uint32_t id);

TlMessage tl_decode_message(TlReader& reader);
/// An EphemeralMessage.
TlWelcomeMessage tl_decode_welcome_message(TlReader& reader);
/// A lone MessageMedia, as the media of an otherwise empty message.
TlMessage tl_decode_uploaded_media(TlReader& reader);
/// A TextWithEntities, as the text and entities of an otherwise empty message.
TlMessage tl_decode_text_with_entities_msg(TlReader& reader);

TlReplyHeader tl_decode_reply_header(TlReader& reader);
void tl_decode_fwd_header(TlReader& reader, TlMessage& message);
/// Reads the three fields that full and short messages have in a row: forward header, inline bot and reply header.
void tl_read_message_origin(TlObject& source, TlMessage& message);
RepliesInfo tl_decode_message_replies(TlReader& reader);
/// The first rows of a vector of MessageViews.
std::vector<TlMessageViews> tl_decode_message_views(TlReader& reader, size_t capacity);

/// Adds the users whom a message names, its sender and its chat first, while there is room and unless they are listed.
void tl_collect_user_ids(const TlMessage& message, std::vector<uint64_t>& ids, size_t capacity);
