/*
 * Keeps one-line message previews in two lists per thread, and words the last message of a
 * chat-list row. One list holds the previews that were needed most recently; replies and pins fill
 * it from the messages at hand or, failing that, from the service. The other collects messages as
 * chats show them. Both get their entries from the same builder, while a chat-list row is worded
 * directly from its summary and touches the first list just for what a service message refers to.
 * Logging out empties both.
 */
#include "worker/text/previews.h"

#include "api/history.h"
#include "texts/messages.h"
#include "worker/files/image_jobs.h"
#include "worker/peers/message_facts.h"
#include "worker/peers/names.h"
#include "worker/protocol/chat_row.h"
#include "worker/request.h"
#include "worker/text/formats.h"
#include "worker/text/service_texts.h"
#include "worker/text/summaries.h"

#include <algorithm>
#include <list>

namespace {

constexpr size_t most_previews = 64;
constexpr size_t most_shown = 256;
// Per call. Targets beyond it are left for a later call, and a fetch this much smaller than
// `most_previews` cannot push out its own results.
constexpr size_t most_fetched = 16;
constexpr size_t short_preview_characters = 24;
constexpr size_t long_preview_characters = 60;
constexpr size_t short_name_size = 48;

/// The one that was needed last comes first, so that the targets of one page cannot push each other out.
thread_local std::list<MessagePreview> previews;
/// Of the messages that the chats have shown, newest first: only looked at where `previews` has none.
thread_local std::list<MessagePreview> shown_previews;

// The result belongs to `list` and has to be compared with the end of that same list. The peer is
// compared as well, since an id alone does not name a message across chats.
auto find_in(std::list<MessagePreview>& list, PeerRef peer, int32_t message_id) {
    return std::find_if(list.begin(), list.end(), [&](const MessagePreview& preview) {
        return preview.message_id == message_id && preview.peer == peer;
    });
}

auto find_preview(PeerRef peer, int32_t message_id) {
    return find_in(previews, peer, message_id);
}

/// Returns whether there is such a preview.
bool keep_fresh(PeerRef peer, int32_t message_id) {
    const auto found = find_preview(peer, message_id);
    if (found == previews.end())
        return false;
    // Splicing moves the node without copying it, so pointers to the preview stay valid.
    previews.splice(previews.begin(), previews, found);
    return true;
}

// An older preview of the same message is first brought to the front by keep_fresh, which is why
// pop_front removes exactly that one. The list thus holds one entry per message.
void put(MessagePreview preview) {
    if (keep_fresh(preview.peer, preview.message_id))
        previews.pop_front();
    previews.push_front(std::move(preview));
    if (previews.size() > most_previews)
        previews.pop_back();
}

// A pin notice names the pinned message in reply_to_id, so it is the one kind of service message
// that counts. A target in another chat cannot be found under this message's peer.
bool needs_preview(const TlMessage& message) {
    return message.reply_to_id != 0 && !message.reply_other_chat
           && (!message.is_service || message.action_kind == TlActionKind::pin_message);
}

void fetch_previews(DialogIndex dialog, PeerRef chat, std::span<const int32_t> ids) {
    const auto peer = request_peer(dialog);
    if (!peer)
        return;
    const auto answer = api_messages_get_messages(main_connection(), *peer, ids);
    // Nothing is stored after a failed call, so the targets are asked for again next time instead
    // of passing for deleted.
    if (!answer.ok())
        return;
    for (const TlMessage& message : answer.value) {
        if (message.date != 0) // The stand-in for a deleted message has none.
            wk_text_preview_store(message);
    }
    // Has to follow the loop above: an id that still has no preview was not in the answer. The
    // deleted entry also keeps it from being asked for again while it stays in the list.
    for (const int32_t id : ids) {
        if (!worker_find_preview(chat, id))
            put({.peer = chat, .message_id = id, .state = PreviewState::deleted});
    }
}

CVText own_short_name() {
    std::string_view you = cat_text(Text::you_prefix);
    // "You:" becomes "You".
    if (you.ends_with(':'))
        you.remove_suffix(1);
    return CVText(you);
}

// Names the source of something forwarded to the user's own chat; empty for any other private
// message. The peer of a story goes before that of a forward, and the name that came with the
// forward serves when the peer is unknown.
CVText saved_forward_sender(const TlMessage& message) {
    if (!(message.has_fwd || message.has_story_peer) || !wk_peer_is_self(message.peer))
        return {};
    const CVText name = wk_text_short_peer_name(message.has_story_peer ? message.story_peer : message.fwd_from);
    return name.empty() ? wk_text_one_line(message.fwd_from_name, short_name_size) : name;
}

CVText sticker_preview(const TlMessage& message) {
    const CVText emoji = txt_from_utf8(message.sticker_emoji);
    return format_text("%s%sSticker", emoji, emoji.empty() ? "" : " ");
}

} // namespace

const MessagePreview* worker_find_preview(PeerRef peer, int32_t message_id) {
    const auto found = find_preview(peer, message_id);
    return found == previews.end() ? nullptr : &*found;
}

namespace {

// The order of the cases decides: a caption goes before the picture it belongs to, so such a
// message has the state `text`, not `photo`. A service message keeps the state `plain` and fills
// `long_text` but not `text`. For a sticker, `media` is replaced by its emoji and the word.
MessagePreview preview_of(const TlMessage& message) {
    MessagePreview preview{.peer = message.peer, .message_id = message.id};
    preview.sender = wk_msg_sender(message);
    preview.sender_name = wk_msg_sender_name(message);
    if (message.has_media)
        preview.media = wk_text_media_summary(message);

    if (message.is_service) {
        preview.long_text = worker_cut_preview(wk_text_service_message(message), long_preview_characters);
    } else if (!message.text.empty()) {
        const CVText line = wk_text_one_line(message.text);
        preview.text = worker_cut_preview(line, short_preview_characters);
        preview.long_text = worker_cut_preview(line, long_preview_characters);
        preview.state = PreviewState::text;
    } else if (message.is_sticker) {
        preview.media = sticker_preview(message);
        preview.state = PreviewState::sticker;
    } else if (message.has_picture) {
        preview.state = PreviewState::photo;
    }
    return preview;
}

} // namespace

void wk_text_preview_store(const TlMessage& message) {
    put(preview_of(message));
}

void wk_text_preview_note_shown(const TlMessage& message) {
    if (message.id <= 0)
        return;
    // The older copy goes first, so that an edited message shows its new text and counts once
    // towards the limit.
    if (const auto found = find_in(shown_previews, message.peer, message.id); found != shown_previews.end())
        shown_previews.erase(found);
    shown_previews.push_front(preview_of(message));
    if (shown_previews.size() > most_shown)
        shown_previews.pop_back();
}

const MessagePreview* worker_find_shown_preview(PeerRef peer, int32_t message_id) {
    const auto found = find_in(shown_previews, peer, message_id);
    return found == shown_previews.end() ? nullptr : &*found;
}

void wk_text_preview_fetch_replies(DialogIndex dialog, std::span<const TlMessage> messages) {
    std::vector<int32_t> missing;
    for (const TlMessage& message : messages) {
        const int32_t target = message.reply_to_id;
        if (!needs_preview(message))
            continue;
        // A target among the messages themselves needs no call, and storing it again refreshes an
        // older preview. Comparing ids is enough here because the messages are all of one dialog.
        if (const auto loaded = std::ranges::find(messages, target, &TlMessage::id); loaded != messages.end())
            wk_text_preview_store(*loaded);
        else if (!keep_fresh(message.peer, target) && missing.size() < most_fetched
                 && !std::ranges::count(missing, target))
            missing.push_back(target);
    }
    // If anything is missing there was at least one message, so front() is valid; its peer stands
    // for the whole dialog.
    if (!missing.empty())
        fetch_previews(dialog, messages.front().peer, missing);
}

void wk_text_row_preview(ChatListRow& row, const MessageSummary& summary, DialogIndex dialog) {
    const TlMessage message = rpc_message_from_summary(summary);
    row.top_message_id = message.id;
    row.top_date = message.date;
    row.flags.set(RowFlag::last_outgoing, message.out);
    // A sticker does not count as media here, because the preview text already names it.
    row.flags.set(RowFlag::last_has_media, message.has_media && !message.is_sticker);
    row.flags.set(RowFlag::last_is_service, message.is_service);
    if (message.has_media)
        row.media_summary = wk_text_media_summary(message);
    if (message.has_thumb && !message.is_sticker)
        row.thumbnail_key = worker_image_job_add(wk_file_thumbnail_job(message));

    if (message.is_service) {
        // Comes before the wording, so that the preview of a pinned message is there when the
        // notice is put together.
        wk_text_preview_fetch_replies(dialog, {&message, 1});
        row.preview = wk_text_service_message(message);
        row.header_mode = HeaderMode::plain;
        return;
    }
    row.preview = message.is_sticker ? sticker_preview(message) : wk_text_one_line(message.text);
    row.sender = wk_text_preview_sender(message);
    row.header_mode = wk_msg_header_mode(message.peer, {.forwarded = summary.has_fwd,
                                                        .imported = summary.fwd_imported,
                                                        .saved_from = summary.fwd_has_saved_from,
                                                        .story = summary.media_kind == TlMediaKind::story,
                                                        .story_reply = summary.is_story_reply});
}

CVText wk_text_short_peer_name(PeerRef peer) {
    if (peer.kind != PeerKind::user) {
        const TlChat* chat = wk_peer_find_chat(peer);
        return chat ? wk_text_one_line(chat->title, short_name_size) : CVText();
    }
    const TlUser* user = wk_peer_find_user(peer.id);
    if (!user)
        return {};
    // Tested before the names, so the user's own account is "You" whatever it is called.
    if (user->is_self)
        return own_short_name();
    return wk_text_one_line(user->first_name.empty() ? user->last_name : user->first_name, short_name_size);
}

CVText wk_text_preview_sender(const TlMessage& message) {
    // In a private chat the row already tells who it is with; just the user's own chat may name a
    // source.
    if (message.peer.kind == PeerKind::user)
        return saved_forward_sender(message);
    const TlChat* chat = wk_peer_find_chat(message.peer);
    if (!chat || chat->is_broadcast)
        return {};

    const PeerRef sender = wk_msg_sender(message);
    const CVText name = wk_text_short_peer_name(sender);
    // An administrator may write in the name of a channel, or anonymously in that of the supergroup.
    const bool as_chat = message.has_from ? sender.kind != PeerKind::user : sender.kind == PeerKind::channel;
    // The whole condition stands before the question mark. Another's message gets its sender's
    // name, even an empty one. An outgoing message gets "You", unless it was written as a chat
    // whose name is known: sent as a channel titled News, it shows "News".
    return !message.out || (as_chat && !name.empty()) ? name : own_short_name();
}

// Counts characters but cuts at bytes, so a character of several bytes stays whole. Blanks before
// the cut go too: "Hello big" with at most 6 characters keeps "Hello " and gives "Hello...". A
// text that just fits gets no dots.
CVText worker_cut_preview(std::string_view text, size_t most_characters) {
    size_t size = 0;
    for (size_t count = 0; count < most_characters && size < text.size(); ++count)
        size += txt_next_unit(text.substr(size)).size;
    const std::string_view kept = text.substr(0, size);
    return CVText(kept.substr(0, kept.find_last_not_of(' ') + 1)) + (size < text.size() ? "..." : "");
}

void register_previews(WorkerRegistry& registry) {
    // Each account numbers its messages for itself.
    registry.on_logged_out.add([] {
        // The lists are thread_local, so this empties those of the thread that runs the handler.
        previews.clear();
        shown_previews.clear();
    });
}
