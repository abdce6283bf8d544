#pragma once

// The compact lists of a chat's messages. Each of these loads its list and posts it.

#include "worker/protocol/keys.h"

class WorkerRegistry;

/// The pinned messages below `offset_id`.
void wk_hist_search_filter(DialogIndex dialog, int32_t offset_id);
void wk_hist_scheduled(DialogIndex dialog);
/// The welcome messages.
void wk_hist_quick_replies(DialogIndex dialog);

void register_pinned_messages(WorkerRegistry& registry);
void register_scheduled_messages(WorkerRegistry& registry);
void register_welcome_messages(WorkerRegistry& registry);
void register_shared_media(WorkerRegistry& registry);
void register_chat_search(WorkerRegistry& registry);
