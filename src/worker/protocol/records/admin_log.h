#pragma once

// The recent actions of a group or channel, a page at a time. A page's entries and its end carry the chat, the asker's
// generation and the direction it was asked in, by which the log knows an answer that it still waits for.

#include "worker/protocol/chat_message.h"
#include "worker/protocol/keys.h"
#include "worker/protocol/seam.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

/// Asks for the page of actions below `below` (0: the newest) and above `above` (0: no bound), that match the
/// filters. -> an AdminLogEntry for each, oldest first, then AdminLogPageEnd.
struct AdminLogWanted {
    static constexpr SeamBinding binding{WCMD_ADMIN_LOG};

    DialogIndex chat = no_dialog;
    int32_t generation = 0; ///< Of the asker's filters: answers to an earlier one are stale.
    bool newer = false;     ///< Up to the newest actions, or down the log.
    int64_t below = 0;
    int64_t above = 0;
    uint32_t kinds = 0; ///< The service's bits of the kinds of action wanted; 0 for every kind.
    std::optional<std::vector<std::string>> admins; ///< Only the actions of these administrators (ids in decimal).
    std::string search;

    void write(WorkerMsg& command) const;
};

struct AdminLogEntry {
    static constexpr SeamBinding binding{WEVT_ADMIN_LOG_ENTRY};

    DialogIndex chat = no_dialog;
    int32_t generation = 0;
    bool newer = false;
    std::unique_ptr<CVChatMsg> entry; ///< Null when the worker sent none.

    static AdminLogEntry read(WorkerMsg& event);
};

/// The page is in, or failed (`rc`, with the service's error).
struct AdminLogPageEnd {
    static constexpr SeamBinding binding{WEVT_ADMIN_LOG_DONE};

    DialogIndex chat = no_dialog;
    int32_t generation = 0;
    bool newer = false;
    int32_t rc = 0;
    std::string error;
    int64_t count = 0;  ///< Actions on the page.
    int64_t lowest = 0; ///< Their lowest and highest ids.
    int64_t highest = 0;
    int64_t built = 0; ///< Actions of the page made into entries.

    static AdminLogPageEnd read(WorkerMsg& event);
};
