#pragma once

// The worker's events for a popup that runs a loop of its own, as records.
//
//     RecordPump pump;   // wait for pump.signal() beside the popup's own signals
//     pump.serve<AccountTtl>([&](AccountTtl& answer) { ...; return true; });
//
// What the popup does not take waits, in its order, for the main loop, which gets it once the pump ends.

#include "gui/app/worker_link.h"
#include "worker/protocol/seam.h"

#include <functional>

class RecordPump {
public:
    SignalMask signal() const { return m_pump.signal(); }

    /// Offers each waiting record of its kind to `take`. One that `take` refuses (false) goes on to the main loop as
    /// it came, except for what its `read` took: refuse only records that carry nothing attached. True when any was
    /// taken.
    template <SeamEvent Record>
    bool serve(const std::function<bool(Record&)>& take) {
        return serve_bound(Record::binding, [&take](WorkerMsg& event) {
            Record record = seam_read<Record>(event);
            return take(record);
        });
    }

    /// Hands the avatars that have come to the picture cache. True when any came.
    bool take_avatars();

private:
    bool serve_bound(SeamBinding binding, const std::function<bool(WorkerMsg&)>& take);

    NestedPump m_pump;
};
