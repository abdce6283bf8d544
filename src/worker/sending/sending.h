#pragma once

// Putting new content into a chat. What was sent comes back through the update stream like any new message.

#include "core/service_results.h"
#include "worker/protocol/keys.h"

#include <span>
#include <string_view>

class WorkerRegistry;

/// The rc of a failure event when no request was made.
inline constexpr ApiResult send_not_attempted{1};

/// Sends a text with markup, as several messages when it is too long for one. Gives 0 or the first failure's code.
int32_t tg_send_message(DialogIndex dialog, std::string_view markup, int32_t reply_id);

/// Gives 0, the service's result, or -1 when nothing could be asked.
int32_t wk_send_forward(DialogIndex source, std::span<const int32_t> ids, DialogIndex target);

/// Creates the topic that a pending topic's row stands for. Returns whether a send to the dialog can go ahead.
bool wk_send_prepare(DialogIndex dialog);

void register_text_sending(WorkerRegistry& registry);
void register_file_sending(WorkerRegistry& registry);
void register_media_sending(WorkerRegistry& registry);
void register_forwarding(WorkerRegistry& registry);
void register_polls(WorkerRegistry& registry);
