#pragma once

// What the scripting port may ask of the program. The program fills it at start; any of them may be empty, and the
// commands then fall back as they say.

#include "worker/protocol/chat_row.h"
#include "worker/protocol/scripts.h"

#include <functional>
#include <optional>
#include <string>

struct RexxHostHooks {
    std::function<std::string()> version_text;
    std::function<std::string()> status_text;
    /// In the chat list's order; null past the end.
    std::function<const ChatListRow*(int32_t position)> chat_by_index;
    std::function<const ChatListRow*(DialogIndex dialog)> chat_by_dialog;
    std::function<int32_t()> total_unread;
    std::function<void(DialogIndex dialog, int32_t message_id)> open_chat;
    std::function<void(bool show)> show;
    /// Uncovers the program and brings its main window to the front.
    std::function<void()> to_front;
    std::function<void()> quit;
    std::function<void(DialogIndex dialog)> mark_read;
    /// True when the upload was queued; its end comes back through `rexx_upload_done`.
    std::function<bool(DialogIndex dialog, std::string_view path, std::string_view caption, bool as_document)>
        send_file;
    /// The preference of that name: the commands of the event scripts.
    std::function<std::string(std::string_view key)> event_command;
    std::function<bool()> locked;

    /// Sends a request to the worker, whose WEVT_SCRIPT_REPLY echoes the tag. False when there is no worker.
    std::function<bool(ScriptOp operation, uint32_t tag, const ScriptRequest& request)> post_request;
    /// The service's clock, for the mute state.
    std::function<UnixTime()> server_time;
    /// Unix seconds as the user's local time.
    std::function<int64_t(int64_t unix_seconds)> local_time;
    /// INFO's application items ("TITLE", "AUTHOR", ...); none for an unknown one.
    std::function<std::optional<std::string>(std::string_view item)> application_info;
    std::function<std::string()> screen_name;
};
