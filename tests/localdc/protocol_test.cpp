// The service messages of MTProto as a client meets them, told apart by a bare client that can break every rule.

#include "client.h"

#include "localdc/codec/codec.h"

#include <chrono>
#include <ctime>

namespace localdc {
namespace {

constexpr Id me = first_account.id;
const Json get_state = make("updates.getState");
const Json ping = make("ping", {{"ping_id", 7}});

std::string bytes_of(const Json& object) {
    return Writer().value(object).bytes();
}

// A msg_id carries Unix seconds in its upper 32 bits. The lower half stays zero, so the id is
// divisible by 4 and only its time can be at fault. A negative argument gives a time in the past.
uint64_t seconds_from_now(int64_t seconds) {
    return static_cast<uint64_t>(std::time(nullptr) + seconds) << 32;
}

TEST(Protocol, EachBadMessageIsRefusedWithItsCodeAndTheConnectionGoesOn) {
    TestServer server;
    const std::string state = bytes_of(get_state);
    const std::string acknowledgement = bytes_of(make("msgs_ack", {{"msg_ids", Json::array()}}));
    // One way to break the rules: `what` names it in a failure's trace, `code` is the expected
    // error_code, and `is_violation` tells whether the server must also record a violation. Wrong
    // times, forgotten ids and a wrong salt are refused without one.
    struct Case {
        std::string_view what;
        int code;
        bool is_violation;
        /// Sends what the client sends before and then the message to be refused, which it gives back.
        std::function<WireMessage(Client&)> send;
    };
    // Gives the message back so that the loop below can compare its msg_id and seq_no with those
    // in the refusal.
    const auto sent = [](Client& client, WireMessage message) {
        client.send(message);
        return message;
    };
    const Case cases[] = {
        {"msg_id from 400 s ago", 16, false,
         [&](Client& client) {
             // The seq_no of 1 is right for the first call of a new session, which leaves the time
             // as the only fault.
             return sent(client, {seconds_from_now(-400), 1, state});
         }},
        {"msg_id 60 s ahead", 17, false,
         [&](Client& client) {
             return sent(client, {seconds_from_now(60), 1, state});
         }},
        {"msg_id that 4 does not divide", 18, true,
         [&](Client& client) {
             // Adding 2 to an id divisible by 4 leaves a remainder of 2, while the time in the
             // upper half stays valid.
             WireMessage message = client.message(state);
             message.msg_id += 2;
             return sent(client, message);
         }},
        {"container with the msg_id of its item", 19, true,
         [&](Client& client) {
             // The container takes the id of its own item, though it should have a later one. Its
             // seq_no of 2 is even, as a container's must be, so nothing else is wrong.
             const std::vector items = {client.message(state)};
             return sent(client, {items[0].msg_id, 2, make_container(items)});
         }},
        {"message older than all that is remembered", 20, false,
         [&](Client& client) {
             // These 512 messages, with the container around them, push the start of the session
             // out of the server's memory. Acknowledgements serve here because they get no answer,
             // so the next thing to arrive is the refusal.
             std::vector<WireMessage> items;
             for (int count = 0; count < 512; ++count)
                 items.push_back(client.message(acknowledgement, false));
             client.send(client.message(make_container(items), false));
             // Four less than the oldest id sent is still divisible by 4 and still recent, so
             // neither code 18 nor code 16 applies.
             return sent(client, {items[0].msg_id - 4, 1, state});
         }},
        {"seq_no of an earlier content message", 32, true,
         [&](Client& client) {
             // The first call is taken, and its answer is read here, so that the loop finds the
             // refusal next.
             const WireMessage earlier = sent(client, client.message(state));
             EXPECT_EQ(client.receive()["id"], earlier.msg_id);
             WireMessage message = client.message(state);
             // The later message goes back to the number of the earlier one: where 1 should be
             // followed by 3, it is 1 again.
             message.seq_no = earlier.seq_no;
             return sent(client, message);
         }},
        {"seq_no above that of a later message", 33, true,
         [&](Client& client) {
             // Made first but sent second, this message has the lower msg_id. With a later seq_no
             // of 3 it gets 5, which is too high for a message that comes before.
             WireMessage early = client.message(state);
             const WireMessage later = sent(client, client.message(state));
             EXPECT_EQ(client.receive()["id"], later.msg_id);
             early.seq_no = later.seq_no + 2;
             return sent(client, early);
         }},
        {"container with an odd seq_no", 34, true,
         [&](Client& client) {
             // A container needs no acknowledgement, so its seq_no must be even; `true` numbers it
             // as if it were a call.
             const std::vector items = {client.message(state)};
             return sent(client, client.message(make_container(items), true));
         }},
        {"call with an even seq_no", 35, true,
         [&](Client& client) { return sent(client, client.message(state, false)); }},
        {"wrong salt", 48, false,
         [&](Client& client) {
             // The salt is wrong for this one message only. It must be put back before returning,
             // since the loop compares client.salt with the new_server_salt of the refusal and
             // then calls with it.
             const uint64_t salt = std::exchange(client.salt, client.salt + 1);
             const WireMessage message = sent(client, client.message(state));
             client.salt = salt;
             return message;
         }},
        {"container cut short", 64, true,
         [&](Client& client) {
             // The last 8 bytes are the second item's length and its 4-byte body. The container
             // still announces two items, so reading it runs past the end.
             std::string body = make_container(std::vector{client.message(state), client.message(state)});
             body.resize(body.size() - 8);
             return sent(client, client.message(body, false));
         }},
        {"container in a container", 64, true,
         [&](Client& client) {
             // Both containers are well formed and rightly numbered; only the nesting is
             // forbidden.
             const std::vector inner = {client.message(state)};
             const std::vector outer = {client.message(make_container(inner), false)};
             return sent(client, client.message(make_container(outer), false));
         }},
    };
    for (const Case& bad : cases) {
        SCOPED_TRACE(bad.what);
        // Every case gets a client with a session of its own, so the ids and numbers of one case
        // cannot affect the next. The server is shared.
        Client client(server, me);
        const WireMessage refused = bad.send(client);
        const Json notification = client.receive();
        // A wrong salt has its own constructor, which also carries the right salt; the other codes
        // share one.
        EXPECT_EQ(name_of(notification), bad.code == 48 ? "bad_server_salt" : "bad_msg_notification");
        EXPECT_EQ(notification["error_code"], bad.code);
        EXPECT_EQ(notification["bad_msg_id"], refused.msg_id);
        EXPECT_EQ(notification["bad_msg_seqno"], refused.seq_no);
        if (bad.code == 48) {
            EXPECT_EQ(notification["new_server_salt"], client.salt);
        }
        // The list is emptied as it is taken, so each round counts only its own violations.
        EXPECT_EQ(server.take_violations().size(), bad.is_violation ? 1u : 0u);
        // The refused message was not taken: sent again as it should be, it is answered, and once.
        server.forget_requests();
        // The two cases that send a valid call first have left it in the record, hence the
        // clearing before this call. Exactly one request afterwards shows that the refused one was
        // not carried out late.
        EXPECT_EQ(name_of(client.call(get_state)), "updates.state");
        EXPECT_EQ(server.requests("updates.getState").size(), 1u);
    }
}

/// Each request has its own answer, and what needs none, such as an `http_wait`, which means nothing over TCP, gets
/// none.
TEST(Protocol, AContainerIsAnsweredRequestByRequest) {
    TestServer server;
    Client client(server, me);
    std::vector items = {client.message(bytes_of(get_state)), client.message(bytes_of(ping)),
                         client.message(bytes_of(get_state)),
                         client.message(bytes_of(make("msgs_ack", {{"msg_ids", Json::array()}})), false),
                         client.message(bytes_of(make("http_wait", {{"max_delay", 0}, {"max_wait", 0}})), false)};
    // Changed before the container is built, so this item alone goes out with a bad id. The server
    // must refuse it and still handle its neighbours.
    items[2].msg_id += 2;
    const WireMessage& misaligned = items[2];
    client.send(client.message(make_container(items), false));

    // Keyed by the id of the message answered, so the test does not depend on the order in which
    // answers arrive.
    std::map<uint64_t, Json> answers;
    // Five items give three answers: a result, a pong and a refusal. The acknowledgement and the
    // http_wait give none.
    for (int count = 0; count < 3; ++count) {
        const Json answer = client.receive();
        // The three kinds of answer name their request in different fields: a result in `id`, a
        // pong in `msg_id`, a refusal in `bad_msg_id`.
        const char* field = answer.contains("id") ? "id" : answer.contains("msg_id") ? "msg_id" : "bad_msg_id";
        const uint64_t answered = answer.at(field);
        // emplace() reports false for an id that is already there, so a second answer to one
        // request fails here.
        EXPECT_TRUE(answers.emplace(answered, answer).second) << describe(answer);
    }
    EXPECT_EQ(name_of(answers[items[0].msg_id]["result"]), "updates.state");
    // A result has to be acknowledged by the client, which an odd seq_no tells it.
    EXPECT_EQ(answers[items[0].msg_id]["wire"]["seq_no"].get<uint32_t>() % 2, 1u);
    EXPECT_EQ(answers[items[1].msg_id]["ping_id"], 7);
    EXPECT_EQ(answers[misaligned.msg_id]["error_code"], 18);
    EXPECT_EQ(server.take_violations().size(), 1u);
    EXPECT_EQ(server.requests("updates.getState").size(), 1u);

    // Taken and answered; answered; not received; received, needing no acknowledgement.
    const Json ids = {items[0].msg_id, items[1].msg_id, misaligned.msg_id, items[3].msg_id};
    // One byte for each id, in the order asked. 0x64 is 4 + 32 + 64: received, call handled,
    // answer made. 0x14 is 4 + 16: received, no acknowledgement needed. The refused item counts as
    // not received, 2.
    EXPECT_EQ(client.call(make("msgs_state_req", {{"msg_ids", ids}}))["info"], "\x64\x64\x02\x14");
}

TEST(Protocol, AMessageThatComesAgainIsNotCarriedOutAgain) {
    TestServer server;
    const std::string long_text(2000, 'x');
    server.answer("help.getAppConfig",
                  make("help.appConfig", {{"config", make("jsonString", {{"value", long_text}})}}));
    // A run of one letter would pack to a few bytes, and the answer would no longer be large. With
    // packing off it keeps its 2000 bytes and more.
    server.faults()->gzip_threshold = SIZE_MAX;
    Client client(server, me);

    // A small answer comes again as it was.
    const WireMessage small = client.message(bytes_of(get_state));
    client.send(small);
    const Json first = client.receive();
    client.send(small);
    const Json again = client.receive();
    // The same msg_id and seq_no show that the stored answer was sent again and not a new one
    // made.
    EXPECT_EQ(again["wire"], first["wire"]);
    EXPECT_EQ(again["result"], first["result"]);
    EXPECT_EQ(server.requests("updates.getState").size(), 1u);

    // Of a large one its id and size are told, and it is sent again when asked for.
    const WireMessage large = client.message(bytes_of(make("help.getAppConfig", {{"hash", 0}})));
    client.send(large);
    const Json answer = client.receive();
    ASSERT_EQ(answer["result"]["config"]["value"], long_text);
    // The same message goes out once more, but this time only a notice comes back. Its
    // answer_msg_id is what the client needs to ask for the answer itself.
    client.send(large);
    const Json info = client.receive();
    EXPECT_EQ(name_of(info), "msg_detailed_info");
    EXPECT_EQ(info["msg_id"], large.msg_id);
    EXPECT_EQ(info["answer_msg_id"], answer["wire"]["msg_id"]);
    EXPECT_GT(info["bytes"].get<int>(), 2000);
    EXPECT_EQ(info["status"], 0);
    client.send(make("msg_resend_req", {{"msg_ids", {info["answer_msg_id"]}}}), false);
    EXPECT_EQ(client.receive()["wire"], answer["wire"]);
    // Answers are sent again when asked for by the ids of their requests; of an id not known, the state is told.
    client.send(make("msg_resend_ans_req", {{"msg_ids", {large.msg_id, small.msg_id, uint64_t{4}}}}), false);
    EXPECT_EQ(client.receive()["wire"], answer["wire"]);
    EXPECT_EQ(client.receive()["wire"], first["wire"]);
    // The id 4 has zero in its time half, far older than anything remembered, which is state 1. It
    // comes last, after the two stored answers, in the order of the ids asked for.
    EXPECT_EQ(client.receive()["info"], "\x01");
    EXPECT_EQ(server.requests("help.getAppConfig").size(), 1u);

    // Another message under a used id is passed over, and noted, as the service lets it pass.
    client.send(WireMessage{small.msg_id, small.seq_no, bytes_of(ping)});
    EXPECT_EQ(name_of(client.call(get_state)), "updates.state");
    // This counts as a deviation, which is kept apart from the violations.
    EXPECT_EQ(server.take_deviations().size(), 1u);
    EXPECT_TRUE(server.requests("ping").empty());
}

TEST(Protocol, EachNewSessionIsAnnouncedOnceWithItsFirstMessage) {
    TestServer server;
    const AuthKey key = server.make_auth_key(me);
    // Both clients use one key, but each has its own session, and it is the session that is
    // announced.
    Client first(server.port(), key);
    Client second(server.port(), key);
    const std::vector items = {first.message(bytes_of(ping)), first.message(bytes_of(get_state))};
    first.send(first.message(make_container(items), false));
    EXPECT_EQ(first.receive()["ping_id"], 7);
    EXPECT_EQ(name_of(first.call(get_state)), "updates.state");
    // send() gives back the msg_id, which the announcement must name as the first of its session.
    const uint64_t second_first = second.send(get_state);
    EXPECT_EQ(name_of(second.receive()["result"]), "updates.state");

    ASSERT_EQ(first.sessions_created.size(), 1u);
    ASSERT_EQ(second.sessions_created.size(), 1u);
    // The first message is the first item in the container, not the container, whose id is later.
    EXPECT_EQ(first.sessions_created[0]["first_msg_id"], items[0].msg_id);
    EXPECT_EQ(second.sessions_created[0]["first_msg_id"], second_first);
    EXPECT_EQ(first.sessions_created[0]["server_salt"], key.salt);
    EXPECT_NE(first.sessions_created[0]["unique_id"], second.sessions_created[0]["unique_id"]);
}

TEST(Protocol, PingDelayDisconnectClosesAfterTheDelayOfTheLatest) {
    using std::chrono::steady_clock;
    TestServer server;
    Client client(server, me);
    client.send(make("ping_delay_disconnect", {{"ping_id", 1}, {"disconnect_delay", 1}}), false);
    EXPECT_EQ(client.receive()["ping_id"], 1);
    // Taken before the second ping leaves, so the measured time cannot come out shorter than the
    // server's own wait.
    const auto renewed = steady_clock::now();
    client.send(make("ping_delay_disconnect", {{"ping_id", 2}, {"disconnect_delay", 2}}), false);
    EXPECT_EQ(client.receive()["ping_id"], 2);
    // A null answer means that the connection was closed. Had the first delay of 1 s still
    // counted, this would come about a second too early.
    EXPECT_TRUE(client.receive().is_null());
    EXPECT_GE(steady_clock::now() - renewed, std::chrono::seconds(2));
    EXPECT_EQ(server.connection_count(), 0u);
}

TEST(Protocol, LargeAnswersComePackedAndSmallOnesPlain) {
    TestServer server;
    server.answer("help.getAppConfig",
                  make("help.appConfig", {{"config", make("jsonString", {{"value", std::string(4000, 'p')}})}}));
    Client client(server, me);
    EXPECT_EQ(name_of(client.call(get_state)), "updates.state");
    // packed_results counts the results that came packed. The small answer leaves it at 0 and the
    // large one, unpacked by the client before the comparison, raises it to 1.
    EXPECT_EQ(client.packed_results, 0);
    EXPECT_EQ(client.call(make("help.getAppConfig", {{"hash", 0}}))["config"]["value"], std::string(4000, 'p'));
    EXPECT_EQ(client.packed_results, 1);
}

} // namespace
} // namespace localdc
