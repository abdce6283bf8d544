#pragma once

// The connection to the main data centre: bringing it up, moving it, losing it and getting it back.

#include "core/time.h"
#include "crypto/rsa.h"
#include "mtproto/connection.h"
#include "platform/system/clock.h"
#include "worker/protocol/login.h"

class WorkerRegistry;

enum LoginState {
    LOGIN_IDLE, ///< Logged in, or not started: no login step is open.
    LOGIN_WAIT_PHONE,
    LOGIN_WAIT_CODE,
    LOGIN_WAIT_PASSWORD,
    LOGIN_QR,
    LOGIN_WAIT_SIGNUP,
};

/// Its tables outlive a lost connection, and start afresh with a new session.
MtpConnection& main_connection();

bool worker_connected();

/// From the first load of the chat list until the session is closed, whether connected or not.
bool worker_logged_in();
void worker_set_logged_in();

LoginState worker_login_state();
void worker_set_login_state(LoginState state);

/// The data centre of the main connection; 0 before the first.
int32_t worker_current_dc();

/// The service's key for exchanges with any data centre, read from the settings when first asked for: a session that
/// needs no new key never loads the cryptographic library. Null when the settings' key does not parse.
const RsaKey* worker_service_key();

/// The service's clock.
UnixTime worker_now();

/// Resumes the stored session or begins a login, unless the master key waits for its passcode.
void worker_session_start();

/// Leaves the login behind, loads the chat list and starts listening for updates. A list whose answer is lost, after
/// a stored session's start or a login just made, is asked for again on the reconnect ladder.
void tg_get_dialogs();

/// Moves to another data centre with a new key. After a failure the session has been reset.
[[nodiscard]] bool worker_switch_dc(int32_t dc);

/// Closes the session and tells the GUI why.
void worker_reset_session(SessionFailure reason, StoredLogin stored = StoredLogin::kept);

/// Closes the session. It may be closed already.
void worker_teardown();

/// Deletes all that is kept of the account: the stored sessions of all data centres, the pictures, the voice messages
/// and the index of downloads.
void worker_delete_account_files();

/// Reopens a broken connection in the same session. After a failure the keep-alive ticks go on trying.
bool worker_reconnect();

/// The same, and then fetches what was missed meanwhile.
bool worker_reconnect_catch_up();

/// How long the next try waits after this many failed ones: none after none, a second after each of the first five,
/// then 2, 4 ... up to 30 s.
Duration worker_reconnect_delay(uint32_t failures);

/// A user's action or a send: tries to reconnect at once, whatever the back-off says. A failure does not count on the
/// ladder, whose next try comes as it would have.
void worker_reconnect_now();

/// The stored session found the service unreachable at start, and waits for it.
bool worker_start_waiting();
/// The first chat list after a start or a login was lost with its connection: the start waits for the service, and
/// the next connection resumes the stored session and asks for the list again.
void worker_wait_for_chat_list();
/// Tries that start again; `on_the_ladder` for the try that the back-off brought, which counts as a failure.
void worker_retry_start(bool on_the_ladder);

/// A call went unanswered on an open connection: closes it and tries again at once.
void worker_connection_lost();

/// Tells the GUI whether the connection is up, when that has changed since it was last told: at the end of every
/// round, and as soon as the session has come up, so that a connection lost later in the same round is told as lost.
/// A connection made again counts as up once the service has spoken on it: one that the service took and then left
/// unanswered or closed, as a stalled or ending service does, is still being made. One on which a keep-alive ping
/// brought nothing at all back by the next tick is not up either until the service speaks again: it may be dead, which
/// the keep-alive finds out in its own time. Once the connection is up again, `on_heard_again` runs.
void worker_announce_connection();

/// A keep-alive tick found that nothing came since the tick before, whose ping should have been answered long since.
void worker_note_ping_unanswered();

/// Handles the frames that are waiting, and reconnects when that fails. Returns whether the connection is up.
bool worker_receive();

/// Has incoming data raise `worker_socket_signal`, until the socket is closed.
void worker_watch_socket();
SignalMask worker_socket_signal();

void register_session(WorkerRegistry& registry);
void register_logout(WorkerRegistry& registry);
