#pragma once

// Searching the messages of one chat.

#include "worker/protocol/chat_row.h"
#include "worker/protocol/keys.h"
#include "worker/protocol/message_lists.h"
#include "worker/protocol/seam.h"

#include <memory>
#include <optional>
#include <string>

/// Asks for a page of the messages of a chat that match a query, from one sender or all. -> ChatSearchHits.
struct ChatSearchWanted {
    static constexpr SeamBinding binding{WCMD_SEARCH_DIALOG};

    DialogIndex chat = no_dialog;
    int32_t offset = 0; ///< The id to go on from; 0 for the newest page.
    std::string query;
    std::optional<DialogSearchSender> sender;

    void write(WorkerMsg& command) const;
};

/// A page of the hits of a search in one chat.
struct ChatSearchHits {
    static constexpr SeamBinding binding{WEVT_DIALOG_SEARCH};

    DialogIndex chat = no_dialog;
    int32_t offset = 0;                       ///< As it was asked for.
    std::string query;                        ///< As the worker took it.
    std::unique_ptr<DialogSearchResult> page; ///< Null when the search failed.
    int32_t rc = 0;                           ///< Why it failed: an ApiResult.
    std::string error;                        ///< The service's error, when it refused.

    static ChatSearchHits read(WorkerMsg& event);
};

/// Looks for the members of a chat whose names match, to search by sender. -> SenderMatch each, then SenderSearchDone.
struct SenderSearch {
    static constexpr SeamBinding binding{WCMD_SENDER_FILTER};

    DialogIndex chat = no_dialog;
    int32_t tag = 0; ///< Comes back with each answer.
    std::string name;

    static constexpr SeamFields fields{in_a(&SenderSearch::chat), in_b(&SenderSearch::tag),
                                       in_text(&SenderSearch::name)};
};

/// A member whose name matched.
struct SenderMatch {
    static constexpr SeamBinding binding{WEVT_SENDER_MATCH};

    DialogIndex chat = no_dialog;
    int32_t tag = 0;
    std::unique_ptr<ChatListRow> member; ///< Null when none came.

    static constexpr SeamFields fields{in_a(&SenderMatch::chat), in_b(&SenderMatch::tag),
                                       attached(&SenderMatch::member)};
};

/// The members whose names matched have all come.
struct SenderSearchDone {
    static constexpr SeamBinding binding{WEVT_SENDER_DONE};

    DialogIndex chat = no_dialog;
    int32_t tag = 0;
    int32_t rc = 0;

    static constexpr SeamFields fields{in_a(&SenderSearchDone::chat), in_b(&SenderSearchDone::tag),
                                       in_rc(&SenderSearchDone::rc)};
};
