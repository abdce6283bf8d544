#pragma once

// Fetching the documents of custom emoji, so that `worker_emoji_doc_handle` knows their keys. No id is asked for twice.

#include "worker/protocol/appearance.h"

#include <span>

struct ForumTopicRecord;
struct SpannedText;
struct StickerSetRow;
class WorkerRegistry;

/// Returns whether the service answered.
bool wk_peer_color_emoji_docs(std::span<const uint64_t> document_ids);

void wk_peer_topic_icon_docs(std::span<const ForumTopicRecord> topics);

/// The custom emoji that a message's text uses; those that are known already are not asked for again.
void wk_peer_message_emoji_docs(std::span<const uint64_t> document_ids);

/// Adds a section with those of the set's emoji that are not excluded, if there are any and the list has room.
void wk_peer_emoji_status_set(EmojiStatusList& list, const StickerSetRow& set, std::span<const uint64_t> excluded_ids);

/// Appends a placeholder that shows the emoji, if its key is known.
void wk_text_append_emoji(SpannedText& text, uint64_t document_id);

void register_emoji_documents(WorkerRegistry& registry);
