#include "mtproto/message_summary.h"

namespace {

/// A message and its summary call these fields by the same names.
void copy_shared_fields(auto& target, const auto& source) {
    target.peer = source.peer;
    target.from = source.from;
    target.id = source.id;
    target.date = source.date;
    target.has_from = source.has_from;
    target.out = source.out;
    target.reply_to_id = source.reply_to_id;
    target.topic_id = source.topic_id;
    target.has_media = source.has_media;
    target.media_kind = source.media_kind;
    target.media_title = source.media_title;
    target.is_sticker = source.is_sticker;
    target.sticker_emoji = source.sticker_emoji;
    target.has_thumb = source.has_thumb;
    target.picture_is_document = source.picture_is_document;
    target.thumb_type = source.thumb_type;
    target.dc_id = source.dc_id;
    target.file_id = source.file_id;
    target.access_hash = source.access_hash;
    target.file_ref = source.file_ref;
    target.is_service = source.is_service;
    target.action_kind = source.action_kind;
    target.action_subkind = source.action_subkind;
    target.action_flags = source.action_flags;
    target.action_peer_count = source.action_peer_count;
    target.action_ids = source.action_ids;
    target.action_peer_kinds = source.action_peer_kinds;
    target.value1 = source.value1;
    target.value2 = source.value2;
    target.value3 = source.value3;
    target.value4 = source.value4;
    target.amount1 = source.amount1;
    target.amount2 = source.amount2;
    target.amount3 = source.amount3;
    target.currency1 = source.currency1;
    target.currency2 = source.currency2;
    target.has_fwd = source.has_fwd;
    target.fwd_imported = source.fwd_imported;
    target.fwd_has_saved_from = source.fwd_has_saved_from;
    target.fwd_from = source.fwd_from;
    target.fwd_from_name = source.fwd_from_name;
    target.has_story_peer = source.has_story_peer;
    target.is_story_reply = source.is_story_reply;
    target.story_peer = source.story_peer;
}

} // namespace

MessageSummary rpc_message_summary(const TlMessage& message) {
    MessageSummary summary;
    copy_shared_fields(summary, message);
    summary.text_start = tl_cut_text(message.text, MessageSummary::text_start_size);
    summary.fwd_from_name = tl_cut_text(message.fwd_from_name, MessageSummary::fwd_name_size);
    return summary;
}

TlMessage rpc_message_from_summary(const MessageSummary& summary) {
    TlMessage message;
    copy_shared_fields(message, summary);
    message.text = summary.text_start;
    return message;
}
