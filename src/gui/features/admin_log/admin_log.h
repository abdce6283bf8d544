#pragma once

// The recent actions of a group's or channel's administrators: a page in place of the open chat, with its filter.

#include "worker/protocol/chat_row.h"

class Registry;

void register_admin_log(Registry& app);

/// Shows the log of a chat that the account administers, from its newest entry, with no filter.
void gui_adminlog_open(DialogIndex chat);
/// Back to the chat. Nothing when the page is not shown.
void gui_adminlog_page_close();
bool gui_adminlog_is_shown();
