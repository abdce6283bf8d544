#pragma once

#include "platform/host/host.h"

namespace host {

/// The session bus's notification service; null without a bus or a service on it. The clicks arrive while Qt serves
/// its events.
std::unique_ptr<Notifier> open_dbus_notifier(std::string_view program_name);

} // namespace host
