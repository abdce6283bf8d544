#pragma once

// Making a chat known and telling the GUI to open it.

#include "mtproto/input_peer.h"
#include "mtproto/result.h"
#include "worker/peers/peers.h"

class WorkerRegistry;

/// Posts WEVT_OPEN_DIALOG, after the row if that is hidden.
void wk_chat_open(DialogIndex dialog);

/// Reloads a row from the service, and shows and posts it whatever the answer.
void wk_chat_reload_row(DialogIndex dialog);

/// The same for a hidden row only.
void wk_chat_refresh_row(DialogIndex dialog);

// These two give the peer's main row, added and refreshed if need be, or `no_dialog`. They open nothing.
DialogIndex wk_chat_open_linked(PeerRef peer);
DialogIndex wk_chat_dialog_for_channel(uint64_t channel_id);

enum class AfterMigration { open_chat, stay };

/// Turns a basic group into a supergroup, and gives its peer. `dialog` becomes the supergroup's row.
ApiValue<RawInputPeer> wk_chat_migrate(DialogIndex& dialog, AfterMigration after = AfterMigration::open_chat);

void register_opening(WorkerRegistry& registry);
