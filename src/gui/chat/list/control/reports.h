/*
 * Keeps the values by which a list tells the application what the user has chosen or what the list
 * needs next, apart from the state that decides how it looks. A small helper reports an action on
 * a member's row in two steps.
 */
#pragma once

#include "gui/chat/list/chat_list_keys.h"
#include "platform/desktop/mui/object.h"

#include <array>

/// The attributes by which a list reports, and which change nothing in the list itself.
class ListReports {
public:
    void dispatch(mui::Request& request);

private:
    std::array<int32_t, 15> m_numbers{};
    std::string m_link;
    ChatListRow m_action_row;
    MemberAction m_member_action = MemberAction::none;
    PinAction m_pin = PinAction::none;
    ArchiveAction m_archive = ArchiveAction::none;
    MuteAction m_mute = MuteAction::none;
    ReadAction m_read = ReadAction::none;
    TopicMenuChoice m_topic = TopicMenuChoice::none;
    FolderAction m_folder;
    ScopePart m_scope_part = ScopePart::none;
    bool m_delete = false;
    bool m_need_more = false;
    bool m_need_more_results = false;
};

inline void report_row_action(mui::Object& list, const ChatListRow& row, MemberAction action) {
    // The row is set quietly and before the action, so that whoever is told of the action can
    // already read which row it is about.
    list.set_quietly(MUIA_ChatList_ActionRow, &row);
    list.set(MUIA_ChatList_MemberAction, action);
}
