#pragma once

// One-line previews of messages, for reply headers, pin notices and the chat list.

#include "core/text_encoding.h"
#include "worker/peers/peers.h"

struct ChatListRow;
struct MessageSummary;
struct TlMessage;

enum class PreviewState { plain, text, photo, sticker, deleted };

struct MessagePreview {
    PeerRef peer = {};
    int32_t message_id = 0;
    PreviewState state = PreviewState::plain;

    CVText text = {};      ///< A few words, to be quoted inside a sentence.
    CVText long_text = {}; ///< A line, also of a service message.
    CVText media = {};

    PeerRef sender = {};
    CVText sender_name = {};
};

/// The last 64 are kept. The pointer holds until the next one is stored.
const MessagePreview* worker_find_preview(PeerRef peer, int32_t message_id);
void wk_text_preview_store(const TlMessage& message);

/// Notes a message that a chat has shown, apart from the previews above: a reply written to it while the service
/// cannot be asked finds its header here. The last 256 are kept, the newest copy of each.
void wk_text_preview_note_shown(const TlMessage& message);
/// A shown message's preview; the pointer holds until the next one is noted.
const MessagePreview* worker_find_shown_preview(PeerRef peer, int32_t message_id);

/// Makes sure of the previews of what these messages of one dialog reply to or pin. May make a service call.
void wk_text_preview_fetch_replies(DialogIndex dialog, std::span<const TlMessage> messages);

/// Fills in the row's last message. For a pin in a valid dialog this may make a service call.
void wk_text_row_preview(ChatListRow& row, const MessageSummary& summary, DialogIndex dialog);

/// A first name, a title, or "You"; empty when unknown.
CVText wk_text_short_peer_name(PeerRef peer);
/// Who is named before the message in the chat list; empty where that goes without saying.
CVText wk_text_preview_sender(const TlMessage& message);

/// At most so many characters, and "..." when there were more.
CVText worker_cut_preview(std::string_view text, size_t most_characters);

void register_previews(WorkerRegistry& registry);
