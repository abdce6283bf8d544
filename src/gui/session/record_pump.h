#pragma once

// A popup's own loop over the worker's typed events. Like NestedPump (gui/app/worker_link.h) it holds the events that
// the popup has no use for and gives them back to the main loop, in their order, when it ends.
//
//     state.pump->serve<ReadDates, AvatarReady>(take_answer, take_avatar);

#include "gui/app/worker_link.h"
#include "worker/protocol/message.h"
#include "worker/protocol/seam.h"

#include <functional>

class RecordPump {
public:
    SignalMask signal() const { return m_pump.signal(); }

    /// Offers every waiting event to the takers, one for each record type; the events of these types are taken and
    /// replied, the others wait. True when any was taken.
    template <SeamEvent... Records>
    bool serve(const std::function<void(Records&)>&... takers) {
        return m_pump.serve([&](WorkerMsg& event) { return (take<Records>(event, takers) || ...); });
    }

private:
    template <SeamEvent Record>
    static bool take(WorkerMsg& event, const std::function<void(Record&)>& taker) {
        if (!Record::binding.matches(event))
            return false;
        Record record = Record::read(event);
        taker(record);
        return true;
    }

    NestedPump m_pump;
};
