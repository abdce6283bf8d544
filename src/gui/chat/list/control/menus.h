#pragma once

#include "gui/chat/list/control/list_context.h"
#include "gui/chat/list/control/menu_entries.h"

class IndexBar;
class RowChooser;

/// Opens a list's context menus and reports what was chosen. The application does the work.
class ListMenus : private ListContext {
public:
    ListMenus(ListContext context, RowChooser& chooser, const IndexBar& index_bar)
        : ListContext(context), m_chooser(chooser), m_index_bar(index_bar) {}

    void dispatch(mui::Request& request);
    /// For a right click, in window coordinates.
    void open_at(Point mouse);

private:
    /// A choice is applied once the click has been dealt with. By then its row may be gone.
    void run(const std::vector<PopupMenuItem>& entries, std::function<void(int32_t choice)> apply);

    void open_chat_menu(int32_t id);
    void open_member_menu(const ChatListRow& member);
    void open_contact_menu(int32_t id);
    void apply_chat_choice(const ChatListRow& chat, int32_t choice);
    void report_folder_choice(const ChatListRow& chat, int32_t choice);

    RowChooser& m_chooser;
    const IndexBar& m_index_bar;
};
