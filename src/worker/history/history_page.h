#pragma once

#include "api/history.h"

#include <algorithm>

/// `limit` messages, starting `add_offset` places behind the first one below `offset_id`.
struct PageWindow {
    int32_t offset_id = 0;
    int32_t add_offset = 0;
    int32_t limit = 0;
};

struct HistoryPage {
    HistoryResult rc = HistoryResult::ok; ///< That of the first request, if it failed altogether.
    std::vector<TlMessage> messages;      ///< Newest first.
    int32_t skipped = 0;                  ///< Messages that could not be decoded.
    bool reaches_start = false;           ///< There is no older message.

    bool ok() const { return rc == HistoryResult::ok; }
    int32_t size() const { return static_cast<int32_t>(messages.size()); }
    int32_t count_newer_than(int32_t id) const {
        return static_cast<int32_t>(
            std::ranges::count_if(messages, [&](const TlMessage& message) { return message.id > id; }));
    }
};

/// Steps over messages that cannot be decoded, with a few further requests.
HistoryPage wk_hist_load_page(const RawInputPeer& peer, PageWindow window);
