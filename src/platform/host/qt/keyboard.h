#pragma once

#include "platform/host/host.h"

#include <Qt>

class QKeyEvent;
class QString;

namespace host {

uint16_t qualifier_of(Qt::KeyboardModifiers modifiers);

/// Nothing for a key that has neither a raw code nor a character.
std::optional<Event> key_event_of(const QKeyEvent& event);

/// One keystroke for each Latin-1 character that a dead key or an input method has composed.
std::vector<Event> key_events_of(const QString& composed);

} // namespace host
