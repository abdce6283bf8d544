#pragma once

// The features' typed line to the worker. Features send records and take them (`app.on<Record>` in registry.h); only
// this layer builds or reads a WorkerMsg.
//
//     session.send(PinnedPageWanted{.chat = chat, .offset = next});

#include "worker/protocol/seam.h"

#include <functional>

class Session {
public:
    /// False, and nothing is sent, when there is no worker.
    template <SeamCommand Record>
    bool send(const Record& record) const {
        return send_filled(Record::binding.code, [&record](WorkerMsg& command) { seam_write(record, command); });
    }

private:
    static bool send_filled(WorkerCode code, const std::function<void(WorkerMsg&)>& fill);
};

/// It holds no state of its own: the worker link does.
inline constexpr Session session;
