#pragma once

#include "platform/host/host.h"

namespace host {

/// The session bus's notification service; null without a bus or a service on it. The clicks arrive while Qt serves
/// its events. Each call to the service waits at most `call_timeout_ms` for its answer: a desktop's service answers at
/// once, and a stuck one must not hold the window long.
std::unique_ptr<Notifier> open_dbus_notifier(std::string_view program_name, int call_timeout_ms = 3000);

} // namespace host
