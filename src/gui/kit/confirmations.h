#pragma once

// The questions before something is lost, and plain notices. Each opens over `over` and waits for the answer.

#include "core/catalog.h"

#include <optional>

struct ChatListRow;

namespace mui {
class Window;
}

/// Numbered as the delete commands take it.
enum class DeleteFor : int32_t { me = 0, everyone = 1 };

/// Whether the messages may be deleted for everyone, as far as the caller knows.
enum class Revocable : bool { no, yes };

bool gui_confirm_unpin(mui::Window* over);

/// `question` has a "%s" for the chat's title. True for the first button.
bool gui_confirm_named(mui::Window* over, const ChatListRow& chat, TextId title, TextId question, TextId buttons);

/// Deleting or leaving. Nothing when the user would rather not.
std::optional<DeleteFor> gui_confirm_delete_chat(mui::Window* over, const ChatListRow& chat);

/// The chat may be null.
std::optional<DeleteFor> gui_confirm_delete_messages(mui::Window* over, const ChatListRow* chat, Revocable revocable,
                                                     int32_t count);

/// A text under the program's name, with "OK".
void gui_notice(mui::Window* over, std::string_view text);

void gui_msg_topics_unavailable(mui::Window* over);
