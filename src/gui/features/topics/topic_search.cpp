// The search of the topics panel: in this forum, where hits are grouped under their topics, in all chats, or in
// public posts; narrowed to one sender or jumped to a date.

#include "gui/features/topics/parts.h"

#include "base/ascii.h"
#include "base/format.h"
#include "core/service_results.h"
#include "gui/app/registry.h"
#include "gui/app/worker_link.h"
#include "gui/chat/list/chat_list.h"
#include "gui/draw/glyph_button.h"
#include "gui/kit/window_kit.h"
#include "gui/session/chats/chats.h"
#include "gui/session/open_chat/open_chat.h"
#include "gui/session/open_hooks.h"
#include "gui/session/session.h"
#include "gui/session/shell/on_main_window.h"
#include "gui/session/topic_search.h"
#include "gui/widgets/editor/text_edit.h"
#include "gui/widgets/popups/popup_menu.h"
#include "texts/chat_search.h"
#include "texts/topics.h"
#include "worker/protocol/not_sent.h"
#include "worker/protocol/records/topics.h"

#include <optional>
#include <utility>

namespace {

/// The earliest day that the calendar offers: no chat has older messages.
constexpr UnixTime first_service_day = 1375315200;

constexpr size_t longest_topic_search = 63;

struct {
    bool request_pending = false;         ///< One request at a time; a changed search is asked for once it is answered.
    bool results_loading = false;         ///< A further page is under way.
    DialogIndex topics_forum = no_dialog; ///< Whose topics were searched last, and for what.
    std::string topics_searched;
    /// Why the search of the messages or of the titles found nothing; none while it did not fail. Each stands until
    /// the next search of its kind.
    std::optional<TextId> messages_failure;
    std::optional<TextId> topics_failure;
    /// Why the further page of the hits did not come; none while none failed. It is asked for again when the list comes
    /// back to its end, or when the line that says so is clicked.
    std::optional<TextId> rest_failure;
    bool rest_asked_again = false; ///< By that click; till the page ends, the line says that it is loading.
} state;

/// The main window's parts that the search works on, from when it is built; none before.
struct {
    mui::Window* window = nullptr;
    ChatList* chat_list = nullptr;
    ChatList* header = nullptr;
    ChatList* list = nullptr;
    mui::Group* search_row = nullptr;
    TextEdit* field = nullptr;
} parts;

ChatList& list() {
    return *parts.list;
}

TextEdit& field() {
    return *parts.field;
}

TopicSearch& search() {
    return gui_topic_search();
}

DialogIndex forum() {
    return gui_topics_forum();
}

std::string_view search_text() {
    return field().text();
}

/// The scope, the sender and the text looked for.
ScopedQuery query() {
    const std::string_view sender = search().sender ? search().sender->id_text.view() : std::string_view{};
    return {.scope = static_cast<MessageSearchScope>(search().mode),
            .sender = std::string(sender),
            .text = std::string(search_text())};
}

bool has_query() {
    return !search_text().empty() || search().sender;
}

/// The panel holds the topics loaded so far; a forum's topics whose titles match are asked for too, once for each
/// text.
void search_topics() {
    const std::string_view text = search_text();
    const ChatListRow* row = gui_chat_row(forum());
    if (text.empty() || !row || !row->flags2.has(RowFlag2::forum)
        || (state.topics_forum == forum() && state.topics_searched == text.substr(0, longest_topic_search)))
        return;
    state.topics_forum = forum();
    state.topics_searched = text.substr(0, longest_topic_search);
    state.topics_failure.reset();
    session.send(TopicSearchWanted{.forum = forum(), .query = std::string(text)});
}

/// A search that failed says so where the hits would stand, while nothing stands there, and under them while topics
/// found here or messages do, for as long as they are shown; a failed search of the messages says so first. Under the
/// hits stands why the rest of them did not come, before the failure of the titles, which was told over them too.
void tell_failure() {
    const std::optional<TextId> failure = state.messages_failure ? state.messages_failure : state.topics_failure;
    const std::optional<TextId> foot = state.messages_failure ? state.messages_failure
                                       : state.rest_failure   ? state.rest_failure
                                                              : state.topics_failure;
    list().set(MUIA_ChatList_EmptyText, failure ? cat_text(*failure) : std::string_view{});
    if (foot == state.rest_failure && state.rest_asked_again)
        list().set(MUIA_ChatList_FootNote, cat_text(Text::loading));
    else
        list().set(MUIA_ChatList_FootNote, foot ? cat_text(*foot) : std::string_view{});
}

void request(ResultPage page) {
    if (!search().active)
        return;
    // A new search: what failed went with the search before. The titles are searched once for each text, and their
    // failure stands while the text does.
    if (page == ResultPage::first) {
        state.messages_failure.reset();
        state.rest_failure.reset();
        if (state.topics_forum != forum() || state.topics_searched != search_text().substr(0, longest_topic_search))
            state.topics_failure.reset();
        tell_failure();
    }
    if (forum() == no_dialog || !has_query() || state.request_pending)
        return;
    state.request_pending =
        session.send(ScopedSearchWanted{.chat = forum(), .further = page == ResultPage::further, .query = query()});
    state.results_loading = state.request_pending && page == ResultPage::further;
    if (page == ResultPage::first)
        search_topics();
}

void take_topics_failure(TopicSearchFailed& failure) {
    if (!search().active || failure.forum != forum() || state.topics_forum != failure.forum
        || std::string_view(failure.query).substr(0, longest_topic_search) != state.topics_searched)
        return;
    state.topics_failure =
        failure.rc == API_ERR_TRANSPORT ? Text::topic_titles_search_unanswered : Text::topic_titles_search_refused;
    tell_failure();
    // The line under the hits may be out of sight.
    if (!state.messages_failure)
        list().set(MUIA_ChatList_Notice, cat_text(*state.topics_failure));
}

void take_results(ScopedSearchResults& results) {
    state.request_pending = false;
    state.results_loading = false;
    if (!search().active || results.chat != forum())
        return;
    if (results.query != query())
        return request(ResultPage::first);
    const ChatRowList* found = results.found.get();
    // A search made offline comes again by itself once the connection is back, in place of what was said of it.
    if (results.rc == 0 && !results.further && std::exchange(state.messages_failure, std::nullopt))
        tell_failure();
    if (results.rc == 0 && found)
        list().call(MUIM_ChatList_AddSearchResults, found, results.further ? ResultPage::further : ResultPage::first);
    // Nor are the hits all that were found when a further page did not come: that says so under them.
    if (results.further) {
        state.rest_failure.reset();
        state.rest_asked_again = false;
        if (results.rc != 0)
            state.rest_failure =
                results.rc == API_ERR_TRANSPORT ? Text::topic_search_rest_unanswered : Text::topic_search_rest_refused;
        tell_failure();
    }
    // A search that failed found nothing, which is not "nothing found": it says so where the hits would stand, and
    // the hits of the text before go.
    if (results.rc != 0 && !results.further) {
        state.messages_failure = results.rc == API_ERR_NOT_SENT    ? Text::topic_search_offline
                                 : results.rc == API_ERR_TRANSPORT ? Text::topic_search_unanswered
                                                                   : Text::topic_search_refused;
        list().call(MUIM_ChatList_AddSearchResults, nullptr, ResultPage::first);
        tell_failure();
    }
}

void apply() {
    apply_topics_search();
}

void activate_field() {
    parts.window->set(MUIA_Window_ActiveObject, static_cast<mui::Area*>(&field()));
}

void drop_sender() {
    search().sender.reset();
    apply();
}

/// "from:" alone, typed into an empty search of this forum, asks for the sender instead.
void text_changed() {
    if (!search().active)
        return;
    if (search().mode == SearchMode::this_chat && !search().sender && equals_ignoring_case(search_text(), "from:")) {
        field().set_quietly(MUIA_String_Contents, "");
        apply();
        open_member_picker(forum());
        return;
    }
    apply();
}

void choose_first() {
    if (search().active)
        list().set(MUIA_ChatList_SelectFirst, true);
}

void calendar_of_forum() {
    if (!search().active || forum() == no_dialog)
        return;
    const ChatListRow* row = gui_chat_row(forum());
    const UnixTime latest = row ? row->top_date : 0;
    open_calendar(forum(), latest, first_service_day, latest, false);
}

void choose_sender() {
    if (search().active)
        open_member_picker(forum());
}

void clear_field() {
    if (!search().active)
        return;
    if (!search_text().empty()) {
        field().set_quietly(MUIA_String_Contents, "");
        apply();
        activate_field();
    } else if (search().sender) {
        drop_sender();
    } else {
        gui_topics_search_reset();
    }
}

/// At least one word, and every word a tag.
bool is_hashtag_query(std::string_view text) {
    bool has_word = false;
    for (const std::string_view word : split(text, ' ')) {
        if (word.empty())
            continue;
        if (word.front() != '#')
            return false;
        has_word = true;
    }
    return has_word;
}

void scope_menu() {
    const SearchMode current = search().mode;
    auto ticked = [current](SearchMode mode) { return current == mode ? PMF_CHECKED : 0; };
    std::vector<PopupMenuItem> menu;
    const ChatListRow* row = gui_chat_row(forum());
    PopupMenuItem group = menu_item(cat_text(Text::search_scope_this_group), Icon::info, 1,
                                    PMF_CHECKABLE | ticked(SearchMode::this_chat));
    if (row)
        group.rich = PopupMenuRichItem{.peer_id = row->peer_key, .peer_name = std::string(row->title.view())};
    menu.push_back(group);
    menu.push_back(menu_item(cat_text(Text::search_scope_my_messages), Icon::my_messages, 2,
                             PMF_CHECKABLE | ticked(SearchMode::my_messages)));
    if (is_hashtag_query(search_text()))
        menu.push_back(menu_item(cat_text(Text::search_scope_public_posts), Icon::channel, 3,
                                 PMF_CHECKABLE | ticked(SearchMode::public_posts)));
    const int32_t choice = PopupMenu_Open(list(), menu);
    if (choice < 1 || choice > 3 || static_cast<SearchMode>(choice - 1) == current)
        return;
    search().mode = static_cast<SearchMode>(choice - 1);
    if (search().mode != SearchMode::this_chat)
        search().sender.reset();
    apply();
}

void scope_clicked() {
    if (!search().active)
        return;
    switch (static_cast<ScopePart>(list().get(MUIA_ChatList_ScopePart))) {
    case ScopePart::clear_scope:
        return gui_topics_search_reset();
    case ScopePart::clear_sender:
        return drop_sender();
    case ScopePart::sender:
        return open_member_picker(forum());
    case ScopePart::scope:
        return scope_menu();
    case ScopePart::none:
        return;
    }
}

/// A hit in this forum is a topic and opens it at the message; elsewhere it is a chat, which jumps there once open.
void open_result() {
    const DialogIndex chat = list().get(MUIA_ChatList_ResultChat);
    const int32_t message = list().get(MUIA_ChatList_ResultMessage);
    if (!search().active || chat < 0 || message == 0 || !gui_has_worker())
        return;
    if (search().mode == SearchMode::this_chat) {
        if (chat == 0)
            return;
        list().set_quietly(MUIA_ChatList_ActiveChat, chat);
        gui_topics_open_topic(chat, message);
        return;
    }
    gui_chatlist_select_chat(chat, message);
}

void more_results() {
    list().set_quietly(MUIA_ChatList_NeedMoreResults, false);
    if (search().active && !state.results_loading && gui_has_worker())
        request(ResultPage::further);
}

/// The line under the hits says why the rest did not come: a click on it asks for them again, however long the list.
void foot_note_clicked() {
    if (!search().active || !state.rest_failure || state.results_loading || !gui_has_worker())
        return;
    request(ResultPage::further);
    state.rest_asked_again = state.results_loading;
    tell_failure();
}

void take_sender(const PickedMember& picked) {
    if (!search().active || picked.chat != forum())
        return;
    search().sender = picked.member;
    search().mode = SearchMode::this_chat;
    apply();
}

void connect_search(const MainWindow& window) {
    parts = {.window = window.win_main,
             .chat_list = window.chat_list,
             .header = window.topic_header,
             .list = window.topic_list,
             .search_row = window.topic_search_row,
             .field = window.topic_search_field};
    window.topic_search_field->on(MUIA_String_Contents, raises(RID_TOPICS_SEARCH_TEXT));
    window.topic_search_field->on(MUIA_String_Acknowledge, raises(RID_TOPICS_SEARCH_ENTER));
    window.topic_back_button->on(MUIA_Pressed, false, raises(RID_TOPICS_SEARCH_CLOSE));
    window.topic_buttons.date->on(MUIA_Pressed, false, raises(RID_TOPICS_SEARCH_DATE));
    window.topic_buttons.sender->on(MUIA_Pressed, false, raises(RID_TOPICS_SEARCH_SENDER));
    window.topic_buttons.clear->on(MUIA_Pressed, false, raises(RID_TOPICS_SEARCH_CLEAR));
    list().on(MUIA_ChatList_ScopeClicked, raises(RID_TOPICS_SCOPE));
    list().on(MUIA_ChatList_ResultPicked, raises(RID_TOPICS_RESULT));
    list().on(MUIA_ChatList_NeedMoreResults, true, raises(RID_TOPICS_MORE_RESULTS));
    list().on(MUIA_ChatList_FootNoteClicked, raises(RID_TOPICS_FOOT_NOTE));
}

} // namespace

void register_topic_search(Registry& app) {
    app.owns(state);
    app.owns(parts);
    on_main_window(app, connect_search);
    app.on_id(RID_TOPICS_SEARCH_TEXT, text_changed);
    app.on_id(RID_TOPICS_SEARCH_ENTER, choose_first);
    app.on_id(RID_TOPICS_SEARCH_CLOSE, [] {
        if (search().active)
            gui_topics_search_reset();
    });
    app.on_id(RID_TOPICS_SEARCH_DATE, calendar_of_forum);
    app.on_id(RID_TOPICS_SEARCH_SENDER, choose_sender);
    app.on_id(RID_TOPICS_SEARCH_CLEAR, clear_field);
    app.on_id(RID_TOPICS_SCOPE, scope_clicked);
    app.on_id(RID_TOPICS_RESULT, open_result);
    app.on_id(RID_TOPICS_MORE_RESULTS, more_results);
    app.on_id(RID_TOPICS_FOOT_NOTE, foot_note_clicked);
    app.on<ScopedSearchResults>(take_results);
    app.on<TopicSearchFailed>(take_topics_failure);
    app.on(member_picked, take_sender);
    app.on(topics_search_page_wanted, [] { request(ResultPage::first); });
}

void gui_topics_search_start() {
    if (search().active || forum() == no_dialog || !parts.search_row)
        return;
    search() = {.active = true};
    state = {};
    field().set_quietly(MUIA_String_Contents, "");
    show_object(parts.search_row, true);
    show_object(parts.header, false);
    update_search_scope(parts.chat_list);
    activate_field();
}

void gui_topics_search_reset() {
    search() = {};
    state = {};
    close_member_picker();
    if (parts.field)
        field().set_quietly(MUIA_String_Contents, "");
    show_object(parts.header, true);
    show_object(parts.search_row, false);
    if (!parts.list)
        return;
    list().set(MUIA_ChatList_ScopeCard, nullptr);
    list().set(MUIA_ChatList_HideRows, false);
    list().set(MUIA_ChatList_Filter, "");
    list().set(MUIA_ChatList_EmptyText, std::string_view{});
    list().set(MUIA_ChatList_FootNote, std::string_view{});
    list().call(MUIM_ChatList_AddSearchResults, nullptr, ResultPage::first);
}
