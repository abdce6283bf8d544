#pragma once

// The text of a decoded message, with its styles and links, in the form that the GUI shows.

#include "core/text_encoding.h"
#include "worker/protocol/translation.h"

struct TlMessage;

struct ReceivedText {
    CVText text;
    std::vector<ChatMsgEntity> entities; ///< In bytes of `text`; those that cover nothing are left out.
};

ReceivedText wk_text_of_message(const TlMessage& message);

/// Adds entities for the bare web and e-mail addresses of a text, except in code and in what is a link already.
void wk_text_detect_links(std::string_view text, std::vector<ChatMsgEntity>& entities);

/// A record of nothing but an id and a text, for translations and templates.
std::unique_ptr<CVChatMsg> wk_hist_chatmsg_from_text(int32_t id, const TlMessage& text);

/// Stores a translated text for the item at `index`, unless there is no such item or it has one already.
void wk_hist_translation_item(TranslationSet& set, size_t index, const TlMessage& text);
