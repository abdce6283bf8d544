#include "worker/protocol/records/account_settings.h"

#include "worker/protocol/message.h"

void SelfWanted::write(WorkerMsg&) const {}

void ProfileRowsWanted::write(WorkerMsg&) const {}

void TopPeersWanted::write(WorkerMsg&) const {}

TopPeersArrived TopPeersArrived::read(WorkerMsg& event) {
    return {.rc = event.rc, .peers = event.data.take<TopPeers>()};
}

void SetTopPeers::write(WorkerMsg& command) const {
    command.a = on ? 1 : 0;
}

/// Bit 0 the credentials, bit 1 the order information.
void ClearSavedInfo::write(WorkerMsg& command) const {
    command.a = (credentials ? 1 : 0) | (order_info ? 2 : 0);
}

void SetDownloadFolder::write(WorkerMsg& command) const {
    command.text.append(folder);
}
