#pragma once

// The member lists of a group or channel (members, administrators, exceptions, removed users), and the editors of one
// member's administrator rights, restrictions and tag.

#include "core/catalog.h"
#include "gui/app/hook.h"
#include "worker/protocol/administration.h"

#include <functional>

struct WorkerMsg;

class Registry;

void register_members(Registry& app);

/// Opens the first Members window on one of the chat's lists.
inline Hook<void(const ChatListRow& chat, MemberListMode list)> open_members;

/// Opens "Member requests", the people who wait to be let into the chat.
inline Hook<void(const ChatListRow& chat)> open_join_requests;

/// A join request of the chat was let in or dismissed, and the service agreed: one fewer is pending.
inline Hook<void(DialogIndex chat)> join_request_decided;

enum class RightsMode : int32_t { restrictions = 0, administrator = 1 };

/// Opens the rights editor for one member of the chat.
inline Hook<void(RightsMode mode, const ChatListRow& chat, const ChatListRow& member)> open_member_rights;

/// Asks for a date and time in the "Restricted until" window, titled `title`, starting at `start`. `accepted` gets the
/// chosen time once the user saves one that lies ahead by at most a year; cancelling calls nothing.
inline Hook<void(TextId title, UnixTime start, std::function<void(UnixTime chosen)> accepted)> ask_until_date;

// The worker sends the people of every paged list (members, joiners of a link, join requests, administrators of the
// recent actions) through one pair of events, told apart by the chat and a tag.

/// A fresh tag for a WCMD_MEMBERS or WCMD_MEMBER_INFO request, which no other list uses.
int32_t gui_next_member_tag();

/// Offered a WEVT_MEMBER_ROW that the Members windows did not ask for: a list that takes its row clears `event.data`.
inline Hook<void(WorkerMsg& event)> member_row_arrived;
/// Every WEVT_MEMBERS_DONE, after the Members windows have seen it.
inline Hook<void(const WorkerMsg& event)> member_page_done;
/// Every WEVT_PROFILE_ACTION_DONE, after the member editors have seen it.
inline Hook<void(const WorkerMsg& event)> profile_action_done;
