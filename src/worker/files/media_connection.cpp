/*
 * Runs file requests at the data centre that holds the file, over the main connection or one extra
 * connection per thread. A request first obtains a connection, which reuses the open one, resumes
 * a stored key or negotiates a new one and carries the login over. When the request fails, the
 * error decides whether to change data centre, reconnect or give up, within a fixed number of
 * attempts.
 */
#include "worker/files/media_connection.h"

#include "api/downloads.h"
#include "base/ascii.h"
#include "core/service_settings.h"
#include "mtproto/handshake.h"
#include "mtproto/rpc.h"
#include "mtproto/session_file.h"
#include "worker/request.h"
#include "worker/session/kept_sessions.h"

namespace {

constexpr int most_attempts = 3;
constexpr std::string_view key_refused_code = "401";
constexpr std::string_view migration_mark = "_MIGRATE_";

struct MediaState {
    MtpConnection connection;
    int32_t dc = 0; ///< 0 while not connected.
};

thread_local MediaState state;

void close_media_connection() {
    mtp_close(state.connection);
    state.dc = 0;
}

// The steps stop at the first failure. A stored key comes with a server time of 0, a new one with
// the time from its handshake.
bool begin_session(int32_t dc, const Authorisation& key, int32_t server_time) {
    const bool begun = tg_session_init(state.connection, key, server_time) == SessionResult::ok
                       && tg_ping(state.connection) == SessionResult::ok
                       && api_help_get_nearest_dc(state.connection, service_settings().api_id).ok();
    if (!begun)
        worker_report("medien: DC%ld Session-Init fehlgeschlagen", dc);
    return begun;
}

// The export has to come from the main connection, which is logged in; the import then logs the
// media connection in with it.
ApiStatus carry_login_over(int32_t dc) {
    const auto exported = api_auth_export_authorization(main_connection(), dc);
    if (!exported.ok())
        return exported;
    return api_auth_import_authorization(state.connection, exported.value);
}

bool begin_with_new_key(int32_t dc) {
    worker_report("medien: Handshake mit DC%ld", dc);
    const RsaKey* service_key = worker_service_key();
    if (!service_key) {
        worker_report("medien: RSA-Key laden fehlgeschlagen");
        return false;
    }
    NewAuthorisation key;
    if (const auto result = tg_handshake(state.connection, *service_key, dc, key); result != HandshakeResult::ok) {
        worker_report("medien: DC%ld Handshake rc=%d", dc, result);
        return false;
    }
    if (!begin_session(dc, key, key.server_time))
        return false;
    if (const ApiStatus status = carry_login_over(dc); !status.ok()) {
        worker_report("medien: DC%ld Autorisierung rc=%d", dc, status.rc);
        return false;
    }
    // Kept only after the login was carried over, because a stored key is later resumed without
    // importing it again.
    wk_session_keep(media_session_file(dc), dc, key);
    return true;
}

/// Null when the data centre cannot be reached.
MtpConnection* worker_media_connect(int32_t dc) {
    // This comes before the comparison with the open connection: a file without a data centre has
    // 0, which would otherwise match the 0 of a closed one.
    if (worker_is_main_dc(dc))
        return &main_connection();
    if (state.dc == dc)
        return &state.connection;

    // Closing resets the number too, so a failure further down leaves nothing that a later call
    // could take for an open connection.
    close_media_connection();
    const std::optional<Endpoint> address = service_settings().data_centre(dc);
    if (!address)
        return nullptr;
    if (mtp_connect(state.connection, address->host, address->port) != ConnectResult::connected) {
        worker_report("medien: DC%ld nicht erreichbar: %s", dc, net_last_error());
        return nullptr;
    }

    const std::optional<SessionRecord> stored = store_session_load(media_session_file(dc));
    if (!(stored ? begin_session(dc, *stored, 0) : begin_with_new_key(dc))) {
        close_media_connection();
        return nullptr;
    }
    // Set last, once the session works, since this number alone decides whether the connection is
    // reused.
    state.dc = dc;
    return &state.connection;
}

/// Returns whether another attempt may do better.
bool recover(int32_t& dc, const ApiStatus& failure) {
    // An error that ends in "_MIGRATE_4" sets `dc` to 4. The open connection is left alone here;
    // the next attempt replaces it if need be.
    if (const size_t mark = failure.error.find(migration_mark);
        failure.rc == API_ERR_RPC && mark != std::string::npos) {
        dc = leading_integer(failure.error.substr(mark + migration_mark.size()));
        return true;
    }

    const bool key_refused = failure.rc == API_ERR_RPC && failure.error.starts_with(key_refused_code);
    // The main connection is not closed from here, so its failures, other than a migration, are
    // final.
    if (worker_is_main_dc(dc) || !(key_refused || failure.rc == API_ERR_TRANSPORT))
        return false;
    // A refused key must go from the store, or the next attempt would load it again. After a mere
    // transport failure it stays, and the reconnect needs no new handshake.
    if (key_refused) {
        store_session_delete(media_session_file(dc));
        wk_session_forget(media_session_file(dc));
    }
    close_media_connection();
    return true;
}

} // namespace

bool worker_is_main_dc(int32_t dc) {
    return dc < 1 || dc == worker_current_dc();
}

template <typename Value>
ApiValue<Value> worker_dc_get_file(int32_t& dc, const FileRequest<Value>& request) {
    // This value is returned only if the first attempt finds no connection; if a later one finds
    // none, the failure of the request before it stands.
    ApiValue<Value> answer = no_media_connection;
    for (int attempt = 0; attempt < most_attempts; ++attempt) {
        MtpConnection* connection = worker_media_connect(dc);
        if (!connection)
            break;
        answer = request(*connection);
        if (answer.ok() || !recover(dc, answer))
            break;
    }
    return answer;
}

// The template's body is visible only here, so each value type that other sources use must be
// instantiated by name.
template ApiValue<Bytes> worker_dc_get_file(int32_t& dc, const FileRequest<Bytes>& request);
template ApiValue<ByteView> worker_dc_get_file(int32_t& dc, const FileRequest<ByteView>& request);

void worker_report_file_failure(std::string_view what, int32_t dc, const ApiStatus& status) {
    if (status.rc == API_ERR_RPC)
        worker_report("%s: DC%ld %s", what, dc, status.error);
    else
        worker_report("%s: DC%ld rc=%d", what, dc, status.rc);
}

void register_media_connection(WorkerRegistry& registry) {
    // The state belongs to a thread, so both hooks act on the connection of the thread that runs
    // them.
    registry.on_teardown.add([] { state = {}; });
    registry.on_before_wait.add([] { mtp_flush_acks(state.connection); });
}
