/*
 * Exercises signals, message ports, Forbid, timers and sockets from the test's own thread, with
 * short-lived tasks from CreateNewProc on the other side. Signals tie them together: a port, a
 * timer and a socket each report by raising a signal bit, which Wait takes and clears.
 * SetSignal(0, mask) takes bits without blocking, and SetSignal(0, 0) only looks at them.
 */
#include "platform/system/message_port.h"
#include "platform/system/programs.h"
#include "platform/system/socket.h"
#include "platform/system/timer.h"

#include <gtest/gtest.h>

#include <csignal>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

struct Numbered : Message {
    int number = 0;
};

// The move hands the message over to the port, so the sender must not touch it afterwards.
void put_number(const PortRef& port, int number, const PortRef& reply_port = nullptr) {
    auto message = std::make_unique<Numbered>();
    message->number = number;
    message->reply_port = reply_port;
    PutMsg(port, std::move(message));
}

TEST(Signals, StayUntilTakenAndCountOnce) {
    const SignalBit first;
    const SignalBit second;
    first.raise();
    first.raise();
    second.raise();
    // A signal is a bit and not a counter: raised twice, it is taken whole by this Wait, and the
    // next one finds nothing.
    EXPECT_EQ(Wait(first.mask()), first.mask());
    EXPECT_EQ(Wait(first.mask(), 0s), 0U);
    EXPECT_EQ(SetSignal(0, second.mask()), second.mask());
    EXPECT_EQ(SetSignal(0, 0), 0U);
}

TEST(Signals, AStopRequestOfTheHostArrivesAsABreak) {
    // The forwarder has to exist before the raise, as SIGTERM would otherwise end the test
    // program.
    const BreakForwarder forwarder;
    std::raise(SIGTERM);
    EXPECT_EQ(Wait(SIGBREAKF_CTRL_C), SIGBREAKF_CTRL_C);
}

TEST(Ports, MessagesCrossThreadsInOrderAndComeBackMarked) {
    constexpr int count = 2000;
    const PortRef port = CreateMsgPort();
    // The sender puts all 2000 messages before it looks for a reply, so both ports have to hold
    // whatever has not been fetched yet.
    const auto sender = CreateNewProc("sender", 0, [&] {
        const PortRef replies = CreateMsgPort();
        for (int number = 0; number < count; ++number)
            put_number(port, number, replies);
        for (int number = 0; number < count; ++number) {
            WaitPort(replies);
            const auto reply = GetMsg<Numbered>(replies);
            EXPECT_EQ(reply->type, NT_REPLYMSG);
            EXPECT_EQ(reply->number, number);
        }
    });
    for (int received = 0; received < count; ++received) {
        // Many messages can share one raised signal, so WaitPort must return at once while the
        // port still holds one, or this loop would stall.
        WaitPort(port);
        auto message = GetMsg(port);
        EXPECT_EQ(message->type, NT_MESSAGE);
        ReplyMsg(std::move(message));
    }
}

TEST(Ports, APutBackMessageIsNextAndSignalsAgain) {
    const PortRef port = CreateMsgPort();
    put_number(port, 1, CreateMsgPort());
    put_number(port, 2);
    Wait(port_signal(port));
    // The Wait above took the signal for both messages. Putting the first back raises it anew and
    // places it ahead of number 2.
    put_back(port, GetMsg(port));
    EXPECT_NE(Wait(port_signal(port), 0s), 0U);

    auto first = GetMsg<Numbered>(port);
    EXPECT_EQ(first->number, 1);
    ReplyMsg(std::move(first)); // its reply port is gone
    EXPECT_EQ(GetMsg<Numbered>(port)->number, 2);
    EXPECT_TRUE(IsMsgPortEmpty(port));
}

TEST(Ports, AQuietPortRaisesItsSignalOnlyOnceItSpeaksAgain) {
    const PortRef port = CreateMsgPort();
    set_port_quiet(port, true);
    // The reset waits for the task to end, so the reply and message 2 both lie in the port before
    // the signal is looked at.
    CreateNewProc("replier", 0, [&] {
        const PortRef requests = CreateMsgPort();
        put_number(requests, 1, port);
        ReplyMsg(GetMsg(requests));
        put_number(port, 2);
    }).reset(); // joined
    EXPECT_EQ(SetSignal(0, 0) & port_signal(port), 0U);
    EXPECT_EQ(GetMsg<Numbered>(port)->number, 1);

    set_port_quiet(port, false);
    EXPECT_NE(Wait(port_signal(port), 0s), 0U) << "for the message that it holds";
    EXPECT_EQ(GetMsg<Numbered>(port)->number, 2);
    set_port_quiet(port, false);
    EXPECT_EQ(Wait(port_signal(port), 0s), 0U) << "for none";
    put_number(port, 3);
    EXPECT_NE(Wait(port_signal(port), 0s), 0U);
}

TEST(Forbid, IsReleasedWhenItsTaskEnds) {
    // The task ends with two Forbids open; both must be undone, not just one.
    CreateNewProc("leaver", 0, [] {
        Forbid();
        Forbid();
    }).reset();
    const ForbidScope would_hang_otherwise;
}

TEST(Timers, FollowTheClockAndComeBackWhenAborted) {
    ManualClock clock;
    TimerRequest timer;
    SendIO(timer, 30s);
    // One microsecond is still missing, and the date set an hour ahead must not make up for it:
    // timers follow elapsed time.
    clock.advance(30s - 1us);
    clock.set_date(CurrentTime() + 1h);
    EXPECT_FALSE(CheckIO(timer));

    const auto advancer = CreateNewProc("advancer", 0, [&] { clock.advance(1us); });
    EXPECT_EQ(Wait(timer.signal()), timer.signal());
    EXPECT_TRUE(WaitIO(timer));

    SendIO(timer, 30s);
    // An aborted timer raises its signal too. WaitIO then returns false and clears the signal, so
    // none is left for a later wait.
    AbortIO(timer);
    EXPECT_EQ(SetSignal(0, 0), timer.signal());
    EXPECT_FALSE(WaitIO(timer));
    EXPECT_EQ(SetSignal(0, 0), 0U);
}

TEST(Timers, NeverComeBackEarlyInRealTime) {
    const Duration start = GetUpTime();
    Delay(2ms);
    EXPECT_GE(GetUpTime() - start, 2ms);
}

// Gives each test a connected loopback pair: `socket` is the side under test, `peer` the plain
// descriptor of the other end.
class Sockets : public testing::Test {
protected:
    void SetUp() override {
        const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
        // The port number stays zero, so the kernel picks a free one, which getsockname then
        // tells.
        sockaddr_in address{.sin_family = AF_INET, .sin_addr = {htonl(INADDR_LOOPBACK)}};
        socklen_t size = sizeof address;
        ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&address), size), 0);
        listen(listener, 1);
        getsockname(listener, reinterpret_cast<sockaddr*>(&address), &size);
        port = ntohs(address.sin_port);
        // connect gives an error or nothing, hence ASSERT_FALSE. It can finish before the accept
        // because the listen queue holds the connection.
        ASSERT_FALSE(socket.connect("127.0.0.1", port, 10s));
        peer = accept(listener, nullptr, nullptr);
        close(listener);
    }

    // Takes the signal as it looks, so a second true means that it was raised again.
    bool is_signalled() { return Wait(signal.mask(), 0s) != 0; }

    SignalBit signal;
    Socket socket;
    uint16_t port = 0;
    int peer = -1;
    std::array<uint8_t, 1> byte{};
};

TEST_F(Sockets, SignalWaitingDataLeftoversAndTheClose) {
    ASSERT_EQ(write(peer, "ab", 2), 2);
    ASSERT_EQ(socket.wait_readable(10s), Readiness::readable);
    socket.set_signal(signal.mask());
    EXPECT_TRUE(is_signalled());
    EXPECT_FALSE(is_signalled()) << "data that nobody reads must not spin the task";

    EXPECT_EQ(socket.receive(byte, 10s), 1U);
    EXPECT_TRUE(is_signalled());
    EXPECT_EQ(socket.receive(byte, 10s), 1U);
    EXPECT_FALSE(is_signalled());

    close(peer);
    Wait(signal.mask());
    EXPECT_EQ(socket.receive(byte, 10s), 0U);
    EXPECT_FALSE(is_signalled());
    while (socket.send(byte, 10s)) {
    } // ends with an error, not with SIGPIPE
}

TEST_F(Sockets, WaitsEndByTimeOutOrBreak) {
    EXPECT_EQ(socket.wait_readable(1ms), Readiness::timed_out);
    // FindTask runs here, as the capture is made, and so names the test's task rather than the
    // breaker.
    const auto breaker = CreateNewProc("breaker", 0, [task = FindTask()] { Signal(task, SIGBREAKF_CTRL_C); });
    // Without a time limit only the break can end this receive, which leaves the break raised for
    // its caller to take.
    EXPECT_FALSE(socket.receive(byte, std::nullopt));
    EXPECT_EQ(SetSignal(0, SIGBREAKF_CTRL_C), SIGBREAKF_CTRL_C);

    const auto refused = Socket().connect("127.0.0.1", port, 10s);
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->number, ECONNREFUSED);
}

} // namespace
