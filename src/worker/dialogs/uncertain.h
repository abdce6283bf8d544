#pragma once

// Changes to a chat that the service did not answer, and may have made all the same.

#include "worker/protocol/keys.h"

class WorkerRegistry;

/// The chat is asked for again once the service has spoken since, and shows the mute, the archive, the pin, the
/// unread mark and the auto-delete period as the service holds them, or goes when the service no longer has it.
void wk_dlg_note_uncertain(DialogIndex dialog);

void register_uncertain_chats(WorkerRegistry& registry);
