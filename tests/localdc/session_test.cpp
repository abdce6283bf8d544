// The rules of a session that other clients lean on: salts that change with the clock, calls that wait for others,
// sessions that want no updates, and temporary keys bound to a permanent one.

#include "handshake.h"

#include "localdc/codec/codec.h"

#include <atomic>
#include <ctime>
#include <optional>

namespace localdc {
namespace {

// Drives a test server through bare clients and checks what comes back by constructor name, error
// text or message id. Most tests run a table of cases in order against one server, so what a case
// leaves behind, such as the clock, the recorded requests or an unbound key, is where the next one
// starts. To show that nothing was sent, a test sends a ping and expects its pong to be the very
// next thing received. The last test takes one temporary key through its life: unbound, wrongly
// bound, bound and expired.
constexpr Id me = first_account.id;
constexpr int64_t hour = 3600;
const Json get_state = make("updates.getState");
const Json nearest_dc = make("help.getNearestDc");
const Json ping = make("ping", {{"ping_id", 7}});

// Serialises an object for messages built by hand, whose id must be known before they are sent.
std::string bytes_of(const Json& object) {
    return Writer().value(object).bytes();
}

/// A server and a client that share a clock which the test moves.
struct Clocked {
    // Declared before the server, whose clock reads it, so it is initialised first and destroyed
    // last. It is atomic so that a read from another thread may meet a write by the test.
    std::atomic<int64_t> now = std::time(nullptr);
    TestServer server{ServerOptions{.clock = [this] { return now.load(); }}};

    // MTProto message ids carry the time, so a client has to follow the moved clock as the server
    // does. The client keeps a pointer to this object, which must therefore outlive it.
    void set_clock(Client& client) {
        client.clock = [this] { return now.load(); };
    }
};

TEST(Session, SaltsFollowTheClock) {
    Clocked clocked;
    // The clock moves only when the test sets it, so the periods below can be compared to the
    // second.
    const int64_t start = clocked.now;
    Client client(clocked.server, me);
    clocked.set_clock(client);
    const Json offered = client.call(make("get_future_salts", {{"num", 3}}));
    ASSERT_EQ(offered.value("salts", Json::array()).size(), 3u) << describe(offered);
    std::vector<uint64_t> salts;
    for (int64_t index = 0; index < 3; ++index) {
        const Json& salt = offered["salts"][index];
        EXPECT_EQ(salt["valid_since"], start + index * hour);
        EXPECT_EQ(salt["valid_until"], start + (index + 1) * hour);
        salts.push_back(salt["salt"]);
    }
    // The first salt offered is the one that the client already uses.
    EXPECT_EQ(salts[0], client.salt);

    // These two stand in the `told` column for outcomes and are not salts themselves: no refusal
    // at all, or a refusal that gives a salt outside the three offered.
    constexpr uint64_t accepted = 0;
    constexpr uint64_t a_new_one = 1;
    struct Case {
        std::string_view what;
        int64_t at; ///< seconds after the start
        uint64_t salt;
        uint64_t told; ///< the salt that `bad_server_salt` gives
    };
    // The rows are in order of time, so the clock never runs back. The first salt covers seconds 0
    // to 3599 and has 1800 more of grace: at 5399 it still passes, at 5400 it is refused and the
    // second salt, current from 3600 to 7199, is told. At 7200 the third is current. At 30 hours
    // all three periods are long over, so the salt told has to be a new one.
    const Case cases[] = {
        {"the current salt to the end of its period", hour - 1, salts[0], accepted},
        {"a salt handed out for a later period", hour - 1, salts[2], accepted},
        {"the next salt once its period has begun", hour, salts[1], accepted},
        {"the previous one while its grace lasts", hour + 1799, salts[0], accepted},
        {"the previous one after its grace", hour + 1800, salts[0], salts[1]},
        {"an unknown salt", 2 * hour, random_long(), salts[2]},
        {"the last one handed out, long after", 30 * hour, salts[2], a_new_one},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        clocked.now = start + test.at;
        client.salt = test.salt;
        const Json answer = client.call(get_state);
        if (test.told == accepted) {
            EXPECT_EQ(name_of(answer), "updates.state") << describe(answer);
            continue;
        }
        ASSERT_EQ(name_of(answer), "bad_server_salt") << describe(answer);
        if (test.told == a_new_one)
            EXPECT_EQ(std::ranges::count(salts, answer["new_server_salt"].get<uint64_t>()), 0);
        else
            EXPECT_EQ(answer["new_server_salt"], test.told);
        // Each case sets its own salt, so this matters after the last one: the checks below need
        // the client to hold the salt that was just told.
        client.salt = answer["new_server_salt"];
    }

    // The salt told is the current one, offered first, for the period that holds the present.
    const Json later = client.call(make("get_future_salts", {{"num", 1}}));
    EXPECT_EQ(later["salts"][0]["salt"], client.salt);
    EXPECT_LE(later["salts"][0]["valid_since"].get<int64_t>(), clocked.now);
    EXPECT_GT(later["salts"][0]["valid_until"].get<int64_t>(), clocked.now);
    EXPECT_EQ(name_of(client.call(get_state)), "updates.state");
}

TEST(Session, ACallAfterAnotherGoesOnOnlyWhenThatOneSucceeded) {
    TestServer server;
    Client client(server, me);
    // Takes the answer off the connection before returning, so the earlier call is finished when
    // the waiting one is sent.
    const auto answered = [&](const Json& request) {
        const uint64_t id = client.send(request);
        EXPECT_EQ(client.receive()["id"], id);
        return id;
    };
    struct Case {
        std::string_view what;
        // Run inside the loop and not while the table is built, so that a failure set up by
        // `fail_next` meets the call of its own case.
        std::function<std::vector<uint64_t>()> earlier;
        // Empty when the waiting call is expected to go through.
        std::string error; ///< of the call that waited
    };
    const Case cases[] = {
        {"a call answered", [&] { return std::vector{answered(get_state)}; }, ""},
        {"a call refused",
         [&] {
             server.fail_next("updates.getState", {400, "STATE_INVALID"});
             return std::vector{answered(get_state)};
         },
         "MSG_WAIT_FAILED"},
        {"a request that cannot be read",
         [&] {
             // The body is no readable request, yet it is answered under its own id, and the
             // server notes one violation, which is taken here so that it does not stay on the
             // list.
             const uint64_t id = client.send(client.message("\x01\x02\x03\x04"));
             EXPECT_EQ(client.receive()["id"], id);
             EXPECT_EQ(server.take_violations().size(), 1u);
             return std::vector{id};
         },
         "MSG_WAIT_FAILED"},
        {"a message that needs no answer",
         [&] {
             return std::vector{client.send(make("msgs_ack", {{"msg_ids", Json::array()}}), false)};
         },
         ""},
        {"a message older than any remembered", [] { return std::vector<uint64_t>{4}; }, ""},
        {"two calls answered",
         [&] {
             // The elements of a braced list are evaluated from left to right, so the first call
             // is answered before the second is sent.
             return std::vector{answered(get_state), answered(get_state)};
         },
         ""},
        {"two calls, one refused",
         [&] {
             const uint64_t first = answered(get_state);
             server.fail_next("updates.getState", {400, "STATE_INVALID"});
             return std::vector{first, answered(get_state)};
         },
         "MSG_WAIT_FAILED"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        const std::vector<uint64_t> ids = test.earlier();
        // The server's list grows over the cases, so only the difference counts. It is read after
        // the earlier messages and before the waiting call: one more means performed, none more
        // means refused without being performed.
        const size_t performed = server.requests("help.getNearestDc").size();
        // One id goes through the singular wrapper and two through the plural one, so the table
        // covers both.
        const Json wrapper = ids.size() == 1 ? make("invokeAfterMsg", {{"msg_id", ids[0]}, {"query", nearest_dc}})
                                             : make("invokeAfterMsgs", {{"msg_ids", ids}, {"query", nearest_dc}});
        EXPECT_EQ(client.error_of(wrapper), test.error);
        EXPECT_EQ(server.requests("help.getNearestDc").size(), performed + (test.error.empty() ? 1 : 0));
    }
}

TEST(Session, ACallWaitsForTheMessagesThatItNames) {
    TestServer server;
    Client client(server, me);
    // Anything sent before the pong would be received in its place, so this needs no waiting for a
    // timeout.
    const auto nothing_came = [&] {
        client.send(ping, false);
        EXPECT_EQ(client.receive()["ping_id"], 7);
    };

    // An answer held back: the call that waits for it follows it.
    server.mishandle_next("updates.getState", Mishap::hold_answer);
    const uint64_t held = client.send(get_state);
    // Still unanswered when the ping is sent, and the empty request list shows that the call
    // itself was not performed, rather than only its answer kept back.
    const uint64_t after_held = client.send(make("invokeAfterMsg", {{"msg_id", held}, {"query", nearest_dc}}));
    nothing_came();
    EXPECT_TRUE(server.requests("help.getNearestDc").empty());
    server.release_answers();
    EXPECT_EQ(client.receive()["id"], held);
    EXPECT_EQ(client.receive()["id"], after_held);

    // A message that has not come yet, waited for by a chain of two.
    const WireMessage first = client.message(bytes_of(get_state));
    const uint64_t second = client.send(make("invokeAfterMsg", {{"msg_id", first.msg_id}, {"query", get_state}}));
    // Waits for both the missing message and the call that waits for it, so sending the first one
    // sets off all three, answered in the order of the chain.
    const uint64_t third =
        client.send(make("invokeAfterMsgs", {{"msg_ids", {first.msg_id, second}}, {"query", nearest_dc}}));
    nothing_came();
    client.send(first);
    for (const uint64_t id : {first.msg_id, second, third})
        EXPECT_EQ(client.receive()["id"], id);

    // In one container, a call that comes first waits for the one that it names.
    WireMessage earlier = client.message(bytes_of(get_state));
    const WireMessage later =
        client.message(bytes_of(make("invokeAfterMsg", {{"msg_id", earlier.msg_id}, {"query", nearest_dc}})));
    // The waiting call is listed first, so the order of the answers below comes from the wait and
    // not from the order in the container.
    client.send(client.message(make_container(std::vector{later, earlier}), false));
    EXPECT_EQ(client.receive()["id"], earlier.msg_id);
    EXPECT_EQ(client.receive()["id"], later.msg_id);
}

TEST(Session, DropsTheAnswersAndTheSessionsThatAClientGivesUp) {
    TestServer server;
    // Made apart from the client so that a second client can use the same key with a session of
    // its own.
    const AuthKey key = server.make_auth_key(me);
    Client client(server.port(), key);
    const auto drop = [&](uint64_t id) -> std::string {
        return std::string(name_of(client.call(make("rpc_drop_answer", {{"req_msg_id", id}}))));
    };
    const auto nothing_came = [&] {
        client.send(ping, false);
        EXPECT_EQ(client.receive()["ping_id"], 7);
    };

    const uint64_t answered = client.send(get_state);
    EXPECT_EQ(client.receive()["id"], answered);
    // Once an answer has come there is nothing left to drop, which is told in the same way as for
    // an id that was never sent.
    EXPECT_EQ(drop(answered), "rpc_answer_unknown");
    EXPECT_EQ(drop(4), "rpc_answer_unknown");

    server.mishandle_next("updates.getState", Mishap::hold_answer);
    const uint64_t held = client.send(get_state);
    // Dropped while held back, the answer must not appear even when the held answers are released.
    EXPECT_EQ(drop(held), "rpc_answer_dropped_running");
    server.release_answers();
    nothing_came();

    // The dropped call waits for a message that comes only afterwards. That message is answered as
    // usual, while the dropped call is neither answered nor performed, as the empty request list
    // shows.
    const WireMessage named = client.message(bytes_of(get_state));
    const uint64_t waiting = client.send(make("invokeAfterMsg", {{"msg_id", named.msg_id}, {"query", nearest_dc}}));
    EXPECT_EQ(drop(waiting), "rpc_answer_dropped_running");
    client.send(named);
    EXPECT_EQ(client.receive()["id"], named.msg_id);
    nothing_came();
    EXPECT_TRUE(server.requests("help.getNearestDc").empty());

    // Another session of the key is forgotten once, and is new when it is used again; the own one is not forgotten.
    Client other(server.port(), key);
    // The first call makes the session known to the server, so that there is something to destroy.
    EXPECT_EQ(name_of(other.call(get_state)), "updates.state");
    const auto destroy = [&](uint64_t session_id) -> std::string {
        const Json answer = client.call(make("destroy_session", {{"session_id", session_id}}));
        EXPECT_EQ(answer["session_id"], session_id);
        return std::string(name_of(answer));
    };
    EXPECT_EQ(destroy(other.session_id()), "destroy_session_ok");
    EXPECT_EQ(destroy(other.session_id()), "destroy_session_none");
    EXPECT_EQ(destroy(client.session_id()), "destroy_session_none");
    EXPECT_EQ(name_of(other.call(get_state)), "updates.state");
    // One notice for the first use and one for the use after the destruction. The client that
    // asked for its own session to be destroyed has just the one, so its session went on.
    EXPECT_EQ(other.sessions_created.size(), 2u);
    EXPECT_EQ(client.sessions_created.size(), 1u);
}

TEST(Session, PushesPassOverASessionWhoseCallsWantedNone) {
    TestServer server;
    const AuthKey key = server.make_auth_key(me);
    const Json quiet_state = make("invokeWithoutUpdates", {{"query", get_state}});
    const Json file_part = make("upload.saveFilePart", {{"file_id", 1}, {"file_part", 0}, {"bytes", "part"}});
    struct Case {
        std::string_view what;
        std::vector<Json> calls;
        // Whether a push reaches the session. By the table, only a session whose calls all wanted
        // no updates is passed over: one ordinary call, before or after, is enough to be told, and
        // so is having made no call.
        bool pushed;
    };
    const Case cases[] = {
        {"no call yet, only a ping", {}, true},
        {"a call", {get_state}, true},
        {"invokeWithoutUpdates", {quiet_state}, false},
        {"a file query", {file_part}, false},
        {"invokeWithoutUpdates, then a call", {quiet_state, get_state}, true},
        {"a call, then invokeWithoutUpdates", {get_state, quiet_state}, true},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        // A new client for each case means a new session, without the calls of the case before. It
        // also leaves behind the pong that stays unread when a push came first.
        Client client(server.port(), key);
        // Makes the session known to the server before the push, which the case without calls
        // depends on.
        client.send(ping, false);
        EXPECT_EQ(client.receive()["ping_id"], 7);
        for (const Json& call : test.calls)
            EXPECT_NE(name_of(client.call(call)), "rpc_error");
        server.push(make("updatesTooLong"), me);
        client.send(ping, false); // behind the push, if one comes
        const Json first = client.receive();
        EXPECT_EQ(name_of(first), test.pushed ? "updatesTooLong" : "pong") << describe(first);
    }
}

/// The message of `auth.bindTempAuthKey`, encrypted with the permanent key as MTProto 1.0 encrypts what a client sends.
std::string binding_message(const AuthKey& permanent, const Json& inner, uint64_t msg_id, uint32_t seq_no = 0) {
    const std::string body = bytes_of(inner);
    // The plain text is 16 random bytes, the message id, the seq_no, the length and the body, so
    // 32 bytes precede the body.
    std::string plain = Writer().raw(random_bytes(16)).int64(msg_id).int32(seq_no).int32(body.size()).bytes() + body;
    // The last 16 of the 20 bytes of the SHA-1, taken before the padding is added, since the
    // padding is not part of what is hashed.
    const std::string msg_key = sha1(plain).substr(4);
    // Fills up to whole AES blocks. A body of 40 bytes makes 72 and gets 8 more; one of 48 makes
    // 80 and gets none, thanks to the outer remainder.
    plain += random_bytes((16 - plain.size() % 16) % 16);
    const std::string key(permanent.bytes.begin(), permanent.bytes.end());
    const std::string a = sha1(msg_key + key.substr(0, 32));
    const std::string b = sha1(key.substr(32, 16) + msg_key + key.substr(48, 16));
    const std::string c = sha1(key.substr(64, 32) + msg_key);
    const std::string d = sha1(msg_key + key.substr(96, 32));
    // The pieces add up to 32 bytes each: 8, 12 and 12 for the key, and 12, 8, 4 and 8 for the
    // initialisation vector.
    const IgeKey aes{a.substr(0, 8) + b.substr(8, 12) + c.substr(4, 12),
                     a.substr(8, 12) + b.substr(0, 8) + c.substr(16, 4) + d.substr(0, 8)};
    // The key id takes bytes 0 to 7 and the message key bytes 8 to 23, both in the clear; the
    // encrypted part starts at byte 24.
    return Writer().int64(permanent.id).bytes() + msg_key + ige_encrypt(plain, aes);
}

TEST(TemporaryKeys, AreBoundOnlyByTheirOwnMessageAndEndWhenTheyExpire) {
    Clocked clocked;
    TestServer& server = clocked.server;
    const PublicKey rsa = PublicKey::from_pem(server.public_key_pem());
    const AuthKey permanent = server.make_auth_key(me);
    // Begins without a key, because the handshake that makes the temporary one runs over this same
    // connection.
    Client client(server.port(), AuthKey{});
    clocked.set_clock(client);
    uint64_t salt = 0;
    std::string temporary = make_key(client, rsa, default_dc, salt, 24 * hour);
    // The last 8 of the 20 bytes of the key's SHA-1. Worked out here because the key is moved into
    // the client on the next line.
    const uint64_t temporary_id = long_at(sha1(temporary).substr(12));
    client.use_key(std::move(temporary), salt);
    // Before it is bound, the key already carries service messages such as a ping, but a call that
    // needs the login is refused.
    EXPECT_EQ(client.error_of(get_state), "AUTH_KEY_PERM_EMPTY");
    EXPECT_EQ(name_of(client.call(ping)), "pong");

    // Much earlier than the 24 hours asked for the key itself, so that the end of the test can
    // tell the two expiries apart.
    const int64_t expires_at = clocked.now + hour;
    struct Binding {
        Json inner;
        Json call;
        // Has to equal the id of the message that carries the call.
        uint64_t msg_id; ///< inside the encrypted message
        uint32_t seq_no = 0;
        std::optional<AuthKey> key = std::nullopt; ///< that encrypts it
        bool damaged = false;
    };
    // Builds a correct binding, lets `spoil` change it, and only then encrypts and sends it. Gives
    // "true" for a binding that was accepted, the error text for a refusal, and otherwise the name
    // of what came.
    const auto bind = [&](const std::function<void(Binding&)>& spoil) -> std::string {
        // Created with an empty body to obtain its id, which the encrypted part must contain. The
        // body is filled in once that part is ready.
        WireMessage message = client.message("");
        Binding binding{make("bind_auth_key_inner", {{"nonce", random_long()},
                                                     {"temp_auth_key_id", temporary_id},
                                                     {"perm_auth_key_id", permanent.id},
                                                     {"temp_session_id", client.session_id()},
                                                     {"expires_at", expires_at}}),
                        make("auth.bindTempAuthKey", {{"perm_auth_key_id", permanent.id}, {"expires_at", expires_at}}),
                        message.msg_id};
        // Copied before `spoil` runs, so a case that changes the inner nonce makes the two differ.
        binding.call["nonce"] = binding.inner["nonce"];
        spoil(binding);
        std::string encrypted =
            binding_message(binding.key.value_or(permanent), binding.inner, binding.msg_id, binding.seq_no);
        // Byte 40 is 16 bytes into the encrypted part, the start of its second block, so the key
        // id and the message key stay intact.
        if (binding.damaged)
            encrypted[40] ^= 1;
        binding.call["encrypted_message"] = encrypted;
        message.body = bytes_of(binding.call);
        client.send(message);
        const Json answer = client.receive();
        const Json& result = answer["result"];
        if (result.is_boolean())
            return result.dump();
        return name_of(result) == "rpc_error" ? result["error_message"].get<std::string>()
                                              : std::string(name_of(result));
    };
    // Differs from the permanent key in both bytes and id. One case names it everywhere; another
    // only encrypts with it while the call still names the permanent key.
    AuthKey unknown = permanent;
    unknown.bytes[0] ^= 1;
    unknown.id ^= 1;
    struct Case {
        std::string_view what;
        std::function<void(Binding&)> spoil;
    };
    const Case refused[] = {
        {"another nonce inside", [](Binding& b) { b.inner["nonce"] = b.inner["nonce"].get<uint64_t>() + 1; }},
        {"another temporary key", [&](Binding& b) { b.inner["temp_auth_key_id"] = temporary_id ^ 1; }},
        {"another permanent key inside", [&](Binding& b) { b.inner["perm_auth_key_id"] = permanent.id ^ 1; }},
        {"another session",
         [](Binding& b) { b.inner["temp_session_id"] = b.inner["temp_session_id"].get<uint64_t>() ^ 1; }},
        {"another expiry inside", [&](Binding& b) { b.inner["expires_at"] = expires_at + 1; }},
        {"the id of another message", [](Binding& b) { b.msg_id += 4; }},
        {"a seq_no but 0", [](Binding& b) { b.seq_no = 1; }},
        {"a key that the server does not know",
         [&](Binding& b) {
             // The key is replaced in all three places, so that they agree with each other and the
             // only thing wrong is that the server does not know it.
             b.key = unknown;
             b.call["perm_auth_key_id"] = unknown.id;
             b.inner["perm_auth_key_id"] = unknown.id;
         }},
        {"encrypted with another key", [&](Binding& b) { b.key = unknown; }},
        {"a damaged message", [](Binding& b) { b.damaged = true; }},
    };
    for (const Case& test : refused) {
        SCOPED_TRACE(test.what);
        EXPECT_EQ(bind(test.spoil), "ENCRYPTED_MESSAGE_INVALID");
        // A refused binding leaves the key unbound, so each case starts from the same state.
        EXPECT_EQ(client.error_of(get_state), "AUTH_KEY_PERM_EMPTY");
    }

    // Bound, the temporary key stands for the permanent one, its login and its updates.
    EXPECT_EQ(bind([](Binding&) {}), "true");
    EXPECT_EQ(name_of(client.call(get_state)), "updates.state");
    // The server records the call under the permanent key, although it came encrypted with the
    // temporary one.
    EXPECT_EQ(server.requests("updates.getState").back().key_id, permanent.id);
    server.push(make("updatesTooLong"), me);
    EXPECT_EQ(name_of(client.receive()), "updatesTooLong");
    const AuthKey other = server.make_auth_key(second_account.id);
    // This binding is consistent in itself and names a key that the server knows, so the refusal
    // comes from the binding that already exists.
    EXPECT_EQ(bind([&](Binding& b) {
                  b.key = other;
                  b.call["perm_auth_key_id"] = other.id;
                  b.inner["perm_auth_key_id"] = other.id;
              }),
              "TEMP_AUTH_KEY_ALREADY_BOUND");
    Client permanent_client(server.port(), permanent);
    clocked.set_clock(permanent_client);
    // The call comes by the permanent key itself, so there is no temporary key for it to bind.
    EXPECT_EQ(
        permanent_client.error_of(make(
            "auth.bindTempAuthKey",
            {{"perm_auth_key_id", permanent.id}, {"nonce", 1}, {"expires_at", expires_at}, {"encrypted_message", ""}})),
        "TEMP_AUTH_KEY_EMPTY");

    // It ends at the binding's expiry, which comes before its own.
    clocked.now = expires_at - 1;
    EXPECT_EQ(name_of(client.call(get_state)), "updates.state");
    // The expiry is the first second at which the key no longer works: one second earlier the call
    // was still answered. Now a bare error code comes instead of a result, though the key's own 24
    // hours are not over, and the permanent key goes on working.
    clocked.now = expires_at;
    EXPECT_EQ(client.call(get_state)["code"], -404);
    EXPECT_EQ(name_of(permanent_client.call(get_state)), "updates.state");
}

} // namespace
} // namespace localdc
