#pragma once

#include "worker/protocol/keys.h"

class WorkerRegistry;

/// Loads the next page of a folder's chats (`main_folder` or `archive_folder`), and posts its rows and
/// WEVT_DIALOGS_MORE.
void worker_load_dialog_page(int32_t folder);

// What the GUI shows, according to its last WCMD_SELECT_THREAD; `no_dialog` when it is something else.

/// A forum topic or a comment thread.
DialogIndex worker_open_thread();
DialogIndex worker_open_saved_subchat();

void register_chat_list(WorkerRegistry& registry);
