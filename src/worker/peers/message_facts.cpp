#include "worker/peers/message_facts.h"

#include "worker/peers/names.h"
#include "worker/protocol/chat_row.h"
#include "worker/text/formats.h"

namespace {

bool is_forum(PeerRef peer) {
    const TlChat* chat = peer.kind == PeerKind::channel ? wk_peer_find_chat(peer) : nullptr;
    return chat && chat->is_forum;
}

} // namespace

PeerRef wk_msg_sender(const TlMessage& message) {
    return message.has_from && message.from.kind != PeerKind::none ? message.from : message.peer;
}

PeerKey wk_msg_sender_key(const TlMessage& message) {
    const PeerRef sender = wk_msg_sender(message);
    return sender.kind == PeerKind::none ? 0 : worker_note_peer(sender);
}

CVText wk_msg_sender_name(const TlMessage& message) {
    constexpr size_t name_size = 192;
    const bool is_own = message.out || wk_peer_is_self(message.peer);
    return wk_text_one_line(is_own ? wk_text_display_name(wk_peer_self_user()) : wk_peer_sender_name(message),
                            name_size);
}

bool wk_peer_collects_forwards(PeerRef chat) {
    return chat == user_ref(replies_user_id) || chat == user_ref(verification_codes_user_id) || wk_peer_is_self(chat);
}

int32_t wk_msg_thread_id(const TlMessage& message) {
    if (is_forum(message.peer)) {
        if (message.is_service && message.action_kind == TlActionKind::topic_create)
            return message.id;
        return message.topic_id != 0 ? message.topic_id : general_topic_id;
    }
    if (message.reply_other_chat || message.is_service)
        return 0;
    return message.reply_top_id != 0 ? message.reply_top_id : message.reply_to_id;
}

HeaderMode wk_msg_header_mode(PeerRef chat, MessageOrigin origin) {
    if (origin.story)
        return HeaderMode::forwarded;
    if (origin.forwarded && (origin.saved_from || (!origin.imported && !wk_peer_collects_forwards(chat))))
        return HeaderMode::forwarded;
    return origin.story_reply ? HeaderMode::story_reply : HeaderMode::plain;
}

HeaderMode wk_msg_header_mode(const TlMessage& message) {
    return wk_msg_header_mode(message.peer, {.forwarded = message.has_fwd,
                                             .imported = message.fwd_imported,
                                             .saved_from = message.fwd_saved_msg_id != 0,
                                             .story = message.media_kind == TlMediaKind::story,
                                             .story_reply = message.is_story_reply});
}
