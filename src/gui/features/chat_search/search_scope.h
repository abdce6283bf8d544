#pragma once

// Where a search in the topics panel looks: the card above its results, and the two buttons of its bar.

#include "gui/app/hook.h"
#include "gui/chat/list/chat_list_keys.h"
#include "gui/session/topic_search.h"

#include <optional>
#include <string_view>

class ChatList;
class Registry;

void register_search_scope(Registry& app);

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
