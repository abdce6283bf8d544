#pragma once

// The reactions that the service offers, once per run.

#include "worker/protocol/reactions.h"
#include "worker/protocol/seam.h"

#include <memory>

struct AvailableReactionsArrived {
    static constexpr SeamBinding binding{WEVT_AVAILABLE_REACTIONS};
    std::unique_ptr<AvailableReactions> reactions; ///< Null when the worker sent none.
    static constexpr SeamFields fields{attached(&AvailableReactionsArrived::reactions)};
};
