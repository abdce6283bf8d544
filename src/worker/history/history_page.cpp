/*
 * Fetches a page in a few requests, going on behind each message that stops the decoder. What was
 * decoded before the stop is kept, the window moves past the stopping message, and the next
 * request asks only for what the page still lacks. A failure of another kind ends the loop, and it
 * reaches the caller in `rc` only when it struck the first request.
 */
#include "worker/history/history_page.h"

#include "worker/request.h"

namespace {

constexpr int most_requests = 4;

bool stopped_at_message(HistoryResult result) {
    return result == HistoryResult::message_unknown || result == HistoryResult::message_unreadable;
}

/// A window that reaches beyond the newest message begins with it however it is shifted. When that is the one that
/// cannot be decoded, the page is what follows it, provided that this gets as far back as the window's anchor.
std::optional<HistoryPage> load_behind_newest(const RawInputPeer& peer, const PageWindow& window) {
    // The nested call cannot come back here, since its `add_offset` starts at 1 and never turns
    // negative.
    HistoryPage page = wk_hist_load_page(peer, {.add_offset = 1, .limit = window.limit});
    const bool has_anchor = !page.messages.empty() && page.messages.back().id < window.offset_id;
    return has_anchor || page.reaches_start ? std::optional(std::move(page)) : std::nullopt;
}

} // namespace

HistoryPage wk_hist_load_page(const RawInputPeer& peer, PageWindow window) {
    MtpConnection& connection = main_connection();
    HistoryPage page;
    for (int request = 0; request < most_requests && page.size() < window.limit; ++request) {
        const HistoryResult result =
            stage_get_history(connection, peer, window.offset_id, window.add_offset, window.limit - page.size());
        if (result != HistoryResult::ok && !stopped_at_message(result)) {
            if (request == 0)
                page.rc = result;
            else
                worker_report("history (vor %ld): rc=%ld", window.offset_id, result);
            break;
        }

        const int32_t size_before = page.size();
        // Ids have to fall strictly, so a message that an overlapping window brings again is
        // dropped.
        for (TlMessage& message : std::exchange(connection.history, {})) {
            if (page.messages.empty() || message.id < page.messages.back().id)
                page.messages.push_back(std::move(message));
        }
        if (result == HistoryResult::ok) {
            page.reaches_start = page.size() < window.limit;
            break;
        }

        if (page.messages.empty() && page.skipped == 1 && window.add_offset < 0) {
            if (std::optional<HistoryPage> newest = load_behind_newest(peer, window))
                return std::move(*newest);
        }
        // With 95 as the last id kept, the window becomes {95, 0}, and the increment below makes
        // it start past the first message under 95, the one that stopped the decoder. With nothing
        // new kept, the window only slides one place.
        if (page.size() > size_before)
            window = {page.messages.back().id, 0, window.limit};
        ++window.add_offset;
        ++page.skipped;
        worker_report("history (vor %ld): Nachricht uebersprungen, rc=%ld ctor=%08lx", window.offset_id, result,
                      tl_last_unknown_ctor());
    }
    return page;
}
