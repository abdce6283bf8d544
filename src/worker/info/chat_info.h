#pragma once

// Everything that the information panel shows about a dialog.

#include "worker/peers/peers.h"

struct TlChatFull;

/// The full information that the panel was last filled from, if it is of this group or channel.
const TlChatFull* wk_hist_loaded_chat_full(PeerRef chat);

void register_chat_info(WorkerRegistry& registry);
