#include "worker/history/emitter.h"
#include "worker/outbox/forwards.h"

#include "base/ascii.h"
#include "core/language_detection.h"
#include "texts/messages.h"
#include "tl/flag_bits.h"
#include "tl/long_text.h"
#include "tl/message_record.h"
#include "worker/appearance/emoji_documents.h"
#include "worker/events.h"
#include "worker/history/message_content.h"
#include "worker/history/threads.h"
#include "worker/peers/dialog_table.h"
#include "worker/peers/documents.h"
#include "worker/peers/message_facts.h"
#include "worker/peers/names.h"
#include "worker/peers/records.h"
#include "worker/text/formats.h"
#include "worker/text/previews.h"
#include "worker/text/received_text.h"
#include "worker/text/service_texts.h"
#include "worker/text/templates.h"

#include <algorithm>

namespace {

constexpr size_t name_size = 192;
constexpr size_t mention_name_size = 64;
constexpr size_t note_size = 320;
constexpr std::string_view user_link_start = "tg://user?id=";

/// Whoever wrote a forwarded message. One who hides has no peer.
struct Author {
    PeerRef peer;
    std::string_view given_name;

    CVText name() const {
        const std::string known = peer.kind == PeerKind::none ? std::string() : wk_peer_known_name(peer);
        return wk_text_one_line(known.empty() ? given_name : known, name_size);
    }

    PeerKey key() const {
        if (peer.kind != PeerKind::none)
            return worker_note_peer(peer);
        uint32_t hash = 5381;
        for (const char c : given_name)
            hash = hash * 33 + c;
        return hash | 1;
    }
};

Author original_author(const TlMessage& message) {
    return {message.fwd_from, message.fwd_from_name};
}

/// A forward in Saved Messages is shown as coming from its author, unless that is the account.
std::optional<Author> saved_author(const TlMessage& message) {
    if (!message.has_fwd || message.is_service || (message.fwd_has_saved_from && message.fwd_saved_out))
        return std::nullopt;
    Author author = original_author(message);
    if (message.fwd_has_saved_from)
        author = {message.fwd_saved_from,
                  message.fwd_saved_from_name.empty() ? message.fwd_from_name : message.fwd_saved_from_name};
    return wk_peer_is_self(author.peer) ? std::nullopt : std::optional(author);
}

void fill_sender(CVChatMsg& record, const TlMessage& message) {
    const bool in_own_chat = wk_peer_is_self(message.peer);
    if (const std::optional<Author> author = in_own_chat ? saved_author(message) : std::nullopt) {
        record.name = author->name();
        record.sender = author->key();
        return;
    }
    record.flags.set(MessageFlag::outgoing, message.out || in_own_chat);
    record.name = wk_msg_sender_name(message);
    record.sender = wk_msg_sender_key(message);
}

void name_mentioned_user(ChatMsgEntity& entity, std::string_view text) {
    if (entity.kind != EntityKind::mention || !entity.target.starts_with(user_link_start))
        return;
    const auto user_id = static_cast<uint64_t>(worker_scan_i64(entity.target.substr(user_link_start.size())));
    const CVText name = wk_text_one_line(wk_text_display_name(wk_peer_find_user(user_id)), mention_name_size);
    if (name != text.substr(entity.offset, entity.length))
        entity.display_name = name;
}

/// A custom emoji's entity names its picture by the key of its document; one whose document the service does not
/// give is dropped, and its plain emoji shows.
void resolve_custom_emoji(std::vector<ChatMsgEntity>& entities) {
    std::vector<uint64_t> ids;
    for (const ChatMsgEntity& entity : entities) {
        if (entity.kind == EntityKind::custom_emoji)
            ids.push_back(static_cast<uint64_t>(worker_scan_i64(entity.target)));
    }
    if (ids.empty())
        return;
    wk_peer_message_emoji_docs(ids);
    std::erase_if(entities, [](ChatMsgEntity& entity) {
        if (entity.kind != EntityKind::custom_emoji)
            return false;
        const std::optional<PictureKey> key =
            worker_emoji_doc_handle(static_cast<uint64_t>(worker_scan_i64(entity.target)));
        if (!key || *key == 0)
            return true;
        entity.target = format_text("%lx", *key);
        return false;
    });
}

void fill_text(CVChatMsg& record, const TlMessage& message) {
    if (message.is_service) {
        record.text = wk_text_service_message(message);
        return;
    }
    ReceivedText received = wk_text_of_message(message);
    for (ChatMsgEntity& entity : received.entities)
        name_mentioned_user(entity, received.text);
    resolve_custom_emoji(received.entities);
    record.text = std::move(received.text);
    record.entities = std::move(received.entities);
}

void fill_note(CVChatMsg& record, const TlMessage& message, const EmitOptions& options) {
    if (options.note_heading.empty() || message.has_web_page || message.has_document || message.has_picture)
        return;
    record.flags.set(MessageFlag::link_preview);
    record.link = options.note_heading;
    record.description = txt_from_utf8(options.note, TextFlag::multi_line, note_size);
}

void fill_meta(CVChatMsg& record, const TlMessage& message) {
    constexpr uint32_t unread_mention = tl_flag::message::mentioned | tl_flag::message::media_unread;
    record.id = message.id;
    record.date = message.date;
    record.flags.set(MessageFlag::service, message.is_service);
    record.flags.set(MessageFlag::edited, message.edit_shown);
    record.flags.set(MessageFlag::unread_mention,
                     !record.is_outgoing() && (message.flags & unread_mention) == unread_mention);
    record.extra_flags.set(ExtraFlag::video_processing, message.video_processing);
    record.extra_flags.set(ExtraFlag::no_forwards, message.noforwards);
    record.extra_flags.set(ExtraFlag::caption_above, message.flags & tl_flag::message::invert_media);

    record.edit_date = message.edit_date;
    record.views = message.has_views ? message.views : -1;
    record.forwards = message.has_forwards ? message.forwards : -1;
    record.paid_stars = static_cast<uint32_t>(std::clamp<int64_t>(message.paid_stars, 0, UINT32_MAX));
    if (message.post && !message.has_from)
        record.post_author = wk_text_one_line(message.post_author);
    if (message.grouped_id != 0)
        record.album_key = static_cast<uint32_t>(message.grouped_id >> 32 ^ message.grouped_id) | 1;
}

void fill_language(CVChatMsg& record, const TlMessage& message) {
    const std::string_view text = tl_message_text(message);
    if (record.special_kind != SpecialKind::none || text.empty() || !tr_text_has_letters(text))
        return;
    record.extra_flags.set(ExtraFlag::has_language);
    record.language = tr_detect_language(text);
}

/// Every message of a thread replies to its root, which is not worth a header there.
bool replies_to_shown_root(const TlMessage& message, DialogIndex dialog) {
    const DialogEntry* row = worker_dialog(dialog);
    return row && wk_dlg_is_thread(*row) && row->thread_id == message.reply_to_id;
}

void fill_reply_header(CVChatMsg& record, const TlMessage& message, DialogIndex dialog) {
    // A waiting reply, which the service has not been asked about, finds what it answers among the shown messages.
    const MessagePreview* preview =
        message.reply_other_chat ? nullptr : worker_find_preview(message.peer, message.reply_to_id);
    if (!preview && !message.reply_other_chat)
        preview = worker_find_shown_preview(message.peer, message.reply_to_id);
    if (message.quote.empty() && (!preview || replies_to_shown_root(message, dialog)))
        return;

    record.reply_id = message.reply_to_id;
    if (preview && preview->sender.kind != PeerKind::none) {
        record.reply_sender = worker_note_peer(preview->sender);
        record.reply_name = preview->sender_name;
    }
    if (!message.quote.empty()) {
        record.reply_text = wk_text_one_line(message.quote);
    } else if (!preview->long_text.empty()) {
        record.reply_text = preview->long_text;
    } else {
        record.reply_text = preview->state == PreviewState::deleted ? cat_text(Text::deleted_message) : preview->media;
        record.reply_placeholder = true;
    }
}

/// Not where the sender's name says the same: in Saved Messages, and on a post's copy in its discussion group.
bool shows_forward_header(const TlMessage& message) {
    if (wk_peer_is_self(message.peer)) {
        const bool has_peer = message.fwd_saved_from.kind != PeerKind::none;
        return message.fwd_has_saved_from
               && (has_peer ? message.fwd_saved_from != message.fwd_from : !message.fwd_saved_from_name.empty());
    }
    const TlChat* chat = wk_peer_find_chat(message.peer);
    const bool is_copied_post =
        message.fwd_from.kind == PeerKind::channel && message.fwd_from == message.fwd_saved_peer;
    return !(chat && chat->is_megagroup && is_copied_post);
}

void fill_forward_header(CVChatMsg& record, const TlMessage& message) {
    if (shows_forward_header(message))
        record.fwd_name = original_author(message).name();
    record.fwd_date = message.fwd_date;
    record.fwd_saved_date = message.fwd_saved_date;
    record.extra_flags.set(ExtraFlag::imported, message.fwd_imported);
    record.extra_flags.set(ExtraFlag::hidden_forward, message.fwd_name_only);
    if (message.fwd_saved_msg_id != 0 && message.fwd_saved_date != 0)
        record.orig_date = message.fwd_saved_date;
    else if (wk_peer_is_self(message.peer) && !message.reply_other_chat)
        record.orig_date = message.fwd_date;
}

bool is_broadcast(PeerRef peer) {
    const TlChat* chat = wk_peer_find_chat(peer);
    return chat && chat->is_broadcast;
}

bool offers_sharing(const TlMessage& message) {
    if (message.noforwards)
        return false;
    if (message.peer.kind != PeerKind::user) {
        const TlChat* chat = wk_peer_find_chat(message.peer);
        return chat && chat->kind == PeerKind::channel && !chat->is_megagroup && !chat->noforwards;
    }
    if (message.out)
        return false;
    if (const TlUser* user = wk_peer_find_user(message.peer.id);
        user && user->is_bot && message.media_kind == TlMediaKind::game)
        return true;
    return message.has_fwd && !message.fwd_imported && is_broadcast(message.fwd_from)
           && !wk_peer_collects_forwards(message.peer);
}

/// The button beside the bubble.
void fill_side_button(CVChatMsg& record, const TlMessage& message) {
    const bool has_original = message.fwd_saved_peer.kind != PeerKind::none && message.fwd_saved_msg_id != 0;
    const bool in_replies_chat = message.peer == user_ref(replies_user_id);
    if (has_original && (in_replies_chat || !message.reply_other_chat)) {
        record.thread_flags.set(in_replies_chat ? ThreadFlag::leads_to_thread : ThreadFlag::go_to_original);
        worker_remember_discussion(message);
    } else {
        record.thread_flags.set(ThreadFlag::share, offers_sharing(message));
    }
}

void fill_comments(CVChatMsg& record, const TlMessage& message) {
    wk_text_copy_replies(record, message.replies);
    const TlChat* chat = wk_peer_find_chat(message.peer);
    const bool is_discussed = chat && chat->is_broadcast && chat->has_link;
    record.thread_flags.set(ThreadFlag::has_comments,
                            is_discussed && message.replies.comments && message.replies.channel_id != 0);
}

/// Later replies must not quote what has been edited away, and the new version must not lose its own reply header.
void refresh_previews_for_edit(const TlMessage& message, DialogIndex dialog) {
    if (worker_find_preview(message.peer, message.id))
        wk_text_preview_store(message);
    wk_text_preview_fetch_replies(dialog, {&message, 1});
}

} // namespace

std::unique_ptr<CVChatMsg> wk_hist_build_message(const TlMessage& message, DialogIndex dialog,
                                                 const EmitOptions& options) {
    auto built = std::make_unique<CVChatMsg>();
    CVChatMsg& record = *built;
    fill_sender(record, message);
    fill_meta(record, message);
    fill_text(record, message);
    wk_hist_fill_media(record, message);
    fill_note(record, message, options);
    wk_text_copy_reactions(record, message);
    record.thread_flags.set(ThreadFlag::thread_root, options.thread_root);
    if (message.is_service)
        return built;

    record.flags.set(MessageFlag::pinned, message.flags & tl_flag::message::pinned);
    record.keyboard = wk_hist_keyboard_block(message);
    record.author_label = wk_text_preview_sender(message);
    record.fwd_mode = wk_msg_header_mode(message);
    fill_language(record, message);
    fill_side_button(record, message);
    if (message.reply_to_id != 0)
        fill_reply_header(record, message, dialog);
    if (message.has_fwd)
        fill_forward_header(record, message);
    if (message.replies.present)
        fill_comments(record, message);
    return built;
}

void emit(const TlMessage& message, DialogIndex dialog, WorkerCode code, const EmitOptions& options) {
    if (code == WEVT_NEW_MSG)
        refresh_previews_for_edit(message, dialog);
    wk_text_preview_note_shown(message);
    wk_outbox_note_shown(message);
    worker_post_event(code, {.a = dialog, .data = wk_hist_build_message(message, dialog, options)});
}

void wk_hist_post_reactions(const TlMessage& message, DialogIndex dialog) {
    CVChatMsg record;
    record.id = message.id;
    wk_text_copy_reactions(record, message);
    worker_post_event(WEVT_MSG_REACTIONS, {.a = dialog, .data = attach(std::move(record))});
}

void worker_linkspans_to_entities(const SpannedText& text, std::vector<ChatMsgEntity>& entities) {
    for (const LinkSpan& span : text.spans) {
        ChatMsgEntity entity{static_cast<uint16_t>(span.offset), static_cast<uint16_t>(span.length),
                             EntityKind::mention, span.target};
        if (span.target.starts_with(custom_emoji_target)) {
            entity.kind = EntityKind::custom_emoji;
            entity.target.erase(0, 1);
        } else if (span.target.starts_with("https:")) {
            entity.kind = EntityKind::text_url;
        }
        if (entities.size() < TlMessage::max_entities)
            entities.push_back(std::move(entity));
    }
}
