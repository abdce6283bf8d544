/*
 * Runs a local data centre inside the test process and checks it through clients that connect to
 * its ports. A test sets up a TestServer, often bends its behaviour through faults, mishaps or
 * supplied handlers, and then compares what the client receives with what the server recorded. An
 * answer of null stands for a closed connection, and a `code` of -404 for a key that the server
 * does not know. Records such as the violations are emptied when taken, so a test takes them after
 * each step that should add one. The login tests go through sign_in() or a token, and the last
 * test rebuilds the server on the same directory.
 */
#include "client.h"

#include "localdc/codec/codec.h"
#include "localdc/world/world.h"

#include <filesystem>
#include <fstream>

namespace localdc {
namespace {

constexpr Id me = first_account.id;
const Json get_state = make("updates.getState");
const Json ping = make("ping", {{"ping_id", 7}});

std::string bytes_of(const Json& object) {
    return Writer().value(object).bytes();
}

TEST(Server, GarbageClosesThatConnectionOnly) {
    TestServer server;
    Client bystander(server, me);
    ASSERT_EQ(name_of(bystander.call(ping)), "pong");

    // The key is known to the server, so the samples that carry its id get as far as decryption.
    const AuthKey key = server.make_auth_key();
    // From the second on, each sample starts with its frame length, and the length is true, so the
    // fault lies in the content: 8 + 24 = 32 with a key id of 0, then 8 + 64 = 72 and 8 + 20 = 28
    // with a real one. In the last, the 16-byte msg_key leaves 4 bytes, less than one AES block.
    const std::string garbage[] = {
        "GET / HTTP/1.1\r\n\r\n",
        Writer().int32(0).bytes(),
        Writer().int32(32).int64(0).raw(std::string(24, 'x')).bytes(),
        Writer().int32(72).int64(key.id).raw(std::string(64, 'x')).bytes(),
        Writer().int32(28).int64(key.id).raw(std::string(20, 'x')).bytes(),
    };
    for (const std::string& bytes : garbage) {
        Client vandal(server.port(), key);
        vandal.send_bytes(bytes);
        EXPECT_TRUE(vandal.receive().is_null());
        EXPECT_EQ(server.take_violations().size(), 1u);
        EXPECT_EQ(name_of(bystander.call(get_state)), "updates.state");
    }
    // Only the bystander remains, so the server has let go of each closed connection.
    EXPECT_EQ(server.connection_count(), 1u);
}

TEST(Server, RefusesAndReportsWhatNoClientShouldSend) {
    TestServer server;
    Client client(server, me);
    // The user exists, but the access_hash is not the one given out for it.
    const Json stranger = make("inputPeerUser", {{"user_id", second_account.id}, {"access_hash", 1}});
    // In turn: a whole call with bytes left over, a call cut off after 12 bytes, four letters read
    // as a constructor number, and a call that is well formed but names a user by a wrong
    // access_hash. Each gets an error as its result, and the connection stays open.
    for (const std::string& body : {bytes_of(get_state) + "more", bytes_of(make("messages.getHistory")).substr(0, 12),
                                    std::string("none"), bytes_of(make("messages.getHistory", {{"peer", stranger}}))}) {
        client.send(client.message(body));
        EXPECT_EQ(client.receive()["result"]["error_code"], 400);
        EXPECT_EQ(server.take_violations().size(), 1u);
    }

    // A call sent with an even seq_no is refused at the message level, so the answer is a
    // notification with code 35 and not a result.
    client.send(get_state, false);
    EXPECT_EQ(client.receive()["error_code"], 35);
    EXPECT_EQ(server.take_violations().size(), 1u);

    EXPECT_EQ(client.error_of(make("account.getChatThemes", {{"hash", 0}})), "METHOD_NOT_IMPLEMENTED");
    // Unlike the call above, this ping is accepted with an even seq_no.
    client.send(make("ping_delay_disconnect", {{"disconnect_delay", 120}}), false);
    EXPECT_EQ(name_of(client.receive()), "pong");
}

TEST(Server, OpensContainersAndPackedRequests) {
    TestServer server;
    Client client(server, me);
    // Two wrappers around one call: the server has to open both, and the packing too, before it
    // finds help.getConfig.
    const Json wrapped =
        make("invokeWithLayer",
             {{"layer", 158},
              {"query", make("initConnection", {{"device_model", "Desk"}, {"query", make("help.getConfig")}})}});
    const std::vector items = {client.message(pack(bytes_of(wrapped))), client.message(bytes_of(ping))};
    const uint64_t container = client.send(client.message(make_container(items), false));

    const Json config = client.receive();
    EXPECT_EQ(config["id"], items[0].msg_id);
    // The options are counted from 0, so index 3 is data centre 4.
    EXPECT_EQ(config["result"]["dc_options"][3]["port"], server.port(4));
    EXPECT_EQ(client.receive()["ping_id"], 7);
    // The request is recorded under the inner method, with the layer and the connection details
    // from its wrappers beside it.
    const Request seen = server.requests("help.getConfig").at(0);
    EXPECT_EQ(seen.layer, 158);
    EXPECT_EQ(seen.connection["device_model"], "Desk");

    // Received, a call taken and answered; received, needing no acknowledgement; unknown as too old; too new.
    const Json ids = {items[0].msg_id, container, 4, items[0].msg_id + (uint64_t{1} << 40)};
    // Adding 2^40 to a msg_id moves its time by 2^40 / 2^32 = 256 s, too far ahead, hence 3. The
    // id 4 has a time of zero, hence 1. 0x14 is 4 + 16, the container.
    EXPECT_EQ(client.call(make("msgs_state_req", {{"msg_ids", ids}}))["info"], "\x64\x14\1\3");
}

TEST(Server, KeepsTrackOfSaltsTimeAndAcknowledgements) {
    TestServer server;
    Client client(server, me);
    // The last of the three salts is taken, and the next call shows that the server accepts it
    // already.
    client.salt = client.call(make("get_future_salts", {{"num", 3}}))["salts"][2]["salt"];
    EXPECT_EQ(name_of(client.call(get_state)), "updates.state");

    const size_t owed = server.unacknowledged_count();
    client.send(make("msgs_ack", {{"msg_ids", Json::array({client.last_received_id})}}), false);
    // An acknowledgement gets no answer, so the test must wait until the server has seen it before
    // counting again.
    ASSERT_TRUE(server.wait_for("msgs_ack"));
    EXPECT_EQ(server.unacknowledged_count(), owed - 1);

    const uint64_t salt = server.rotate_salt();
    // The client still uses the old salt, so this call is refused, and the refusal carries the new
    // one.
    client.salt = client.call(get_state)["new_server_salt"];
    EXPECT_EQ(client.salt, salt);

    // With the server's clock 1000 s ahead, the client's ids look too old, code 16; with it 1000 s
    // behind, they look too new, code 17.
    for (const auto& [skew, code] : {std::pair(1000, 16), std::pair(-1000, 17)}) {
        server.faults()->clock_skew = skew;
        EXPECT_EQ(client.call(get_state)["error_code"], code);
        // The upper half of the server's own msg_id is its time in seconds, which must follow the
        // shifted clock. The 5 s allow for a slow run.
        EXPECT_NEAR(static_cast<double>(client.last_received_id >> 32), std::time(nullptr) + skew, 5);
    }

    server.forget_auth_keys();
    EXPECT_EQ(client.call(get_state)["code"], -404);
}

TEST(Server, ForgetsAKeyThatItsClientDestroys) {
    TestServer server;
    const AuthKey key = server.make_auth_key(me);
    Client client(server.port(), key);
    Client other_session(server.port(), key);
    EXPECT_EQ(name_of(client.call(get_state)), "updates.state");
    // A service that will not destroy it says so, and the key goes on working.
    server.faults()->keep_keys = true;
    EXPECT_EQ(name_of(client.call(make("destroy_auth_key"))), "destroy_auth_key_fail");
    EXPECT_EQ(name_of(other_session.call(get_state)), "updates.state");
    server.faults()->keep_keys = false;
    EXPECT_EQ(name_of(client.call(make("destroy_auth_key"))), "destroy_auth_key_ok");
    // The key is gone for the session that destroyed it, for the other open session and for a new
    // connection alike.
    EXPECT_EQ(client.call(get_state)["code"], -404);
    EXPECT_EQ(other_session.call(get_state)["code"], -404);
    EXPECT_EQ(Client(server.port(), key).call(get_state)["code"], -404);
    // The refused attempt and the successful one are both recorded.
    EXPECT_EQ(server.requests("destroy_auth_key").size(), 2u);
    EXPECT_FALSE(server.world()->logins.contains(key.id));

    // Unencrypted, it names no key.
    Client stranger(server.port(), server.make_auth_key(me));
    // The message is built by hand, since the client's send() would encrypt it. client.message("")
    // serves only to get a fresh msg_id.
    stranger.send_bytes(Framing().wrap(wrap_plain(client.message("").msg_id, make("destroy_auth_key"))));
    EXPECT_EQ(name_of(stranger.receive_unencrypted()), "destroy_auth_key_none");
    // The key of this connection was not named in the unencrypted request and goes on working.
    EXPECT_EQ(name_of(stranger.call(get_state)), "updates.state");
}

TEST(Server, MisbehavesOnRequest) {
    TestServer server;
    Client client(server, me);
    server.fail_next("updates.getState", {420, "FLOOD_WAIT_3"});
    // The failure is set for one method, so another call passes and does not use it up.
    EXPECT_EQ(client.error_of(make("help.getConfig")), "");
    EXPECT_EQ(client.error_of(get_state), "FLOOD_WAIT_3");

    *server.faults() = {.fragment_size = 7, .withhold_updates = true};
    server.world()->send_text(second_account.id, me, "late");
    server.mishandle_next("", Mishap::hold_answer);
    // The answer to this call is held back while the ping sent after it is answered, so a client
    // must match answers by id and not by order.
    const uint64_t held = client.send(get_state);
    client.send(ping);
    EXPECT_EQ(name_of(client.receive()), "pong");
    *server.faults() = {};
    // Clearing the faults lets the withheld update out. It comes before the held answer, which
    // waits for release_answers().
    EXPECT_EQ(client.receive()["updates"][0]["message"]["message"], "late");
    server.release_answers();
    EXPECT_EQ(client.receive()["id"], held);

    // The last frame is still the held answer, so the same id arrives a second time.
    server.replay_last_frame();
    EXPECT_EQ(client.receive()["id"], held);
    // The client must notice the damaged frame and throw instead of returning a wrong answer.
    server.corrupt_next_frame();
    EXPECT_THROW(client.call(ping), std::runtime_error);
    server.drop_connections();
    EXPECT_TRUE(client.receive().is_null());
}

TEST(Server, ASendThatIsRepeatedAfterADropArrivesOnce) {
    TestServer server;
    const AuthKey key = server.make_auth_key(me);
    const Json send =
        make("messages.sendMessage",
             {{"peer", server.world()->input_peer(second_account.id)}, {"message", "once"}, {"random_id", 99}});
    // The server carries out the send and then drops the connection, so the client cannot know
    // whether the message arrived.
    server.mishandle_next("messages.sendMessage", Mishap::drop_after);
    EXPECT_TRUE(Client(server.port(), key).call(send).is_null());
    // The repeat comes from a new client as a new message, so only the random_id, 99 in both,
    // shows that it is the same send. The answer carries the id of the message already stored.
    EXPECT_EQ(Client(server.port(), key).call(send)["id"], 1);
    EXPECT_EQ(server.world()->history(second_account.id, me).size(), 1u);
}

TEST(Server, SuppliedHandlersReplaceBuiltInOnes) {
    TestServer server;
    Client client(server, me);
    // The handler takes the usual answer from built_in() and changes one field, so the rest stays
    // as the server makes it.
    server.on("updates.getState", [&](const Request& request) {
        Json state = server.built_in(request);
        state["qts"] = request.user;
        return state;
    });
    EXPECT_EQ(client.call(get_state)["qts"], me);

    // A bare `true` is not a valid result for this method. The client gets an INTERNAL error, and
    // the mismatch is recorded as a violation.
    server.answer("updates.getState", true);
    EXPECT_EQ(client.error_of(get_state), "INTERNAL");
    EXPECT_EQ(server.take_violations().size(), 1u);
    server.restore("updates.getState");
    EXPECT_EQ(client.call(get_state)["qts"], 0);
}

// Goes through the login as far as it can and returns the first answer that ends it: the refusal
// of the code request, the outcome of auth.signIn, or, for a number without an account, that of
// auth.signUp. Callers therefore check either error_message or user.
Json sign_in(Client& client, std::string_view phone, std::string_view code = login_code) {
    const Json sent =
        client.call(make("auth.sendCode", {{"phone_number", phone}, {"api_id", api_id}, {"api_hash", api_hash}}));
    if (name_of(sent) != "auth.sentCode")
        return sent;
    // The number and the hash of the sent code identify this login, and both auth.signIn and
    // auth.signUp must repeat them.
    const Json ticket = {{"phone_number", phone}, {"phone_code_hash", sent["phone_code_hash"]}};
    Json request = make("auth.signIn", ticket);
    request["phone_code"] = code;
    const Json result = client.call(request);
    if (name_of(result) != "auth.authorizationSignUpRequired")
        return result;
    request = make("auth.signUp", ticket);
    request["first_name"] = "Newcomer";
    return client.call(request);
}

TEST(Login, ByCodeOnTheAccountsOwnDataCentre) {
    TestServer server;
    // A user of 0 leaves the key without a login, and the last argument is the data centre to
    // connect to. The account lives on data centre 2, so data centre 1 sends it there.
    Client elsewhere(server, 0, 1);
    EXPECT_EQ(sign_in(elsewhere, first_account.phone)["error_message"], "PHONE_MIGRATE_2");

    Client client(server, 0);
    EXPECT_EQ(client.call(get_state)["error_code"], 401);
    EXPECT_EQ(sign_in(client, first_account.phone, "11111")["error_message"], "PHONE_CODE_INVALID");
    EXPECT_EQ(sign_in(client, password_account.phone)["error_message"], "SESSION_PASSWORD_NEEDED");
    // Neither the wrong code nor the login that still lacks its password has logged the key in.
    EXPECT_EQ(client.call(get_state)["error_code"], 401);
    EXPECT_EQ(sign_in(client, first_account.phone)["user"]["id"], me);

    // The exported object supplies the fields of the import. It was made for data centre 1, so 3
    // refuses it, and that refusal does not use it up.
    const Json import = make("auth.importAuthorization", client.call(make("auth.exportAuthorization", {{"dc_id", 1}})));
    EXPECT_EQ(Client(server, 0, 3).error_of(import), "AUTH_BYTES_INVALID");
    EXPECT_EQ(elsewhere.call(import)["user"]["id"], me);
    // The imported login is known here, but this method has to be called on the account's own data
    // centre.
    EXPECT_EQ(elsewhere.error_of(get_state), "USER_MIGRATE_2");

    client.call(make("auth.logOut"));
    EXPECT_EQ(client.error_of(get_state), "AUTH_KEY_UNREGISTERED");
    // No account has this number, so the helper goes on to sign up, with the same key that has
    // just logged out.
    EXPECT_EQ(sign_in(client, "+15550199")["user"]["first_name"], "Newcomer");
}

TEST(Login, ByQrTokenWithMigration) {
    TestServer server;
    Client client(server, 0, 4);
    const Json export_token = make("auth.exportLoginToken", {{"api_id", api_id}, {"api_hash", api_hash}});
    // The logged-in user accepts the token, as a phone does after scanning the code, and the
    // waiting client is told by an update.
    server.call_as(me, make("auth.acceptLoginToken", {{"token", client.call(export_token)["token"]}}));
    EXPECT_EQ(name_of(client.receive()["update"]), "updateLoginToken");

    // Asked again after the acceptance, data centre 4 does not log the client in but names the
    // account's data centre and gives a token for it.
    const Json moved = client.call(export_token);
    const Json import = make("auth.importLoginToken", {{"token", moved["token"]}});
    EXPECT_EQ(Client(server, 0, moved["dc_id"]).call(import)["authorization"]["user"]["id"], me);
    // The token has been used by the import above and is refused the second time.
    EXPECT_EQ(Client(server, 0).error_of(import), "AUTH_TOKEN_INVALID");
}

TEST(Server, KeepsKeysPortsAndWorldAcrossARestart) {
    // mkdtemp() writes the name it chose over the X's, so the pattern must be a writable array.
    char pattern[] = "/tmp/localdc-XXXXXX";
    const ServerOptions options{.population = Population::seeded, .directory = mkdtemp(pattern)};
    auto server = std::make_unique<TestServer>(options);
    const AuthKey key = server->make_auth_key(me);
    const uint16_t port = server->port();
    // Its ports lie below those that outgoing connections are given, one of which could take a port while it is down;
    // a server that keeps nothing leaves that range to those that keep their ports, lest it take one while they are
    // down.
    std::ifstream range("/proc/sys/net/ipv4/ip_local_port_range");
    // If the file cannot be read, or the range starts at 10000 or lower, the port checks are
    // skipped.
    if (unsigned first_outgoing = 0; range >> first_outgoing && first_outgoing > 10'000) {
        EXPECT_LT(port, first_outgoing);
        EXPECT_GE(TestServer().port(), first_outgoing);
    }
    const std::string public_key = server->public_key_pem();
    server->world()->send_text(second_account.id, me, "remember me");
    const Json dialogs = make("messages.getDialogs", {{"limit", 100}});
    const Json before = Client(port, key).call(dialogs);
    // A copy, since the world goes away with the server below.
    const auto files = server->world()->files;
    // A second key is destroyed before the restart, to show that it does not come back from the
    // saved state.
    const AuthKey destroyed = server->make_auth_key(me);
    EXPECT_EQ(name_of(Client(port, destroyed).call(make("destroy_auth_key"))), "destroy_auth_key_ok");

    // The old server must be gone before the new one is built. A plain assignment would build the
    // new one first, while the old still held the ports and the directory.
    server.reset();
    server = std::make_unique<TestServer>(options);
    EXPECT_EQ(server->public_key_pem(), public_key);
    EXPECT_TRUE(public_key.starts_with("-----BEGIN RSA PUBLIC KEY-----"));
    EXPECT_EQ(describe(Client(port, key).call(dialogs)), describe(before));
    EXPECT_EQ(Client(port, destroyed).call(dialogs)["code"], -404);
    EXPECT_FALSE(server->world()->logins.contains(destroyed.id));
    // Compared inside EXPECT_TRUE, so a failure does not print the contents of the file.
    EXPECT_TRUE(server->world()->files.rbegin()->second.contents == files.rbegin()->second.contents);
    // The server is stopped before its directory is removed from under it.
    server.reset();
    std::filesystem::remove_all(options.directory);
}

} // namespace
} // namespace localdc
