#include "worker/session/session.h"

#include "api/config.h"
#include "api/countries.h"
#include "core/service_settings.h"
#include "crypto/library.h"
#include "crypto/master_key.h"
#include "mtproto/handshake.h"
#include "mtproto/rpc.h"
#include "mtproto/session_file.h"
#include "platform/system/files.h"
#include "worker/loop.h"
#include "worker/protocol/published.h"
#include "worker/protocol/records/storage.h"
#include "worker/request.h"
#include "worker/session/keep_alive.h"
#include "worker/session/kept_sessions.h"
#include "worker/session/local_pin.h"
#include "worker/session/presence.h"
#include "worker/session/timer.h"

namespace {

constexpr int32_t first_dc = 2;
/// A short outage, such as a restart of the service, is bridged within a second.
constexpr Duration steady_reconnect_delay = 1s;
constexpr uint32_t steady_reconnect_tries = 5;
constexpr Duration longest_reconnect_delay = 30s;
constexpr int most_country_list_attempts = 3;

/// Nothing when all went well.
using Failure = std::optional<SessionFailure>;

struct SessionState {
    MtpConnection connection;
    SignalBit socket_signal;
    std::optional<RsaKey> service_key; ///< Read when a key exchange first needs it.
    bool network_open = false;
    bool crypto_open = false;

    bool connected = false;
    bool logged_in = false;
    LoginState login_state = LOGIN_IDLE;
    int32_t dc = 0;
    std::optional<uint32_t> frames_at_reconnect;
    /// The frame count when a keep-alive tick found that the ping of the tick before had brought nothing back.
    std::optional<uint32_t> ping_unanswered_at;

    uint32_t reconnect_failures = 0; ///< Since frames last came; they set the wait before the next try.
    /// The stored session could not reach the service at start: the start is tried again on the reconnect ladder.
    bool start_waiting = false;
    bool start_failure_told = false; ///< The GUI has heard why this start waits; the tries after it are not told.
    bool cold_start = false;         ///< This start found no login to go on with.

    bool announced_connected = false;
    int country_list_attempts = 0;
};

thread_local SessionState state;

template <typename... Arguments>
Failure failed(SessionFailure reason, std::string_view format, const Arguments&... arguments) {
    worker_report(format, arguments...);
    return reason;
}

void publish_clock() {
    const int32_t offset = state.connection.session.time_offset;
    worker_publish_time_offset(state.connected ? std::optional(offset) : std::nullopt);
}

/// Whatever the service pushed meanwhile is lost with the connection, so the statuses heard on it are no longer taken
/// as current.
void disconnect() {
    const bool was_in_use = state.connected && state.logged_in && state.login_state == LOGIN_IDLE;
    mtp_close(state.connection);
    state.connected = false;
    publish_clock();
    if (was_in_use)
        worker_forget_statuses();
}

Failure open_libraries() {
    if (!service_settings().has_application())
        return failed(SessionFailure::no_application_id,
                      "Keine Anwendungs-ID: api_id und api_hash fehlen in service.conf");
    if (!state.network_open) {
        if (!net_init())
            return failed(SessionFailure::network, "net_init fehlgeschlagen: %s", net_last_error());
        state.network_open = true;
        worker_report("TCP/IP: %.120s", net_version_text());
    }
    state.crypto_open = state.crypto_open || crypto_open();
    if (!state.crypto_open)
        return failed(SessionFailure::tls, "AmiSSL open fehlgeschlagen");
    return std::nullopt;
}

/// A key that waits for its passcode is no failure.
Failure open_master_key() {
    if (store_key_loaded())
        return std::nullopt;
    const KeyOpenResult result = store_key_open();
    if (result == KeyOpenResult::failed) {
        worker_post_event(WEVT_STORAGE,
                          {.a = to_underlying(StorageNotice::key_not_saved), .b = static_cast<int32_t>(IoErr())});
        return failed(SessionFailure::key_file_unwritable, "key.bin nicht schreibbar");
    }
    if (result == KeyOpenResult::unreadable)
        return failed(SessionFailure::key_file_unreadable, "key.bin nicht lesbar");
    worker_finish_first_pin();
    worker_post_key_state();
    return std::nullopt;
}

Failure exchange_keys(int32_t dc, NewAuthorisation& created) {
    const RsaKey* service_key = worker_service_key();
    if (!service_key)
        return failed(SessionFailure::rsa_key, "RSA-Key laden fehlgeschlagen");
    const HandshakeResult result = tg_handshake(state.connection, *service_key, dc, created);
    if (result != HandshakeResult::ok)
        return failed(SessionFailure::key_exchange, "tg_handshake rc=%ld", result);
    worker_report("Handshake OK");
    wk_session_keep(main_session_file, dc, created);
    return std::nullopt;
}

Failure begin_session(const Authorisation& authorisation, int32_t server_time) {
    if (tg_session_init(state.connection, authorisation, server_time) != SessionResult::ok)
        return failed(SessionFailure::session_init, "tg_session_init fehlgeschlagen");
    if (tg_ping(state.connection) != SessionResult::ok)
        return failed(SessionFailure::first_ping, "tg_ping fehlgeschlagen");
    worker_report("Ping OK");
    if (tg_get_config(state.connection, service_settings().api_id) != ConfigResult::ok)
        return failed(SessionFailure::configuration, "tg_get_config fehlgeschlagen");

    worker_publish_size_limits(api_config_chat_size_max(), api_config_megagroup_size_max());
    publish_clock();
    worker_report("help.getConfig OK");
    return std::nullopt;
}

/// Makes a new key unless a stored one is given. After a failure the caller tears down.
Failure tg_connect(int32_t dc, const Authorisation* stored) {
    const std::optional<Endpoint> address = service_settings().data_centre(dc);
    if (!address || mtp_connect(state.connection, address->host, address->port) != ConnectResult::connected)
        return failed(SessionFailure::unreachable, "tg_connect DC%ld fehlgeschlagen: %s", dc, net_last_error());
    state.connected = true;
    state.frames_at_reconnect.reset();
    worker_report("TCP-Intermediate Hello OK (DC%ld)", dc);

    NewAuthorisation created;
    if (const Failure failure = stored ? Failure() : exchange_keys(dc, created))
        return failure;
    if (const Failure failure = begin_session(stored ? *stored : created, created.server_time))
        return failure;
    state.dc = dc;
    return std::nullopt;
}

/// A try that failed leaves no connection open: one that the service accepted and then left unanswered would
/// otherwise count as up, be announced to the GUI as such, and keep the ladder from trying again.
Failure warm_start(const SessionRecord& stored) {
    worker_report("Session geladen (Warm-Start)");
    if (const Failure failure = tg_connect(stored.dc, &stored)) {
        state.start_waiting = session_failure_passes(*failure);
        disconnect();
        return failure;
    }
    state.start_waiting = false;
    tg_get_dialogs();
    if (state.logged_in)
        state.reconnect_failures = 0; // not before: a service that loses every chat list climbs the ladder
    return std::nullopt;
}

/// `lost` when a stored session was there and no copy of it could be read.
Failure cold_start(bool lost) {
    worker_report(lost ? "Session unlesbar - Cold-Start" : "Keine Session - Cold-Start");
    state.cold_start = true;
    if (const Failure failure = tg_connect(first_dc, nullptr))
        return failure;
    state.login_state = LOGIN_WAIT_PHONE;
    worker_post_event(WEVT_LOGIN_REQUIRED, {.text = lost ? stored_login_unreadable : ""});
    return std::nullopt;
}

Failure start_session() {
    state.cold_start = false;
    if (const Failure failure = open_libraries())
        return failure;
    if (const Failure failure = open_master_key())
        return failure;
    if (!store_key_loaded()) {
        worker_report("lokaler Pincode: warte");
        return std::nullopt;
    }
    // Asked first: a load that finds every copy damaged sets them aside.
    const bool had_session = store_session_exists(main_session_file);
    std::optional<SessionRecord> stored = store_session_load(main_session_file);
    // A login just made that the disk could not take yet is kept in memory, and is newer than any file.
    if (std::optional<SessionRecord> unsaved = wk_session_unsaved(main_session_file))
        stored = std::move(unsaved);
    if (stored && service_settings().data_centre(stored->dc))
        return warm_start(*stored);
    return cold_start(!stored && had_session);
}

void worker_report_sigio_failure() {
    worker_report("warn: net_set_sigio fehlgeschlagen: %s", net_last_error());
}

bool reopen_socket() {
    const std::optional<Endpoint> address = service_settings().data_centre(state.dc);
    if (!address || tg_reopen_socket(state.connection, address->host, address->port) != ConnectResult::connected) {
        worker_report("reconnect: tg_reopen_socket fehlgeschlagen: %s", net_last_error());
        return false;
    }
    worker_watch_socket();
    if (mtp_keepalive(state.connection) != KeepaliveResult::sent) {
        worker_report("reconnect: Ping-Send fehlgeschlagen");
        mtp_close(state.connection);
        return false;
    }
    return true;
}

bool receive_waiting_frames() {
    if (pump(state.connection) >= 0)
        return true;
    worker_report("pump: recv-Fehler");
    return false;
}

/// A send or a receive that fails closes the socket, and with it its watch. When that happens outside
/// `worker_receive` (the acknowledgements sent before a wait, a call made after the receive), the connection still
/// counts as up and nothing watches it: the next round receives, finds it lost and reconnects, where a drop at that
/// moment would otherwise wait for the next keep-alive.
void before_wait() {
    mtp_flush_acks(state.connection);
    if (state.connected && state.login_state == LOGIN_IDLE && !state.connection.socket.is_open())
        worker_pump_again();
}

/// The login's phone page is what needs the list, so it is loaded then too.
void load_calling_codes() {
    const bool undisturbed = state.login_state == LOGIN_IDLE || state.login_state == LOGIN_WAIT_PHONE;
    if (!state.connected || !undisturbed || state.country_list_attempts >= most_country_list_attempts)
        return;
    ++state.country_list_attempts;
    if (const auto list = api_help_get_countries_list_text(state.connection); list.ok()) {
        state.country_list_attempts = most_country_list_attempts;
        worker_post_event(WEVT_COUNTRY_TEXT, {.data = attach(list.value)});
    }
    worker_after_command();
}

void back_off();

/// The stored session is kept, and its start is tried again on the reconnect ladder: at once, as a lost connection
/// is, and after the back-off from then on. The GUI opens the main window, which says that the program is connecting,
/// and the chat list comes when the service does.
void wait_for_service(SessionFailure failure) {
    state.start_waiting = true;
    disconnect();
    if (std::exchange(state.start_failure_told, true))
        return back_off();
    worker_post_event(WEVT_CONNECTED, {.rc = failure});
    worker_timer_stop();
    worker_timer_start(0s);
}

} // namespace

MtpConnection& main_connection() {
    return state.connection;
}

bool worker_connected() {
    return state.connected;
}

bool worker_logged_in() {
    return state.logged_in;
}

void worker_set_logged_in() {
    state.logged_in = true;
}

LoginState worker_login_state() {
    return state.login_state;
}

void worker_set_login_state(LoginState login_state) {
    state.login_state = login_state;
}

int32_t worker_current_dc() {
    return state.dc;
}

const RsaKey* worker_service_key() {
    if (!state.service_key)
        state.service_key = crypto_load_rsa_key(service_settings().rsa_key_pem);
    return state.service_key ? &*state.service_key : nullptr;
}

UnixTime worker_now() {
    return mtp_now() + static_cast<uint32_t>(state.connection.session.time_offset);
}

void worker_announce_connection() {
    publish_clock();
    const auto silent_since = [](const std::optional<uint32_t>& frames) {
        return frames == state.connection.session.recv_count;
    };
    const bool heard = !silent_since(state.frames_at_reconnect);
    const bool up = state.connected && heard && !silent_since(state.ping_unanswered_at);
    if (std::exchange(state.announced_connected, up) == up)
        return;
    worker_post_event(WEVT_CONNECTION, {.a = up});
    if (up)
        worker_registry().on_heard_again.run();
}

void worker_note_ping_unanswered() {
    state.ping_unanswered_at = state.connection.session.recv_count;
}

void worker_session_start() {
    if (state.connected) {
        worker_report("bereits verbunden");
        return worker_post_event(WEVT_CONNECTED);
    }
    if (state.logged_in)
        worker_teardown();
    state.start_waiting = false;
    state.start_failure_told = false;
    const Failure failure = start_session();
    if (failure && state.start_waiting)
        return wait_for_service(*failure);
    if (failure)
        worker_reset_session(*failure, state.cold_start ? StoredLogin::none : StoredLogin::kept);
}

bool worker_switch_dc(int32_t dc) {
    worker_report("Wechsel von DC%ld zu DC%ld", state.dc, dc);
    const uint32_t start = mtp_now();
    disconnect();
    if (const Failure failure = tg_connect(dc, nullptr)) {
        worker_reset_session(*failure);
        return false;
    }
    worker_report("DC%ld bereit nach %ld s", dc, mtp_now() - start);
    return true;
}

void worker_reset_session(SessionFailure reason, StoredLogin stored) {
    worker_teardown();
    worker_post_event(WEVT_CONNECTED, {.a = to_underlying(stored), .rc = reason});
}

void worker_teardown() {
    worker_timer_stop();
    state.start_waiting = false;
    state.start_failure_told = false;
    state.reconnect_failures = 0;
    state.login_state = LOGIN_IDLE;
    state.logged_in = false;
    worker_registry().on_teardown.run();
    disconnect();
    state.service_key.reset();
    if (std::exchange(state.crypto_open, false))
        crypto_close();
    if (std::exchange(state.network_open, false))
        net_exit();
}

Duration worker_reconnect_delay(uint32_t failures) {
    if (failures == 0)
        return 0s;
    if (failures <= steady_reconnect_tries)
        return steady_reconnect_delay;
    const uint32_t doublings = std::min<uint32_t>(failures - steady_reconnect_tries, 5);
    return std::min<Duration>(steady_reconnect_delay * (1 << doublings), longest_reconnect_delay);
}

namespace {

/// A try that the ladder brought failed: the next comes after the back-off, which the keep-alive tick brings.
void back_off() {
    ++state.reconnect_failures;
    worker_timer_stop();
    worker_timer_start(worker_reconnect_delay(state.reconnect_failures));
}

/// A try out of turn, for a send or a user who came back, failed: the ladder goes on as it was.
void keep_to_the_ladder() {
    if (state.reconnect_failures == 0)
        return back_off();
    worker_timer_start(worker_reconnect_delay(state.reconnect_failures)); // unless one runs already
}

bool reconnect(bool on_the_ladder) {
    if (!state.logged_in)
        return false;
    disconnect();
    if (on_the_ladder)
        worker_timer_stop();
    state.frames_at_reconnect = state.connection.session.recv_count;
    state.connected = reopen_socket();
    if (!state.connected) {
        on_the_ladder ? back_off() : keep_to_the_ladder();
        return false;
    }
    worker_timer_stop();
    worker_timer_start(keep_alive_period);

    publish_clock();
    worker_report_online(worker_reported_online() ? OnlineReport::forced : OnlineReport::when_changed);
    worker_report("reconnect OK");
    return true;
}

bool reconnect_catch_up(bool on_the_ladder) {
    if (!reconnect(on_the_ladder))
        return false;
    state.connection.need_difference = true; // Even if the state has not moved: only a difference names the channels.
    worker_registry().on_catch_up.run("neu verbunden");
    return state.connected;
}

} // namespace

bool worker_reconnect() {
    return reconnect(true);
}

bool worker_reconnect_catch_up() {
    return reconnect_catch_up(true);
}

bool worker_start_waiting() {
    return state.start_waiting;
}

void worker_wait_for_chat_list() {
    wait_for_service(SessionFailure::chat_list_lost);
}

void worker_retry_start(bool on_the_ladder) {
    if (!state.start_waiting || state.connected)
        return;
    const Failure failure = start_session();
    if (!failure)
        return;
    if (!state.start_waiting)
        return worker_reset_session(*failure);
    on_the_ladder ? back_off() : keep_to_the_ladder();
}

bool worker_receive() {
    if (!state.connected)
        return false;
    if (receive_waiting_frames()) {
        if (state.frames_at_reconnect != state.connection.session.recv_count)
            state.reconnect_failures = 0;
        return state.connected;
    }

    // A service that accepts connections only to drop them is tried again after the back-off, not in a tight loop.
    const bool was_of_use = state.frames_at_reconnect != state.connection.session.recv_count;
    if (was_of_use && worker_reconnect_catch_up() && receive_waiting_frames())
        return state.connected;
    if (state.connected) {
        disconnect();
        back_off();
    }
    return false;
}

void worker_connection_lost() {
    if (!state.connected)
        return;
    worker_report("Verbindung verworfen");
    disconnect();
    worker_timer_stop();
    worker_timer_start(0s); // tried again at once, by the tick
}

void worker_reconnect_now() {
    if (state.start_waiting)
        return worker_retry_start(false);
    if (state.connected || !state.logged_in || state.login_state != LOGIN_IDLE)
        return;
    if (reconnect_catch_up(false))
        worker_after_command();
}

void worker_watch_socket() {
    if (!net_set_sigio(state.connection.socket, worker_socket_signal()))
        worker_report_sigio_failure();
}

SignalMask worker_socket_signal() {
    return state.socket_signal.mask();
}

void register_session(WorkerRegistry& registry) {
    registry.on_before_wait.add(before_wait);
    register_kept_sessions(registry);
    registry.on_command(WCMD_SESSION_START, worker_session_start);
    registry.on_command(WCMD_SET_DEVICE_NAME,
                        [](WorkerMsg& command) { api_set_device_model(txt_to_utf8(command.text)); });
    registry.on_round_end.add(load_calling_codes);
    registry.on_round_end.add(worker_announce_connection);
}
