#pragma once

// The frequent contacts that the service suggests.

#include "worker/protocol/dialogs.h"
#include "worker/protocol/seam.h"

#include <memory>

/// Asks for the frequent contacts. -> TopPeersArrived.
struct TopPeersWanted {
    static constexpr SeamBinding binding{WCMD_TOP_PEERS};

    void write(WorkerMsg& command) const;
};

/// The frequent contacts, or that the suggestions are switched off.
struct TopPeersArrived {
    static constexpr SeamBinding binding{WEVT_TOP_PEERS};

    int32_t rc = 0;
    std::unique_ptr<TopPeers> peers; ///< Null when none came.

    static TopPeersArrived read(WorkerMsg& event);
};
