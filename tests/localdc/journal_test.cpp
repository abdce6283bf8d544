#include "client.h"

#include "localdc/world/world.h"

#include <filesystem>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace localdc {
namespace {

constexpr Id me = first_account.id;

/// What the server in the child process tells the test.
struct Handover {
    AuthKey key;
    uint16_t port;
    char peer[512];
};

/// A lasting server in a process of its own, which the test can kill as the system would.
class KillableServer {
public:
    explicit KillableServer(const ServerOptions& options) {
        int ends[2];
        if (pipe(ends) != 0)
            throw std::runtime_error("no pipe");
        m_child = fork();
        if (m_child == 0) {
            Server server(options);
            Handover handover{server.make_auth_key(me), server.port(), {}};
            const std::string peer = server.world()->input_peer(second_account.id).dump();
            peer.copy(handover.peer, sizeof handover.peer - 1);
            if (write(ends[1], &handover, sizeof handover) != sizeof handover)
                _exit(1);
            for (;;)
                pause();
        }
        close(ends[1]);
        if (read(ends[0], &handover, sizeof handover) != sizeof handover)
            throw std::runtime_error("the server did not start");
        close(ends[0]);
    }

    void kill() {
        ::kill(m_child, SIGKILL);
        waitpid(m_child, nullptr, 0);
    }

    Handover handover{};

private:
    pid_t m_child = 0;
};

TEST(Journal, AServerKilledJustAfterItConfirmedStillHasTheMessage) {
    char pattern[] = "/tmp/localdc-XXXXXX";
    const ServerOptions options{.directory = mkdtemp(pattern)};
    KillableServer child(options);
    const Json send =
        make("messages.sendMessage",
             {{"peer", Json::parse(child.handover.peer)}, {"message", "confirmed, then killed"}, {"random_id", 4711}});
    {
        Client client(child.handover.port, child.handover.key);
        EXPECT_EQ(name_of(client.call(send)), "updateShortSentMessage");
    }
    child.kill();

    {
        TestServer server(options);
        const auto world = server.world();
        const std::set<int32_t>& history = world->history(me, second_account.id);
        ASSERT_EQ(history.size(), 1U);
        EXPECT_EQ(world->message_at(me, second_account.id, *history.begin()).content["message"],
                  "confirmed, then killed");
    }
    {
        // The key that the killed server made still serves, and a send that is repeated, as after a lost answer, is
        // known as done, after two restarts too.
        TestServer server(options);
        Client client(server.port(), child.handover.key);
        EXPECT_EQ(name_of(client.call(make("updates.getState"))), "updates.state");
        client.call(send);
        EXPECT_EQ(server.world()->history(me, second_account.id).size(), 1U);
    }
    std::filesystem::remove_all(options.directory);
}

// The numbers that the changes confirmed last took are taken again when they are done again after a kill, those of
// calls whose answers did not carry them too, so that getState tells what the client was told.
TEST(Journal, AServerKilledJustAfterItConfirmedKeepsTheUpdateSequence) {
    char pattern[] = "/tmp/localdc-XXXXXX";
    const ServerOptions options{.directory = mkdtemp(pattern)};
    KillableServer child(options);
    const Json pin =
        make("messages.toggleDialogPin",
             {{"pinned", true}, {"peer", make("inputDialogPeer", {{"peer", Json::parse(child.handover.peer)}})}});
    int32_t seq = 0;
    {
        Client client(child.handover.port, child.handover.key);
        EXPECT_EQ(client.call(pin), true); // its number comes alone, in an empty container
        while (seq == 0) {
            const Json pushed = client.receive();
            ASSERT_FALSE(pushed.is_null());
            seq = name_of(pushed) == "updates" ? pushed.value("seq", 0) : 0;
        }
    }
    child.kill();
    ASSERT_NE(seq, 0);
    {
        TestServer server(options);
        Client client(server.port(), child.handover.key);
        EXPECT_EQ(client.call(make("updates.getState"))["seq"], seq);
    }
    std::filesystem::remove_all(options.directory);
}

} // namespace
} // namespace localdc
