#pragma once

// The recent actions of a group's or channel's administrators: a page in place of the open chat, with its filter.

#include "gui/app/hook.h"
#include "worker/protocol/chat_row.h"

class Registry;

void register_admin_log(Registry& app);

/// Shows the log of a chat that the account administers, from its newest entry, with no filter.
void gui_adminlog_open(DialogIndex chat);
/// Back to the chat. Nothing when the page is not shown.
void gui_adminlog_page_close();
bool gui_adminlog_is_shown();

/// The rows that WCMD_MEMBERS brings, and the end of each page, for whoever asked with that tag. They stay here until
/// the member lists have a header of their own to carry them.
inline Hook<void(DialogIndex chat, int32_t tag, const ChatListRow& row)> member_row_arrived;
inline Hook<void(DialogIndex chat, int32_t tag, int32_t rc)> member_page_done;
