// The whole way from a key exchange to a running chat, against the service's own behaviour.

#include "api/api_test.h"
#include "api/catch_up.h"
#include "api/cloud_password.h"
#include "api/config.h"
#include "api/dialogs.h"
#include "api/history.h"
#include "api/login.h"
#include "api/sending.h"
#include "base/flags.h"
#include "base/format.h"
#include "base/scope_exit.h"
#include "crypto/master_key.h"
#include "localdc/world/world.h"
#include "mtproto/handshake.h"
#include "mtproto/session_file.h"
#include "mtproto/trace.h"

using namespace localdc;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::Not;

namespace {

// The tests act as the account me and let sam write to it. Both ids also serve to change the
// server's world directly, without going through the client.
constexpr Id me = first_account.id;
constexpr Id sam = second_account.id;
// Id and access hash address a user together. The cast turns the hash into the unsigned form that
// the input peer takes.
const RawInputPeer sam_peer = RawInputPeer::user(sam, static_cast<uint64_t>(access_hash_of(sam)));

// Adds to ServiceTest the steps a client takes before its first real request, and helpers that
// fill the server's world and collect what the client received. A failed ASSERT inside a helper
// leaves just that helper: the calling test runs on, so the checks after the call have to catch
// the consequences.
class Road : public ServiceTest {
protected:
    void connect() { ASSERT_EQ(mtp_connect(connection, "127.0.0.1", server.port()), ConnectResult::connected); }

    // Needs an open connection, so connect() goes first. A session fresh from the handshake passes
    // the server time learnt there; one read back from disk passes 0.
    void start_session(const Authorisation& authorisation, int32_t server_time) {
        ASSERT_EQ(tg_session_init(connection, authorisation, server_time), SessionResult::ok);
        ASSERT_EQ(tg_ping(connection), SessionResult::ok);
        ASSERT_EQ(tg_get_config(connection, api_id), ConfigResult::ok);
    }

    /// Gives their ids, the oldest chat first.
    std::vector<Id> add_chats(int count) {
        std::vector<Id> ids;
        const auto world = server.world();
        // Stays set for the whole loop and is set to false afterwards, not put back to its former
        // value.
        world->quiet = true;
        for (int number = 0; number < count; ++number) {
            const std::string name = format_text("Chat %d", number);
            // The remainder by three picks the kind: 0 gives a user, 1 a group and 2 a supergroup.
            // With count 4 the result is user, group, supergroup, user, so a list of some length
            // mixes the three kinds of peer.
            const ChatKind kind = number % 3 == 1 ? ChatKind::group : ChatKind::supergroup;
            ids.push_back(number % 3 == 0 ? world->add_user({{"first_name", name}}).id
                                          : world->add_chat(kind, me, name).id);
            // Gives the new chat a top message, which the checks of dialog rows and summaries rely
            // on.
            world->send_text(me, ids.back(), name);
        }
        world->quiet = false;
        return ids;
    }

    // Records how many rows each page brought until the list is marked complete. The bound of 10
    // pages turns a list that never completes into a failed comparison instead of an endless loop.
    std::vector<size_t> load_further_pages() {
        std::vector<size_t> page_sizes;
        while (!connection.list_complete && page_sizes.size() < 10)
            page_sizes.push_back(api_messages_get_dialogs(connection, main_folder, 20).value);
        return page_sizes;
    }

    // Empties the event queue and keeps the texts of new messages in order of arrival. Events of
    // other kinds taken along are dropped, so a test that needs them calls take_events() itself.
    std::vector<std::string> event_texts() {
        std::vector<std::string> texts;
        for (const UpdateEvent& event : take_events()) {
            if (event.kind == UpdateEventKind::new_message)
                texts.push_back(event.message.text);
        }
        return texts;
    }
};

// Walks through one client life: handshake, sign-in, dialogs, history, sending, and a restart from
// the saved session. Each part builds on the state the previous one left in the connection.
TEST_F(Road, FromKeyExchangeToRestart) {
    // 44 chats and the one with Sam make the 45 rows expected below. Sam writes last, which puts
    // his chat at the top of the list.
    add_chats(44);
    for (int number = 1; number <= 40; ++number)
        server.world()->send_text(sam, me, std::to_string(number));

    connect();
    NewAuthorisation key;
    ASSERT_EQ(tg_handshake(connection, *crypto_load_rsa_key(server.public_key_pem()), default_dc, key),
              HandshakeResult::ok);
    start_session(key, key.server_time);
    // The key exists but no account is signed in with it yet, so the request gets as far as the
    // server and is refused with 401.
    EXPECT_EQ(stage_get_dialogs(connection), DialogsResult::rpc_error);
    EXPECT_EQ(api_dialogs_error_code(), 401);

    std::string hash;
    ASSERT_EQ(stage_send_code(connection, first_account.phone, api_id, api_hash, hash), SendCodeResult::ok);
    // The length is signed, hence std::ssize, which avoids comparing signed with unsigned.
    EXPECT_EQ(api_sent_code_type().length, std::ssize(login_code));
    // A wrong code must not use up the hash: the same hash is good for the second attempt. The
    // error text of the first attempt has to be gone after the success.
    EXPECT_EQ(stage_sign_in(connection, first_account.phone, hash, "11111"), SignInResult::rpc_error);
    EXPECT_EQ(api_login_error_text(), "PHONE_CODE_INVALID");
    ASSERT_EQ(stage_sign_in(connection, first_account.phone, hash, login_code), SignInResult::ok);
    EXPECT_EQ(api_login_error_text(), "");

    ASSERT_EQ(stage_get_dialogs(connection), DialogsResult::ok);
    EXPECT_EQ(connection.selected_title, "Sam");
    EXPECT_EQ(connection.selected_peer, sam_peer);
    // The stage has already loaded 20 rows, and 20 + 20 + 5 + 0 makes 45. The page of 5 is shorter
    // than requested but does not end the list; the empty page after it does.
    EXPECT_THAT(load_further_pages(), ElementsAre(20, 5, 0));
    ASSERT_EQ(connection.dialogs.size(), 45);
    // Covers users, groups and supergroups alike: each row must yield a usable input peer, and the
    // summary stored under its peer must describe the same top message as the row.
    for (size_t index = 0; index < connection.dialogs.size(); ++index) {
        EXPECT_TRUE(tl_input_peer_from_dialog(connection, index).valid());
        EXPECT_EQ(connection.summaries.find(connection.dialogs[index].peer)->id, connection.dialogs[index].top_message);
    }

    // With 0 as the last argument the stage loads 32 messages, the newest first: texts 40 down to
    // 9. The total still counts all 40 messages of the chat.
    ASSERT_EQ(stage_get_history(connection, sam_peer, 0, 0, 0), HistoryResult::ok);
    ASSERT_EQ(connection.history.size(), 32);
    EXPECT_EQ(connection.history.front().text, "40");
    EXPECT_EQ(history_total_count(), 40);
    // Continues below the oldest message loaded, text 9, which is itself left out. That leaves 8
    // messages, 8 down to 1, although 32 were requested.
    ASSERT_EQ(stage_get_history(connection, sam_peer, connection.history.back().id, 0, 32), HistoryResult::ok);
    ASSERT_EQ(connection.history.size(), 8);
    EXPECT_EQ(connection.history.back().text, "1");

    // Sets the starting point for updates. The own message and Sam's reply then have to join on
    // without a gap, or need_difference would be set and the state check would report a move.
    ASSERT_EQ(tg_get_state(connection), StateResult::ok);
    ASSERT_EQ(stage_send_message(connection, sam_peer, "Hello", 0), SendResult::ok);
    server.world()->send_text(sam, me, "Hello yourself");
    ASSERT_GT(await_push(), 0);
    // The own message becomes an event as well, ahead of the pushed reply.
    EXPECT_THAT(event_texts(), ElementsAre("Hello", "Hello yourself"));
    EXPECT_FALSE(connection.need_difference);
    EXPECT_FALSE(api_updates_check_state(connection).moved);

    // The store key is opened before the session is written and read back.
    ASSERT_EQ(store_key_open(), KeyOpenResult::loaded);
    ASSERT_TRUE(session_save(main_session_file, default_dc, key));
    connect();
    // Reuses the stored key, so no handshake and no sign-in follow. The dialogs load all the same,
    // and the server still knows a single key, which shows that none was negotiated in between.
    start_session(*store_session_load(main_session_file), 0);
    EXPECT_EQ(stage_get_dialogs(connection), DialogsResult::ok);
    EXPECT_EQ(server.auth_keys().size(), 1);
}

TEST_F(Road, CloudPasswordCompletesTheSignIn) {
    // With 0 no account is signed in on the new connection, which leaves the sign-in to the test.
    connect_as(0);
    std::string hash;
    ASSERT_EQ(stage_send_code(connection, password_account.phone, api_id, api_hash, hash), SendCodeResult::ok);
    // The code is right, yet the outcome is neither ok nor a plain rpc_error: a result of its own
    // tells the caller to ask for the password.
    ASSERT_EQ(stage_sign_in(connection, password_account.phone, hash, login_code), SignInResult::password_needed);
    EXPECT_EQ(api_login_error_text(), "SESSION_PASSWORD_NEEDED");

    const CloudPasswordInfo info = api_account_get_password(connection).value;
    SrpPasswordHash x;
    // srp_id goes back with the proof, so that the server can match it to the srp_B it handed out.
    // The proof is computed from the password hash, and the password itself is not sent.
    SrpCheck check{info.srp_id};
    ASSERT_EQ(crypto_srp_password_hash(cloud_password, info.current_algo.parameters(), x), SrpResult::ok);
    ASSERT_EQ(crypto_srp_check(x, info.current_algo.parameters(), info.srp_B, check), SrpResult::ok);
    EXPECT_TRUE(succeeds(api_auth_check_password(connection, check)));
    EXPECT_EQ(stage_get_dialogs(connection), DialogsResult::ok);
}

TEST_F(Road, PagingGoesOnWhenTheLastRowHasMovedToTheTop) {
    add_chats(45);
    connect_as(me);
    ASSERT_EQ(stage_get_dialogs(connection), DialogsResult::ok);
    // The stage brought 20 rows and this page 20 more, so index 39 is the last row loaded.
    ASSERT_EQ(api_messages_get_dialogs(connection, main_folder, 20).value, 20);

    DialogEntry& last = connection.dialogs[39];
    // The time is read before the clock is replaced by one that stands still a minute later. The
    // new message is thereby strictly newer than the others, even those sent within the same
    // second.
    const int32_t a_minute_later = server.world()->now() + 60;
    server.world()->now = [a_minute_later] { return a_minute_later; };
    server.world()->send_text(me, static_cast<Id>(last.peer.id), "News");
    ASSERT_GT(await_push(), 0);
    const TlMessage news = take_events().at(0).message;
    // Does by hand what a client does with a new message: the row stays at index 39 but now
    // carries the newest message of the whole list. Paging that simply went on from this row's
    // message would start at the top again.
    last.top_message = news.id;
    *connection.summaries.find(last.peer) = rpc_message_summary(news);

    load_further_pages();
    // 40 rows were there and 5 were missing: neither a repeated row nor a lost one is allowed.
    EXPECT_EQ(connection.dialogs.size(), 45);
}

TEST_F(Road, DifferenceBringsMessagesEditsDeletionsAndReads) {
    connect_as(me);
    // Without a known state there is nothing to compute a difference from, so the call has to
    // report that.
    EXPECT_EQ(api_updates_get_difference(connection).rc, DifferenceResult::no_state);
    // These three messages get the ids 1, 2 and 3, which the edit, the reading and the deletion
    // below refer to. They lie before the saved state and must not turn up in the difference; the
    // events they caused are thrown away.
    server.world()->send_text(sam, me, "before");
    server.world()->send_text(me, sam, "to be read");
    server.world()->send_text(me, sam, "to be deleted");
    ASSERT_EQ(tg_get_state(connection), StateResult::ok);
    take_events();

    // Keeps the pushes from the client, so that it can learn of the following changes through the
    // difference alone.
    server.faults()->lose_updates = true;
    server.call_as(
        sam, tl(format_text(
                 "messages.editMessage{peer: inputPeerUser{user_id: %d, access_hash: %d}, id: 1, message: 'after'}", me,
                 access_hash_of(me))));
    server.world()->delete_messages(me, sam, {3}, true);
    server.world()->read_history(sam, me, 2);
    for (int number = 1; number <= 150; ++number)
        server.world()->send_text(sam, me, std::to_string(number));
    server.faults()->lose_updates = false;
    ASSERT_TRUE(api_updates_check_state(connection).moved);

    int delivered = 0;
    // New messages go to the callback, in order: the increment comes first, so the first text has
    // to be 1. Their sender must already be in the peer cache, and the callback may send a request
    // on the same connection.
    const Difference difference = api_updates_get_difference(connection, [&](const TlMessage& message) {
        EXPECT_EQ(message.text, std::to_string(++delivered));
        EXPECT_TRUE(connection.peer_cache.users.find(sam));
        if (delivered == 1) {
            EXPECT_FALSE(api_updates_check_state(connection).moved) << "The callback runs once the state is settled";
        }
    });
    EXPECT_EQ(difference.rc, DifferenceResult::ok);
    EXPECT_FALSE(difference.too_long);
    EXPECT_EQ(delivered, 150);

    const std::vector<UpdateEvent> events = take_events();
    // The 150 messages went to the callback and are not queued a second time. What remains is the
    // edit, the deletion and the reading, in this order.
    ASSERT_EQ(events.size(), 3);
    EXPECT_EQ(events[0].kind, UpdateEventKind::edited_message);
    EXPECT_EQ(events[0].message.text, "after");
    EXPECT_THAT(events[1].ids, ElementsAre(3));
    EXPECT_EQ(events[2].kind, UpdateEventKind::outbox_read);
}

TEST_F(Road, ChannelDifferenceQueuesMoreThanTheRingHolds) {
    const Id chat = server.world()->add_chat(ChatKind::supergroup, me, "Club", {sam}).id;
    connect_as(me);
    // Loads the chat before the 120 messages are sent, so that they count as new to the client.
    ASSERT_EQ(stage_get_dialogs(connection), DialogsResult::ok);
    server.faults()->lose_updates = true;
    for (int number = 1; number <= 120; ++number)
        server.world()->send_text(sam, chat, std::to_string(number));

    const ChannelDifference difference = api_updates_get_channel_difference(connection, 0);
    EXPECT_EQ(difference.rc, ChannelDifferenceResult::ok);
    EXPECT_EQ(difference.message_count, 120);
    // All 120 texts must be waiting, the newest last. The repeated call finds nothing, since the
    // first one moved the channel's state forward.
    const std::vector<std::string> texts = event_texts();
    ASSERT_EQ(texts.size(), 120);
    EXPECT_EQ(texts.back(), "120");
    EXPECT_EQ(api_updates_get_channel_difference(connection, 0).message_count, 0);
}

TEST_F(Road, EveryStageResendsAfterANewSalt) {
    server.world()->send_text(sam, me, "Hi");
    connect_as(0);
    std::string hash;
    // Makes the salt held by the client stale before the next request. The server refuses the
    // first attempt, and the stage has to take over the new salt and send again without the caller
    // noticing.
    server.rotate_salt();
    EXPECT_EQ(tg_get_config(connection, api_id), ConfigResult::ok);
    server.rotate_salt();
    EXPECT_EQ(stage_send_code(connection, first_account.phone, api_id, api_hash, hash), SendCodeResult::ok);
    server.rotate_salt();
    EXPECT_EQ(stage_sign_in(connection, first_account.phone, hash, login_code), SignInResult::ok);
    server.rotate_salt();
    EXPECT_EQ(stage_get_dialogs(connection), DialogsResult::ok);
    server.rotate_salt();
    EXPECT_EQ(stage_get_history(connection, sam_peer, 0, 0, 0), HistoryResult::ok);
    server.rotate_salt();
    EXPECT_EQ(stage_send_message(connection, sam_peer, "Once", 0), SendResult::ok);
    // Sam's greeting and one copy of the sent text: resending must not post the message twice.
    EXPECT_EQ(server.world()->history(me, sam).size(), 2);
}

TEST_F(Road, PackedPushesDuringASendAreDeliveredAndNotCounted) {
    connect_as(me);
    // Low enough that even tiny packets arrive compressed.
    server.faults()->gzip_threshold = 1;
    server.on("messages.sendMessage", [&](const Request& request) {
        // Twelve pushes with the ids 101 to 112 go out before the answer, so the client meets them
        // while it waits for its result.
        for (int number = 1; number <= 12; ++number)
            server.push(tl(format_text("updateShortMessage{id: %d, user_id: 7, message: 'pushed'}", 100 + number)));
        return server.built_in(request);
    });
    EXPECT_EQ(stage_send_message(connection, sam_peer, "Through", 0), SendResult::ok);
    const std::vector<std::string> texts = event_texts();
    // 12 pushed messages and the sent one. It comes last because its answer followed the pushes.
    ASSERT_EQ(texts.size(), 13);
    EXPECT_EQ(texts.back(), "Through");
}

TEST_F(Road, TraceFollowsTheStagesWithoutTheirSecrets) {
    connect_as(0);
    // Static, so that the lambda can reach it without a capture. It also outlives a run of the
    // test, hence the clear() for repeated runs in one process.
    static std::string trace;
    trace.clear();
    const ScopedValue<TraceStream> tracing(mtp_trace_stream, [](std::string_view text) { trace += text; });

    std::string hash;
    stage_send_code(connection, first_account.phone, api_id, api_hash, hash);
    // Runs on purpose before the sign-in: its refusal produces the line with rc=82. The return
    // values are ignored because the trace is what gets checked.
    stage_get_dialogs(connection);
    stage_sign_in(connection, first_account.phone, hash, login_code);
    server.on("messages.sendMessage", [](const Request& request) {
        Json answer = tl("updates{updates: [updateMessageID{id: 2}, updateNewMessage{message: message{id: 2}}]}");
        // The client recognises its message by the random id it chose, so the made-up answer has
        // to carry that id back to produce the match line.
        answer["updates"][0]["random_id"] = request.body["random_id"];
        return answer;
    });
    stage_send_message(connection, sam_peer, "Private words", 0);

    // Matched literally, including the German one, so a change in the wording of the trace has to
    // be repeated here.
    for (const char* line :
         {"=== Stage 6: auth.sendCode ===", "Stage 8 FAIL (rc=82).", "Stage 7 OK — Account eingeloggt.", " (match)"})
        EXPECT_THAT(trace, HasSubstr(line));
    for (const std::string_view secret : {api_hash, std::string_view("Private words")})
        EXPECT_THAT(trace, Not(HasSubstr(secret)));
}

TEST_F(Road, EachStageHasItsOwnCodesForAFailedExchange) {
    // Runs five stages under the same fault and collects their codes in the order of the run()
    // calls below: config, sign-in, dialogs, history, sending.
    const auto run_stages = [&](const std::function<void()>& sabotage, Duration wait = 10s) {
        std::vector<int> codes;
        const auto run = [&](auto stage) {
            // Each stage gets a new connection, so the damage done to one cannot spill over to the
            // next. The fault is set after connecting; otherwise the setup would run into it, and
            // the shorter timeout also starts only then.
            connect_as(me);
            const ScopedValue short_wait(app_settings().receive_timeout, wait);
            sabotage();
            codes.push_back(to_underlying(stage()));
        };
        run([&] { return tg_get_config(connection, api_id); });
        run([&] { return stage_sign_in(connection, "1", "hash", "2"); });
        run([&] { return stage_get_dialogs(connection); });
        run([&] { return stage_get_history(connection, sam_peer, 0, 0, 0); });
        run([&] { return stage_send_message(connection, sam_peer, "Hi", 0); });
        return codes;
    };
    // The server stays silent, so each stage has to sit out its timeout; 100ms keeps the five
    // waits short.
    EXPECT_THAT(run_stages([&] { server.mishandle_next("", Mishap::ignore); }, 100ms), ElementsAre(50, -1, -1, -1, -1));
    // A transport error gives each stage a code of its own, 50 to 100, and a corrupted frame the
    // next one up, for instance 81 instead of 80. The config request answers 50 in both cases.
    EXPECT_THAT(run_stages([&] { server.send_transport_error(-429); }), ElementsAre(50, 70, 80, 90, 100));
    EXPECT_THAT(run_stages([&] { server.corrupt_next_frame(); }), ElementsAre(50, 71, 81, 91, 101));
    // The refusal with 35 comes back as 135 from the last three stages, while the sign-in reports
    // -1 as it does for a silent server.
    EXPECT_THAT(run_stages([&] { server.reject_next_message(35); }, 2s), ElementsAre(50, -1, 135, 135, 135));
}

} // namespace
