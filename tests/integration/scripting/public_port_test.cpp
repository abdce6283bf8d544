// The port's names, its answers, and clients that misbehave.
#include "integration/scripting/port_layer.h"
#include "platform/system/environment.h"
#include "platform/system/files.h"
#include "platform/system/paths.h"
#include "platform/system/public_port.h"

#include <gmock/gmock.h>

#include <fcntl.h>
#include <filesystem>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

namespace {

// Blocks until a command arrives at the port and hands it to the caller as the owner. Any other
// message is deleted at the end of its turn, and an empty result of GetMsg fails the cast and
// leads back to WaitPort. The cast only borrows the pointer, so release() has to come before the
// second unique_ptr, or both would delete the same command.
std::unique_ptr<PortCommand> next_command(const PublicPort& port) {
    for (;;) {
        WaitPort(port.port());
        std::unique_ptr<Message> message = GetMsg(port.port());
        if (auto* command = dynamic_cast<PortCommand*>(message.get())) {
            message.release();
            return std::unique_ptr<PortCommand>(command);
        }
    }
}

TEST(PublicPort, NamesAreNumberedAndClaimedOnce) {
    // Both ports stay open to the end of the test, so the second cannot take the first one's
    // number.
    const auto first = PublicPort::open("CORVALEN", PortNaming::numbered);
    const auto second = PublicPort::open("CORVALEN", PortNaming::numbered);
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->name(), "CORVALEN.1");
    EXPECT_EQ(second->name(), "CORVALEN.2");

    // The plain name counts as the first, so the next port gets the suffix 2 and there is no
    // "Files.1".
    const auto plain = PublicPort::open("Files", PortNaming::plain_first);
    const auto next = PublicPort::open("Files", PortNaming::plain_first);
    ASSERT_TRUE(plain && next);
    EXPECT_EQ(plain->name(), "Files");
    EXPECT_EQ(next->name(), "Files.2");

    // The limit is 16 characters for the name as given; the ".1" that numbering adds is not
    // counted.
    EXPECT_TRUE(PublicPort::open("SIXTEEN_LETTERS_", PortNaming::numbered));
    EXPECT_FALSE(PublicPort::open("SEVENTEEN_LETTERS", PortNaming::numbered));
    EXPECT_FALSE(PublicPort::open("", PortNaming::numbered));
    // The name becomes part of a file name in ports_folder(), so one that leads out of that folder
    // has to be refused.
    EXPECT_FALSE(PublicPort::open("../up", PortNaming::numbered));
}

TEST(PublicPort, WhenEveryNumberIsTakenThereIsNone) {
    // Other programs hold the names, as their locks say.
    ASSERT_TRUE(PublicPort::open("FULL", PortNaming::numbered));
    // The port opened above was a temporary and is closed again by now. It leaves the folder of
    // ports in place, which the O_CREAT below would not make.
    std::vector<int> held;
    for (int i = 1; i <= PublicPort::highest_suffix; ++i) {
        const std::string lock = ports_folder() + "/FULL." + std::to_string(i) + ".lock";
        held.push_back(open(lock.c_str(), O_RDWR | O_CREAT, 0600));
        // A flock lock belongs to the open file and not to the process, so these descriptors block
        // PublicPort::open() just as another program's would, although the test itself holds them.
        ASSERT_EQ(flock(held.back(), LOCK_EX | LOCK_NB), 0);
    }
    std::string why;
    EXPECT_FALSE(PublicPort::open("FULL", PortNaming::numbered, &why));
    EXPECT_FALSE(why.empty());
    // The suffixes start at 1 and the vector at 0, so held[41] is the lock of "FULL.42". Closing
    // its only descriptor drops the lock, and 42 becomes the one free number.
    close(held[41]);
    const auto freed = PublicPort::open("FULL", PortNaming::numbered);
    ASSERT_TRUE(freed);
    EXPECT_EQ(freed->name(), "FULL.42");
    for (const int fd : held)
        close(fd);
}

TEST(PublicPort, AStaleSocketIsClearedAndTheFolderIsPrivate) {
    {
        // The block closes this port before the socket is made by hand, so that the name is free
        // while the folder exists.
        const auto earlier = PublicPort::open("STALE", PortNaming::numbered);
        ASSERT_TRUE(earlier);
    }
    // A program that crashed leaves its socket behind.
    const std::string path = ports_folder() + "/STALE.1";
    const int left = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    path.copy(address.sun_path, sizeof(address.sun_path) - 1);
    // bind() makes the socket's file and fails if the path exists, so it also shows that the
    // earlier port took its own file away. Closing the descriptor afterwards leaves the file
    // behind with nobody listening.
    ASSERT_EQ(bind(left, reinterpret_cast<const sockaddr*>(&address), sizeof(address)), 0);
    close(left);

    const auto port = PublicPort::open("STALE", PortNaming::numbered);
    ASSERT_TRUE(port);
    EXPECT_EQ(port->name(), "STALE.1");
    EXPECT_TRUE(PortClient::connect("STALE.1"));

    struct stat facts {};
    ASSERT_EQ(stat(ports_folder().c_str(), &facts), 0);
    EXPECT_EQ(facts.st_mode & 0777, 0700);
    port->unpublish();
    // The listener takes the request at its next turn; a client that keeps trying finds the name gone.
    while (PortClient::connect("STALE.1")) {
    }
}

/// Sets variables for the test's length.
class Variables {
public:
    // The old value has to be read before the new one is written. Setting the same name twice is
    // allowed and stores two entries.
    void set(std::string_view name, std::string_view value) {
        m_before.emplace_back(std::string(name), GetVar(name));
        SetVar(name, value);
    }
    // Goes backwards so that a name set more than once ends with its oldest value: CORVALEN_HOME
    // is set for each profile, and going forwards would leave one of those behind. A variable that
    // had no value comes back as an empty one.
    ~Variables() {
        for (auto each = m_before.rbegin(); each != m_before.rend(); ++each)
            SetVar(each->first, each->second.value_or(""));
    }

private:
    // Names with their earlier values, oldest first; no value means that the variable was not set.
    std::vector<std::pair<std::string, std::optional<std::string>>> m_before;
};

// Gives the permission bits without the file type. A folder that cannot be examined gives 0, which
// fails a comparison with 0700 as a wrong mode does.
mode_t mode_of(const std::string& folder) {
    struct stat facts {};
    return stat(folder.c_str(), &facts) == 0 ? facts.st_mode & 0777 : 0;
}

/// Another local user can neither take the folder of the ports before the program makes it, nor look into the
/// profile's run folder.
TEST(PublicPort, TheFolderOfPortsIsTheUsersAlone) {
    // Read before the variable is changed below, since every path of this test is built from it.
    const std::string home = GetVar("CORVALEN_HOME").value();
    Variables variables;
    variables.set("XDG_RUNTIME_DIR", "");
    // The profile's run folder, new or one of an earlier version that others could enter, is closed before use.
    for (const std::string& profile : {home + "/fresh", home + "/older"}) {
        ASSERT_EQ(mkdir(profile.c_str(), 0700), 0);
        const std::string run = profile + "/run";
        // Only "older" gets a run folder in advance; for "fresh" the program has to make it.
        if (profile.ends_with("older")) {
            ASSERT_EQ(mkdir(run.c_str(), 0755), 0);
        }
        variables.set("CORVALEN_HOME", profile);
        variables.set("XDG_RUNTIME_DIR", "");
        paths_name_desktop_runtime_folder();
        EXPECT_TRUE(host_path("T:x").starts_with(run + "/")) << host_path("T:x");
        EXPECT_EQ(mode_of(run), 0700U) << run;
        const auto port = PublicPort::open("PRIVATE", PortNaming::numbered);
        ASSERT_TRUE(port);
        EXPECT_EQ(ports_folder(), run + "/ports");
        EXPECT_EQ(mode_of(ports_folder()), 0700U);
    }

    // Without the profile's or the desktop's folder, a place in /tmp would have a name known in advance, which another
    // user could make first: as theirs, or open to all.
    const std::string shared = home + "/tmp";
    ASSERT_EQ(mkdir(shared.c_str(), 01777), 0);
    const std::string guessed = shared + "/corvalen-" + std::to_string(geteuid());
    ASSERT_EQ(mkdir(guessed.c_str(), 0777), 0);
    ASSERT_EQ(mkdir((guessed + "/ports").c_str(), 0777), 0);
    // Only root can give a folder away. For other users the prepared folders stay their own, and
    // the test rests on the open modes alone.
    if (geteuid() == 0) {
        ASSERT_EQ(chown(guessed.c_str(), 65534, 65534), 0);
        ASSERT_EQ(chown((guessed + "/ports").c_str(), 65534, 65534), 0);
    }
    // TMPDIR points at the prepared folder while CORVALEN_HOME and XDG_STATE_HOME are empty, so
    // the ports have to end up under HOME.
    variables.set("TMPDIR", shared);
    variables.set("HOME", home + "/user");
    variables.set("XDG_STATE_HOME", "");
    variables.set("CORVALEN_HOME", "");
    const auto port = PublicPort::open("GUESSED", PortNaming::numbered);
    ASSERT_TRUE(port);
    EXPECT_TRUE(ports_folder().starts_with(home + "/user/")) << ports_folder();
    EXPECT_TRUE(PortClient::connect("GUESSED.1"));

    // A folder that another user owns is never used, nor a link in place of one.
    variables.set("CORVALEN_HOME", home + "/other");
    ASSERT_EQ(mkdir((home + "/other").c_str(), 0700), 0);
    // The link leads to a folder that exists, so following it would work; the refusal must come
    // from the check of the link.
    ASSERT_EQ(symlink(guessed.c_str(), (home + "/other/run").c_str()), 0);
    EXPECT_FALSE(PublicPort::open("LINKED", PortNaming::numbered));
    EXPECT_FALSE(host_path("T:x").starts_with(home + "/other/")) << host_path("T:x");
    if (geteuid() == 0) {
        // remove() deletes the link and not the folder it leads to, which makes room for a real
        // folder of the same name.
        std::filesystem::remove(home + "/other/run");
        ASSERT_EQ(mkdir((home + "/other/run").c_str(), 0700), 0);
        ASSERT_EQ(chown((home + "/other/run").c_str(), 65534, 65534), 0);
        EXPECT_FALSE(PublicPort::open("FOREIGN", PortNaming::numbered));
        EXPECT_FALSE(host_path("T:x").starts_with(home + "/other/")) << host_path("T:x");
    }
}

TEST(PublicPort, AnswersCarryTheVariablesAndClientsMayVanish) {
    const auto port = PublicPort::open("ANSWER", PortNaming::numbered);
    ASSERT_TRUE(port);

    std::optional<PortReply> reply;
    // call() waits for the answer, so it needs a thread of its own while this one serves the port.
    // The reply is read only after join(), which makes the thread's write visible here.
    std::thread client([&] {
        const auto link = PortClient::connect("ANSWER.1");
        ASSERT_TRUE(link);
        reply = link->call("CHATS STEM c.");
    });
    std::unique_ptr<PortCommand> command = next_command(*port);
    EXPECT_EQ(command->line, "CHATS STEM c.");
    // Quotes and a line break in a value have to arrive unchanged.
    port_reply(*command, {.rc = 5, .variables = {{"C.1.NAME", "Sam \"O\"\n"}, {"C.COUNT", "1"}}});
    client.join();
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->rc, 5);
    ASSERT_EQ(reply->variables.size(), 2U);
    EXPECT_EQ(reply->variables[0].value, "Sam \"O\"\n");

    // One that goes before its answer, and one that never waits for it: neither harms the program.
    std::thread([] { PortClient::connect("ANSWER.1")->call("QUIT", Duration(0)); }).join();
    // The client thread has been joined, so the command is taken and answered when its sender no
    // longer waits. The long value makes sure that a large answer without a reader does not block
    // or end the program.
    command = next_command(*port);
    port_reply(*command, {.rc = 0, .variables = {{"RESULT", std::string(100000, 'x')}}});

    // A command that is dropped unanswered answers itself.
    std::thread dropped([&] { reply = PortClient::connect("ANSWER.1")->call("STATUS"); });
    // Destroying the command sends dropped_rc. Without that answer the client would keep waiting
    // and join() would not return.
    next_command(*port).reset();
    dropped.join();
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->rc, PortCommand::dropped_rc);
}

TEST(PublicPort, StartedProgramsReportTheirEnd) {
    const auto port = PublicPort::open("RUNNER", PortNaming::numbered);
    ASSERT_TRUE(port);
    const auto id = port->start_reported({"false"});
    ASSERT_TRUE(id);
    // A program that cannot be started is reported by the missing id at once, and not by a
    // message.
    EXPECT_FALSE(port->start_reported({"/no/such/program"}).has_value());
    WaitPort(port->port());
    std::unique_ptr<Message> message = GetMsg(port->port());
    // The pointer borrows from the message, which has to live until the last check.
    auto* ended = dynamic_cast<ProgramEnded*>(message.get());
    ASSERT_TRUE(ended);
    EXPECT_EQ(ended->id, *id);
    // This is the exit code itself; the raw status of waitpid() for an exit with 1 would be 256.
    EXPECT_EQ(ended->status, 1);
}

TEST(ScriptPortLayer, OpensByEitherNamingAndWaitsForAnotherPortsAnswer) {
    const auto other = PublicPort::open("LAYER", PortNaming::plain_first);
    ASSERT_TRUE(other);
    // With true the plain name comes first: LAYER is taken, so the port becomes LAYER.2, where
    // plain numbering would give LAYER.1.
    ASSERT_TRUE(rexx_port_open_mode("LAYER", true));
    EXPECT_EQ(rexx_port_get_name(), "LAYER.2");
    EXPECT_TRUE(rexx_port_open_mode("ELSE", false)); // one port at a time: the open one stays
    EXPECT_EQ(rexx_port_get_name(), "LAYER.2");
    rexx_port_close();
    EXPECT_EQ(rexx_port_get_name(), "");
    // Asked only after the close, because with a port open the call answers true and keeps that
    // port, as it did for ELSE.
    EXPECT_FALSE(rexx_port_open_mode("SEVENTEEN_LETTERS", true));

    std::atomic<bool> answered = false;
    // The call waits for the answer, so it runs beside this thread; the flag is atomic because
    // both threads use it.
    std::thread sender([&] { answered = rexx_send_sync("LAYER", "SHOW", 0); });
    std::unique_ptr<PortCommand> command = next_command(*other);
    EXPECT_EQ(command->line, "SHOW");
    port_reply(*command, {.rc = 5});
    sender.join();
    // True means that an answer came, even one with the return code 5.
    EXPECT_TRUE(answered);

    // Nobody serves a port from here on, so each of these has to be refused without waiting for an
    // answer.
    EXPECT_FALSE(rexx_send_sync("NOBODY.1", "SHOW", 0));
    EXPECT_FALSE(rexx_send_sync("LAYER", "", 0));
    EXPECT_FALSE(rexx_send_sync("", "SHOW", 0));
}

TEST(PublicPort, RepliesDecodeOnlyWhenWhole) {
    // A negative code and an empty last value are the cases that a careless encoding would lose.
    const PortReply reply{.rc = -3, .variables = {{"A", "1"}, {"B", ""}}};
    const std::string bytes = port_encode_reply(reply);
    const auto decoded = port_decode_reply(bytes);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->rc, -3);
    EXPECT_EQ(decoded->variables[1].name, "B");
    // Tries each shorter beginning, from no bytes at all to all but the last one.
    for (size_t cut = 0; cut < bytes.size(); ++cut)
        EXPECT_FALSE(port_decode_reply(std::string_view(bytes).substr(0, cut))) << cut;
}

} // namespace
