#pragma once

// Texts that are put together from templates and records. All are program text unless they say otherwise.

#include "worker/protocol/chat_row.h"

#include <span>

/// Only the first occurrence is replaced.
std::string gui_fill_placeholder(std::string_view pattern, std::string_view placeholder, std::string_view value);
/// The same for "{name}".
std::string gui_fill_named_placeholder(std::string_view pattern, std::string_view name, std::string_view value);

/// Those that are not empty, with commas between them.
std::string gui_join_three(std::string_view first, std::string_view second, std::string_view third);

/// Without the blanks and tabs at both ends.
std::string gui_copy_trimmed(std::string_view text);

/// Whether two UTF-8 texts differ at most in their emoji variation selectors.
bool gui_equal_ignoring_vs16(std::string_view a, std::string_view b);

/// Makes the message's text and media the row's preview; the sender stays. The caller updates the list.
void gui_preview_from_message(ChatListRow& row, const CVChatMsg& message);

/// The log's line for a message that has come in, in plain Latin-1: its chat and its sender. What it says stays out of
/// the log. The chat may be null.
std::string gui_arrival_log_line(const ChatListRow* chat, const CVChatMsg& message);

/// Somebody without a username, whom the user has picked from the mention list.
struct MentionRecord {
    FixedText<24> user_id; ///< In decimal.
    FixedText<96> name;
};

/// Turns the names in a text with style and link marks into links to their users. Each record serves once, and link
/// targets and style bytes are left alone. A text that would grow too long for a message stays as it is.
std::string gui_mark_mentions(std::string_view text, std::span<const MentionRecord> mentions);
