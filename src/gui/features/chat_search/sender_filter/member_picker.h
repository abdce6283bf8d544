#pragma once

// "Show messages from": the members of a group or channel, narrowed while a name is typed, to pick the one whose
// messages a search is to find. The members arrive one event at a time; a sequence number tells stale ones apart.

#include "gui/app/hook.h"
#include "gui/session/topic_search.h"
#include "worker/protocol/chat_row.h"

#include <memory>
#include <optional>

class Registry;

void register_member_picker(Registry& app);

/// Opens the window with all of the chat's members.
void memberwin_open(DialogIndex chat);
/// Answers that arrive afterwards are dropped.
void memberwin_close();

/// The picked member, once; RID_MEMBER_PICKED says that one is waiting.
std::optional<PickedMember> memberwin_take_choice();

// For tests
class ChatList;
const ChatList* memberwin_list();
bool memberwin_search_outstanding();
