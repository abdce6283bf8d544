#pragma once

// Where a search in the topics panel looks: the card above its results, and the two buttons of its bar.

#include "gui/app/hook.h"
#include "gui/chat/list/chat_list_keys.h"

#include <optional>
#include <string_view>

class ChatList;
class Registry;

void register_search_scope(Registry& app);

enum class SearchMode : int32_t { this_chat = 0, my_messages = 1, public_posts = 2 };

/// Kept by the topics panel, which calls `gui_topics_search_apply` after each change.
struct TopicSearch {
    bool active = false;
    SearchMode mode = SearchMode::this_chat;
    std::optional<ChatListRow> sender; ///< The results are this sender's.
};

TopicSearch& gui_topic_search();

/// What the text, the mode and the sender make of the bar.
struct SearchScope {
    SearchMode mode = SearchMode::this_chat; ///< Lowered to `this_chat` where the other makes no sense.
    bool calendar_button = false;
    bool sender_button = false;
    std::optional<SearchScopeRecord> card;
    bool sender_only = false; ///< No text: the results are the sender's messages alone.
};

/// Public posts need a text of "#" words.
SearchScope search_scope_for(std::string_view text, SearchMode mode, const ChatListRow* sender,
                             const ChatListRow* chat);

/// Brings the card and the buttons into line with the search. `chats` finds the open chat's row; null shows "This
/// Group" without a name.
void gui_search_scope_update(ChatList* chats);

/// Does nothing while the search is not active; otherwise updates the scope, filters the topics and asks anew.
void gui_topics_search_apply();

/// The topics panel asks the worker for the first page of results.
inline Hook<void()> topics_search_page_wanted;
