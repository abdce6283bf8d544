#pragma once

// The dialog table as the GUI sees it: building rows, posting them, and checking them against the service.

#include "worker/protocol/dialogs.h"

struct MessageSummary;
struct TlChat;

// These two are for a valid index.

/// Without a summary the row shows no last message.
std::unique_ptr<ChatListRow> wk_dlg_build_row(DialogIndex dialog, const MessageSummary* top_message);
std::unique_ptr<ChatListRow> wk_dlg_row(DialogIndex dialog);

/// Posts the row as it stands, as WEVT_DIALOG_ROW. Does nothing for an invalid index.
void wk_dlg_post_row(DialogIndex dialog);

/// Posts the shown rows from `first` on, as WEVT_CHAT_LIST_ROW.
void wk_dlg_post_rows(DialogIndex first);
/// A stored draft this long has probably been cut: the service holds it whole.
bool wk_dlg_draft_is_cut(std::string_view draft_text);

/// Asks the service about the chat, and posts its fresh row or WEVT_DIALOG_GONE.
void wk_dlg_refresh(DialogIndex dialog);

/// Stores the chat. The entry's dialog is `no_dialog` when it can have no row.
ChatPickEntry wk_dlg_search_row(const TlChat& chat);
