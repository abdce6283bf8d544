/*
 * Gives the attributes through which the list reports a place to be stored and read back. The
 * other classes set them on the list's object, and dispatch ties each to a member.
 */
#include "gui/chat/list/control/reports.h"

namespace {

/// The counters, and the ids that go with a report.
constexpr std::array numbers = {
    MUIA_ChatList_MenuClicked,     MUIA_ChatList_SearchClicked, MUIA_ChatList_BackClicked,
    MUIA_ChatList_Reordered,       MUIA_ChatList_SearchChanged, MUIA_ChatList_ScopeClicked,
    MUIA_ChatList_ShowTopics,      MUIA_ChatList_TopicsChat,    MUIA_ChatList_ResultPicked,
    MUIA_ChatList_ResultChat,      MUIA_ChatList_ResultMessage, MUIA_ChatList_NotPickable,
    MUIA_ChatList_NotPickableChat, MUIA_ChatList_MenuChat,      MUIA_ChatList_FootNoteClicked,
};

} // namespace

void ListReports::dispatch(mui::Request& request) {
    // Each attribute in the table has the slot of the same index in m_numbers, so a new entry
    // needs the array to grow with it.
    static_assert(numbers.size() == std::tuple_size_v<decltype(m_numbers)>);
    for (size_t index = 0; index < numbers.size(); ++index)
        request.field(numbers[index], m_numbers[index]);
    request.field(MUIA_ChatList_ClickedLink, m_link);
    request.field(MUIA_ChatList_MemberAction, m_member_action);
    request.field(MUIA_ChatList_PinChat, m_pin);
    request.field(MUIA_ChatList_ArchiveChat, m_archive);
    request.field(MUIA_ChatList_MuteChat, m_mute);
    request.field(MUIA_ChatList_UnreadToggle, m_read);
    request.field(MUIA_ChatList_TopicAction, m_topic);
    request.field(MUIA_ChatList_FolderAction, m_folder);
    request.field(MUIA_ChatList_ScopePart, m_scope_part);
    request.field(MUIA_ChatList_DeleteChat, m_delete);
    request.field(MUIA_ChatList_NeedMore, m_need_more);
    request.field(MUIA_ChatList_NeedMoreResults, m_need_more_results);
    // The row is copied, so it can still be read once the list has dropped it. The setter needs a
    // row, as null is not checked for.
    request.setter(MUIA_ChatList_ActionRow, [this](const ChatListRow* row) { m_action_row = *row; });
    // Points to the one copy kept here, which the next report overwrites.
    request.getter(MUIA_ChatList_ActionRow, [this] { return &m_action_row; });
}
