#include "core/service_settings.h"
#include "crypto/master_key.h"
#include "localdc/world/world.h"
#include "mtproto/app_settings.h"
#include "mtproto/session_file.h"
#include "platform/system/files.h"
#include "platform/system/input_handler.h"
#include "platform/system/openssl.h"
#include "support/worker/worker_test.h"
#include "tl/message_record.h"
#include "worker/loop.h"
#include "worker/protocol/published.h"
#include "worker/protocol/records/storage.h"
#include "worker/request.h"
#include "worker/session/keep_alive.h"
#include "worker/session/presence.h"

#include <ranges>

namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using testing::Not;

class Session : public WorkerTest {
protected:
    // These tests count ticks, so none may come from the real time that a loaded machine lets pass.
    Session() : WorkerTest({}, ManualClock::Pace::frozen) {}

    void extend_worker(WorkerRegistry& registry) override {
        registry.on_catch_up.add([](std::string_view reason) { worker_report("catching up: %s", reason); });
        registry.on_user_status.add(
            [](uint64_t user, TlUserStatus status) { worker_report("status of %lu: %d", user, status.kind); });
    }

    /// Once the worker has also set its next try: the clock may be moved on for that.
    SessionFailure failure_of_start() {
        send(WCMD_SESSION_START);
        const auto failure = static_cast<SessionFailure>(await(WEVT_CONNECTED).rc);
        settle();
        return failure;
    }

    size_t count_status(std::string_view part) {
        settle();
        size_t count = 0;
        for (size_t at = status_log().find(part); at != std::string::npos; at = status_log().find(part, at + 1))
            ++count;
        return count;
    }

    /// What the service has been told so far, as "offline" flags.
    std::vector<bool> offline_reports() {
        settle();
        std::vector<bool> reports;
        for (const localdc::Request& request : server.requests("account.updateStatus"))
            reports.push_back(request.body["offline"]);
        return reports;
    }

    PinResult pin(PinOp operation, std::string_view text = {}) {
        send(WCMD_LOCAL_PASSCODE, operation, 0, text);
        return static_cast<PinResult>(await(WEVT_LOCAL_PASSCODE_DONE).rc);
    }

    void restart_locked() {
        log_in();
        ASSERT_EQ(pin(PinOp::set, "4711"), PinResult::done);
        stop_worker();
        start_worker();
        send(WCMD_SESSION_START);
        const Event state = await(WEVT_LOCAL_KEY_STATE);
        EXPECT_EQ(std::pair(state.a, state.b), std::pair(1, 1));
    }

    /// A tick, and then some frame from the service, such as the answer to its ping: a quick test must not leave the
    /// connection looking dead to the next tick.
    void tick_and_hear_back() {
        uint32_t before = 0;
        in_worker([&] { before = main_connection().session.recv_count; });
        tick();
        uint32_t now = before;
        for (int rounds = 0; now == before && rounds < 100000; ++rounds) {
            in_worker([&] {
                worker_after_command();
                now = main_connection().session.recv_count;
            });
        }
        ASSERT_NE(now, before) << "The service never answered";
    }

    static void store_avatar() {
        ASSERT_TRUE(CreateDir("avatars"));
        ASSERT_TRUE(write_file("avatars/1.jpg", bytes_of("face")));
    }
};

TEST_F(Session, AStartPublishesWhatTheGuiMayRead) {
    server.faults()->clock_skew = 1000;
    log_in();
    EXPECT_EQ(await(WEVT_CONNECTION).a, 1);
    EXPECT_THAT(await(WEVT_COUNTRY_TEXT).record<std::string>(), HasSubstr("\t"));
    EXPECT_NEAR(worker_server_time(), current_unix_seconds() + 1000, 5);

    send(WCMD_SESSION_START);
    EXPECT_EQ(await(WEVT_CONNECTED).rc, 0);
    await_status("bereits verbunden");
    EXPECT_THAT(take_all(WEVT_COUNTRY_TEXT), testing::IsEmpty());

    stop_worker();
    EXPECT_EQ(worker_server_time(), 0U);
}

/// The cryptographic library holds megabytes once set up: only a new key needs it.
TEST_F(Session, AStoredLoginStartsWithoutTheCryptographicLibrary) {
    if (libcrypto_is_open())
        GTEST_SKIP() << "an earlier test in this process opened the library, which stays open to the end: only a "
                        "process of its own can start without it, as each test in ctest does";
    log_in();
    EXPECT_FALSE(libcrypto_is_open());

    send(WCMD_LOGOUT);
    EXPECT_EQ(await(WEVT_LOGGED_OUT).rc, 0);
    send(WCMD_SESSION_START);
    await(WEVT_LOGIN_REQUIRED);
    EXPECT_TRUE(libcrypto_is_open());
}

TEST_F(Session, AFailedStartSaysWhyAndCanBeRepeated) {
    start_worker();
    server.faults()->handshake = localdc::HandshakeFault::wrong_nonce;
    EXPECT_EQ(failure_of_start(), SessionFailure::key_exchange);

    server.faults()->handshake = localdc::HandshakeFault::none;
    send(WCMD_SESSION_START);
    await(WEVT_LOGIN_REQUIRED);
}

/// A first start whose key file the disk cannot take says so in words, and a later one goes ahead.
TEST_F(Session, AKeyFileThatTheDiskCannotTakeIsTold) {
    start_worker();
    {
        const FullDisk full("");
        EXPECT_EQ(failure_of_start(), SessionFailure::key_file_unwritable);
        const Event told = await(WEVT_STORAGE);
        EXPECT_EQ(told.a, to_underlying(StorageNotice::key_not_saved));
        EXPECT_EQ(told.b, static_cast<int32_t>(IoError::disk_full));
    }
    send(WCMD_SESSION_START);
    await(WEVT_LOGIN_REQUIRED);
}

TEST_F(Session, WithoutAnApplicationNothingConnects) {
    ServiceSettings settings = service_settings();
    settings.api_id = 0;
    set_service_settings(settings);
    start_worker();
    EXPECT_EQ(failure_of_start(), SessionFailure::no_application_id);
    EXPECT_EQ(server.connection_count(), 0U);
}

TEST_F(Session, ARefusedChatListEndsTheSessionUnlessItAsksForALogin) {
    store_login();
    start_worker();
    server.fail_next("messages.getDialogs", {500, "INTERNAL"});
    EXPECT_EQ(failure_of_start(), SessionFailure::chat_list_refused);

    server.revoke_logins(localdc::first_account.id);
    send(WCMD_SESSION_START);
    await(WEVT_LOGIN_REQUIRED);
    EXPECT_THAT(take_all(WEVT_CONNECTED), testing::IsEmpty());
}

/// A stored session's start whose chat list goes with its connection waits for the service, as when it could not be
/// reached, and the next connection asks for the list again. The GUI hears once why the start waits.
TEST_F(Session, AChatListLostAtStartIsAskedForAgainOnTheNextConnection) {
    store_login();
    for (const localdc::Mishap mishap : {localdc::Mishap::drop_before, localdc::Mishap::drop_after}) {
        SCOPED_TRACE(static_cast<int>(mishap));
        start_worker();
        server.mishandle_next("messages.getDialogs", mishap);
        EXPECT_EQ(failure_of_start(), SessionFailure::chat_list_lost);

        clock.advance(keep_alive_period);
        EXPECT_EQ(await(WEVT_CONNECTED).rc, 0);
        await_status("Dialoge geladen");
        bool logged_in = false;
        in_worker([&] { logged_in = worker_logged_in() && worker_connected() && !worker_start_waiting(); });
        EXPECT_TRUE(logged_in);
        stop_worker();
    }
}

/// A start that could not reach the service is tried again at once, as a lost connection is, then every second.
TEST_F(Session, AStartThatFindsTheServiceDownIsTriedAgainAtOnceThenEverySecond) {
    store_login();
    start_worker();
    server.faults()->refuse_connections = true; // taken, and closed at once
    EXPECT_EQ(failure_of_start(), SessionFailure::first_ping);
    EXPECT_EQ(count_status("Session geladen"), 2U) << "the clock stands still";
    for (size_t tries = 3; tries <= 5; ++tries) {
        clock.advance(1s);
        EXPECT_EQ(count_status("Session geladen"), tries);
    }
    EXPECT_THAT(take_all(WEVT_CONNECTED), testing::IsEmpty());
}

/// A command that comes together with a tick is taken while the tick's call waits, as one that comes during the wait
/// is: here the lock's passcode, checked while a try at a stalled service waits for its answer.
TEST_F(Session, WhatComesWithATickIsTakenWhileTheTicksCallWaits) {
    store_login();
    start_worker();
    server.faults()->refuse_connections = true; // taken, and closed at once
    EXPECT_EQ(failure_of_start(), SessionFailure::first_ping);
    server.faults()->refuse_connections = false;
    server.faults()->stall = true; // the next try connects, and its ping waits for ever on this clock
    in_worker([&] {
        worker_send_cmd_text(worker_port, gui_port, WCMD_LOCAL_PASSCODE, to_underlying(PinOp::verify), 0, "4711");
        clock.advance(1s); // the back-off's try is due too when the round ends
    });
    // The try comes first, and never ends on this clock: the answer can only have come from inside its wait.
    EXPECT_EQ(await(WEVT_LOCAL_PASSCODE_DONE).a, to_underlying(PinOp::verify));
    for (int tries = 1; tries <= 2; ++tries)
        await_status("TCP-Intermediate Hello OK");
}

TEST_F(Session, AStoredSessionOfNoDataCentreIsIgnored) {
    ASSERT_EQ(store_key_open(), KeyOpenResult::loaded);
    ASSERT_TRUE(session_save(main_session_file, 7, {}));
    start_worker();
    send(WCMD_SESSION_START);
    await(WEVT_LOGIN_REQUIRED);
    await_status("Cold-Start");
}

TEST_F(Session, ACutConnectionComesBackAndCatchesUp) {
    log_in();
    send(WCMD_SET_ONLINE, 1);
    settle();
    server.drop_connections();
    await_status("catching up: neu verbunden");
    EXPECT_THAT(offline_reports(), ElementsAre(false, false));
}

TEST_F(Session, AServiceThatIsDownIsTriedOnceATickUntilItIsBack) {
    log_in();
    forget_events();
    server.faults()->refuse_connections = true;
    server.drop_connections();
    EXPECT_EQ(await(WEVT_CONNECTION).a, 0);
    tick(3);
    EXPECT_LE(count_status("reconnect"), 5U);

    server.faults()->refuse_connections = false;
    forget_events();
    tick(2);
    await_status("catching up: neu verbunden");
    EXPECT_EQ(take_all(WEVT_CONNECTION).back().a, 1);
}

/// A call made after the receive, such as that of a draft kept offline going out once the service is back, may meet the
/// connection's end. Its failure closes the socket, which nothing watches then: the worker finds that out before it
/// waits, and the draft goes on the next connection at once, not a keep-alive later.
TEST_F(Session, AConnectionThatEndsInACallAfterTheReceiveIsTakenUpAgainAtOnce) {
    constexpr localdc::Id robin = localdc::first_account.id;
    constexpr localdc::Id sam = localdc::second_account.id;
    server.world()->send_text(sam, robin, "Hello");
    log_in();
    const DialogIndex chat = dialog_of(sam);
    forget_events();
    server.faults()->refuse_connections = true;
    server.drop_connections();
    EXPECT_EQ(await(WEVT_CONNECTION).a, 0);
    send(WCMD_SAVE_DRAFT, chat, 0, "Written offline");
    settle();
    ASSERT_THAT(server.requests("messages.saveDraft"), testing::IsEmpty());

    server.faults()->refuse_connections = false;
    server.mishandle_next("messages.saveDraft", localdc::Mishap::drop_before);
    const size_t log_before = status_log().size();
    // The tick brings the next connection. Nothing is sent to the worker until the draft has come: a command would have
    // it receive once more, and find the connection's end that way.
    clock.advance(keep_alive_period);
    ASSERT_TRUE(server.wait_for("messages.saveDraft", 2));
    settle();
    EXPECT_THAT(status_log().substr(log_before), HasSubstr("pump: recv-Fehler"));
    const localdc::Json draft = server.world()->users.at(robin).dialogs.at(sam).draft;
    EXPECT_EQ(draft.value("message", ""), "Written offline");
}

/// A log that the disk cannot take is told once; once there is room again, the lines go on into the same file.
TEST_F(Session, ALogThatTheDiskCannotTakeIsToldOnceAndGoesOnWhenThereIsRoom) {
    log_in();
    const auto log_notices = [&] {
        std::vector<int32_t> notices;
        for (const Event& event : take_all(WEVT_STORAGE))
            notices.push_back(event.a);
        return notices;
    };
    const auto reconnect = [&] {
        forget_events();
        server.drop_connections();
        await_status("catching up: neu verbunden");
    };
    reconnect();
    EXPECT_THAT(log_notices(), testing::IsEmpty());
    {
        const FullDisk full("T:");
        reconnect();
        const Event told = await(WEVT_STORAGE);
        EXPECT_EQ(told.a, to_underlying(StorageNotice::log_not_saved));
        EXPECT_EQ(told.b, static_cast<int32_t>(IoError::disk_full));
        tick();
        reconnect();
        EXPECT_THAT(log_notices(), testing::IsEmpty()) << "told once";
    }
    tick();
    reconnect();
    EXPECT_THAT(log_notices(), ElementsAre(to_underlying(StorageNotice::log_saved)));
    const std::string log = std::string(text_of(read_file("T:Corvalen.log", 1 << 20).value_or(Bytes{})));
    EXPECT_NE(log.find("Ping OK"), std::string::npos) << "what came before stays";
    const size_t reconnects = std::ranges::distance(std::views::split(log, std::string_view("reconnect OK"))) - 1;
    EXPECT_EQ(reconnects, 2U) << "the one before and the one after; those between are lost\n" << log;
}

TEST_F(Session, ThreeTicksWithoutAFrameMeanADeadConnection) {
    log_in();
    in_worker([] { worker_report_online(OnlineReport::forced); });
    server.faults()->stall = true;
    tick(3); // The first still sees the frames of the start.
    EXPECT_EQ(count_status("seit 90 s"), 0U);
    clock.advance(30s);
    await_status("Server antwortet seit 90 s nicht");
    server.faults()->stall = false;
    await_status("catching up: neu verbunden");
}

/// A tick that finds nothing come since the tick before, whose ping the service should have answered at once, tells the
/// GUI that the connection is not up, long before the keep-alive gives the connection up. The first word of the
/// service makes it up again.
TEST_F(Session, AServiceThatLeavesTheProgramUnansweredIsToldAsNotConnected) {
    const auto connection_states = [&] {
        std::vector<int32_t> states;
        for (const Event& event : take_all(WEVT_CONNECTION))
            states.push_back(event.a);
        return states;
    };
    log_in();
    forget_events();
    server.faults()->stall = true;
    tick(); // It still sees the frames of the start.
    EXPECT_THAT(connection_states(), testing::IsEmpty());
    tick();
    ASSERT_THAT(connection_states(), ElementsAre(0));
    EXPECT_EQ(count_status("seit 90 s"), 0U) << "the connection is not given up yet";
    server.faults()->stall = false; // The pings come back.
    EXPECT_EQ(await(WEVT_CONNECTION).a, 1);

    // One request that the service leaves unanswered, while it answers the pings, is no silence.
    server.mishandle_next("contacts.getContacts", localdc::Mishap::ignore);
    send(WCMD_CONTACTS, 7);
    ASSERT_TRUE(server.wait_for("contacts.getContacts", 1));
    clock.advance(app_settings().receive_timeout + 1s);
    EXPECT_EQ(await(WEVT_CONTACTS_DONE).rc, API_ERR_TRANSPORT);
    tick(2);
    EXPECT_THAT(connection_states(), testing::IsEmpty());
}

/// What the service pushes while the program is cut off is lost: whoever was heard to be online is last seen when the
/// service was last heard, and the contacts' statuses are asked for as soon as the service speaks again, each told
/// anew, even with the window inactive, when the account's own report would not ask for them.
TEST_F(Session, StatusesHeardBeforeALossAreNotTakenAsCurrentAfterIt) {
    constexpr localdc::Id robin = localdc::first_account.id;
    constexpr localdc::Id sam = localdc::second_account.id;
    server.world()->send_text(sam, robin, "Hello");
    server.world()->users.at(robin).contacts[sam] = {{"first_name", "Sam"}};
    log_in();
    const DialogIndex chat = dialog_of(sam);
    forget_events();
    const auto statuses_of_sam = [&] {
        std::vector<std::pair<int32_t, UnixTime>> statuses;
        for (const Event& event : take_all(WEVT_USER_STATUS)) {
            if (event.a == chat)
                statuses.emplace_back(event.b, static_cast<UnixTime>(event.rc));
        }
        return statuses;
    };
    constexpr auto online = to_underlying(UserStatusKind::online);
    constexpr auto offline = to_underlying(UserStatusKind::offline);
    {
        auto world = server.world();
        world->set_online(world->users.at(sam), true);
    }
    settle();
    ASSERT_THAT(statuses_of_sam(), ElementsAre(testing::Pair(online, testing::_)));
    UnixTime lost_at = 0;
    in_worker([&] { lost_at = worker_now(); });
    const size_t asked_before = server.requests("contacts.getStatuses").size();

    server.faults()->refuse_connections = true;
    server.drop_connections();
    EXPECT_EQ(await(WEVT_CONNECTION).a, 0);
    EXPECT_THAT(statuses_of_sam(), ElementsAre(testing::Pair(offline, lost_at)));
    {
        auto world = server.world();
        world->set_online(world->users.at(sam), false); // unheard
    }

    server.faults()->refuse_connections = false;
    tick();
    EXPECT_EQ(await(WEVT_CONNECTION).a, 1);
    EXPECT_THAT(statuses_of_sam(), ElementsAre(testing::Pair(offline, testing::_)));
    EXPECT_EQ(server.requests("contacts.getStatuses").size(), asked_before + 1);
}

TEST_F(Session, TenQuietTicksBringACatchUp) {
    log_in();
    for (size_t ticks = 1; ticks <= 9; ++ticks) {
        tick();
        ASSERT_TRUE(server.wait_for("ping_delay_disconnect", ticks)); // or the service would seem to be dead
    }
    EXPECT_EQ(count_status("catching up"), 0U) << status_log();
    tick();
    EXPECT_EQ(count_status("catching up: Funkstille"), 1U);
    EXPECT_TRUE(server.wait_for("ping_delay_disconnect", 10));
}

TEST_F(Session, TheAccountIsOnlineWhileTheUserIsAtTheWindow) {
    log_in();
    send(WCMD_SET_ONLINE, 1);
    for (int i = 0; i < 4; ++i) {
        report_user_input();
        tick_and_hear_back();
    }
    EXPECT_THAT(offline_reports(), ElementsAre(false, false));

    tick_and_hear_back();
    tick_and_hear_back();
    EXPECT_THAT(offline_reports(), ElementsAre(false, false, true));
    report_user_input();
    EXPECT_THAT(offline_reports(), ElementsAre(false, false, true, false));
}

TEST_F(Session, ASenderIsOnlineForHalfAMinute) {
    log_in();
    in_worker([] {
        TlMessage message;
        message.peer = user_ref(71);
        message.date = worker_now() - 60;
        worker_set_sender_online(message);
        message.peer = user_ref(72);
        message.date = 0;
        worker_set_sender_online(message);

        TlUser user;
        user.id = 73;
        user.status_kind = UserStatusKind::online;
        user.status_time = worker_now() + 20;
        main_connection().users.append(user);
    });
    EXPECT_EQ(count_status("status of 7"), 1U);
    EXPECT_EQ(count_status("status of 72: 1"), 1U);
    tick();
    EXPECT_EQ(count_status("status of 73: 2"), 1U);
}

TEST_F(Session, WithAPasscodeTheStartWaitsForIt) {
    restart_locked();
    EXPECT_EQ(pin(PinOp::unlock, "1234"), PinResult::wrong);
    EXPECT_THAT(take_all(), testing::IsEmpty());

    EXPECT_EQ(pin(PinOp::unlock, "4711"), PinResult::done);
    EXPECT_EQ(await(WEVT_LOCAL_KEY_STATE).b, 0);
    EXPECT_EQ(await(WEVT_CONNECTED).rc, 0);

    EXPECT_EQ(pin(PinOp::verify, "4711"), PinResult::done);
    EXPECT_THAT(take_all(WEVT_LOCAL_KEY_STATE), testing::IsEmpty());
    EXPECT_EQ(pin(PinOp::set, ""), PinResult::failed);
    for (const Event& command : returned_commands())
        EXPECT_EQ(command.text, "");
    EXPECT_THAT(status_log(), Not(HasSubstr("4711")));
}

TEST_F(Session, AForgottenPasscodeCostsTheLogin) {
    restart_locked();
    store_avatar();
    // What was waiting to go, sealed with the key that is now lost.
    for (const std::string_view file : {"outbox.bin", "outbox.bin.copy", "drafts.bin", "drafts.bin.copy"})
        ASSERT_TRUE(write_file(file, bytes_of("sealed")));
    EXPECT_EQ(pin(PinOp::reset), PinResult::done);
    EXPECT_EQ(await(WEVT_LOCAL_KEY_STATE).a, 0);
    await(WEVT_LOGIN_REQUIRED);
    for (const std::string_view file :
         {"avatars/1.jpg", "outbox.bin", "outbox.bin.copy", "drafts.bin", "drafts.bin.copy"})
        EXPECT_FALSE(file_exists(file)) << file;
}

TEST_F(Session, TheFirstPasscodeRemovesUnsealedAvatars) {
    log_in();
    store_avatar();
    EXPECT_EQ(pin(PinOp::set, "4711"), PinResult::done);
    EXPECT_FALSE(file_exists("avatars/1.jpg"));
}

TEST_F(Session, LoggingOutLeavesNothingBehind) {
    log_in();
    pin(PinOp::set, "4711");
    store_avatar();
    ASSERT_TRUE(session_save(media_session_file(4), 4, {}));
    forget_events();

    send(WCMD_LOGOUT);
    EXPECT_EQ(await(WEVT_LOGGED_OUT).rc, 0);
    EXPECT_EQ(await(WEVT_LOCAL_KEY_STATE).a, 0);
    EXPECT_EQ(server.requests("auth.logOut").size(), 1U);
    for (const std::string_view path : {"session.bin", "dc4.bin", "avatars"})
        EXPECT_FALSE(file_exists(path)) << path;

    send(WCMD_SESSION_START);
    await(WEVT_LOGIN_REQUIRED);
}

TEST_F(Session, LoggingOutWithoutAConnectionIsNoSuccess) {
    store_login();
    store_avatar();
    start_worker();
    send(WCMD_LOGOUT);
    EXPECT_EQ(await(WEVT_LOGGED_OUT).rc, API_ERR_TRANSPORT);
    EXPECT_FALSE(file_exists("session.bin"));
    EXPECT_FALSE(file_exists("avatars"));
}

/// A flipped bit or a cut in one copy of the key file or of the session keeps the login; in both copies it does not,
/// and the login page says why.
class StoredLogin : public WorkerTest {};

TEST_F(StoredLogin, EitherCopyServes) {
    const auto damage = [](std::string_view path, bool cut) {
        Bytes bytes = read_file(path, 4096).value();
        if (cut)
            bytes.resize(bytes.size() / 2);
        else
            bytes[bytes.size() - 20] ^= 0x08;
        ASSERT_TRUE(write_file(path, bytes));
    };
    for (const std::string_view file : {"key.bin", "session.bin"}) {
        for (const std::string_view copy : {"", ".copy"}) {
            for (const bool cut : {false, true}) {
                SCOPED_TRACE(std::string(file) + std::string(copy) + (cut ? " cut" : " flipped"));
                store_login();
                damage(std::string(file) + std::string(copy), cut);
                store_key_close(); // as at a new start of the program
                start_worker();
                send(WCMD_SESSION_START);
                EXPECT_EQ(await(WEVT_CONNECTED).rc, 0);
                stop_worker();
            }
        }
        SCOPED_TRACE(std::string(file) + " in both copies");
        store_login();
        damage(file, false);
        damage(std::string(file) + ".copy", true);
        store_key_close();
        start_worker();
        send(WCMD_SESSION_START);
        EXPECT_EQ(await(WEVT_LOGIN_REQUIRED).text, stored_login_unreadable);
        stop_worker();
    }
}

} // namespace
