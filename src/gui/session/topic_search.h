#pragma once

// The search of the topics panel, which the topics feature runs and the search bar's scope shapes: what it looks in
// and for whose messages, and the window that picks that sender. The search feature joins the hooks here.

#include "gui/app/hook.h"
#include "worker/protocol/chat_row.h"

#include <cstdint>
#include <optional>

class ChatList;

enum class SearchMode : int32_t { this_chat = 0, my_messages = 1, public_posts = 2 };
/// Kept by the topics panel, which calls `apply_topics_search` after each change.
struct TopicSearch {
    bool active = false;
    SearchMode mode = SearchMode::this_chat;
    std::optional<ChatListRow> sender; ///< The results are this sender's.
};
/// The one search of the topics panel; it is new again once the program has ended.
TopicSearch& gui_topic_search();

/// Brings the card and the buttons into line with the search. `chats` finds the open chat's row; null shows "This
/// Group" without a name.
inline Hook<void(ChatList* chats)> update_search_scope;
/// Does nothing while the search is not active; otherwise updates the scope, filters the topics and asks anew.
inline Hook<void()> apply_topics_search;
/// The topics panel asks the worker for the first page of results.
inline Hook<void()> topics_search_page_wanted;
/// The forum whose topics the panel shows; nothing while it is hidden.
inline Hook<std::optional<DialogIndex>()> topics_forum_shown;

/// Opens "Show messages from" with all of the chat's members.
inline Hook<void(DialogIndex chat)> open_member_picker;
/// Closes it: answers that arrive afterwards are dropped.
inline Hook<void()> close_member_picker;
/// The picked member and the chat it was picked in.
struct PickedMember {
    ChatListRow member;
    DialogIndex chat = no_dialog;
};
/// Whoever opened the picker outside the chat's own search takes the choice here.
inline Hook<void(const PickedMember&)> member_picked;
