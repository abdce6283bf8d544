// A start that finds no login and cannot reach the service says that there is none.

#include "../messages/messages_test.h"
#include "mtproto/result.h"
#include "platform/system/files.h"
#include "worker/protocol/login.h"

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

/// The start after a log-out that the service did not answer finds no login: the GUI shows the login page, not the
/// chats. A stored login that cannot reach the service is kept, and waits for it.
TEST_F(LogOut, AStartWithoutALoginSaysSoWhenTheServiceIsAway) {
    lose_the_service();
    send(WCMD_LOGOUT);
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
