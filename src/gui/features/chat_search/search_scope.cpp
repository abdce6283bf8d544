/*
 * Works out what a forum's search covers and shows it in the main window. search_scope_for decides
 * from the text, mode, sender and chat alone and touches no widget. gui_search_scope_update feeds
 * it the current values, stores the resulting mode in the shared topic_search and sets the buttons
 * and the result list. gui_topics_search_apply does this first, then filters the list and asks for
 * results.
 */
#include "gui/features/chat_search/search_scope.h"

#include "gui/app/registry.h"
#include "gui/chat/list/chat_list.h"
#include "gui/draw/glyph_button.h"
#include "gui/kit/window_kit.h"
#include "gui/session/open_chat/open_chat.h"
#include "gui/session/shell/on_main_window.h"
#include "gui/widgets/editor/text_edit.h"
#include "texts/chat_search.h"

#include <algorithm>

namespace {

// Refers to state that gui_topic_search hands out, so a mode changed here is seen by its other
// users.
TopicSearch& topic_search = gui_topic_search();

/// The main window's parts of a forum's search, from when it is built.
struct {
    TextEdit* field = nullptr;
    GlyphButton* date_button = nullptr;
    GlyphButton* sender_button = nullptr;
    ChatList* results = nullptr;
    ChatList* chat_list = nullptr;
} parts;

/// At least one word, and every word a tag; words are parted by blanks alone.
bool is_hashtag_query(std::string_view text) {
    bool has_word = false;
    // For "#a #b" the words start at 0 and 3, and start then becomes 6, past the size of 5, which
    // ends the loop. Repeated blanks give empty words, which are skipped.
    for (size_t start = 0; start <= text.size();) {
        const size_t end = std::min(text.find(' ', start), text.size());
        const std::string_view word = text.substr(start, end - start);
        if (!word.empty()) {
            if (word.front() != '#')
                return false;
            has_word = true;
        }
        start = end + 1;
    }
    return has_word;
}

// Gives an empty text until the main window is built.
std::string_view search_text() {
    const TextEdit* field = parts.field;
    return field ? field->text() : std::string_view{};
}

} // namespace

void register_search_scope(Registry& app) {
    app.owns(topic_search);
    app.owns(parts);
    on_main_window(app, [](const MainWindow& window) {
        parts = {.field = window.topic_search_field,
                 .date_button = window.topic_buttons.date,
                 .sender_button = window.topic_buttons.sender,
                 .results = window.topic_list,
                 .chat_list = window.chat_list};
    });
    app.on(update_search_scope, gui_search_scope_update);
    app.on(apply_topics_search, gui_topics_search_apply);
}

// The mode asked for is only a wish: without text and sender, or for public posts with a text that
// is not all hashtags, it falls back to this chat. So "#news" keeps public_posts, while "news"
// does not.
SearchScope search_scope_for(std::string_view text, SearchMode mode, const ChatListRow* sender,
                             const ChatListRow* chat) {
    SearchScope scope{.mode = mode};
    if (text.empty() && !sender)
        scope.mode = SearchMode::this_chat;
    if (scope.mode == SearchMode::public_posts && !is_hashtag_query(text))
        scope.mode = SearchMode::this_chat;
    const bool in_chat = scope.mode == SearchMode::this_chat;
    scope.calendar_button = in_chat && text.empty();
    scope.sender_button = in_chat && !sender;
    // A sender without a text leaves nothing to match rows against, and the caller then hides
    // them.
    scope.sender_only = sender && text.empty();
    // Nothing is being searched for yet, so the scope goes back without a card.
    if (text.empty() && !sender)
        return scope;
    SearchScopeRecord card{.label = cat_text(Text::search_scope_label)};
    if (in_chat) {
        card.scope = cat_text(Text::search_scope_this_group);
        // An unknown chat still gets a card, with key 0 and an empty title.
        card.chat_key = chat ? chat->peer_key : 0;
        card.chat_title = chat ? chat->title.view() : std::string_view{};
        card.chat_shown = true;
        if (sender) {
            card.sender_format = cat_text(Text::search_scope_from);
            card.sender_key = sender->peer_key;
            card.sender_name = sender->title.view();
        }
    } else {
        const bool mine = scope.mode == SearchMode::my_messages;
        card.scope = cat_text(mine ? Text::search_scope_my_messages : Text::search_scope_public_posts);
        card.icon = mine ? Icon::my_messages : Icon::channel;
    }
    scope.card = card;
    return scope;
}

void gui_search_scope_update(ChatList* chats) {
    // The forum on show takes precedence over the current chat.
    const DialogIndex open = topics_forum_shown().value_or(gui_current_chat());
    const ChatListRow* chat = chats && open != no_dialog ? chats->call(MUIM_ChatList_FindById, open) : nullptr;
    const ChatListRow* sender = topic_search.sender ? &*topic_search.sender : nullptr;
    const SearchScope scope = search_scope_for(search_text(), topic_search.mode, sender, chat);
    // The fallback is kept: once "news" has turned public_posts into this_chat, changing the text
    // to "#news" does not bring it back here.
    topic_search.mode = scope.mode;
    show_object(parts.date_button, scope.calendar_button);
    show_object(parts.sender_button, scope.sender_button);
    if (!parts.results)
        return;
    parts.results->set(MUIA_ChatList_ScopeCard, scope.card ? &*scope.card : nullptr);
    parts.results->set(MUIA_ChatList_HideRows, scope.sender_only);
}

void gui_topics_search_apply() {
    ChatList* results = parts.results;
    if (!topic_search.active || !results)
        return;
    // Comes before the page is requested, since it may change the mode.
    gui_search_scope_update(parts.chat_list);
    results->set(MUIA_ChatList_Filter, search_text());
    results->call(MUIM_ChatList_AddSearchResults, nullptr, ResultPage::first);
    topics_search_page_wanted();
}
