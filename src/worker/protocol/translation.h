#pragma once

#include "worker/protocol/chat_message.h"

struct TranslateRequest {
    static constexpr size_t most_ids = 20;
    static constexpr size_t longest_text = 16384;

    int32_t tag = 0; ///< The request's number, which comes back as b.
    FixedText<8> language;
    std::vector<int32_t> ids;
    std::string text; ///< UTF-8; translated instead when there are no ids.
};

struct TranslationSet {
    struct Item {
        int32_t id = 0;                     ///< 0 for a free text.
        std::unique_ptr<CVChatMsg> message; ///< The translated text with its entities; null when none came.
    };

    std::vector<Item> items;
};
