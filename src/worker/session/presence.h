#pragma once

// Who is online: the account, which follows the main window and the user's hands, and the people it knows.

#include "mtproto/result.h"
#include "platform/system/task.h"

class WorkerRegistry;
struct TlMessage;

enum class OnlineReport { when_changed, forced };

/// Tells the service whether the account is online: the window is active and the user is not idle.
ApiStatus worker_report_online(OnlineReport report);

/// Whether the service was last told "online".
bool worker_reported_online();

/// The last word before quitting.
void worker_report_offline();

/// Whoever has just written is online for half a minute. A date of 0 means now.
void worker_set_sender_online(const TlMessage& message);

/// Loads the statuses of all contacts and stores those that have changed; all of them after a loss.
void wk_peer_contact_statuses();

/// The connection is lost, and with it what the service would have pushed meanwhile: whoever was heard to be online is
/// taken as last seen when the service was last heard, until the service tells a status anew. Once the service speaks
/// again, the contacts' statuses are asked for, unless that has been done since.
void worker_forget_statuses();

// The loop's side

void worker_idle_setup();
void worker_idle_cleanup();

/// Raised by the first input after the user was found idle.
SignalMask worker_idle_signal();
void worker_user_returned();

void worker_presence_tick();

void register_presence(WorkerRegistry& registry);
