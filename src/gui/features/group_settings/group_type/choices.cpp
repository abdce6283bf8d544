// A click in the lists: the type, the link, and the switches for who may send and join.

#include "gui/features/group_settings/group_type/parts.h"
#include "gui/session/group_hooks.h"

#include <algorithm>

namespace grouptype_parts {

void ask_for_public_chats() {
    session.send(PublicChatsWanted{.chat = state.links_chat});
}

void choose_type(bool to_public) {
    if (to_public == state.is_public)
        return;
    if (to_public && !state.may_go_public) {
        open_public_links(state.chat.id);
        return;
    }
    state.is_public = to_public;
    gui_grouptype_page_fill();
    if (to_public) {
        state.group_type.window->set(MUIA_Window_ActiveObject, state.link_field);
        gui_grouptype_link_check();
    }
}

void click(RowActions<Role>& rows, ListPanel* list) {
    if (!list)
        return;
    const auto role = rows.clicked();
    if (!role || state.saving)
        return;
    mui::Window* over = current().window;
    switch (*role) {
    case Role::public_type:
        return choose_type(true);
    case Role::private_type:
        return choose_type(false);
    case Role::primary_link:
        return primary_link_clicked(over, *list, PrimaryLinkPart::link);
    case Role::link_buttons:
        return primary_link_clicked(over, *list, PrimaryLinkPart::buttons);
    case Role::joiners:
        return primary_link_clicked(over, *list, PrimaryLinkPart::joiners);
    case Role::join_to_send:
        state.join_to_send = !state.join_to_send;
        break;
    case Role::join_request:
        state.join_request = !state.join_request;
        break;
    case Role::protection:
        state.no_forwards = !state.no_forwards;
        break;
    case Role::username: {
        const int32_t index = list->get(MUIA_ListPanel_EventEntry) - state.first_username_row;
        if (state.first_username_row < 0 || index < 0 || index >= std::ssize(state.usernames))
            return;
        const auto kind = list->get(MUIA_ListPanel_EventKind);
        if (kind == ListEvent::context)
            return username_menu(static_cast<size_t>(index));
        // A press on the drag handle starts a move of the name, not a question about it.
        if (kind == ListEvent::button)
            return;
        return toggle_username(static_cast<size_t>(index));
    }
    }
    gui_grouptype_page_fill();
}

/// The approval that the choices allow: a public channel and a discussion group open to everybody never ask.

} // namespace grouptype_parts
