/*
 * Points the client's process-wide settings and protocol state at a local service, and prepares
 * connections or stored sessions for it. `ServiceTest` starts its server first, then clears what
 * an earlier test left behind, then puts the new server's settings in force; its destructor puts
 * the default settings back. Keys come from the server itself, so both sides know them without a
 * key exchange.
 */
#include "support/service/service_test.h"

#include "core/service_settings.h"
#include "crypto/master_key.h"
#include "mtproto/answer_intake.h"
#include "mtproto/app_settings.h"
#include "mtproto/send_code.h"
#include "mtproto/send_options.h"
#include "mtproto/session_file.h"
#include "mtproto/update_intake.h"
#include "platform/system/paths.h"
#include "tl/decoder_state.h"

namespace {

Authorisation authorisation_of(const localdc::AuthKey& key) {
    Authorisation authorisation{.auth_key = {}, .auth_key_id = key.id, .server_salt = key.salt};
    copy_bytes(authorisation.auth_key, key.bytes);
    return authorisation;
}

} // namespace

void use_local_service(const localdc::Server& server) {
    server.write_client_files(host_path("ENVARC:"));
    ServiceSettingsFile file = read_service_settings();
    // Ends only this function when it fails; the caller goes on, with the settings that were in
    // force before.
    ASSERT_TRUE(file.problems.empty()) << file.problems.front();
    set_service_settings(std::move(file.settings));
    // A PIN set in a test takes little to derive; the real cost has a test of its own.
    store_set_key_cost({.memory = 256 << 10, .time = {}});
}

// These are globals of the process, so without this a test would start with what the one before it
// left. The local key is closed too, and `store_session` opens it again.
void reset_protocol_state() {
    app_settings() = {};
    send_options() = {};
    login_code_state() = {};
    rpc_skipped_messages() = {};
    missing_invitees().clear();
    rpc_clear_login_token_flag();
    tl_reset_decoder_state();
    store_key_close();
}

void connect_with_key(MtpConnection& connection, localdc::Server& server, localdc::Id user, int dc) {
    const Authorisation authorisation = authorisation_of(server.make_auth_key(user, dc));
    // Each step needs the one before it, so the first failure ends the function and leaves the
    // connection as far as it got.
    ASSERT_EQ(mtp_connect(connection, "127.0.0.1", server.port(dc)), ConnectResult::connected) << net_last_error();
    ASSERT_EQ(tg_session_init(connection, authorisation, 0), SessionResult::ok);
    ASSERT_EQ(tg_ping(connection), SessionResult::ok);
}

void store_session(localdc::Server& server, localdc::Id user) {
    EXPECT_EQ(store_key_open(), KeyOpenResult::loaded);
    EXPECT_TRUE(session_save(main_session_file, localdc::default_dc, authorisation_of(server.make_auth_key(user))));
}

void store_media_sessions(localdc::Server& server, localdc::Id user) {
    for (int dc = 1; dc <= localdc::dc_count; ++dc) {
        // The default data centre's session belongs in the main session file, which
        // `store_session` writes. Each of the others gets a key made for that data centre and a
        // file of its own.
        if (dc == localdc::default_dc)
            continue;
        EXPECT_TRUE(session_save(media_session_file(dc), dc, authorisation_of(server.make_auth_key(user, dc))));
    }
}

ServiceTest::ServiceTest(localdc::ServerOptions options) : server(std::move(options)) {
    reset_protocol_state();
    use_local_service(server);
}

ServiceTest::~ServiceTest() {
    set_service_settings(default_service_settings());
}

int32_t ServiceTest::await_push() {
    // A wait that runs out is noted as a failure, but `pump` is called all the same.
    EXPECT_EQ(connection.socket.wait_readable(localdc::Server::patience), Readiness::readable);
    return pump(connection);
}

std::vector<UpdateEvent> ServiceTest::take_events() {
    std::vector<UpdateEvent> events;
    while (auto event = rpc_pop_event(connection))
        events.push_back(std::move(*event));
    return events;
}
