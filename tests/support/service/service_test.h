#pragma once

#include "localdc/test_server.h"
#include "mtproto/connection.h"

/// Makes the server the one that the service settings name, on disk and in force, and PINs cheap to derive. No other
/// client thread may run.
void use_local_service(const localdc::Server& server);

/// Puts the protocol stack's module state back as it is at program start.
void reset_protocol_state();

/// Connects and starts a session under a ready-made key, logged in as `user` unless that is 0.
void connect_with_key(MtpConnection& connection, localdc::Server& server, localdc::Id user,
                      int dc = localdc::default_dc);

/// Opens the local key and stores a session of `user` under it, as an earlier run would have.
void store_session(localdc::Server& server, localdc::Id user);

/// Stores sessions of `user` at every other data centre, as runs that fetched files from each would have left them.
void store_media_sessions(localdc::Server& server, localdc::Id user);

/// A local service of its own, which the service settings name, and a connection that is still closed.
class ServiceTest : public testing::Test {
protected:
    explicit ServiceTest(localdc::ServerOptions options = {});
    ~ServiceTest() override;

    void connect_as(localdc::Id user) { connect_with_key(connection, server, user); }

    /// Waits until a packet has arrived and has it handled; gives what `pump` gives.
    int32_t await_push();

    /// Empties the event ring.
    std::vector<UpdateEvent> take_events();

    localdc::TestServer server;
    MtpConnection connection;
};

/// The same, logged in as the first account.
class ConnectedTest : public ServiceTest {
protected:
    explicit ConnectedTest(localdc::ServerOptions options = {}) : ServiceTest(std::move(options)) {
        connect_as(localdc::first_account.id);
    }
};
