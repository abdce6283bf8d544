#pragma once

// The groups or channels that the account owns ("My groups", "My channels").

#include "worker/protocol/chat_row.h"
#include "worker/protocol/dialogs.h"
#include "worker/protocol/seam.h"

#include <memory>

/// Asks for the account's own groups or channels. -> an OwnChatRow for each, then OwnChatsEnd; both carry the tag.
struct OwnChatsWanted {
    static constexpr SeamBinding binding{WCMD_CHAT_LIST_OWN};
    bool groups = true; ///< Or channels.
    int32_t tag = 0;
    static constexpr SeamFields fields{in_a(&OwnChatsWanted::groups), in_b(&OwnChatsWanted::tag)};
};

struct OwnChatRow {
    static constexpr SeamBinding binding{WEVT_CHAT_LIST_OWN_ROW};
    DialogIndex chat = no_dialog;
    int32_t tag = 0;
    OwnChatMark mark = OwnChatMark::plain;
    std::unique_ptr<ChatListRow> row;
    static constexpr SeamFields fields{in_a(&OwnChatRow::chat), in_b(&OwnChatRow::tag), in_rc(&OwnChatRow::mark),
                                       attached(&OwnChatRow::row)};
};

struct OwnChatsEnd {
    static constexpr SeamBinding binding{WEVT_CHAT_LIST_DONE};
    int32_t tag = 0;
    static constexpr SeamFields fields{in_b(&OwnChatsEnd::tag)};
};
