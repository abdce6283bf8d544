// The chat list and the archive come page by page. The worker sends the first page of each unasked at a start.

#include "gui/app/app.h"
#include "gui/app/registry.h"
#include "gui/app/worker_link.h"
#include "gui/chat/list/chat_list.h"
#include "gui/session/account/account.h"
#include "gui/session/chats/parts.h"
#include "gui/session/shell/main_window_access.h"
#include "gui/session/shell/shell.h"
#include "texts/chats.h"
#include "worker/protocol/dialogs.h"

#include <algorithm>
#include <optional>

namespace {

// The start window's progress, in percent, while rows come in.
constexpr int32_t progress_at_first_row = 20;
constexpr int32_t progress_after_rows = 70;
constexpr int32_t rows_per_percent = 2;

enum class PageFailure { refused, unanswered };

struct Paging {
    bool loading = false;
    bool complete = false;
    /// Why the last page did not come; none once one has. A page that did not come is not the end: one that got no
    /// answer comes once the service answers, a refused one is asked for again when the list wants more or the user
    /// clicks the line that says so.
    std::optional<PageFailure> failed;
    bool asked_again = false; ///< By that click; till the page ends, the line says that it is loading.
};

struct {
    Paging main;
    Paging archive;
    int32_t rows_at_start = 0;
} state;

Paging& paging_of(DialogList list) {
    return list == DialogList::archive ? state.archive : state.main;
}

void take_page_row(WorkerMsg& event) {
    if (std::unique_ptr<ChatListRow> row = event.data.take<ChatListRow>())
        gui_store_row(std::move(row));
    if (!gui_start_window_up())
        return;
    const int32_t rows = ++state.rows_at_start;
    gui_splash_status(std::min(progress_at_first_row + rows / rows_per_percent, progress_after_rows),
                      Text::loading_chats, rows);
}

/// While the archive is shown without a row, it says that it is loading or why it did not come, never that it is
/// empty. Under the rows of the list shown stands why its next page did not come, which would otherwise look like its
/// end.
void show_list_state() {
    if (!main_window().chat_list)
        return;
    ChatList& list = *main_window().chat_list;
    const bool archive_shown = list.get(MUIA_ChatList_ShowArchive);
    const Paging& archive = state.archive;
    std::string_view empty;
    if (archive_shown && !archive.complete && archive.failed)
        empty = cat_text(*archive.failed == PageFailure::unanswered ? Text::archive_load_unanswered
                                                                    : Text::archive_load_refused);
    else if (archive_shown && !archive.complete)
        empty = cat_text(Text::archive_loading);
    list.set(MUIA_ChatList_EmptyText, empty);

    const Paging& shown = archive_shown ? state.archive : state.main;
    std::string_view foot;
    if (shown.failed && !shown.complete && shown.asked_again)
        foot = cat_text(Text::loading);
    else if (shown.failed && !shown.complete)
        foot =
            cat_text(*shown.failed == PageFailure::unanswered ? Text::chats_rest_unanswered : Text::chats_rest_refused);
    list.set(MUIA_ChatList_FootNote, foot);
}

void finish_page(WorkerMsg& event) {
    const auto flags = Flags<DialogPageFlag>::from_bits(event.b);
    const bool is_archive = flags.has(DialogPageFlag::archive);
    const bool is_last = flags.has(DialogPageFlag::last_page);
    const DialogList list = is_archive ? DialogList::archive : DialogList::main;
    Paging& paging = paging_of(list);
    paging.loading = event.rc != 0 && flags.has(DialogPageFlag::asked_again);
    paging.complete |= is_last;
    paging.failed.reset();
    paging.asked_again = false;
    if (event.rc != 0)
        paging.failed = flags.has(DialogPageFlag::asked_again) ? PageFailure::unanswered : PageFailure::refused;
    show_list_state();

    // A folder's chats may be on any page, and too few of them to scroll.
    if (real_folder_shown() && event.rc == 0 && event.a > 0)
        gui_request_more_dialogs(list);
    gui_log(format_text("Weitere Dialoge%s: %lu%s", is_archive ? " (Archiv)" : "", event.a, is_last ? " (Ende)" : ""));
}

void load_more() {
    ChatList& list = *main_window().chat_list;
    list.set_quietly(MUIA_ChatList_NeedMore, false);
    gui_request_more_dialogs(list.get(MUIA_ChatList_ShowArchive) ? DialogList::archive : DialogList::main);
}

/// The line under the rows says why the next page did not come: a click on a refused one asks for that page again,
/// in a list too short to scroll as well. One without an answer comes by itself.
void ask_again() {
    ChatList& list = *main_window().chat_list;
    const DialogList shown = list.get(MUIA_ChatList_ShowArchive) ? DialogList::archive : DialogList::main;
    Paging& paging = paging_of(shown);
    if (paging.failed != PageFailure::refused || paging.complete)
        return;
    gui_request_more_dialogs(shown);
    paging.asked_again = paging.loading;
    show_list_state();
}

void restart_paging(SessionStart start) {
    state.main = {};
    state.archive = {};
    if (start == SessionStart::up_with_archive)
        state.archive.loading = true;
    else if (start == SessionStart::up)
        gui_request_more_dialogs(DialogList::archive);
    show_list_state();
}

/// A refused first page is asked for again when the archive is opened.
void archive_shown() {
    if (main_window().chat_list && main_window().chat_list->get(MUIA_ChatList_ShowArchive))
        gui_request_more_dialogs(DialogList::archive);
    show_list_state();
}

} // namespace

void register_paging(Registry& app) {
    app.owns(state);
    app.on_build(Rank::main_window_parts, [] {
        main_window().chat_list->on(MUIA_ChatList_NeedMore, true, raises(RID_CHATLIST_NEED_MORE));
        main_window().chat_list->on(MUIA_ChatList_ShowArchive, raises(RID_CHATLIST_ARCHIVE_SHOWN));
        main_window().chat_list->on(MUIA_ChatList_FootNoteClicked, raises(RID_CHATLIST_FOOT_NOTE));
    });
    app.on_id(RID_CHATLIST_NEED_MORE, load_more);
    app.on_id(RID_CHATLIST_ARCHIVE_SHOWN, archive_shown);
    app.on_id(RID_CHATLIST_FOOT_NOTE, ask_again);
    app.on_event(WEVT_CHAT_LIST_ROW, take_page_row);
    app.on_event(WEVT_DIALOGS_MORE, finish_page);
    app.on(session_started, restart_paging);
    // A page that got no answer comes when the service answers, which the start does not wait for.
    app.on(session_chats_pending, [] {
        return (state.main.loading && !state.main.failed) || (state.archive.loading && !state.archive.failed);
    });
}

void gui_request_more_dialogs(DialogList list) {
    Paging& paging = paging_of(list);
    if (!paging.loading && !paging.complete)
        paging.loading = gui_send_cmd1(WCMD_MORE_DIALOGS, list);
}
