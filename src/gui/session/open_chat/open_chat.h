#pragma once

// The chat that the main window shows: opening and closing it, the ways to it, its links, notices and selected
// messages. Which one is open, the rows tell (chats/chats.h); the open chat's messages are in messages/messages.h.

#include "gui/app/hook.h"
#include "gui/session/chats/chats.h"

#include <span>

class Registry;

void register_open_chat(Registry& app);

/// The chats that were opened last, the latest first.
std::span<const DialogIndex> gui_recent_chats();
/// As the chat switcher leaves them.
void gui_recent_chats_replace(std::span<const DialogIndex> chats);

/// Selects the chat as gui_select_chat does, and a forum opens with its messages even when it shows topics.
void gui_select_chat_directly(DialogIndex chat);

/// Selects the chat, or has the worker find one that is not in the list. With a message, the view then jumps to it.
void gui_chatlist_select_chat(DialogIndex chat, int32_t message_id = 0);

/// For a link to a message, before its chat is resolved: the chat that the worker opens next jumps to it.
void gui_set_link_jump(int32_t message_id);

/// A link in a message: a mention, a tag, a bot command or an address. `shown` is the text that the link shows when
/// that is not its address.
void gui_follow_link(std::string_view link, std::string_view shown = {});
/// One of the service's links is opened here, any other by the desktop: after a question when it shows other text
/// than its address, or has a scheme other than the web's or mail's.
void gui_open_address(std::string_view address, std::string_view shown = {});

struct SelectionRights {
    bool can_delete = false;
    bool all_outgoing = true;
};

/// Messages that are not loaded do not count.
SelectionRights gui_selection_check_own(DialogIndex chat, std::span<const int32_t> ids);

// Notices over the messages

struct ChatNotice {
    std::string_view text;
    std::string_view action_label = {}; ///< A button, unless it is empty.
    std::function<void()> action = {};
    int32_t milliseconds = 0; ///< 0 for the view's own time.
};

void gui_chatview_show_notice(ChatNotice notice);
void gui_chatview_notice(std::string_view text);
/// For a click on the button of the latest notice.
void gui_chatview_notice_action();

// From one chat to the next, in this order

/// The user has picked a row; a forum that shows topics goes no further than `forum_selected`.
inline Hook<void(DialogIndex chat)> chat_selected;
/// Shows a forum's topics. While no feature has joined, a forum opens like any chat.
inline Hook<void(DialogIndex forum)> forum_selected;
/// `left` is still the open chat, and differs from `next`; either may be `no_dialog`. The time to store a draft and to
/// put the next one in its place. Not called for a chat that has been removed.
inline Hook<void(DialogIndex left, DialogIndex next)> chat_leaving;
/// The chat is the open chat now. Also called when it is picked again.
inline Hook<void(DialogIndex chat)> chat_opened;
/// No chat is open any more: it was closed, or removed from the list.
inline Hook<void()> chat_closed;

inline Hook<void()> main_window_deactivated;
/// True when the link was one of the service's own and has been dealt with.
inline Hook<bool(std::string_view link)> service_link_opener;
/// The selection bar offers "Forward" only when a feature has joined.
inline Hook<void(DialogIndex source, std::span<const int32_t> ids)> forward_messages;

/// The worker has opened a comment thread or a topic, which is about to be selected.
inline Hook<void(const ChatListRow& thread)> thread_opened;
/// True keeps a chat that the worker has resolved from being opened, as while it is still being set up.
inline Hook<bool(DialogIndex chat)> chat_opening_held_back;
/// The user has asked to add this person to the contacts.
inline Hook<void(DialogIndex user, std::string_view first_name, std::string_view last_name)> contact_names_resolved;

struct HistoryDates {
    UnixTime earliest = 0;
    UnixTime latest = 0;
};

/// What a calendar for the open chat may offer; both 0 without a row.
HistoryDates gui_history_dates();
