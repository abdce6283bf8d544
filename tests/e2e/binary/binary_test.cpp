// The program as it is shipped, on a real X server, operated from outside.

#include "core/palette.h"
#include "crypto/master_key.h"
#include "support/desktop/child_program.h"
#include "support/desktop/x_server.h"
#include "support/service/service_test.h"

#include <thread>

namespace {

// The main window takes nine tenths of a screen this small.
constexpr Rect whole_screen{0, 0, 1000, 700};
constexpr Point first_chat{200, 137};
constexpr Point composer{450, 645};

class RealProgram : public ServiceTest {
protected:
    RealProgram() : ServiceTest({.population = localdc::Population::seeded}) {}

    /// The test cannot see when the program is ready for input, so it keeps trying, as a person would.
    bool repeat_until_request(std::string_view method, const std::function<void()>& action) {
        return eventually_true([&] {
            action();
            std::this_thread::sleep_for(100ms);
            return !server.requests(method).empty();
        });
    }

    bool await_request(std::string_view method) {
        return eventually_true([&] { return !server.requests(method).empty(); });
    }

    XServer desktop{whole_screen.size()};
};

TEST_F(RealProgram, LogsInSendsAMessageAndQuits) {
    constexpr size_t most_of_a_button = 10'000;
    ChildProgram program(CORVALEN_PROGRAM);
    ASSERT_TRUE(
        eventually_true([&] { return desktop.count_pixels(whole_screen, draw_color(Slot::link)) > most_of_a_button; }));
    XServer::focus_window("Corvalen");
    XServer::type("\n\n5550100\n");
    ASSERT_TRUE(await_request("auth.sendCode"));
    ASSERT_TRUE(repeat_until_request("auth.signIn", [] { XServer::type("2"); }));

    ASSERT_TRUE(repeat_until_request("messages.getHistory", [] { XServer::click(first_chat); }));
    XServer::click(composer);
    XServer::type("Hello from a real window\n");
    ASSERT_TRUE(await_request("messages.sendMessage"));
    EXPECT_EQ(server.last_request("messages.sendMessage")["message"], "Hello from a real window");

    XServer::press("super+q");
    EXPECT_EQ(program.await_exit(), 0);
}

TEST_F(RealProgram, IsStillLoggedInHoweverItWasKilled) {
    store_session(server, localdc::first_account.id);
    store_key_close();

    // Each start is cut off right after one more of its requests, while it saves what the answer brought.
    for (size_t requests = 1; requests <= 12; ++requests) {
        server.forget_requests();
        const ChildProgram program(CORVALEN_PROGRAM);
        ASSERT_TRUE(eventually_true([&] { return server.requests().size() >= requests; }));
    }

    server.forget_requests();
    const ChildProgram program(CORVALEN_PROGRAM);
    EXPECT_TRUE(await_request("updates.getState"));
    EXPECT_EQ(server.auth_keys().size(), 1U);
}

} // namespace
