#pragma once

// The colours and emoji statuses of peers, and the service's table of colours.

#include "worker/peers/peers.h"

class WorkerRegistry;

enum class AppearanceSend { when_changed, forced };

/// Posts the peer's WEVT_PEER_LOOK, and again once the emoji that it lacks have been fetched.
void wk_peer_send_appearance(PeerRef peer, AppearanceSend when = AppearanceSend::when_changed);

/// The colour of a peer that has chosen none.
uint8_t wk_peer_default_color(uint64_t peer_id);

/// Into every record of the user.
void worker_set_user_look(uint64_t user_id, const PeerLook& look);

/// Loads and posts the colour table, unless that has been tried before. It is then kept fresh every hour.
void wk_peer_ensure_palette();

void register_appearance(WorkerRegistry& registry);
void register_palette(WorkerRegistry& registry);
void register_own_look(WorkerRegistry& registry);
