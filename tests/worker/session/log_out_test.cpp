// A log-out keeps what waits to be sent unless it is told to drop it; a start that finds no login and cannot reach the
// service says that there is none.

#include "../messages/messages_test.h"
#include "crypto/guarded_file.h"
#include "mtproto/result.h"
#include "platform/system/files.h"
#include "worker/outbox/outbox.h"
#include "worker/protocol/login.h"
#include "worker/protocol/published.h"

namespace {

class LogOut : public MessagesTest {
protected:
    LogOut() { meet_sam(); }
    ~LogOut() override { stop_worker(); }

    void lose_the_service() {
        server.faults()->refuse_connections = true;
        server.drop_connections();
        settle();
    }
};

TEST_F(LogOut, WhatWaitsToBeSentStopsALogOutUnlessItIsDropped) {
    lose_the_service();
    send(WCMD_SEND_MESSAGE, chat, 0, "offline before logout");
    send(WCMD_SEND_MESSAGE, chat, 0, "and another");
    settle();
    ASSERT_TRUE(guarded_file_exists(outbox_file));
    EXPECT_EQ(worker_unsent_count(), 2);

    send(WCMD_LOGOUT, LogOutMode::keep_unsent);
    const Event kept = await(WEVT_LOGGED_OUT);
    EXPECT_EQ(kept.a, 2);
    EXPECT_EQ(kept.rc, 0);
    settle();
    EXPECT_TRUE(guarded_file_exists(outbox_file));
    EXPECT_TRUE(file_exists("session.bin"));
    EXPECT_TRUE(server.requests("auth.logOut").empty());

    send(WCMD_LOGOUT, LogOutMode::drop_unsent);
    const Event done = await(WEVT_LOGGED_OUT);
    EXPECT_EQ(done.a, 0);
    EXPECT_EQ(done.rc, API_ERR_TRANSPORT);
    settle();
    EXPECT_FALSE(guarded_file_exists(outbox_file));
    EXPECT_FALSE(file_exists("session.bin"));
    EXPECT_EQ(worker_unsent_count(), 0);
}

TEST_F(LogOut, NothingWaitingLetsItGo) {
    EXPECT_EQ(worker_unsent_count(), 0);
    send(WCMD_LOGOUT, LogOutMode::keep_unsent);
    const Event done = await(WEVT_LOGGED_OUT);
    EXPECT_EQ(done.a, 0);
    EXPECT_EQ(done.rc, 0);
    EXPECT_FALSE(file_exists("session.bin"));
}

/// The start after a log-out that the service did not answer finds no login: the GUI shows the login page, not the
/// chats. A stored login that cannot reach the service is kept, and waits for it.
TEST_F(LogOut, AStartWithoutALoginSaysSoWhenTheServiceIsAway) {
    lose_the_service();
    send(WCMD_LOGOUT, LogOutMode::keep_unsent);
    EXPECT_EQ(await(WEVT_LOGGED_OUT).rc, API_ERR_TRANSPORT);
    send(WCMD_SESSION_START);
    const Event unreached = await(WEVT_CONNECTED);
    EXPECT_NE(unreached.rc, 0);
    EXPECT_EQ(unreached.a, to_underlying(StoredLogin::none));

    server.faults()->refuse_connections = false;
    send(WCMD_SESSION_START);
    await(WEVT_LOGIN_REQUIRED);
}

TEST_F(LogOut, AStoredLoginThatCannotReachTheServiceIsKept) {
    stop_worker();
    server.faults()->refuse_connections = true;
    start_worker();
    send(WCMD_SESSION_START);
    const Event unreached = await(WEVT_CONNECTED);
    EXPECT_NE(unreached.rc, 0);
    EXPECT_EQ(unreached.a, to_underlying(StoredLogin::kept));
    EXPECT_TRUE(file_exists("session.bin"));
}

} // namespace
