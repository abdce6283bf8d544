#pragma once

// The call history and the running group calls.

#include "base/flags.h"
#include "worker/protocol/chat_row.h"
#include "worker/protocol/dialogs.h"
#include "worker/protocol/seam.h"

#include <memory>
#include <string>

/// Asks for the running group calls and, unless `offset` is `group_calls_only`, a page of the call history that
/// starts after the call message `offset` (0 for the newest). -> a CallRow for each, then CallsPageEnd; both carry
/// the tag, by which the asker knows its own answers.
struct CallsPageWanted {
    static constexpr SeamBinding binding{WCMD_CHAT_ACTION_CALLS};
    static constexpr int32_t group_calls_only = -1;

    int32_t offset = 0;
    int32_t tag = 0;

    static constexpr SeamFields fields{in_a(&CallsPageWanted::offset), in_b(&CallsPageWanted::tag)};
};

/// A call of the history, or with `CallFlag::group_call` a chat whose group call is running. The row's top message
/// is the call's message.
struct CallRow {
    static constexpr SeamBinding binding{WEVT_CALL_ROW};

    Flags<CallFlag> kind;
    int32_t tag = 0;
    std::unique_ptr<ChatListRow> row; ///< Null when the worker sent none.

    static constexpr SeamFields fields{in_a(&CallRow::kind), in_b(&CallRow::tag), attached(&CallRow::row)};
};

/// The rows asked for have all come. For a page of the history, its counts; for the group calls alone, none.
struct CallsPageEnd {
    static constexpr SeamBinding binding{WEVT_CALLS_DONE};

    int32_t tag = 0;
    int32_t rc = 0;
    bool group_calls_only = false;
    int32_t next_offset = 0;       ///< The last call message of the page; 0 at the end of the history.
    int32_t calls = 0;             ///< In this page.
    int32_t total = 0;             ///< As the service counts them.
    int32_t participant_limit = 0; ///< Of a group call; 0 when not known.

    static CallsPageEnd read(WorkerMsg& event);
};

/// Clears the whole call history, with `for_everyone` for the other side too. -> CallsDeleted.
struct DeleteCalls {
    static constexpr SeamBinding binding{WCMD_DELETE_CALLS};

    bool for_everyone = false;

    static constexpr SeamFields fields{in_a(&DeleteCalls::for_everyone)};
};

struct CallsDeleted {
    static constexpr SeamBinding binding{WEVT_CALLS_DELETED};

    int32_t rc = 0;
    std::string error; ///< Empty on success.

    static constexpr SeamFields fields{in_rc(&CallsDeleted::rc), in_text(&CallsDeleted::error)};
};

/// The set of chats with a running group call changed since the group calls were last asked for.
struct GroupCallsChanged {
    static constexpr SeamBinding binding{WEVT_CHANNEL_HASH};

    static constexpr SeamFields<GroupCallsChanged> fields{};
};
