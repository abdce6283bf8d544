#include "worker/history/history.h"

#include "worker/dialogs/chat_list.h"
#include "worker/history/emitter.h"
#include "worker/history/history_page.h"
#include "worker/history/live_messages.h"
#include "worker/history/threads.h"
#include "worker/request.h"
#include "worker/text/previews.h"

#include <ranges>

namespace {

constexpr int32_t newest_page_size = 20;
constexpr int32_t scroll_page_size = 30;
constexpr int32_t around_page_size = 32;

constexpr int32_t history_failed = -1;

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

std::optional<HistoryPage> load_newest(DialogIndex dialog) {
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
    return std::nullopt;
}

void tg_get_history(WorkerMsg& command) {
    const DialogIndex dialog = command.a;
    const std::optional<HistoryPage> page = load_newest(dialog);
    if (!page)
        return worker_post_event(WEVT_HISTORY_DONE, {.a = dialog, .rc = history_failed});

    if (page->reaches_start)
        wk_hist_emit_batch(dialog, WEVT_HISTORY_MSG, page->size() > 0);
    DialogEntry& row = *worker_dialog(dialog);
    for (const TlMessage& message : std::views::reverse(page->messages)) {
        emit(message, dialog, WEVT_HISTORY_MSG);
        row.top_message = std::max(row.top_message, message.id);
    }
    worker_post_event(WEVT_HISTORY_DONE, {.a = dialog, .b = page->reaches_start});
}

/// For a command that names a dialog and one of its messages. `direction` is the word for the log.
std::optional<HistoryPage> load_near(const WorkerMsg& command, std::string_view direction,
                                     const std::function<HistoryPage(const RawInputPeer&)>& load) {
    const auto peer = command.b > 0 ? request_peer(command.a) : std::nullopt;
    if (!peer)
        return std::nullopt;
    HistoryPage page = load(*peer);
    if (page.ok())
        return page;
    worker_report("history (%s %ld): rc=%ld", direction, command.b, page.rc);
    return std::nullopt;
}

void wk_hist_before(WorkerMsg& command) {
    const DialogIndex dialog = command.a;
    const int32_t id = command.b;
    const auto page = load_near(command, "vor", [&](const RawInputPeer& peer) {
        return load_page(dialog, peer, {.offset_id = id, .limit = scroll_page_size});
    });
    if (!page)
        return worker_post_event(WEVT_BEFORE_DONE, {.a = dialog, .rc = history_failed});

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

void wk_hist_around(WorkerMsg& command) {
    const DialogIndex dialog = command.a;
    const int32_t id = command.b;
    int32_t half = around_page_size / 2;
    const auto page = load_near(command, "um", [&](const RawInputPeer& peer) {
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
    const auto page =
        load_near(command, "nach", [&](const RawInputPeer& peer) { return load_page(dialog, peer, window_after(id)); });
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
}
