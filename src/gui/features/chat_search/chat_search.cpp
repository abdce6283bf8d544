/*
 * Searches the messages of the open chat and steps through the hits from newest to oldest. Enter
 * and the older button both lead to show_older_hit, which starts a search, moves along the loaded
 * hits or has request_hits ask for the next page. The reply comes later to take_hits, which
 * appends the page and lets show_hit jump to its first message. All of them work on the one shared
 * state, and the widgets in parts must be filled in by listen_to_bar before the bar is used.
 */
#include "gui/features/chat_search/chat_search.h"
#include "gui/features/chat_search/search_scope.h"
#include "gui/features/chat_search/sender_filter/member_picker.h"

#include "gui/app/registry.h"
#include "gui/kit/refusals.h"
#include "gui/kit/window_kit.h"
#include "gui/session/messages/messages.h"
#include "gui/session/open_chat/open_chat.h"
#include "gui/session/open_hooks.h"
#include "gui/session/session.h"
#include "gui/session/shell/on_main_window.h"
#include "gui/session/shell/shell.h"
#include "texts/chat_search.h"
#include "texts/chats.h"
#include "worker/protocol/records/chat_search.h"

#include <algorithm>
#include <charconv>

namespace {

// Limits the hits held, not the total shown: at 500 show_older_hit asks for no more pages, even if
// the total is larger.
constexpr size_t most_hits = 500;

// Chat, query and sender together say which search the hits belong to. When one of them differs
// from what is on screen, show_older_hit starts over with a fresh state.
struct ChatSearchState {
    DialogIndex chat = no_dialog; ///< `no_dialog` before the first query.
    std::string query;
    PeerKey sender = 0;        ///< Of the filter that the hits were asked with.
    std::vector<int32_t> hits; ///< Newest first.
    // At least hits.size() after each page that arrives; while it is larger, there are older hits
    // left to ask for.
    int32_t total = 0;
    // Index into hits, so 0 is the newest; the status shows it plus one.
    size_t position = 0;
    // Set by a request that was sent and cleared by the reply that matches it, so that a second
    // Enter cannot ask for the same page twice.
    bool busy = false;
    /// Why the last page asked for did not come, in words; the next Enter asks for it again.
    std::optional<std::string> failure;
};

struct {
    bool bar_shown = false;
    ChatSearchState search;
    std::optional<ChatListRow> sender; ///< Only this member's messages are found.
} state;

/// The main window's parts, from when it is built.
struct {
    InputGroup* bar = nullptr;
    TextEdit* field = nullptr;
    GlyphButton* sender_button = nullptr;
    ChatList* chat_header = nullptr;
    mui::Group* compose_pages = nullptr;
    TextEdit* message_field = nullptr;
} parts;

TextEdit& field() {
    return *parts.field;
}

// With position 2 and a total of 40 the count is made from 3 and 40, and a failure to load an
// older page follows it. Without hits the order of the checks matters: waiting comes before
// failure, and failure before "no results".
std::string hits_text(const ChatSearchState& search) {
    const std::string failure = search.failure ? "  " + *search.failure : std::string();
    if (!search.hits.empty())
        return cat_format(Text::search_position, static_cast<int32_t>(search.position) + 1, search.total) + failure;
    if (search.busy)
        return "...";
    if (search.failure)
        return *search.failure;
    // The chat is still no_dialog before the first query, which keeps a newly opened bar from
    // claiming that nothing was found.
    return std::string(search.chat != no_dialog ? cat_text(Text::search_no_results) : "");
}

std::string status_text(const ChatSearchState& search) {
    std::string text = hits_text(search);
    if (state.sender)
        text = cat_format(Text::search_scope_from, state.sender->title.view()) + (text.empty() ? "" : "  " + text);
    return text;
}

// 0 stands for no filter, as it does in a fresh ChatSearchState, so the two compare equal.
PeerKey sender_key() {
    return state.sender ? state.sender->peer_key : 0;
}

/// Members of groups and channels can be told apart; a chat with one other person needs no filter.
void show_sender_button() {
    // Without a current row the button is hidden as well.
    const ChatListRow* row = gui_current_row();
    show_object(parts.sender_button, state.bar_shown && row && !row->is_user());
}

void gui_search_status() {
    field().set(MUIA_TextEdit_StatusText, status_text(state.search));
}

// Opening and closing both drop the hits, the sender filter and the member picker. bar_shown has
// to be set first, since show_sender_button reads it. The text in the field is left alone here;
// gui_chat_search_close empties it.
void show_bar(bool shown) {
    state.bar_shown = shown;
    state.search = {};
    state.sender.reset();
    memberwin_close();
    show_sender_button();
    gui_search_status();
    show_object(parts.bar, shown);
    parts.chat_header->set(MUIA_ChatList_SearchToggle, shown);
}

void focus_bar() {
    if (gui_current_chat() == no_dialog)
        return;
    // A bar that is already open only gets the keyboard and keeps its hits, as show_bar would
    // clear them.
    if (!state.bar_shown)
        show_bar(true);
    gui_main_window()->set(MUIA_Window_ActiveObject, &field());
}

void toggle_bar() {
    if (state.bar_shown)
        gui_chat_search_close();
    else
        focus_bar();
}

// A position past the end moves nothing and only refreshes the status; take_hits counts on this
// when a page brings no new hit.
void show_hit(size_t position) {
    if (position < state.search.hits.size()) {
        state.search.position = position;
        gui_jump_to_message(state.search.hits[position]);
    }
    gui_search_status();
}

void request_hits() {
    ChatSearchState& search = state.search;
    // The last hit is the oldest one loaded, and the next page continues from it; 0 asks for the
    // first page.
    const int32_t offset = search.hits.empty() ? 0 : search.hits.back();
    ChatSearchWanted wanted{.chat = search.chat, .offset = offset, .query = search.query};
    if (state.sender) {
        const std::string_view id = state.sender->id_text.view();
        DialogSearchSender& sender = wanted.sender.emplace();
        std::from_chars(id.data(), id.data() + id.size(), sender.user_id);
    }
    // The old failure is cleared only once the request is on its way. If sending fails, its words
    // stay and the next Enter can try again.
    search.busy = session.send(wanted);
    if (search.busy)
        search.failure.reset();
    gui_search_status();
}

void show_older_hit() {
    ChatSearchState& search = state.search;
    const std::string_view query = field().get(MUIA_String_Contents);
    if (!state.bar_shown || (query.empty() && !state.sender))
        return;
    // A changed chat, text or sender makes the loaded hits useless, so the state is rebuilt before
    // the first page is requested.
    if (search.chat != gui_current_chat() || search.query != query || search.sender != sender_key()) {
        search = {};
        search.chat = gui_current_chat();
        search.query = query;
        search.sender = sender_key();
        request_hits();
    } else if (search.position + 1 < search.hits.size()) {
        // With 20 hits loaded and a total of 45, positions 0 to 18 step on here; at 19 the branch
        // below asks for the next page, and take_hits moves on when it comes.
        show_hit(search.position + 1);
    } else if (!search.busy && search.hits.size() < most_hits
               && (search.failure || std::ssize(search.hits) < search.total)) {
        request_hits();
    }
}

void show_newer_hit() {
    if (state.search.position > 0)
        show_hit(state.search.position - 1);
}

void take_hits(const ChatSearchHits& hits) {
    ChatSearchState& search = state.search;
    // The exchange stands last on purpose: busy is cleared only by a reply that passed the other
    // checks, so one for an earlier text does not end the wait for the current one.
    if (hits.chat != search.chat || hits.query != search.query || search.sender != sender_key()
        || !std::exchange(search.busy, false))
        return;
    // Taken before the insert, this is the index of the new page's first hit: after 20 loaded hits
    // the view moves to position 20, shown as 21.
    const size_t first_new = search.hits.size();
    if (!hits.page) {
        // A refusal or no answer is no "No results": it says so where the count stands.
        search.failure =
            gui_refusal_text(hits.rc, hits.error, cat_text(Text::search_refused), cat_text(Text::search_unanswered));
        // Hits from earlier pages and the position stay, so the user can still move among them.
        return gui_search_status();
    }
    const DialogSearchResult& page = *hits.page;
    search.hits.insert(search.hits.end(), page.ids.begin(), page.ids.end());
    search.hits.resize(std::min(search.hits.size(), most_hits));
    const auto loaded = static_cast<int32_t>(search.hits.size());
    // An empty page means nothing older is left, so the total drops to what is loaded and paging
    // stops. Otherwise it never falls below the loaded count: 40 loaded with a reported 35 gives
    // 40.
    search.total = page.ids.empty() ? loaded : std::max({search.total, page.total, loaded});
    show_hit(first_new);
}

void choose_sender() {
    if (state.bar_shown && gui_current_chat() != no_dialog)
        memberwin_open(gui_current_chat());
}

/// The member from the picker narrows the search, which starts again, also without a text.
void take_sender() {
    const std::optional<PickedMember> picked = memberwin_take_choice();
    if (picked)
        member_picked(*picked);
    if (!picked || !state.bar_shown || !gui_is_current_chat(picked->chat))
        return;
    state.sender = picked->member;
    // The fresh state has no_dialog as its chat, so show_older_hit begins a new search even when
    // the same member is picked again. The sender must be set before that call, which accepts an
    // empty text only with a sender.
    state.search = {};
    show_older_hit();
    gui_search_status();
}

// Tells the escape handlers whether there was a bar to close, hence the reading before the call
// that clears bar_shown.
bool close_bar() {
    const bool was_shown = state.bar_shown;
    gui_chat_search_close();
    return was_shown;
}

void listen_to_bar(const MainWindow& window) {
    parts = {.bar = window.msg_search_group,
             .field = window.msg_search_field,
             .sender_button = window.msg_search_sender,
             .chat_header = window.chat_header,
             .compose_pages = window.compose_pages,
             .message_field = window.message_field};
    window.chat_header->on(MUIA_ChatList_SearchClicked, raises(RID_CHAT_SEARCH_TOGGLE));
    window.msg_search_field->on(MUIA_String_Acknowledge, raises(RID_CHAT_SEARCH_ENTER));
    window.msg_search_older->on(MUIA_Pressed, false, raises(RID_CHAT_SEARCH_OLDER));
    window.msg_search_newer->on(MUIA_Pressed, false, raises(RID_CHAT_SEARCH_NEWER));
    window.msg_search_close->on(MUIA_Pressed, false, raises(RID_CHAT_SEARCH_CLOSE));
    window.msg_search_sender->on(MUIA_Pressed, false, raises(RID_CHAT_SEARCH_SENDER));
}

} // namespace

void register_chat_search(Registry& app) {
    register_search_scope(app);
    register_member_picker(app);
    app.owns(state);
    app.owns(parts);
    on_main_window(app, listen_to_bar);
    app.on_id(RID_MENU_SEARCH_IN_CHAT, focus_bar);
    app.on_id(RID_CHAT_SEARCH_TOGGLE, toggle_bar);
    app.on_id(RID_CHAT_SEARCH_ENTER, show_older_hit);
    app.on_id(RID_CHAT_SEARCH_OLDER, show_older_hit);
    app.on_id(RID_CHAT_SEARCH_NEWER, show_newer_hit);
    app.on_id(RID_CHAT_SEARCH_CLOSE, gui_chat_search_close);
    app.on(open_chat_search, gui_chat_search_for);
    app.on_id(RID_CHAT_SEARCH_SENDER, choose_sender);
    app.on_id(RID_MEMBER_PICKED, take_sender);
    app.on<ChatSearchHits>(take_hits);
    // The focus test comes first, so at this rank the bar closes only if its field has the
    // keyboard; the later handler closes it wherever the keyboard is.
    app.on_escape(Rank::escape_focused_search,
                  [] { return gui_main_window()->active_object() == &field() && close_bar(); });
    app.on_escape(Rank::escape_chat_search, close_bar);
    // Hits and sender belong to one chat, so the bar closes before another takes its place.
    app.on(chat_leaving, [](DialogIndex, DialogIndex) { gui_chat_search_close(); });
    app.on(chat_closed, gui_chat_search_close);
}

// If the bar is already open, a chosen sender stays and narrows this search too.
void gui_chat_search_for(std::string_view text) {
    if (!state.bar_shown)
        show_bar(true);
    field().set(MUIA_String_Contents, text);
    app_return_id(RID_CHAT_SEARCH_ENTER);
}

void gui_chat_search_close() {
    if (!state.bar_shown)
        return;
    // Typing goes on in the message field rather than nowhere, as the bar that had the keyboard goes.
    mui::Window* window = gui_main_window();
    // Must be read before show_bar hides the field.
    const bool had_keyboard = window->active_object() == &field();
    show_bar(false);
    field().set(MUIA_String_Contents, "");
    if (had_keyboard && parts.compose_pages->get(MUIA_Group_ActivePage) == 0)
        window->set(MUIA_Window_ActiveObject, static_cast<mui::Area*>(parts.message_field));
}
