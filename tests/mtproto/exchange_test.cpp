/*
 * Runs the client's protocol code over loopback TCP against a scripted local service and checks
 * what the client returns as well as what the service recorded. One fixture begins without a key
 * and carries out the handshake itself; the other begins with a session in which calls can be made
 * at once. A typical test sets a fault or a canned answer on the server object, makes a call
 * through the shared connection, then looks at the answer, the session's state and the requests
 * that arrived. Handlers and faults set for one step carry over into the next unless they are
 * replaced, so the order of the steps matters.
 */
#include "core/service_settings.h"
#include "crypto/master_key.h"
#include "mtproto/app_settings.h"
#include "mtproto/handshake.h"
#include "mtproto/invokes.h"
#include "mtproto/last_call.h"
#include "mtproto/request_builders.h"
#include "mtproto/send_code.h"
#include "mtproto/session_file.h"
#include "objects.h"
#include "support/service/service_test.h"

#include <filesystem>
#include <gmock/gmock.h>
#include <netinet/in.h>
#include <sys/socket.h>

namespace {

using localdc::HandshakeFault;

class KeyExchange : public ServiceTest {
protected:
    // Connects anew for each handshake, so a case that broke off midway leaves nothing on the
    // stream for the next one. A failed connect is recorded but does not stop the function,
    // because the ASSERT macros cannot be used where a value is returned.
    HandshakeResult exchange() {
        EXPECT_EQ(mtp_connect(connection, "127.0.0.1", server.port()), ConnectResult::connected);
        return tg_handshake(connection, crypto_load_rsa_key(service_settings().rsa_key_pem).value(),
                            localdc::default_dc, created);
    }

    // Wraps help.getConfig in the introduction of the connection; the answer to the inner query
    // comes back as the answer to the whole, so success shows as the constructor `config`.
    RpcAnswer introduce_ourselves() {
        TlWriter request;
        rpc_write_init_connection(request, TlWriter(tl_id::help_get_config), localdc::api_id);
        return rpc_invoke(connection, request);
    }

    // Filled by exchange() and read afterwards by the tests, to compare the key with the service's
    // or to see that a refusal left no key id behind.
    NewAuthorisation created;
};

TEST_F(KeyExchange, MakesAKeyThatServesAfterARestart) {
    // Puts the service's clock 4000 seconds ahead of ours. The handshake brings the service's time
    // back in created.server_time, and the start of the session turns that into time_offset.
    server.faults()->clock_skew = 4000;
    ASSERT_EQ(exchange(), HandshakeResult::ok);
    EXPECT_EQ(created.auth_key, server.auth_keys().at(0).bytes);
    ASSERT_EQ(tg_session_init(connection, created, created.server_time), SessionResult::ok);
    // The tolerance allows for the seconds that may pass between the handshake and the start of
    // the session.
    EXPECT_NEAR(connection.session.time_offset, 4000, 9);
    ASSERT_EQ(tg_ping(connection), SessionResult::ok);
    EXPECT_EQ(introduce_ourselves().ctor, tl_id::config);
    EXPECT_EQ(server.requests("help.getConfig").at(0).layer, 233);
    ASSERT_EQ(store_key_open(), KeyOpenResult::loaded);
    ASSERT_TRUE(session_save(main_session_file, localdc::default_dc, created));

    // From here on the client knows its key only through the session file, as after a restart. The
    // salt changes as well, so one kept from before no longer fits and the ping has to get over
    // that.
    reset_protocol_state();
    server.rotate_salt();
    ASSERT_EQ(store_key_open(), KeyOpenResult::loaded);
    const SessionRecord stored = store_session_load(main_session_file).value();
    ASSERT_EQ(mtp_connect(connection, "127.0.0.1", server.port(stored.dc)), ConnectResult::connected);
    // No handshake has told the time on this connection, so 0 is passed where the first start
    // passed the service's time.
    ASSERT_EQ(tg_session_init(connection, stored, 0), SessionResult::ok);
    ASSERT_EQ(tg_ping(connection), SessionResult::ok);
    EXPECT_EQ(introduce_ourselves().ctor, tl_id::config);
    // A second key here would mean that the client had made a new one instead of using the one it
    // stored.
    EXPECT_EQ(server.auth_keys().size(), 1U);
}

TEST_F(KeyExchange, RefusesEveryBadValue) {
    using enum HandshakeResult;
    // Each fault spoils one step of the exchange, and the result has to name the check that caught
    // it. Two pairs are easily confused: generator_too_large is blamed on the generator, while
    // unfit_generator ends as bad_prime, together with the three faults of the prime itself.
    const std::pair<HandshakeFault, HandshakeResult> cases[] = {
        {HandshakeFault::wrong_nonce, pq_nonce_mismatch},
        {HandshakeFault::unknown_fingerprint, unknown_server_key},
        {HandshakeFault::params_fail, params_refused},
        {HandshakeFault::wrong_answer_hash, inner_data_malformed},
        {HandshakeFault::generator_too_large, bad_generator},
        {HandshakeFault::unfit_generator, bad_prime},
        {HandshakeFault::short_prime, bad_prime},
        {HandshakeFault::composite_prime, bad_prime},
        {HandshakeFault::unsafe_prime, bad_prime},
        {HandshakeFault::g_a_one, bad_g_a},
        {HandshakeFault::g_a_small, bad_g_a},
        {HandshakeFault::g_a_large, bad_g_a},
        {HandshakeFault::gen_retry, gen_refused},
        {HandshakeFault::gen_fail, gen_refused},
        {HandshakeFault::wrong_gen_hash, key_disagreement},
    };
    for (const auto& [fault, result] : cases) {
        server.faults()->handshake = fault;
        EXPECT_EQ(exchange(), result) << static_cast<int>(fault);
        // Holds for the late faults too, where most of the exchange has already succeeded: a
        // caller must never find a key id after a refusal.
        EXPECT_EQ(created.auth_key_id, 0U);
    }
}

TEST_F(KeyExchange, GivesUpOnASilentService) {
    // The connection itself succeeds and stays open, so nothing but the receive timeout can end
    // the wait for the first answer. Shortening it to 20 ms keeps the test quick.
    server.faults()->stall = true;
    app_settings().receive_timeout = 20ms;
    EXPECT_EQ(exchange(), HandshakeResult::pq_receive_failed);
}

// The handshake tests use the key from service_settings(); this one checks the key in the default
// settings, by computing the fingerprint from the parsed key.
TEST(ServerKey, TheBuiltInOneHasItsPublishedFingerprint) {
    EXPECT_EQ(crypto_rsa_fingerprint(crypto_load_rsa_key(default_service_settings().rsa_key_pem).value()),
              0xd09d1d85de64fd85);
}

/// Ends the sending half of our connection to that port, as a peer that has gone away ends the next send, while what
/// has arrived can still be read. False when there is no such connection.
bool stop_sending_to(uint16_t port) {
    // The connection is found by its peer, by going through the open descriptors of this process,
    // whose names in this directory are their numbers. The peer's port also tells our end from the
    // service's end: seen from there, the peer has the port that the system gave to us.
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
        const int descriptor = std::stoi(entry.path().filename().string());
        sockaddr_in peer{};
        socklen_t size = sizeof peer;
        // Files, pipes and listening sockets have no peer, so getpeername fails for them and they
        // are passed over. The port is stored in network byte order and has to be converted before
        // it is compared.
        if (getpeername(descriptor, reinterpret_cast<sockaddr*>(&peer), &size) == 0 && peer.sin_family == AF_INET
            && ntohs(peer.sin_port) == port)
            return shutdown(descriptor, SHUT_WR) == 0;
    }
    return false;
}

// Sends the same small method in most tests, so that they differ only in what the service does
// around it. Unless a test changes the answer it is true, which the client sees as the constructor
// bool_true.
class Call : public ConnectedTest {
protected:
    static constexpr std::string_view method = "account.updateStatus";

    Call() { server.answer(method, true); }

    // Builds a new writer at each use, so a test can spoil its own request and still send a good
    // one afterwards.
    static TlWriter request() { return TlWriter(tl_id::account_update_status).boolean(false); }

    RpcAnswer call(const RpcOptions& options = {}) { return rpc_invoke(connection, request(), options); }

    /// Has the messages pushed, one packet each, before the answer.
    void precede_answer_with(std::vector<Json> messages) {
        // The handler keeps its own copy of the list, because it runs when a request arrives,
        // after this function has returned. It also stays installed: later requests of the method
        // bring the same pushes again until another handler takes its place. The answer follows
        // the pushes because it goes out only once the handler has returned.
        server.on(method, [this, messages](const localdc::Request&) {
            for (const Json& pushed : messages)
                server.push(pushed);
            return true;
        });
    }
};

TEST_F(Call, SurvivesNewSaltsSkewFragmentsAndContainers) {
    // The salt in our session is stale from here on. The call has to learn the new one from the
    // refusal and send its request again, without its caller noticing.
    const uint64_t salt = server.rotate_salt();
    EXPECT_EQ(call().ctor, tl_id::bool_true);
    EXPECT_EQ(connection.session.server_salt, salt);

    // Our clock wrong, then the service's: either way a notice about our message sets the clock.
    connection.session.time_offset += 3000;
    EXPECT_EQ(call().ctor, tl_id::bool_true);
    EXPECT_NEAR(connection.session.time_offset, 0, 9);
    server.faults()->clock_skew = 5000;
    EXPECT_EQ(call().ctor, tl_id::bool_true);
    EXPECT_NEAR(connection.session.time_offset, 5000, 9);

    *server.faults() = {.fragment_size = 3, .clock_skew = 5000, .gzip_threshold = 0, .acknowledge = true};
    // The assignment above replaces all the faults together, so the skew of 5000 is named again;
    // left out, it would fall back to its default. With pieces of 3 bytes a frame has to be put
    // together from many reads, and the threshold of 0 has the answer packed.
    EXPECT_EQ(call().ctor, tl_id::bool_true);
    // One request for each of the four calls: attempts turned down for their salt or their clock
    // do not count here.
    EXPECT_EQ(server.requests(method).size(), 4U);
}

TEST_F(Call, AcknowledgesAllItGetsInBatchesOf64) {
    // Sends off what connecting left to be acknowledged and then forgets it, so that the counts
    // below begin at zero.
    mtp_flush_acks(connection);
    ASSERT_TRUE(server.wait_for("msgs_ack"));
    server.forget_requests();
    precede_answer_with(std::vector(70, updates({})));
    EXPECT_FALSE(call().failed());
    ASSERT_TRUE(server.wait_for("msgs_ack"));
    EXPECT_EQ(server.requests("msgs_ack").at(0).body["msg_ids"].size(), 64U);

    // The rest goes in one container with the next request, and what that brings when the connection falls quiet.
    server.on(method, [](const localdc::Request&) { return true; });
    EXPECT_FALSE(call().failed());
    ASSERT_TRUE(server.wait_for("msgs_ack", 2));
    // The 70 pushes and the answer to the first call make 71 ids. The first batch took 64 of them,
    // and 71 - 64 = 7 travel with this request.
    EXPECT_EQ(server.requests("msgs_ack").at(1).body["msg_ids"].size(), 7U);
    // The one left is the answer to the second call, which arrived after its request had taken the
    // seven along.
    EXPECT_EQ(server.unacknowledged_count(), 1U);
    mtp_flush_acks(connection);
    ASSERT_TRUE(server.wait_for("msgs_ack", 3));
    EXPECT_EQ(server.unacknowledged_count(), 0U);
}

TEST_F(Call, ResendsOnlySoOften) {
    // After two refusals the third attempt still gets through. Three refusals use up all the
    // attempts, and the answer then carries the code of the refusal.
    server.reject_next_message(16, 2);
    EXPECT_FALSE(call().failed());

    server.reject_next_message(16, 3);
    const RpcAnswer answer = call();
    EXPECT_EQ(answer.failure, RpcFailure::bad_message);
    EXPECT_EQ(answer.bad_message_code, 16U);

    // Refusals with this code end differently, as no_result. A count of 100 is more than the call
    // uses up, so the ping after it is refused too and finds no pong.
    server.reject_next_message(48, 100);
    EXPECT_EQ(call().failure, RpcFailure::no_result);
    EXPECT_EQ(tg_ping(connection), SessionResult::no_pong);
}

// A session begun with our clock ahead of the service's sends ids ahead of its clock, which it takes. Once a correction
// has set our clock back, the ids go on above those.
TEST_F(Call, ARequestSentAgainAfterOurClockWasSetBackFollowsWhatWentBefore) {
    server.faults()->clock_skew = -20;
    // The session of the fixture was begun before the skew was set. Only a new one starts with ids
    // that are ahead of the service's clock.
    connect_as(localdc::first_account.id);
    for (const uint32_t code : {16, 17}) {
        server.reject_next_message(code, 1);
        EXPECT_FALSE(call().failed()) << code;
    }
}

TEST_F(Call, PushedUpdatesAreTakenPackedOrNotAndDoNotCount) {
    // With a threshold of 0 the updates come packed; at 1000 bytes updates as small as these stay
    // as they are.
    for (const size_t gzip_threshold : {0, 1000}) {
        server.faults()->gzip_threshold = gzip_threshold;
        precede_answer_with(std::vector(12, updates({update_user(7)})));
        // The limit of 4 is below the 12 updates that come before the answer, so the call succeeds
        // only if updates do not use it up.
        EXPECT_FALSE(call({.frame_limit = 4}).failed());
        EXPECT_EQ(take_events().size(), 12U);
    }
    // Not counting against the frame limit does not mean waiting for ever: 256 updates in front of
    // the answer are too many.
    precede_answer_with(std::vector(256, updates({})));
    EXPECT_EQ(call().failure, RpcFailure::no_result);
}

TEST_F(Call, GivesUpAfterEightPacketsOfSomethingElse) {
    // Stray pongs do count, unlike updates. Seven of them and the answer make eight packets, which
    // is just allowed; behind eight pongs the answer would be the ninth.
    precede_answer_with(std::vector(7, make("pong")));
    EXPECT_FALSE(call().failed());
    precede_answer_with(std::vector(8, make("pong")));
    EXPECT_EQ(call().failure, RpcFailure::no_result);
}

TEST_F(Call, AnUpdateBehindTheResultInOneContainerIsNotLost) {
    // The service swallows this request, so the wait ends after 20 ms. The connection stays open
    // and the next call uses it.
    server.mishandle_next(method, localdc::Mishap::ignore);
    EXPECT_EQ(call({.timeout = 20ms}).failure, RpcFailure::receive);

    // The container is built by hand because the order of its items is the point: a reader that
    // stopped at the result it was waiting for would lose the update behind it.
    server.on(method, [this](const localdc::Request& request) {
        TlWriter result(tl_id::rpc_result);
        result.u64(request.msg_id).boolean(false);
        const Bytes update = encode(updates({update_user(7)}));
        // Ids a second after ours are above all that the service has used so far.
        const uint64_t later = request.msg_id + (uint64_t{1} << 32);
        // The upper half of a message id counts seconds, which is why adding 1 << 32 moves it by
        // one second. The ids of the two items stay odd, as MTProto wants them from the service,
        // and rise from the first to the second. Each item is written as id, sequence number,
        // length of the body and body.
        TlWriter container(tl_id::msg_container);
        container.u32(2).u64(later + 1).u32(0).u32(result.size()).append(result);
        container.u64(later + 5).u32(0).u32(update.size()).raw(update);
        server.push_raw(container.data());
        return true;
    });
    // The handler itself returns true, so seeing false proves that the result inside the container
    // was the one taken.
    EXPECT_EQ(call().ctor, tl_id::bool_false);
    EXPECT_EQ(take_events().size(), 1U);
}

TEST_F(Call, AReplayIsIgnoredAndACorruptFrameRefused) {
    // Both updates travel in one packet: await_push counts that packet as 1, while two events come
    // out of it.
    server.push_container({updates({update_user(7)}), updates({update_user(8)})});
    EXPECT_EQ(await_push(), 1);
    EXPECT_EQ(take_events().size(), 2U);
    const uint32_t received = connection.session.recv_count;

    // The repeated frame still counts as a packet received, but it gives no events and leaves
    // recv_count as it was.
    server.replay_last_frame();
    EXPECT_EQ(await_push(), 1);
    EXPECT_TRUE(take_events().empty());
    EXPECT_EQ(connection.session.recv_count, received);

    server.corrupt_next_frame();
    EXPECT_EQ(call().failure, RpcFailure::decrypt);
}

TEST_F(Call, ABrokenConnectionIsReportedAndTheSessionGoesOnAfterIt) {
    // 0 means that the connection is open and nothing was waiting; -1, further down, means that it
    // is lost.
    EXPECT_EQ(pump(connection), 0);
    server.send_transport_error(-429);
    EXPECT_EQ(await_push(), -1);
    server.drop_connections();
    EXPECT_EQ(call().status().rc, API_ERR_TRANSPORT);
    EXPECT_EQ(pump(connection), -1);

    // Only the socket is opened again. There is no new handshake and no tg_session_init, so the
    // calls below show that the old key and session still work.
    ASSERT_EQ(tg_reopen_socket(connection, "127.0.0.1", server.port()), ConnectResult::connected);
    EXPECT_EQ(mtp_keepalive(connection), KeepaliveResult::sent);
    EXPECT_FALSE(call().failed());
    // Each keepalive asks the service to hang up 120 seconds later unless another such ping comes
    // first.
    EXPECT_EQ(server.last_request("ping_delay_disconnect")["disconnect_delay"], 120);

    // Relies on nothing listening on port 1. Only the start of the error text is compared, because
    // the number behind it belongs to the system.
    EXPECT_EQ(mtp_connect(connection, "127.0.0.1", 1), ConnectResult::unreachable);
    EXPECT_THAT(net_last_error(), testing::StartsWith("connect(127.0.0.1:1): Errno "));
}

TEST_F(Call, APumpWhoseAcknowledgementCannotGoTellsTheConnectionLost) {
    server.push(updates({update_user(7)}));
    // The update must have reached our side before the sending is cut, or the pump would have
    // nothing to read and so nothing to acknowledge.
    ASSERT_EQ(connection.socket.wait_readable(localdc::Server::patience), Readiness::readable);
    server.faults()->stall = true; // so that the service neither sees the end of our sending nor closes its side
    ASSERT_TRUE(stop_sending_to(server.port()));

    // The pump takes the update, fails to send the acknowledgement, closes the socket and returns
    // -1. The event was taken before the loss and must still be there.
    EXPECT_EQ(pump(connection), -1);
    EXPECT_FALSE(connection.socket.is_open());
    EXPECT_EQ(take_events().size(), 1U);
}

TEST_F(Call, AnOversizedFrameLeavesTheStreamInStep) {
    // Keeps the service from packing: 5000 equal letters would shrink far below the limit of 4096
    // and the frame would no longer be too large.
    server.faults()->gzip_threshold = SIZE_MAX;
    server.push(updates({}, {user(7, std::string(5000, 'n'))}));
    // The frame is refused, but its bytes have to be consumed all the same. If any were left, the
    // next call would take them for the start of its own answer.
    EXPECT_FALSE(net_recv_frame(connection.socket, 10s, 4096));
    EXPECT_FALSE(call().failed());
}

TEST_F(Call, AStopSignalEndsTheWait) {
    server.mishandle_next(method, localdc::Mishap::ignore);
    // The helper signals only once the service has the request, so the signal meets a call that
    // has already been sent. FindTask() runs in the capture and therefore names the task of the
    // test; inside the body it would name the helper.
    const auto stopper = CreateNewProc("stopper", 0, [this, caller = FindTask()] {
        server.wait_for(method);
        Signal(caller, SIGBREAKF_CTRL_C);
    });
    // With an hour to wait, only the signal can bring this call back soon.
    EXPECT_EQ(call({.timeout = 1h}).failure, RpcFailure::receive);
    // Clears the break bit, which could otherwise end a later wait before it began.
    SetSignal(0, SIGBREAKF_CTRL_C);
}

/// Of a call without an answer it is known whether its request left: one that the service took may have been carried
/// out, one whose time ran out before its turn or whose send failed was not.
TEST_F(Call, TellsWhetherARequestWithoutAnAnswerLeft) {
    EXPECT_EQ(call({.timeout = 0s}).status().rc, API_ERR_TRANSPORT);
    EXPECT_TRUE(rpc_last_call_unsent()) << "its time ran out before it was sent";
    server.mishandle_next(method, localdc::Mishap::drop_after);
    EXPECT_EQ(call().status().rc, API_ERR_TRANSPORT);
    EXPECT_FALSE(rpc_last_call_unsent()) << "carried out, and its answer lost";
    EXPECT_EQ(call().status().rc, API_ERR_TRANSPORT);
    EXPECT_TRUE(rpc_last_call_unsent()) << "sent on the socket that the loss closed";
    // Of the three calls only the middle one reached the service, in line with what
    // rpc_last_call_unsent() said of each.
    EXPECT_EQ(server.requests(method).size(), 1U);
}

TEST_F(Call, ARequestThatLostAPieceIsNotSent) {
    TlWriter damaged = request();
    // Our own account has no form as a channel, so this write fails. The writer remembers that,
    // and the failure comes out only when the request is invoked.
    tl_write_input_channel(damaged, RawInputPeer::self());
    EXPECT_EQ(rpc_invoke(connection, damaged).failure, RpcFailure::bad_request);
    EXPECT_FALSE(call().failed());
    EXPECT_EQ(server.requests(method).size(), 1U);
}

TEST_F(Call, TypedInvokesTellAnswersApart) {
    server.answer(method, false);
    // The four wrappers read the same false differently: as malformed where something else was
    // needed, as unexpected, or, in rpc_invoke_bool_ex, as an answer in its own right.
    EXPECT_EQ(rpc_invoke_bool(connection, request()).rc, API_ERR_MALFORMED);
    EXPECT_EQ(rpc_invoke_bool_bytes(connection, request()).rc, API_ERR_UNEXPECTED);
    EXPECT_EQ(rpc_invoke_bool_ex(connection, request()).rc, API_ANSWERED_FALSE);
    EXPECT_EQ(rpc_invoke_user(connection, request(), UserAnswer::boolean).rc, API_ERR_MALFORMED);

    // The count of 3 covers exactly the three calls below. The first wrapper takes
    // CHAT_NOT_MODIFIED as success, since the chat already is as wanted; the second passes the
    // error on.
    server.fail_next(method, {400, "CHAT_NOT_MODIFIED"}, 3);
    EXPECT_TRUE(rpc_invoke_updates(connection, request()).ok());
    EXPECT_EQ(rpc_invoke_updates2(connection, request()).error, "CHAT_NOT_MODIFIED");
    EXPECT_EQ(call().status(ErrorForm::code_and_name).error, "400 CHAT_NOT_MODIFIED");

    // The group and the channel share the id 5 on purpose: the selection and the peer cache have
    // to tell them apart by kind, and the cache ends up with two entries.
    const Json group = make("chat", {{"id", 5}, {"title", "Group"}});
    server.answer_raw(method, encode(make("messages.chatsSlice", {{"chats", list({group, channel(5, "News")})}})));
    EXPECT_EQ(rpc_invoke_chats(connection, request(), ChatSelection::channels, 9).value.at(0).title, "News");
    EXPECT_EQ(rpc_invoke_chats(connection, request(), ChatSelection::channels_and_groups, 9).value.size(), 2U);
    EXPECT_EQ(connection.peer_cache.chats.size(), 2U);

    server.answer_raw(method, encode(make("auth.loginTokenMigrateTo", {{"dc_id", 4}, {"token", "abcd"}})));
    // The answer names data centre 4. It is accepted when 4 is passed as the last argument, but
    // with 3 it is unexpected.
    const auto token = rpc_invoke_login_token(connection, request(), 4);
    EXPECT_EQ(token.rc, API_LOGIN_TOKEN_MIGRATE);
    EXPECT_EQ(token.value.dc, 4);
    EXPECT_EQ(rpc_invoke_login_token(connection, request(), 3).rc, API_ERR_UNEXPECTED);
}

TEST_F(Call, ASentCodeOfAnyTypeYieldsItsHash) {
    // This type has no delivery of its own and is reported as `other`. Its fields still have to be
    // read correctly, because the hash, the next type and the timeout lie behind them in the
    // answer.
    const Json type = make("auth.sentCodeTypeEmailCode",
                           {{"email_pattern", "r***@example.org"}, {"length", 6}, {"reset_pending_date", 9}});
    server.answer_raw(method, encode(make("auth.sentCode", {{"type", type},
                                                            {"phone_code_hash", "h"},
                                                            {"next_type", make("auth.codeTypeCall")},
                                                            {"timeout", 60}})));
    std::string hash;
    ASSERT_EQ(rpc_send_code_exchange(connection, request(), hash), SendCodeResult::ok);
    // Refers to the shared state itself, so after the second exchange it shows the new error
    // without being fetched again.
    const LoginCodeState& state = login_code_state();
    EXPECT_EQ(std::tuple(hash, state.type, state.length, state.next_type, state.timeout),
              std::tuple("h", CodeDelivery::other, 6, CodeDelivery::call, 60));

    server.fail_next(method, {303, "PHONE_MIGRATE_4"});
    EXPECT_EQ(rpc_send_code_exchange(connection, request(), hash), SendCodeResult::rpc_error);
    EXPECT_EQ(state.error_text, "PHONE_MIGRATE_4");
}

TEST_F(Call, DeletingAdvancesOnlyTheCommonSequence) {
    // The answer advances by 2 to reach 12, so it follows directly on a pts of 10. A channel has a
    // sequence of its own, which is why the same numbers must leave connection.pts alone in the
    // first deletion.
    const Json affected = make("messages.affectedMessages", {{"pts", 12}, {"pts_count", 2}});
    server.answer("messages.deleteMessages", affected);
    server.answer("channels.deleteMessages", affected);
    const int32_t ids[] = {3, 4};
    connection.pts = 10;
    EXPECT_TRUE(rpc_delete_messages(connection, RawInputPeer::channel(5, 50), ids, true).ok());
    EXPECT_EQ(connection.pts, 10);
    EXPECT_TRUE(rpc_delete_messages(connection, RawInputPeer::self(), ids, true).ok());
    EXPECT_EQ(connection.pts, 12);
    EXPECT_EQ(server.last_request("messages.deleteMessages"),
              make("messages.deleteMessages", {{"revoke", true}, {"id", {3, 4}}}));
    // With 101 ids the list is too long for one request and is refused as a whole, not cut short.
    EXPECT_EQ(rpc_delete_messages(connection, RawInputPeer::self(), std::vector(101, 1), true).rc, API_ERR_BAD_ARG);
}

TEST_F(Call, AFilePartMayNotExceedItsLimit) {
    const Bytes location = encode(make("inputDocumentFileLocation"));
    // The pattern repeats every 251 bytes, which does not divide any power of two. A block that
    // was shifted, repeated or left out would therefore show in the comparison.
    std::string bytes(256 * 1024, '\0');
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<char>(i % 251);
    // The part is read where it came, alone or as an item of a container.
    for (const auto& [gzip_threshold, in_container] : {std::pair{SIZE_MAX, false}, {0, false}, {SIZE_MAX, true}}) {
        server.faults()->gzip_threshold = gzip_threshold;
        server.faults()->acknowledge = in_container;
        server.answer("upload.getFile", make("upload.file", {{"bytes", bytes}}));
        EXPECT_EQ(to_bytes(rpc_get_file_part(connection, location, 1ULL << 32, 256 * 1024).value),
                  to_bytes(bytes_of(bytes)));
        // This offset needs 33 bits, so it would come out as 0 if it were narrowed to 32 on the
        // way.
        EXPECT_EQ(server.last_request("upload.getFile")["offset"], 1LL << 32);
        // The service sends its 256 KiB whatever length was asked for. That is more than the 4096
        // wanted here, and the call refuses it instead of truncating it.
        EXPECT_EQ(rpc_get_file_part(connection, location, 0, 4096).rc, API_ERR_MALFORMED);

        // The end of a file whose size is a multiple of the part size is an empty part, which is an answer too.
        server.answer("upload.getFile", make("upload.file", {{"bytes", std::string()}}));
        const ApiValue<ByteView> end = rpc_get_file_part(connection, location, 256 * 1024, 256 * 1024);
        EXPECT_TRUE(end.ok()) << gzip_threshold;
        EXPECT_TRUE(end.value.empty());
    }
}

// Parts asked for ahead are answered in the order they were asked for; whoever receives an answer first keeps it.
TEST_F(Call, APartSentAheadIsKeptByTheCallThatMeetsItAndAskedForAgainOnlyWhenLost) {
    const Bytes location = encode(make("inputDocumentFileLocation"));
    constexpr uint32_t size = 4096;
    // Fills each part with a letter taken from its offset: 2 * 4096 gives 'a' + 2 = 'c'. A part
    // handed to the wrong request is seen at once.
    server.on("upload.getFile", [](const localdc::Request& request) {
        const int64_t offset = request.body["offset"];
        return make("upload.file", {{"bytes", std::string(size, static_cast<char>('a' + offset / size))}});
    });
    // Takes the id that sending ahead returned. The text is copied out because the value is only a
    // view of the bytes received.
    const auto part_at = [&](uint64_t offset, std::optional<uint64_t> sent) {
        EXPECT_TRUE(sent);
        const ApiValue<ByteView> part = rpc_take_file_part(connection, location, offset, size, sent.value_or(0));
        return std::string(text_of(part.value));
    };

    const auto first = rpc_send_file_part(connection, location, 0, size);
    const auto second = rpc_send_file_part(connection, location, size, size);
    EXPECT_EQ(call().ctor, tl_id::bool_true) << "both answers came before its own";
    // Taken in the opposite order to their arrival, which shows that kept parts are found by their
    // request and not by their place.
    EXPECT_EQ(part_at(size, second), std::string(size, 'b'));
    EXPECT_EQ(part_at(0, first), std::string(size, 'a'));
    // No other call comes between, so here the taking itself has to wait for the answer.
    const auto waited_for = rpc_send_file_part(connection, location, 2 * size, size);
    EXPECT_EQ(part_at(2 * size, waited_for), std::string(size, 'c'));
    EXPECT_EQ(server.requests("upload.getFile").size(), 3U) << "none asked for twice";

    // Turned down with the old salt while another call waited, or while it was awaited itself, and sent on a socket
    // that has gone since.
    server.rotate_salt();
    const auto turned_down = rpc_send_file_part(connection, location, 3 * size, size);
    EXPECT_EQ(call().ctor, tl_id::bool_true);
    EXPECT_EQ(part_at(3 * size, turned_down), std::string(size, 'd'));
    server.rotate_salt();
    const auto awaited = rpc_send_file_part(connection, location, 4 * size, size);
    EXPECT_EQ(part_at(4 * size, awaited), std::string(size, 'e'));
    const auto lost = rpc_send_file_part(connection, location, 5 * size, size);
    ASSERT_EQ(tg_reopen_socket(connection, "127.0.0.1", server.port()), ConnectResult::connected);
    // The answer belonged to the closed socket and cannot come on the new one, so the part has to
    // be asked for again.
    EXPECT_EQ(part_at(5 * size, lost), std::string(size, 'f'));
    // However a part came, taking it also removes its entry.
    EXPECT_TRUE(connection.ahead.empty());
}

TEST_F(Call, AGlobalSearchGoesOnFromItsLastMessage) {
    server.answer(
        "messages.searchGlobal",
        make("messages.messagesSlice", {{"count", 70},
                                        {"next_rate", 99},
                                        {"search_flood", make("searchPostsFlood")},
                                        {"messages", list({message(1, user_peer(7)), message(2, channel_peer(5))})},
                                        {"chats", list({channel(5, "News")})},
                                        {"users", list({user(7, "Ada")})}}));
    const GlobalSearchPage page = rpc_search_global(connection, "hello", GlobalSearchKind::text).value;
    EXPECT_EQ(page.messages.size(), 2U);
    // The total comes from the count in the answer, not from the two messages on this page.
    EXPECT_EQ(page.total, 70);
    EXPECT_TRUE(connection.peer_cache.users.find(7));

    EXPECT_TRUE(rpc_search_global(connection, "hello", GlobalSearchKind::text, page.next.value()).ok());
    const Json sent = server.last_request("messages.searchGlobal");
    // The next page starts from next_rate, 99, and from the last message, number 2 in channel 5.
    // The message names only the channel; the access hash 50 has to come from the chat record sent
    // with the first page.
    EXPECT_EQ(sent["offset_rate"], 99);
    EXPECT_EQ(sent["offset_id"], 2);
    EXPECT_EQ(sent["offset_peer"], make("inputPeerChannel", {{"channel_id", 5}, {"access_hash", 50}}));
}

} // namespace
