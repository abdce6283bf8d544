#include "worker/protocol/records/top_peers.h"

#include "worker/protocol/message.h"

void TopPeersWanted::write(WorkerMsg&) const {}

TopPeersArrived TopPeersArrived::read(WorkerMsg& event) {
    return {.rc = event.rc, .peers = event.data.take<TopPeers>()};
}
