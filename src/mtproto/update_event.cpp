/*
 * Builds the events that carry a message, and hands out those that wait, oldest first, or nothing
 * when none waits.
 */
#include "mtproto/update_event.h"

UpdateEvent message_event(UpdateEventKind kind, const TlMessage& message) {
    return {.kind = kind, .peer = message.peer, .value = message.id, .from = message.from, .message = message};
}

std::optional<UpdateEvent> UpdateEventRing::pop() {
    if (empty())
        return std::nullopt;
    UpdateEvent oldest = std::move(m_events.front());
    m_events.pop_front();
    return oldest;
}
