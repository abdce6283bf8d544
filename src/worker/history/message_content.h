#pragma once

// The parts of a message's record that need to know nothing of the chat around it.

#include "worker/protocol/chat_message.h"

struct TlMessage;

/// Pictures, the file, the link preview, the poll, and media that bring their own text. The record has its text.
void wk_hist_fill_media(CVChatMsg& record, const TlMessage& message);

/// Puts a line before the record's text, and makes its first `bold_size` bytes bold.
void wk_hist_prepend_heading(CVChatMsg& record, std::string_view heading, size_t bold_size);

/// The key of a file's or a page's small picture; 0 when there is none.
PictureKey wk_hist_thumbnail_key(const TlMessage& message);
/// The key of the photo or sticker.
PictureKey wk_hist_picture_key(const TlMessage& message);

std::optional<KeyboardBlock> wk_hist_keyboard_block(const TlMessage& message);
