#pragma once

// Lists of people and chats, and the account's own user.

#include "base/flags.h"
#include "worker/protocol/dialogs.h"

struct TlUser;
class WorkerRegistry;

/// A row that is no dialog, with the username and the id.
std::unique_ptr<ChatListRow> wk_chat_user_row(const TlUser& user);

/// Answers a script's request for the contact list.
void wk_chat_script_contacts(int32_t tag);

/// Tells the GUI that the dialog's peer has been blocked or unblocked.
void wk_chat_peer_row(DialogIndex dialog, Flags<BlockChange> change);

/// Posts WEVT_SELF.
void wk_acct_self_info();

void register_contacts(WorkerRegistry& registry);
void register_peer_lists(WorkerRegistry& registry);
void register_user_status(WorkerRegistry& registry);
void register_countries(WorkerRegistry& registry);
