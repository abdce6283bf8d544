/*
 * Shows the call history, with the group calls under way above it, and loads it from the worker a
 * page at a time. Opening the window empties the shared state and asks for the first page;
 * take_row groups the calls that come into entries, and take_page_end ends the page, decides
 * whether more can follow and refills the list. Reaching the end of the list asks for the next
 * page. Only one page is awaited at a time, and answers from before the last opening are told by
 * their token and dropped. Clicks are resolved through a table that runs parallel to the list's
 * rows.
 */
#include "gui/features/calls/calls.h"

#include "base/ascii.h"
#include "core/service_results.h"
#include "core/time.h"
#include "gui/app/registry.h"
#include "gui/app/worker_link.h"
#include "gui/kit/confirmations.h"
#include "gui/kit/refusals.h"
#include "gui/kit/window_kit.h"
#include "gui/session/chats/chats.h"
#include "gui/session/messages/messages.h"
#include "gui/session/open_chat/open_chat.h"
#include "gui/session/open_hooks.h"
#include "gui/session/session.h"
#include "gui/session/shell/main_window.h"
#include "gui/widgets/popups/popup_menu.h"
#include "gui/widgets/requesters/requesters.h"
#include "texts/people.h"
#include "worker/protocol/keys.h"
#include "worker/protocol/records/calls.h"
#include "worker/protocol/records/deleting.h"

#include <algorithm>
#include <optional>

namespace {

constexpr size_t most_peers = 96;
constexpr size_t most_entries = 300;
constexpr size_t most_ids_per_entry = 48;
constexpr size_t most_active_calls = 24;

/// What tells calls with one person apart: the direction, whether missed, and video.
constexpr Flags<CallFlag> entry_kind{CallFlag::incoming, CallFlag::missed, CallFlag::video};

/// Calls with one person, of one kind, on one day.
struct CallEntry {
    // An index into state.peers. Peers are only added until the window is opened anew, so it stays
    // valid when entries are removed.
    size_t peer = 0;
    Flags<CallFlag> kind; ///< Of `entry_kind`.
    DayNumber day = 0;
    UnixTime date = 0; ///< Of the newest.
    std::vector<int32_t> message_ids;
};

/// What a row of the list stands for.
struct RowMeaning {
    // `index` counts within state.active_calls for `active_call` and within state.entries for
    // `call`; the other kinds do not use it.
    enum class Kind { none, caption, start_call, active_call, call, rest_failed } kind = Kind::none;
    size_t index = 0;
};

// No value is 0 here or in CallChoice, so a menu answer of 0 does nothing.
enum class HeaderChoice : int32_t { settings = 1, clear_all = 2 };
enum class CallChoice : int32_t { remove = 1, go_to_message = 2 };

struct {
    mui::Window* window = nullptr;
    ListPanel* list = nullptr;
    PanelButton* buttons = nullptr;

    // Raised at each opening and sent with each page request; rows and page ends carry it back.
    int32_t token = 0;
    std::vector<std::unique_ptr<ChatListRow>> peers;
    std::vector<CallEntry> entries;
    std::vector<std::unique_ptr<ChatListRow>> active_calls;
    std::vector<std::unique_ptr<ChatListRow>> collected_calls; ///< Of the request under way.
    // Group calls of the page under way go to `collected_calls`, so the list shown keeps the
    // former ones until the page ends and all are replaced at once.
    bool collecting = false;
    bool page_pending = false;
    // Rows were asked for while a page was under way; take_page_end sends that request afterwards.
    bool again = false;
    bool complete = false;
    bool loaded = false;
    // Counts calls as the worker reports them, not entries, which are fewer when calls are merged
    // or a limit is reached. It is compared with the worker's total.
    int32_t calls_loaded = 0;
    TextId empty_text = Text::no_calls_yet; ///< Or why the history did not come.
    /// Why the page after the loaded ones did not come; none while none failed. It is asked for again when the user
    /// scrolls to the end once more, away from it and back, or clicks the line that says so, as in a list too short to
    /// scroll.
    std::optional<TextId> rest_failed;
    bool left_end = false;    ///< Since the page failed.
    bool asked_again = false; ///< By that click; till the page ends, the line says that it is loading.
    int32_t next_offset = 0;
    int32_t participant_limit = 0;
    std::vector<RowMeaning> rows;
} state;

// Lowers Latin-1 text byte by byte: 0x41 becomes 0x61 and 0xC4 becomes 0xE4. 0xD7 is the
// multiplication sign, not a letter, and stays. The cast to unsigned matters where char is signed,
// as bytes from 0x80 on would be negative and miss the second range.
std::string lower(std::string_view text) {
    std::string lowered(text);
    for (char& c : lowered) {
        const auto byte = static_cast<unsigned char>(c);
        if ((byte >= 'A' && byte <= 'Z') || (byte >= 0xC0 && byte <= 0xDE && byte != 0xD7))
            c = static_cast<char>(byte + 0x20);
    }
    return lowered;
}

std::string chat_kind_text(const ChatListRow& chat) {
    const bool is_public = !chat.username.empty();
    const TextId text = chat.has(RowFlag::broadcast) ? (is_public ? Text::public_channel : Text::private_channel)
                                                     : (is_public ? Text::public_group : Text::private_group);
    return lower(cat_text(text));
}

/// "12:30", "yesterday at 12:30" or "December 5, 2026 at 12:30", with the number of calls before it.
std::string call_time_text(const CallEntry& entry) {
    const std::string clock = time_format_hm(entry.date);
    std::string text;
    // Compares calendar days, not hours: at 0:10 a call from 23:50 already counts as yesterday's.
    if (entry.day == time_today())
        text = clock;
    else if (entry.day == time_today() - 1)
        text = cat_format(Text::call_yesterday_at, clock);
    else
        text = cat_format(Text::call_date_at_time,
                          time_without_leading_zeros(time_format_date(cat_text(Text::day_year_template), entry.day)),
                          clock);
    const auto count = static_cast<int32_t>(entry.message_ids.size());
    return count > 1 ? cat_format(Text::repeated_call, count, text) : text;
}

// Keeps state.rows in step with the list by storing the meaning at the index that the list gives
// back. Should that index skip some, resize fills the gap with Kind::none, which use_row ignores;
// a negative index stores nothing.
void add_row(const ListRow& row, RowMeaning meaning = {}) {
    const int32_t index = state.list->call(MUIM_ListPanel_AddEntry, row);
    if (index >= 0) {
        state.rows.resize(index + 1);
        state.rows[index] = meaning;
    }
}

enum class Scroll { to_top, kept, to_end };

/// Fills the list anew. A page that comes while the user scrolls leaves the list where it stands.
void gui_calls_list_fill(Scroll scroll = Scroll::kept) {
    ListPanel& list = *state.list;
    // Read before the list is cleared, to be put back once the rows are in again.
    const int32_t position = list.get(MUIA_ListPanel_Scroll);
    list.set(MUIA_ListPanel_Quiet, true);
    list.call(MUIM_ListPanel_Clear);
    // The list and this table are emptied together; a meaning left over would send a click to the
    // wrong entry.
    state.rows.clear();
    using enum RowMeaning::Kind;
    add_row({.kind = ListKind::header,
             .value = Icon::settings,
             .flags = HeaderFlag::large_title,
             .text = cat_text(Text::side_menu_calls)},
            {caption});
    if (!state.active_calls.empty()) {
        add_row(header_row(cat_text(Text::active_video_chats)));
        for (size_t i = 0; i < state.active_calls.size(); ++i) {
            const ChatListRow& chat = *state.active_calls[i];
            const std::string kind = chat_kind_text(chat);
            add_row({.kind = ListKind::call,
                     .data = chat.peer_key,
                     .flags = CallRowFlag::chat,
                     .text = chat.title.view(),
                     .text2 = kind},
                    {active_call, i});
        }
        add_row(spacer_row());
    }
    add_row({.kind = ListKind::action,
             .value = Icon::new_call,
             .flags = ActionFlag::bold,
             .text = cat_text(Text::start_new_call)},
            {start_call});
    // 0 means that no page has told the limit yet, and then there is no note.
    if (state.participant_limit > 0) {
        const TextId note = state.participant_limit == 1 ? Text::call_limit_one : Text::call_limit_many;
        add_row(note_row(cat_format(note, state.participant_limit), NoteFlag::grey));
    }
    // Without entries the line says "loading" until a history page has ended. After that
    // `empty_text` tells whether there are no calls or why they did not come.
    if (state.entries.empty())
        add_row(
            note_row(cat_text(state.loaded ? state.empty_text : Text::list_loading), NoteFlag::plain | NoteFlag::grey));
    for (size_t i = 0; i < state.entries.size(); ++i) {
        const CallEntry& entry = state.entries[i];
        const ChatListRow& peer = *state.peers[entry.peer];
        // Missed replaces the direction, while video is added to either: a missed incoming video
        // call gets missed and video, but not incoming.
        ListFlags flags = entry.kind.has(CallFlag::incoming) ? CallRowFlag::incoming : CallRowFlag::outgoing;
        if (entry.kind.has(CallFlag::missed))
            flags = CallRowFlag::missed;
        if (entry.kind.has(CallFlag::video))
            flags |= CallRowFlag::video;
        const std::string when = call_time_text(entry);
        add_row(
            {.kind = ListKind::call, .data = peer.peer_key, .flags = flags, .text = peer.title.view(), .text2 = when},
            {call, i});
    }
    if (!state.entries.empty() && state.rest_failed && state.asked_again) {
        add_row(note_row(cat_text(Text::list_loading), NoteFlag::plain | NoteFlag::grey));
    } else if (!state.entries.empty() && state.rest_failed) {
        const std::string text = format_text("%s %c%s%c", cat_text(*state.rest_failed), note_link_start,
                                             cat_text(Text::click_to_try_again), note_link_end);
        add_row(note_row(text, NoteFlag::plain | NoteFlag::grey | NoteFlag::left_aligned), {rest_failed});
    }
    list.set(MUIA_ListPanel_Quiet, false);
    if (scroll != Scroll::to_top)
        list.set(MUIA_ListPanel_Scroll, scroll == Scroll::to_end ? INT32_MAX : position);
}

// Sends one page request, or notes it for later. Without an open window nothing is asked, so the
// window has to be opened first.
void request_rows(int32_t offset) {
    if (!is_open(state.window))
        return;
    // A second request now would empty `collected_calls` while rows of the first still come, so it
    // is only remembered. The offset is not kept: take_page_end chooses it anew.
    if (state.page_pending) {
        state.again = true;
        return;
    }
    state.again = false;
    // The first page brings the group calls along with the history, and a request for group calls
    // brings them alone; later pages have offsets above 0 and leave the active calls as they are.
    state.collecting = offset <= 0;
    state.collected_calls.clear();
    // If the request could not be sent, no page is awaited and the next one is free to go.
    state.page_pending = session.send(CallsPageWanted{.offset = offset, .tag = state.token});
}

void gui_calls_request_rows() {
    request_rows(CallsPageWanted::group_calls_only);
}

/// At the end of the list. After a page that failed, the end that the list is filled at does not count.
void request_more() {
    // Once a page has failed, the refilled list may stand at its end again. Without the test of
    // `left_end` that alone would ask again, and a page that keeps failing would be requested over
    // and over.
    if (state.page_pending || state.complete || !gui_has_worker() || !is_open(state.window)
        || (state.rest_failed && !state.left_end))
        return;
    request_rows(state.next_offset);
}

// Runs when the list no longer stands at its end. It only counts after a failed page; otherwise
// the flag stays false.
void end_left() {
    state.left_end = state.rest_failed.has_value();
}

// Unlike request_more, a click needs no scrolling away first. `rest_failed` stays set until a page
// succeeds, and `asked_again` only changes what its line says; if the request could not be sent,
// the line keeps the reason and can be clicked again.
void ask_again() {
    if (!state.rest_failed || state.page_pending || !gui_has_worker())
        return;
    request_rows(state.next_offset);
    state.asked_again = state.page_pending;
    gui_calls_list_fill();
}

// Stores one call without touching the list, which is refilled once when the page ends. The row is
// owned here from the start, so it is freed on each early return.
void take_row(CallRow& call) {
    std::unique_ptr<ChatListRow> row = std::move(call.row);
    if (!row || call.tag != state.token)
        return;
    if (call.kind.has(CallFlag::group_call)) {
        auto& calls = state.collecting ? state.collected_calls : state.active_calls;
        if (calls.size() < most_active_calls)
            calls.push_back(std::move(row));
        return;
    }
    const auto known = std::ranges::find(state.peers, row->id, [](const auto& peer) { return peer->id; });
    // For a peer not yet known this is the size of the list, which is the index it gets below:
    // after three peers, the new one is 3. It is worked out before push_back, which may invalidate
    // the iterator.
    size_t peer = known - state.peers.begin();
    if (known == state.peers.end()) {
        if (state.peers.size() >= most_peers)
            return;
        // A copy, as the date and message id are still read from `row` further down.
        state.peers.push_back(std::make_unique<ChatListRow>(*row));
    }
    const Flags<CallFlag> kind = call.kind & entry_kind;
    const DayNumber day = time_local_day(row->top_date);
    if (!state.entries.empty()) {
        CallEntry& last = state.entries.back();
        // Only the last entry is compared, so just calls that come one after another are merged.
        // Two incoming calls from A, one from B and another from A on the same day give three
        // entries, the first with two ids.
        if (last.peer == peer && last.kind == kind && last.day == day) {
            // Past the limit the call is dropped, but still counts as handled, so it does not
            // start a second entry for the same day.
            if (last.message_ids.size() < most_ids_per_entry)
                last.message_ids.push_back(row->top_message_id);
            return;
        }
    }
    if (state.entries.size() < most_entries)
        state.entries.push_back({peer, kind, day, row->top_date, {row->top_message_id}});
}

// Ends the page that request_rows began. A page of group calls alone replaces just those and
// leaves the history, its offset and `loaded` as they were.
void take_page_end(CallsPageEnd& end) {
    if (end.tag != state.token)
        return;
    // Asked before the refill, which clears the list and with it the place where the user stands.
    const bool list_at_end = is_open(state.window) && state.list->get(MUIA_ListPanel_NeedMore);
    state.page_pending = false;
    state.asked_again = false;
    if (end.group_calls_only) {
        state.active_calls = std::move(state.collected_calls);
        state.collecting = false;
    } else {
        if (state.collecting)
            state.active_calls = std::move(state.collected_calls);
        state.collecting = false;
        if (end.participant_limit > 0)
            state.participant_limit = end.participant_limit;
        if (end.rc == 0) {
            state.rest_failed.reset();
            state.calls_loaded += end.calls;
            state.next_offset = end.next_offset;
            // Any one of these ends the history: an empty page, as many calls as the total, or no
            // offset to go on from. With a total of 250 and pages of 100, the third page completes
            // it.
            state.complete = end.calls <= 0 || state.calls_loaded >= end.total || end.next_offset == 0;
        } else if (state.calls_loaded == 0) {
            // A history that did not come is not an empty one.
            state.complete = true;
            // `complete` keeps request_more from asking again, so a first page that failed is only
            // tried again when the window is opened anew. The reason takes the place of the "no
            // calls" text.
            state.empty_text = end.rc == API_ERR_TRANSPORT ? Text::calls_load_unanswered : Text::calls_load_refused;
        } else {
            // Nor does it end where a later page did not come: that page is asked for again from the end.
            state.rest_failed = end.rc == API_ERR_TRANSPORT ? Text::calls_rest_unanswered : Text::calls_rest_refused;
            // The user has to leave the end once from here on before scrolling there asks again.
            state.left_end = false;
        }
        state.loaded = true;
    }
    // The line that says why the rest did not come is shown at the end where the user stands.
    if (is_open(state.window))
        gui_calls_list_fill(state.rest_failed && list_at_end ? Scroll::to_end : Scroll::kept);
    // Runs last, when `page_pending` is false again. If the history has not loaded yet the first
    // page is asked for, otherwise just the group calls, so that no history page is added twice.
    if (state.again)
        request_rows(state.loaded ? CallsPageWanted::group_calls_only : 0);
}

void info(TextId text) {
    state.list->set(MUIA_ListPanel_InfoText, cat_text(text));
}

// What was loaded stays in `state` until the next opening, and a page under way is still taken in;
// the handlers test is_open before they fill the list.
void close_window() {
    close_dialog(state.window);
}

void open_peer_chat(DialogIndex chat, int32_t message_id) {
    close_window();
    gui_chatlist_select_chat(chat, message_id);
}

// The order of the conditions matters: the request is sent only after the first button was
// pressed, with the check mark as the user left it, and the pending note appears only if it was
// sent. take_deleted takes the note away.
void clear_all() {
    RequesterCheck for_everyone{.label = cat_text(Text::delete_for_everyone)};
    if (Requester_MessageCheck(state.window, {}, cat_text(Text::side_menu_calls), cat_text(Text::buttons_clear_cancel),
                               for_everyone, "%s", cat_text(Text::ask_clear_calls))
            == 1
        && session.send(DeleteCalls{.for_everyone = for_everyone.checked})) {
        gui_show_pending(state.window, cat_text(Text::side_menu_calls), true);
    }
}

void header_menu() {
    std::vector<PopupMenuItem> menu = {
        menu_item(cat_text(Text::call_settings), Icon::settings, HeaderChoice::settings)};
    if (!state.entries.empty())
        menu.push_back(menu_item(cat_text(Text::clear_all_calls), Icon::trash, HeaderChoice::clear_all));
    const auto choice = static_cast<HeaderChoice>(PopupMenu_Open(*state.list, menu));
    if (choice == HeaderChoice::settings)
        info(Text::calls_unavailable);
    else if (choice == HeaderChoice::clear_all)
        clear_all();
}

// Calls that came in or were missed are passed on as not revocable. The entry is not changed here:
// forget_call takes its ids out when the messages are reported as deleted.
void remove_calls(const CallEntry& entry) {
    const ChatListRow& peer = *state.peers[entry.peer];
    const Revocable revocable =
        entry.kind.has_any({CallFlag::incoming, CallFlag::missed}) ? Revocable::no : Revocable::yes;
    const std::optional<DeleteFor> choice = gui_confirm_delete_messages(state.window, gui_chat_row(peer.id), revocable,
                                                                        static_cast<int32_t>(entry.message_ids.size()));
    if (choice)
        session.send(DeleteListedMessages{
            .chat = peer.id, .for_everyone = *choice == DeleteFor::everyone, .ids = entry.message_ids});
}

void call_menu(const CallEntry& entry) {
    const std::vector<PopupMenuItem> menu = {
        menu_item(cat_text(Text::delete_selected), Icon::trash, CallChoice::remove),
        menu_item(cat_text(Text::go_to_message), Icon::go_to_message, CallChoice::go_to_message)};
    const auto choice = static_cast<CallChoice>(PopupMenu_Open(*state.list, menu));
    if (choice == CallChoice::go_to_message)
        open_peer_chat(state.peers[entry.peer]->id, entry.message_ids.front());
    else if (choice == CallChoice::remove && gui_has_worker())
        remove_calls(entry);
}

// Looks up what the row stands for and acts by the kind of event. The button of a call row, a
// context request and a plain click differ; an active call has no context menu, so such a request
// does nothing there.
void use_row() {
    const int32_t index = state.list->get(MUIA_ListPanel_EventEntry);
    const ListEvent event = state.list->get(MUIA_ListPanel_EventKind);
    if (index < 0 || index >= std::ssize(state.rows))
        return;
    const RowMeaning row = state.rows[index];
    switch (row.kind) {
    case RowMeaning::Kind::caption:
        return header_menu();
    case RowMeaning::Kind::start_call:
        return info(Text::calls_unavailable);
    case RowMeaning::Kind::active_call:
        if (event == ListEvent::button)
            return info(Text::calls_unavailable);
        if (event != ListEvent::context && row.index < state.active_calls.size())
            open_peer_chat(state.active_calls[row.index]->id, 0);
        return;
    case RowMeaning::Kind::call:
        if (row.index >= state.entries.size())
            return;
        if (event == ListEvent::button)
            return info(Text::calls_unavailable);
        if (event == ListEvent::context)
            return call_menu(state.entries[row.index]);
        // The first id is the first that came for this entry and is still left, so the chat opens
        // at that call.
        return open_peer_chat(state.peers[state.entries[row.index].peer]->id,
                              state.entries[row.index].message_ids.front());
    case RowMeaning::Kind::rest_failed:
        return ask_again();
    case RowMeaning::Kind::none:
        return;
    }
}

void build_window();

/// The history is cleared: the window goes. A failure is told over it, and the calls that are left stay in it.
void take_deleted(const CallsDeleted& answer) {
    // The answer may come after the window was closed. On failure the list is refilled only if it
    // is open, and the refusal is then shown over it, otherwise without a parent window.
    if (!state.window)
        return;
    gui_show_pending(state.window, cat_text(Text::side_menu_calls), false);
    if (answer.rc == 0) {
        state.entries.clear();
        close_window();
        return;
    }
    const bool open = is_open(state.window);
    if (open)
        gui_calls_list_fill();
    gui_tell_refusal(open ? state.window : nullptr, cat_text(Text::side_menu_calls), answer.rc,
                     answer.error.substr(0, 200), cat_text(Text::calls_clear_refused),
                     cat_text(Text::calls_clear_unanswered));
}

/// A call is a message of its chat: deleted there or here, it leaves the history. Without a chat the id is one of the
/// private chats, whose messages are numbered across them all.
void forget_call(DialogIndex chat, int32_t message_id) {
    // Takes the id out of each matching entry: from 52, 51, 50, deleting 51 leaves 52 and 50, and
    // the row then counts two calls.
    bool changed = false;
    for (CallEntry& entry : state.entries) {
        if (chat == no_dialog || state.peers[entry.peer]->id == chat)
            changed |= std::erase(entry.message_ids, message_id) > 0;
    }
    if (!changed)
        return;
    // Entries without ids have to go, since use_row and call_menu read the first id without a
    // test.
    std::erase_if(state.entries, [](const CallEntry& entry) { return entry.message_ids.empty(); });
    if (is_open(state.window))
        gui_calls_list_fill();
}

/// The history starts anew.
void gui_calls_window_open() {
    if (!state.window)
        build_window();
    // Raised before the reset and carried over it, so pages asked for earlier no longer match,
    // even if the window was still open. The reset also clears `page_pending`, without which the
    // first request would wait for an answer that is now ignored.
    ++state.token;
    state = {.window = state.window,
             .list = state.list,
             .buttons = state.buttons,
             .token = state.token,
             .participant_limit = state.participant_limit};
    open_dialog(state.window);
    // Shows "loading" at once, before the first page is asked for.
    gui_calls_list_fill(Scroll::to_top);
    request_rows(0);
}

// Runs once, at the first opening. NeedMore is watched both ways: true asks for a page, false
// notes that the user has left the end, which request_more needs after a failure.
void build_window() {
    state.window = add_dialog(
        {.title = Text::side_menu_calls, .id = "CVCL", .width = 25, .height = 60, .close_id = RID_CALLS_WINDOW_CLOSE},
        list_row(state.list, MUIA_ListPanel_ContextRequests(true),
                 mui::when(MUIA_ListPanel_EventCount, raises(RID_CALLS_ENTRY)),
                 mui::when(MUIA_ListPanel_NeedMore, true, raises(RID_CALLS_NEED_MORE)),
                 mui::when(MUIA_ListPanel_NeedMore, false, raises(RID_CALLS_LEFT_END))),
        button_row(state.buttons, {Text::button_close}, RID_CALLS_CLOSE));
}

} // namespace

void register_calls(Registry& app) {
    app.owns(state);
    app.on(side_menu_calls, gui_calls_window_open);
    app.on_id(RID_CALLS_ENTRY, use_row);
    app.on_id(RID_CALLS_NEED_MORE, request_more);
    app.on_id(RID_CALLS_LEFT_END, end_left);
    app.on_id(RID_CALLS_CLOSE, close_window);
    app.on_id(RID_CALLS_WINDOW_CLOSE, close_window);
    app.on<CallRow>(take_row);
    app.on<CallsPageEnd>(take_page_end);
    app.on<CallsDeleted>(take_deleted);
    // The notice's content is not used; the group calls are asked for anew, and only while the
    // window is open.
    app.on<GroupCallsChanged>([](GroupCallsChanged&) { gui_calls_request_rows(); });
    app.on(message_deleted, forget_call);
    app.on_shutdown(Rank::close_windows, close_window);
}
