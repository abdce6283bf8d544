/*
 * Declares the part of a list that answers the application's calls. It works on the state,
 * viewport and object that the list's parts share through their context, and adds only what it
 * alone needs: two timers and the id of the last folder.
 */
#pragma once

#include "gui/chat/list/control/list_context.h"
#include "platform/desktop/mui/timer.h"

/// The attributes and methods by which the application fills a list, changes its rows and asks about them.
class RowUpdates : private ListContext {
public:
    explicit RowUpdates(ListContext context) : ListContext(context) {}

    void dispatch(mui::Request& request);
    // Also drops a sort of the contacts that is still waiting. A typing note on the screen then
    // stays until a later note starts its timer again.
    void stop_timers();

private:
    void dispatch_changes(mui::Request& request);
    void dispatch_search(mui::Request& request);
    void dispatch_queries(mui::Request& request);

    ChatListRow* find_chat(int32_t id) const;
    void clear();
    void add(std::unique_ptr<ChatListRow> row);
    void update(int32_t id);
    void remove(int32_t id);
    void set_pinned(int32_t id, bool pinned);
    void set_archived(int32_t id, bool archived);
    void set_mute_until(int32_t id, UnixTime until);
    void set_folder(ChatFolder* folder);

    void set_typing(int32_t id, std::string_view text);
    void expire_typing();
    void set_user_status(int32_t id, UserStatusKind kind, UnixTime time);
    void repaint(const ChatListRow& row);
    ContactOrder contact_order() const;
    void sort_contacts();

    void set_filter(std::string_view text);
    void add_found_messages(const ChatRowList* page, ResultPage which);
    void set_search_note(std::string_view note);

    ChatListRow* shown_chat(int32_t index);
    ChatListRow* row_at_pointer();

    // Empty when no folder is set, which set_folder() treats as a choice of its own.
    std::optional<int32_t> m_folder_id;
    mui::Timer m_typing_timer;
    mui::Timer m_resort_timer;
};
