#pragma once

// The ways into writing and sending that windows outside the chat use, such as the editor of a group's welcome
// message: the emoji and rich text of a text field, and the files to send with it. The composing and file features
// join these hooks; while nobody has, calling them does nothing.

#include "core/emoji.h"
#include "gui/app/hook.h"
#include "worker/protocol/keys.h"

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

class TextEdit;
struct CVChatMsg;
namespace mui {
class Window;
}

/// Writes ":name:" at the cursor.
inline Hook<void(TextEdit& editor, EmojiNumber emoji)> insert_emoji_code;
/// A message's text as the input edits it: styles and links as marks, emoji as ":name:". Nothing when the input could
/// not hold all of it.
inline Hook<std::optional<std::string>(const CVChatMsg& message)> message_to_rich_text;

enum class SendAs { media, documents };
/// Where the files go: into the chat, or into its welcome message.
enum class SendFor { chat, welcome_message };
/// Which files the "Send a file" requester offers.
enum class FileChoice { any, media };

/// The desktop's file dialog over `over`, with several files to choose. No paths when it was cancelled.
inline Hook<std::vector<std::string>(mui::Window* over, FileChoice choice)> pick_files_to_send;
/// Opens "Send a file" with these files for `chat`, in place of those it had. `caption` is rich text; one that is
/// not empty is taken from the input, which is emptied once it is sent.
inline Hook<void(std::span<const std::string> paths, DialogIndex chat, std::string_view caption, SendAs as,
                 SendFor target)>
    open_send_files;

// What the stash of the input (composing.h) takes from "Send a file" and gives back to it.

/// What "Send a file" held for a chat when the stash took it.
struct PendingAttachments {
    std::vector<std::string> paths;
    std::string caption; ///< Rich text.
    bool as_file = false;
    bool caption_from_input = false; ///< The input held the caption, and gives it up.
};

/// Takes the files that the window holds for `chat`, and closes it without deleting any. Nothing when it is not open
/// for that chat, or serves the welcome message editor.
inline Hook<std::optional<PendingAttachments>(DialogIndex chat)> take_send_files;
/// Whether the caption of the files that the window shows came from the message input.
inline Hook<bool()> send_files_caption_from_input;
/// Files that were taken from the window are let go unsent: the pictures that the program saved for the user among
/// them, such as a pasted one, are deleted.
inline Hook<void(std::span<const std::string> paths)> attachments_let_go;
