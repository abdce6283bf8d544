#pragma once

// A program's public port: a named place where other programs of the same user deliver command lines and get an
// answer. Each name is a Unix socket in a folder of the user's alone; it is never reachable over the network.
//
// The port's messages are `PortCommand`s, and `ProgramEnded` for the programs started with `start_reported`.

#include "platform/system/clock.h"
#include "platform/system/message_port.h"
#include "platform/system/programs.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

/// A variable to set in the calling script.
struct PortVariable {
    std::string name;
    std::string value;
};

struct PortReply {
    int32_t rc = 0;
    std::vector<PortVariable> variables;
};

class PortConnection;

/// One command line from another program. It is answered once, by `port_reply`; one that is dropped unanswered
/// answers itself with `dropped_rc`.
struct PortCommand final : Message {
    static constexpr int32_t dropped_rc = 20;

    PortCommand(std::string text, std::shared_ptr<PortConnection> from);
    ~PortCommand() override;

    std::string line;
    std::shared_ptr<PortConnection> connection;
    bool answered = false;
};

/// Sends the answer. A client that has gone away is forgotten without harm.
void port_reply(PortCommand& command, const PortReply& reply);

/// A program started by `PublicPort::start_reported` has ended.
struct ProgramEnded final : Message {
    int64_t id = 0;
    int status = 0; ///< Its exit status; 128 + the signal that ended it.
};

enum class PortNaming {
    numbered,    ///< "BASE.1", "BASE.2", ...
    plain_first, ///< "BASE", then "BASE.2", ...
};

class PublicPort {
public:
    static constexpr size_t longest_base = 16;
    static constexpr int highest_suffix = 99;

    /// Claims the first free name. None when every name is taken, the name is empty or too long, or the folder of
    /// ports is not the user's own; `why` then says which.
    static std::unique_ptr<PublicPort> open(std::string_view base, PortNaming naming, std::string* why = nullptr);
    ~PublicPort();

    const std::string& name() const { return m_name; }
    /// Where the messages arrive; its signal is the calling task's.
    const PortRef& port() const { return m_port; }

    /// From now on no program finds the port; connections that are open stay so.
    void unpublish();

    /// Starts a program from an argument vector, never through a shell; a `ProgramEnded` with the returned id comes
    /// to the port when it ends. None when it could not be started.
    std::optional<int64_t> start_reported(const Arguments& arguments);

    struct Listener;

private:
    PublicPort() = default;

    std::string m_name;
    PortRef m_port;
    std::unique_ptr<Listener> m_listener;
};

/// A connection to another program's port, for one or more commands.
class PortClient {
public:
    /// None when no program has that port, or it is not the same user's.
    static std::unique_ptr<PortClient> connect(std::string_view name);
    ~PortClient();

    /// None when the program went away, or did not answer in time (no timeout waits for good), or `stop` became
    /// readable first, as a pipe that a signal handler writes to.
    std::optional<PortReply> call(std::string_view line, std::optional<Duration> timeout = std::nullopt, int stop = -1);
    /// Sends the command and leaves its answer unread. False when it could not be sent.
    bool send(std::string_view line);

private:
    explicit PortClient(int socket) : m_socket(socket) {}
    int m_socket = -1;
};

/// The bytes of one frame on the wire, exposed for tests of the framing.
std::string port_encode_reply(const PortReply& reply);
std::optional<PortReply> port_decode_reply(std::string_view payload);
