#pragma once

// Typed answers for a window that runs its own loop (a menu that stays open while the service answers).
//
//     NestedPump pump;
//     serve_records<MemberStatus>(pump, [&](MemberStatus& answer) { return took(answer); });
//
// Each waiting event that is a `Record` is read and offered to `take`; one that it takes is replied, the others wait
// for the main loop. A record served so must not take the message's attached record in `read`, so that an event
// left for the main loop is still whole.

#include "gui/app/worker_link.h"
#include "worker/protocol/message.h"
#include "worker/protocol/seam.h"

#include <functional>

/// True when any event waited.
template <SeamEvent Record>
bool serve_records(NestedPump& pump, const std::function<bool(Record&)>& take) {
    return pump.serve([&take](WorkerMsg& event) {
        if (!Record::binding.matches(event))
            return false;
        Record record = seam_read<Record>(event);
        return take(record);
    });
}
