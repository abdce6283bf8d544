/*
 * Runs the window that asks the worker for a chat's members matching a typed name and hands over
 * the one chosen. Opening the window or typing starts a search; its rows come in as SenderMatch
 * events and SenderSearchDone ends it, both compared with the chat and tag on record so that stale
 * answers drop out. One search is out at a time, and typing meanwhile only marks that another is
 * due. A choice is stored before RID_MEMBER_PICKED is raised, and whoever handles that id takes it
 * out once.
 */
#include "gui/features/chat_search/sender_filter/member_picker.h"

#include "core/service_results.h"
#include "gui/app/registry.h"
#include "gui/app/worker_link.h"
#include "gui/kit/window_kit.h"
#include "gui/session/requests.h"
#include "gui/session/session.h"
#include "texts/chat_search.h"
#include "texts/settings.h"
#include "worker/protocol/records/chat_search.h"

namespace {

constexpr int32_t longest_name = 64;

struct {
    mui::Window* window = nullptr;
    TextEdit* search = nullptr;
    ChatList* members = nullptr;
    PanelButton* cancel = nullptr;

    DialogIndex chat = no_dialog; ///< `no_dialog` while closed.
    Requests asked{window};       ///< One search out at a time.
    int32_t received = 0;         ///< Rows of the current search.
    bool pending = false;         ///< The name changed while a search was out.
    std::optional<PickedMember> choice;
} state;

void memberwin_build() {
    state.window = add_dialog({.title = Text::sender_filter_title,
                               .id = "CVFB",
                               .width = 25,
                               .height = 60,
                               .close_id = RID_SENDER_FILTER_CLOSE},
                              search_group(search_field(state.search, longest_name + 1)),
                              chat_list_row(state.members, ChatListMode::picker,
                                            mui::when(MUIA_ChatList_ActiveChat, raises(RID_SENDER_FILTER_CHOSEN))),
                              button_row(state.cancel, {Text::button_cancel}, RID_SENDER_FILTER_CLOSE));
    state.search->on(MUIA_String_Contents, raises(RID_SENDER_FILTER_TEXT));
    state.members->set(MUIA_ChatList_SearchField, state.search);
}

// The name is read when the request goes out, not when the key is pressed. Typing "a", "an", "ann"
// while the search for "a" is out thus costs two searches: "a", then "ann".
void search() {
    if (!gui_has_worker() || state.chat == no_dialog)
        return;
    if (state.asked.busy()) {
        state.pending = true;
        return;
    }
    state.received = 0;
    const int32_t tag = state.asked.renew();
    if (session.send(SenderSearch{.chat = state.chat, .tag = tag, .name = std::string(state.search->text())}))
        state.pending = false;
    else
        state.asked.forget();
}

// Closing sets the chat to `no_dialog`, so this also turns away answers to a window that has been
// closed.
bool is_current(DialogIndex chat, int32_t tag) {
    return state.chat != no_dialog && chat == state.chat && state.asked.waits(tag);
}

void memberwin_fill(SenderMatch& match) {
    std::unique_ptr<ChatListRow> row = std::move(match.member);
    if (!row || !state.members || !is_current(match.chat, match.tag))
        return;
    // The rows of the search before stay in view until the first new one arrives; only that one
    // clears the list.
    if (state.received++ == 0) {
        state.members->call(MUIM_ChatList_Clear);
        state.members->set(MUIA_ChatList_EmptyText, "");
    }
    state.members->call(MUIM_ChatList_AddChats, std::move(row));
}

void memberwin_no_result(SenderSearchDone& done) {
    if (!is_current(done.chat, done.tag))
        return;
    // The tag must be finished before a pending search starts, or search() would find itself busy
    // and merely set `pending` again.
    state.asked.done(done.tag);
    if (state.pending)
        return search();
    if (state.received == 0 && state.members) {
        // A search that failed is not one that found nobody.
        const TextId empty = done.rc == 0                   ? Text::sender_filter_no_members
                             : done.rc == API_ERR_TRANSPORT ? Text::sender_filter_unanswered
                                                            : Text::sender_filter_refused;
        state.members->call(MUIM_ChatList_Clear);
        state.members->set(MUIA_ChatList_EmptyText, cat_text(empty));
    }
}

// The row is copied into the choice, together with its chat, so the choice outlives the list's
// contents. Closing leaves the choice alone.
void choose() {
    const int32_t active = state.members->get(MUIA_ChatList_ActiveChat);
    const ChatListRow* row = active >= 0 ? state.members->call(MUIM_ChatList_FindById, active) : nullptr;
    if (!row || state.chat == no_dialog)
        return;
    state.choice = PickedMember{*row, state.chat};
    memberwin_close();
    app_return_id(RID_MEMBER_PICKED);
}

} // namespace

void memberwin_open(DialogIndex chat) {
    if (chat == no_dialog)
        return;
    if (!state.window)
        memberwin_build();
    state.chat = chat;
    // A search left over from the last opening must not hold up the new one; its late answers
    // carry an old tag and are dropped. The chat is set earlier because search() reads it.
    state.asked.forget();
    state.pending = false;
    state.search->set_quietly(MUIA_String_Contents, "");
    state.members->call(MUIM_ChatList_Clear);
    state.members->set(MUIA_ChatList_EmptyText, "");
    state.members->set_quietly(MUIA_ChatList_ActiveChat, -1);
    search();
    open_dialog(state.window, state.search);
}

void memberwin_close() {
    close_dialog(state.window);
    state.chat = no_dialog;
}

// The exchange leaves nothing behind, so a second call returns no choice.
std::optional<PickedMember> memberwin_take_choice() {
    return std::exchange(state.choice, std::nullopt);
}

const ChatList* memberwin_list() {
    return state.members;
}

bool memberwin_search_outstanding() {
    return state.asked.busy();
}

void register_member_picker(Registry& app) {
    app.owns(state);
    app.on_id(RID_SENDER_FILTER_TEXT, search);
    app.on_id(RID_SENDER_FILTER_CHOSEN, choose);
    app.on_id(RID_SENDER_FILTER_CLOSE, memberwin_close);
    app.on(open_member_picker, memberwin_open);
    app.on(close_member_picker, memberwin_close);
    app.on<SenderMatch>(memberwin_fill);
    app.on<SenderSearchDone>(memberwin_no_result);
    app.on_shutdown(Rank::close_windows, memberwin_close);
}
