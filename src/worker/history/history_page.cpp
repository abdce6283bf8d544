#include "worker/history/history_page.h"

#include "worker/request.h"

namespace {

constexpr int most_requests = 4;

bool stopped_at_message(HistoryResult result) {
    return result == HistoryResult::message_unknown || result == HistoryResult::message_unreadable;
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
        for (TlMessage& message : std::exchange(connection.history, {})) {
            if (page.messages.empty() || message.id < page.messages.back().id)
                page.messages.push_back(std::move(message));
        }
        if (result == HistoryResult::ok) {
            page.reaches_start = page.size() < window.limit;
            break;
        }

        if (page.size() > size_before)
            window = {page.messages.back().id, 0, window.limit};
        ++window.add_offset;
        ++page.skipped;
        worker_report("history (vor %ld): Nachricht uebersprungen, rc=%ld ctor=%08lx", window.offset_id, result,
                      tl_last_unknown_ctor());
    }
    return page;
}
