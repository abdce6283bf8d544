/*
 * Keeps the pinned messages of the open chat in one PinnedState and draws the bar in the chat view
 * from it. Page answers for the open chat are merged, flagged in the history and announced through
 * pinned_page_arrived; a first page of another chat only refreshes what is remembered and flagged
 * for that chat. Opening a chat starts from the remembered message until its own page comes.
 * Scrolling and clicks on the bar change the visible range and the jump target, and the message to
 * show is picked from these before the bar is redrawn.
 */
#include "gui/features/pinned/pinned.h"

#include "gui/app/registry.h"
#include "gui/chat/view/chat_view.h"
#include "gui/features/pinned/pinned_state.h"
#include "gui/session/messages/messages.h"
#include "gui/session/open_chat/open_chat.h"
#include "gui/session/session.h"
#include "gui/session/shell/on_main_window.h"
#include "texts/chats.h"
#include "worker/protocol/records/pinned.h"

namespace {

/// What the bar shows of a chat that is opened again, until the service has answered.
struct NewestPinned {
    PinnedMessage message;
    int32_t total = 0;
};

struct {
    PinnedState pinned; ///< Of the open chat.
    // Set by gui_pinned_more and cleared by the next answer for the open chat, so that the same
    // offset is not asked for twice.
    bool page_pending = false;
    std::map<DialogIndex, NewestPinned> newest;
    std::pair<DialogIndex, int32_t> closed_at{no_dialog, 0}; ///< The chat, and its newest pinned message then.
    ChatView* chat_view = nullptr;                           ///< The main window's, from when it is built.
} state;

// Only reads `shown`, so the caller picks it first. The main window has to exist by then, as
// chat_view is dereferenced here.
void gui_update_pinned_bar() {
    const PinnedState& pinned = state.pinned;
    ChatView& view = *state.chat_view;
    if (pinned.messages.empty() || state.closed_at == std::pair(gui_current_chat(), pinned.messages.front().id)) {
        view.set(MUIA_ChatView_PinnedBar, false);
        return;
    }
    const PinnedMessage& message = pinned.messages[pinned.shown];
    // The list runs from the newest but the numbers count from the oldest: of 12 pinned messages,
    // index 0 is number 12 and index 3 is number 9.
    const int32_t number = pinned.total - static_cast<int32_t>(pinned.shown);
    const bool several = pinned.total > 1;
    const std::string title = several ? cat_format(Text::pinned_message_n, number) : cat_format(Text::pinned_message);
    view.set(MUIA_ChatView_PinnedTitle(title), MUIA_ChatView_PinnedMulti(several),
             MUIA_ChatView_PinnedCount(pinned.total), MUIA_ChatView_PinnedIndex(number - 1),
             MUIA_ChatView_PinnedId(message.thumbnail_key), MUIA_ChatView_PinnedText(message.text.view()),
             MUIA_ChatView_PinnedBar(true));
}

/// True when the bar has to show another message.
bool gui_pick_current_pinned() {
    const size_t before = state.pinned.shown;
    // False means that the right message may lie on a page not yet loaded. The next page is asked
    // for, and take_page_of_open_chat picks again when it comes.
    if (!state.pinned.pick_shown())
        gui_pinned_more();
    return state.pinned.shown != before;
}

/// Messages older than the known ones keep their flag until the rest is known.
bool gui_apply_pinned_ids(DialogIndex chat, const PinnedState& pinned) {
    std::vector<int32_t> ids;
    for (const PinnedMessage& message : pinned.messages)
        ids.push_back(message.id);
    // With 50 of 120 loaded, the 50th id goes along as the limit; with all loaded it is 0. An
    // empty list does not reach back(), because add_page leaves its total at 0.
    return gui_flag_pinned(chat, ids, std::ssize(ids) < pinned.total ? ids.back() : 0);
}

void remember_newest(DialogIndex chat, const PinnedState& pinned) {
    // Without the erase, a chat whose pins are all gone would open with an old message in its bar.
    if (pinned.messages.empty())
        state.newest.erase(chat);
    else
        state.newest[chat] = {pinned.messages.front(), pinned.total};
}

void take_page_of_open_chat(const SearchResultList& page, int32_t offset) {
    PinnedState& pinned = state.pinned;
    // Offset 0 replaces the list. Another offset is taken only when it continues the present list;
    // a late answer to an older request would leave a hole or a wrong order.
    if (offset == 0)
        pinned.messages.clear();
    else if (offset != pinned.next_offset)
        return;
    const size_t first_new = pinned.messages.size();
    pinned.add_page(page);
    remember_newest(gui_current_chat(), pinned);
    if (gui_apply_pinned_ids(gui_current_chat(), pinned))
        state.chat_view->call(MUIM_ChatView_Relayout);
    // Comes before the redraw, which reads `shown`. It may send for the next page at once, so
    // loading goes on page by page until the message in sight is found.
    gui_pick_current_pinned();
    gui_update_pinned_bar();
    pinned_page_arrived(first_new);
}

void take_page(PinnedPage& answer) {
    if (gui_is_current_chat(answer.chat)) {
        // Cleared even when the answer holds no page, or gui_pinned_more would not ask again in
        // this chat.
        state.page_pending = false;
        if (answer.page)
            take_page_of_open_chat(*answer.page, answer.offset);
    } else if (answer.page && answer.offset == 0) {
        // A temporary state applies the same rules for duplicates and totals without touching the
        // open chat.
        PinnedState pinned;
        pinned.add_page(*answer.page);
        remember_newest(answer.chat, pinned);
        gui_apply_pinned_ids(answer.chat, pinned);
    }
}

void start_with(DialogIndex chat) {
    state.pinned = {};
    state.page_pending = false;
    if (const auto known = state.newest.find(chat); known != state.newest.end()) {
        // next_offset stays 0 here, so gui_pinned_more asks for nothing until the first page has
        // come, even when the remembered total is above 1.
        state.pinned.messages = {known->second.message};
        state.pinned.total = known->second.total;
    }
    gui_update_pinned_bar();
    if (chat != no_dialog && !gui_list_is_active(chat))
        session.send(PinnedPageWanted{.chat = chat});
}

void follow_view(int32_t visible_to) {
    state.pinned.follow_view(visible_to);
    if (gui_pick_current_pinned())
        gui_update_pinned_bar();
}

void flag_loaded_messages(DialogIndex chat) {
    // A stretch of history that has just been loaded has not had the known ids applied to it yet.
    if (gui_is_current_chat(chat) && !state.pinned.messages.empty())
        gui_apply_pinned_ids(chat, state.pinned);
}

} // namespace

void register_pinned(Registry& app) {
    app.owns(state);
    on_main_window(app, [](const MainWindow& parts) { state.chat_view = parts.chat_view; });
    app.on<PinnedPage>(take_page);
    app.on(chat_opened, start_with);
    app.on(chat_closed, [] { start_with(no_dialog); });
    app.on(visible_range_changed, follow_view);
    app.on(history_stretch_loaded, flag_loaded_messages);
    // The message view raises it for the bar above it.
    app.on_id(RID_PINNED_JUMP, gui_pinned_jump);
    register_pinned_window(app);
}

int32_t gui_pinned_shown_id() {
    const PinnedState& pinned = state.pinned;
    return pinned.shown < pinned.messages.size() ? pinned.messages[pinned.shown].id : 0;
}

std::span<const PinnedMessage> gui_pinned_messages() {
    return state.pinned.messages;
}

int32_t gui_pinned_total() {
    return state.pinned.total;
}

void gui_pinned_more() {
    if (!state.page_pending && state.pinned.next_offset != 0 && state.pinned.may_have_more())
        state.page_pending =
            session.send(PinnedPageWanted{.chat = gui_current_chat(), .offset = state.pinned.next_offset});
}

void gui_pinned_jump() {
    PinnedState& pinned = state.pinned;
    if (pinned.messages.empty())
        return;
    pinned.jumped_to = pinned.messages[pinned.shown].id;
    // With the range forgotten, the next follow_view does not take the jump itself for the user
    // scrolling down, which would clear jumped_to. With ids 90, 70 and 40, a click on 90 jumps
    // there and shows 70; after the click on 40 the bar wraps round to 90.
    pinned.visible_to = 0;
    gui_jump_to_message(pinned.jumped_to);
    gui_pick_current_pinned();
    gui_update_pinned_bar();
}

void gui_pinned_jump_to(int32_t message_id) {
    state.pinned.jumped_to = 0;
    gui_jump_to_message(message_id);
}

void gui_pinned_close_bar() {
    // Notes the newest id, not the shown one, since gui_update_pinned_bar compares with the front
    // of the list.
    if (!state.pinned.messages.empty())
        state.closed_at = {gui_current_chat(), state.pinned.messages.front().id};
    gui_update_pinned_bar();
}
