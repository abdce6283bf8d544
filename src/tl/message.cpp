#include "tl/message.h"

#include "tl/action.h"
#include "tl/entities.h"
#include "tl/media.h"
#include "tl/object.h"
#include "tl/reactions.h"
#include "tl/reply_markup.h"

#include <algorithm>
#include <utility>

namespace {

constexpr size_t max_name_size = 63;
constexpr size_t max_quote_size = 159;

void read_header(TlObject& source, TlMessage& message) {
    message.flags = source.flags();
    message.out = source.has(TlField::out);
    message.noforwards = source.has(TlField::noforwards);
    message.id = source.i32(TlField::id);
    message.has_from = source.has(TlField::from_id);
    message.from = source.read(TlField::from_id, tl_decode_peer);
    message.peer = source.read(TlField::peer_id, tl_decode_peer);
    message.saved_peer = source.read(TlField::saved_peer_id, tl_decode_peer);
}

void read_media(TlObject& source, TlMessage& message) {
    message.has_media = source.has(TlField::media);
    source.read(TlField::media, tl_decode_media, message);
}

void read_service_message(TlObject& source, TlMessage& message) {
    message.is_service = true;
    const TlReplyHeader reply = source.read(TlField::reply_to, tl_decode_reply_header);
    message.reply_to_id = reply.reply_to_id;
    message.reply_top_id = reply.top_id;
    message.topic_id = reply.topic_id;
    message.date = source.u32(TlField::date);
    source.read(TlField::action, tl_decode_message_action, message);
    source.read(TlField::reactions, tl_decode_message_reactions, message);
}

void read_ordinary_message(TlObject& source, TlMessage& message) {
    message.post = source.has(TlField::post);
    message.video_processing = source.has(TlField::video_processing_pending);
    tl_read_message_origin(source, message);
    message.date = source.u32(TlField::date);
    tl_message_set_text(message, source.string(TlField::message));
    read_media(source, message);
    source.read(TlField::reply_markup, tl_decode_reply_markup, message);
    source.read(TlField::entities, tl_decode_entities, message);

    message.has_views = message.has_forwards = source.has(TlField::views);
    message.views = source.i32(TlField::views);
    message.forwards = source.i32(TlField::forwards);
    message.replies = source.read(TlField::replies, tl_decode_message_replies);
    message.edit_shown = source.has(TlField::edit_date) && !source.has(TlField::edit_hide);
    if (message.edit_shown)
        message.edit_date = source.u32(TlField::edit_date);
    message.post_author = source.text(TlField::post_author, max_name_size);
    message.grouped_id = source.u64(TlField::grouped_id);
    source.read(TlField::reactions, tl_decode_message_reactions, message);
    message.paid_stars = source.i64(TlField::paid_message_stars);
}

TlMessageViews decode_views(TlReader& reader) {
    TlObject row{reader, TlType::MessageViews};
    return {row.i32(TlField::views, -1), row.read(TlField::replies, tl_decode_message_replies)};
}

} // namespace

bool tl_is_message_ctor(uint32_t id) {
    return id == tl_id::message || id == tl_id::message_service || id == tl_id::message_empty;
}

TlMessage tl_decode_message(TlReader& reader) {
    TlObject source{reader, TlType::Message};
    TlMessage message;
    read_header(source, message);
    if (source.is(tl_id::message))
        read_ordinary_message(source, message);
    else if (source.is(tl_id::message_service))
        read_service_message(source, message);
    else
        message.flags = 0; // the bits of an empty message mean something else
    return message;
}

TlWelcomeMessage tl_decode_welcome_message(TlReader& reader) {
    TlObject source{reader, TlType::EphemeralMessage};
    TlWelcomeMessage welcome{.is_template = source.has(TlField::welcome_template)};
    TlMessage& message = welcome.message;
    read_header(source, message);
    if (!source.has(TlField::peer_id))
        message.peer = message.from;
    message.date = source.u32(TlField::date);
    tl_message_set_text(message, source.string(TlField::message));
    source.read(TlField::entities, tl_decode_entities, message);
    read_media(source, message);
    source.read(TlField::reply_markup, tl_decode_reply_markup, message);
    return welcome;
}

TlMessage tl_decode_uploaded_media(TlReader& reader) {
    TlMessage message;
    message.has_media = true;
    tl_decode_media(reader, message);
    return message;
}

TlMessage tl_decode_text_with_entities_msg(TlReader& reader) {
    TlObject source{reader, TlType::TextWithEntities};
    TlMessage message;
    tl_message_set_text(message, source.string(TlField::text));
    source.read(TlField::entities, tl_decode_entities, message);
    return message;
}

TlReplyHeader tl_decode_reply_header(TlReader& reader) {
    TlObject source{reader, TlType::MessageReplyHeader};
    TlReplyHeader reply;
    reply.is_story_reply = source.is(tl_id::message_reply_story_header);
    reply.is_other_chat = source.has(TlField::reply_to_peer_id);
    reply.reply_to_id = source.i32(TlField::reply_to_msg_id);
    reply.top_id = source.i32(TlField::reply_to_top_id);
    reply.quote = source.text(TlField::quote_text, max_quote_size);

    // A message in a topic that answers nothing is sent as a reply to the topic's first message.
    if (source.has(TlField::forum_topic))
        reply.topic_id = source.has(TlField::reply_to_top_id) ? reply.top_id : std::exchange(reply.reply_to_id, 0);
    // Ephemeral messages have ids of their own, which would name the wrong message here.
    if (source.has(TlField::reply_to_ephemeral))
        reply.reply_to_id = 0;
    return reply;
}

void tl_decode_fwd_header(TlReader& reader, TlMessage& message) {
    TlObject header{reader, TlType::MessageFwdHeader};
    message.has_fwd = true;
    message.fwd_imported = header.has(TlField::imported);
    message.fwd_saved_out = header.has(TlField::saved_out);
    message.fwd_name_only = header.has(TlField::from_name) && !header.has(TlField::from_id);
    message.fwd_has_saved_from = header.has(TlField::saved_from_id) || header.has(TlField::saved_from_name);
    message.fwd_from = header.read(TlField::from_id, tl_decode_peer);
    message.fwd_from_name = header.text(TlField::from_name, max_name_size);
    message.fwd_date = header.u32(TlField::date);
    message.fwd_saved_peer = header.read(TlField::saved_from_peer, tl_decode_peer);
    message.fwd_saved_msg_id = header.i32(TlField::saved_from_msg_id);
    message.fwd_saved_from = header.read(TlField::saved_from_id, tl_decode_peer);
    message.fwd_saved_from_name = header.text(TlField::saved_from_name, max_name_size);
    message.fwd_saved_date = header.u32(TlField::saved_date);
}

void tl_read_message_origin(TlObject& source, TlMessage& message) {
    source.read(TlField::fwd_from, tl_decode_fwd_header, message);
    message.via_bot_id = source.u64(TlField::via_bot_id);

    TlReplyHeader reply = source.read(TlField::reply_to, tl_decode_reply_header);
    message.reply_to_id = reply.reply_to_id;
    message.reply_top_id = reply.top_id;
    message.topic_id = reply.topic_id;
    message.reply_other_chat = reply.is_other_chat;
    message.is_story_reply = reply.is_story_reply;
    message.quote = std::move(reply.quote);
}

RepliesInfo tl_decode_message_replies(TlReader& reader) {
    TlObject source{reader, TlType::MessageReplies};
    RepliesInfo info;
    info.present = true;
    info.comments = source.has(TlField::comments);
    info.replies = source.i32(TlField::replies);
    info.recent_repliers = source.read(TlField::recent_repliers, tl_decode_peer_vector3);
    info.channel_id = source.u64(TlField::channel_id);
    info.max_id = source.i32(TlField::max_id);
    info.read_max_id = source.i32(TlField::read_max_id);
    return info;
}

std::vector<TlMessageViews> tl_decode_message_views(TlReader& reader, size_t capacity) {
    return tl_decode_vector(reader, decode_views, capacity);
}

void tl_collect_user_ids(const TlMessage& message, std::vector<uint64_t>& ids, size_t capacity) {
    std::vector<PeerEntry> named{message.has_from ? message.from : PeerEntry{}, message.peer, message.fwd_from,
                                 message.fwd_saved_from};
    for (const uint64_t id : {message.via_bot_id, message.contact_user_id})
        named.push_back({PeerKind::user, id});
    for (size_t index = 0; index < TlMessage::max_action_peers; ++index) {
        const PeerKind kind = message.action_peer_kinds[index];
        named.push_back({kind == PeerKind::none ? PeerKind::user : kind, message.action_ids[index]});
    }

    for (const PeerEntry& peer : named) {
        const bool is_listed = std::find(ids.begin(), ids.end(), peer.id) != ids.end();
        if (peer.kind == PeerKind::user && peer.id != 0 && !is_listed && ids.size() < capacity)
            ids.push_back(peer.id);
    }
}
