#pragma once

// The one place that decides how a decoded message looks in the GUI.

#include "worker/protocol/chat_message.h"
#include "worker/protocol/codes.h"

struct SpannedText;
struct TlMessage;

struct EmitOptions {
    bool thread_root = false; ///< One of the messages that start the thread being shown.

    /// The admin log shows a former text in the place of a link preview, under this heading (program text).
    std::string_view note_heading = {};
    std::string_view note = {}; ///< UTF-8
};

/// Makes no service call: a reply gets its header only if `wk_text_preview_fetch_replies` has been run for it, or if
/// what it answers has been emitted.
std::unique_ptr<CVChatMsg> wk_hist_build_message(const TlMessage& message, DialogIndex dialog,
                                                 const EmitOptions& options = {});

/// Builds the record and posts it for the dialog. An edit may make a service call.
void emit(const TlMessage& message, DialogIndex dialog, WorkerCode code, const EmitOptions& options = {});

/// Posts WEVT_MSG_REACTIONS.
void wk_hist_post_reactions(const TlMessage& message, DialogIndex dialog);

/// Appends the links and custom emoji of a text that the worker has built.
void worker_linkspans_to_entities(const SpannedText& text, std::vector<ChatMsgEntity>& entities);
