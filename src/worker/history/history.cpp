#include "worker/history/history.h"

#include "worker/dialogs/chat_list.h"
#include "worker/history/emitter.h"
#include "worker/history/history_page.h"
#include "worker/history/live_messages.h"
#include "worker/history/threads.h"
#include "worker/registry.h"
#include "worker/request.h"
#include "worker/text/previews.h"

#include <ranges>

namespace {

constexpr int32_t newest_page_size = 20;
constexpr int32_t scroll_page_size = 30;
constexpr int32_t around_page_size = 32;

constexpr int32_t history_failed = -1;
/// The `b` of a WEVT_HISTORY_DONE that failed: the page is asked for again once the service answers.
constexpr int32_t history_asked_again = 2;

std::string_view newest_end_mark(bool reached) {
    return reached ? "1" : "";
}

PageWindow window_after(int32_t id) {
    return {id < INT32_MAX ? id + 1 : id, -scroll_page_size, scroll_page_size};
}

/// With the previews that its reply headers need.
HistoryPage load_page(DialogIndex dialog, const RawInputPeer& peer, PageWindow window) {
    HistoryPage page = wk_hist_load_page(peer, window);
    wk_text_preview_fetch_replies(dialog, page.messages);
    return page;
}

/// No answer came: the call timed out, or the connection went before the answer.
bool went_unanswered(HistoryResult rc) {
    return rc == HistoryResult::transport_error || rc == HistoryResult::failed;
}

/// Sets `unanswered`, where given, when the service did not answer.
std::optional<HistoryPage> load_newest(DialogIndex dialog, bool* unanswered = nullptr) {
    if (!worker_connected()) {
        worker_report("history: keine Session offen");
        return std::nullopt;
    }
    if (const DialogEntry* row = worker_dialog(dialog); row && row->thread_id == pending_topic_thread)
        return HistoryPage{.messages = {}, .reaches_start = true};
    const DialogPeer resolved = wk_peer_input_peer(dialog);
    if (!resolved.ok()) {
        worker_report("history: peer-Aufloesung rc=%d", resolved.rc);
        return std::nullopt;
    }
    HistoryPage page = load_page(dialog, resolved.peer, {.limit = newest_page_size});
    if (page.ok())
        return page;
    worker_report("tg_get_history rc=%ld %s", page.rc, history_error_text());
    if (unanswered)
        *unanswered = went_unanswered(page.rc);
    return std::nullopt;
}

/// A page that got no answer: the newest one (`before` zero) or the one before message `before`. It is asked for
/// again once the service has spoken since.
struct UnansweredHistory {
    DialogIndex dialog = no_dialog;
    int32_t before = 0;
    uint64_t socket_serial = 0;
    uint32_t frames = 0;

    bool waits_for_the_service() const {
        const MtpConnection& connection = main_connection();
        return socket_serial == connection.socket_serial && frames == connection.session.recv_count;
    }
};

thread_local std::vector<UnansweredHistory> unanswered_histories;

/// Notes the page to be asked for again, in place of any earlier note of the same one.
void note_unanswered(DialogIndex dialog, int32_t before) {
    std::erase_if(unanswered_histories,
                  [&](const UnansweredHistory& noted) { return noted.dialog == dialog && noted.before == before; });
    unanswered_histories.push_back(
        {dialog, before, main_connection().socket_serial, main_connection().session.recv_count});
}

void get_newest(DialogIndex dialog) {
    bool unanswered = false;
    const std::optional<HistoryPage> page = load_newest(dialog, &unanswered);
    if (!page) {
        if (unanswered)
            note_unanswered(dialog, 0);
        return worker_post_event(WEVT_HISTORY_DONE,
                                 {.a = dialog, .b = unanswered ? history_asked_again : 0, .rc = history_failed});
    }

    if (page->reaches_start)
        wk_hist_emit_batch(dialog, WEVT_HISTORY_MSG, page->size() > 0);
    DialogEntry& row = *worker_dialog(dialog);
    for (const TlMessage& message : std::views::reverse(page->messages)) {
        emit(message, dialog, WEVT_HISTORY_MSG);
        row.top_message = std::max(row.top_message, message.id);
    }
    worker_post_event(WEVT_HISTORY_DONE, {.a = dialog, .b = page->reaches_start});
}

void tg_get_history(WorkerMsg& command) {
    get_newest(command.a);
}

/// For a page near one of a dialog's messages. `direction` is the word for the log.
std::optional<HistoryPage> load_near(DialogIndex dialog, int32_t id, std::string_view direction,
                                     const std::function<HistoryPage(const RawInputPeer&)>& load) {
    const auto peer = id > 0 ? request_peer(dialog) : std::nullopt;
    if (!peer)
        return std::nullopt;
    HistoryPage page = load(*peer);
    if (page.ok())
        return page;
    worker_report("history (%s %ld): rc=%ld", direction, id, page.rc);
    return std::nullopt;
}

void get_older(DialogIndex dialog, int32_t id) {
    HistoryResult failure = HistoryResult::unexpected; // as long as no call went
    const auto page = load_near(dialog, id, "vor", [&](const RawInputPeer& peer) {
        HistoryPage older = load_page(dialog, peer, {.offset_id = id, .limit = scroll_page_size});
        failure = older.rc;
        return older;
    });
    if (!page) {
        // A page that got no answer is still to come, and the chat does not end there.
        const bool unanswered = went_unanswered(failure) && worker_dialog(dialog);
        if (unanswered)
            note_unanswered(dialog, id);
        return worker_post_event(WEVT_BEFORE_DONE,
                                 {.a = dialog, .b = unanswered ? history_asked_again : 0, .rc = history_failed});
    }

    int32_t posted = 0;
    for (const TlMessage& message : page->messages) {
        if (message.id < id) {
            emit(message, dialog, WEVT_BEFORE_MSG);
            ++posted;
        }
    }
    if (posted < scroll_page_size && worker_thread_last_id(dialog) < id)
        posted += wk_hist_emit_batch(dialog, WEVT_BEFORE_MSG, true);
    worker_post_event(WEVT_BEFORE_DONE, {.a = dialog, .b = posted});
}

void wk_hist_before(WorkerMsg& command) {
    get_older(command.a, command.b);
}

void ask_unanswered_histories_again() {
    if (unanswered_histories.empty() || !worker_connected() || worker_login_state() != LOGIN_IDLE
        || !worker_logged_in())
        return;
    std::vector<UnansweredHistory> due;
    std::erase_if(unanswered_histories, [&](const UnansweredHistory& history) {
        if (history.waits_for_the_service())
            return false;
        due.push_back(history);
        return true;
    });
    for (const UnansweredHistory& page : due) {
        if (!worker_dialog(page.dialog))
            continue;
        if (page.before == 0)
            get_newest(page.dialog);
        else
            get_older(page.dialog, page.before);
    }
}

void wk_hist_around(WorkerMsg& command) {
    const DialogIndex dialog = command.a;
    const int32_t id = command.b;
    int32_t half = around_page_size / 2;
    const auto page = load_near(dialog, id, "um", [&](const RawInputPeer& peer) {
        HistoryPage whole = load_page(dialog, peer, {id, -half, 2 * half});
        if (whole.rc != HistoryResult::inflate_failed)
            return whole;
        half /= 2;
        return load_page(dialog, peer, {id, -half, 2 * half});
    });
    if (!page)
        return worker_post_event(WEVT_AROUND_DONE,
                                 {.a = dialog, .b = id, .rc = history_failed, .text = newest_end_mark(true)});

    for (const TlMessage& message : page->messages)
        emit(message, dialog, WEVT_AROUND_MSG);
    const int32_t newer = page->count_newer_than(id);
    if (page->size() - newer < half)
        wk_hist_emit_batch(dialog, WEVT_AROUND_MSG, page->size() > 0);
    // The message itself is one of the newer half.
    worker_post_event(WEVT_AROUND_DONE,
                      {.a = dialog, .b = id, .text = newest_end_mark(newer + page->skipped < half - 1)});
}

void wk_hist_after(WorkerMsg& command) {
    const DialogIndex dialog = command.a;
    const int32_t id = command.b;
    const auto page = load_near(dialog, id, "nach",
                                [&](const RawInputPeer& peer) { return load_page(dialog, peer, window_after(id)); });
    if (!page)
        return worker_post_event(WEVT_AFTER_DONE, {.a = dialog, .rc = history_failed});

    for (const TlMessage& message : std::views::reverse(page->messages)) {
        if (message.id > id)
            emit(message, dialog, WEVT_AFTER_MSG);
    }
    const int32_t newer = page->count_newer_than(id);
    const bool at_end = newer + page->skipped < scroll_page_size;
    worker_post_event(WEVT_AFTER_DONE, {.a = dialog, .b = newer, .text = newest_end_mark(at_end)});
}

/// The service pushes nothing from a discussion group that the account has not joined.
void poll_open_thread() {
    const DialogIndex dialog = worker_open_thread();
    const DialogEntry* row = worker_dialog(dialog);
    if (!row || row->is_main_row() || !row->not_a_member)
        return;
    const auto peer = request_peer(dialog);
    if (!peer)
        return;
    const int32_t newest = std::max(row->thread_id, row->top_message);
    const HistoryPage page = wk_hist_load_page(*peer, window_after(newest));
    for (const TlMessage& message : std::views::reverse(page.messages)) {
        if (message.id > newest)
            wk_hist_emit_new(message);
    }
}

} // namespace

void register_history(WorkerRegistry& registry) {
    registry.on_command(WCMD_GET_HISTORY, tg_get_history);
    registry.on_command(WCMD_HISTORY_BEFORE, wk_hist_before);
    registry.on_command(WCMD_HISTORY_AROUND, wk_hist_around);
    registry.on_command(WCMD_HISTORY_AFTER, wk_hist_after);
    registry.on_tick.add(poll_open_thread);
    registry.on_after_command.add(ask_unanswered_histories_again);
    registry.on_dialogs_cleared.add([] { unanswered_histories.clear(); });
}
