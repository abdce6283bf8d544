/*
 * Publishes a named port as a Unix socket in a private folder and talks to such ports as a client.
 * `PublicPort::open` claims a name by a file lock, binds the socket and starts a listener thread,
 * which polls the socket, its clients and the started programs, and puts commands and program ends
 * as messages on the port. `port_reply` answers through the connection that a command holds. Both
 * directions use frames of a 32-bit size and a payload. Other threads change the listener's shared
 * fields under its mutex and then wake it through a pipe.
 */
#include "platform/system/public_port.h"

#include "platform/system/helper_thread.h"
#include "platform/system/paths.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <utility>

extern char** environ;

namespace {

/// Command lines are short; anything longer is a client that speaks something else.
constexpr uint32_t longest_command = 64 * 1024;
// The largest size that a reply's prefix may claim; `PortClient::call` gives up on a larger one
// instead of collecting it.
constexpr uint32_t longest_reply = 16 * 1024 * 1024;

// Lowest byte first, whatever the host's own order: 258 becomes 02 01 00 00.
void put_u32(std::string& out, uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8)
        out += static_cast<char>((value >> shift) & 0xFF);
}

void put_text(std::string& out, std::string_view text) {
    put_u32(out, static_cast<uint32_t>(text.size()));
    out += text;
}

// Moves `in` past the four bytes only when all of them are there, so a caller can try again once
// more input has come.
std::optional<uint32_t> take_u32(std::string_view& in) {
    if (in.size() < 4)
        return std::nullopt;
    uint32_t value = 0;
    for (int i = 0; i < 4; ++i)
        value |= static_cast<uint32_t>(static_cast<unsigned char>(in[i])) << (8 * i);
    in.remove_prefix(4);
    return value;
}

// The size is compared with what is left after the prefix, so a false one cannot read past the
// end. On failure the prefix may be gone from `in` already, and the view is not to be used
// further.
std::optional<std::string> take_text(std::string_view& in) {
    const auto size = take_u32(in);
    if (!size || *size > in.size())
        return std::nullopt;
    std::string text(in.substr(0, *size));
    in.remove_prefix(*size);
    return text;
}

// A frame is the size, then the payload: "quit" becomes 04 00 00 00 and the four letters.
std::string framed(std::string_view payload) {
    std::string frame;
    put_text(frame, payload);
    return frame;
}

// A stream socket may take only part of the bytes, so the rest is sent in further rounds. False
// may mean that part of a frame has gone out.
bool send_all(int socket, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t sent = send(socket, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (sent < 0 && errno == EINTR)
            continue;
        if (sent <= 0)
            return false;
        bytes.remove_prefix(static_cast<size_t>(sent));
    }
    return true;
}

// The name becomes a file name in the folder of ports. With no "/" allowed and no "." in front, it
// can name neither another folder nor a hidden file. The three characters beyond `longest_base`
// leave room for a suffix such as ".12".
bool valid_name(std::string_view name) {
    if (name.empty() || name.size() > PublicPort::longest_base + 3 || name.front() == '.')
        return false;
    return std::ranges::all_of(name, [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' || c == '_'
               || c == '-';
    });
}

/// A folder of the user's that nobody else may enter.
bool is_own_folder(const std::string& folder) {
    struct stat facts {};
    return lstat(folder.c_str(), &facts) == 0 && S_ISDIR(facts.st_mode) && facts.st_uid == geteuid()
           && (facts.st_mode & 077) == 0;
}

/// The folder of ports and the one above it, made private. Empty when either belongs to someone else or is a link:
/// then another user could put a port of theirs in place of ours, or take ours away.
std::string private_ports_folder() {
    const std::string folder = ports_folder();
    const std::string parent = folder.substr(0, folder.rfind('/'));
    return make_private_folder(parent) && make_private_folder(folder) ? folder : std::string();
}

// The path must be shorter than the array, so that a zero from the initialisation still ends it:
// of Linux's 108 bytes, 107 can be used. A longer path gives nothing rather than a shortened name.
std::optional<sockaddr_un> address_of(const std::string& path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (path.size() >= sizeof(address.sun_path))
        return std::nullopt;
    std::memcpy(address.sun_path, path.data(), path.size());
    return address;
}

// The kernel recorded these credentials when the connection was made; the other side does not send
// them itself.
bool peer_is_same_user(int socket) {
    ucred peer{};
    socklen_t size = sizeof(peer);
    return getsockopt(socket, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 && peer.uid == geteuid();
}

} // namespace

// One client's socket, shared by the listener and by the commands that came from it. The mutex
// keeps a reply from one thread apart from a close on another: without it the bytes could go to a
// descriptor whose number had been given out again.
class PortConnection {
public:
    explicit PortConnection(int socket) : m_socket(socket) {}
    ~PortConnection() { close_socket(); }

    int socket() const { return m_socket; }

    bool send(std::string_view bytes) {
        std::lock_guard lock(m_mutex);
        return m_socket >= 0 && send_all(m_socket, bytes);
    }

    // May be called more than once: -1 marks the socket as closed, and later sends return false.
    void close_socket() {
        std::lock_guard lock(m_mutex);
        if (m_socket >= 0)
            ::close(m_socket);
        m_socket = -1;
    }

    std::string input; ///< Only the listener touches it.

private:
    std::mutex m_mutex;
    int m_socket;
};

PortCommand::PortCommand(std::string text, std::shared_ptr<PortConnection> from)
    : line(std::move(text)), connection(std::move(from)) {}

// A command that is dropped without an answer still sends `dropped_rc`, since its client may be
// waiting for a reply without a time limit.
PortCommand::~PortCommand() {
    if (!answered)
        port_reply(*this, {.rc = dropped_rc});
}

// The command is marked before anything is sent, so only the first reply counts, even when sending
// it fails. That also keeps the destructor from answering a second time.
void port_reply(PortCommand& command, const PortReply& reply) {
    if (std::exchange(command.answered, true) || !command.connection)
        return;
    command.connection->send(framed(port_encode_reply(reply)));
}

// The return code, the number of variables, then each name and value with its own size. Code 5
// with the one variable A=1 takes 4 + 4 + 5 + 5 = 18 bytes.
std::string port_encode_reply(const PortReply& reply) {
    std::string payload;
    put_u32(payload, static_cast<uint32_t>(reply.rc));
    put_u32(payload, static_cast<uint32_t>(reply.variables.size()));
    for (const PortVariable& variable : reply.variables) {
        put_text(payload, variable.name);
        put_text(payload, variable.value);
    }
    return payload;
}

std::optional<PortReply> port_decode_reply(std::string_view payload) {
    PortReply reply;
    const auto rc = take_u32(payload);
    const auto count = take_u32(payload);
    // Each variable needs at least 8 bytes for its two sizes, so 16 bytes left allow at most 2. A
    // larger count is refused before the loop starts.
    if (!rc || !count || *count > payload.size() / 8)
        return std::nullopt;
    reply.rc = static_cast<int32_t>(*rc);
    for (uint32_t i = 0; i < *count; ++i) {
        auto name = take_text(payload);
        auto value = take_text(payload);
        if (!name || !value)
            return std::nullopt;
        reply.variables.push_back({std::move(*name), std::move(*value)});
    }
    // Bytes left over mean that the payload is not a reply of this form, so the whole of it is
    // refused.
    return payload.empty() ? std::optional(std::move(reply)) : std::nullopt;
}

/// The thread that accepts clients, reads their commands and watches the started programs.
struct PublicPort::Listener {
    // `pidfd` becomes readable when the program ends, so that `poll` can watch it beside the
    // sockets. `id` is what `start_reported` returned, and it comes back in the `ProgramEnded`
    // message.
    struct Child {
        int pidfd = -1;
        pid_t pid = 0;
        int64_t id = 0;
    };

    PortRef port;
    std::string socket_path;
    int lock_file = -1;
    int listening = -1;
    // A pipe that ends the listener's `poll`: the read end is first, the write end second. Neither
    // end blocks.
    int wake[2] = {-1, -1};

    std::mutex mutex; ///< Guards the two below, and `listening` while the port is published.
    std::vector<Child> children;
    bool stopping = false;
    bool unpublish_wanted = false;
    int64_t next_child = 0;

    std::vector<std::shared_ptr<PortConnection>> connections; ///< The thread's own.
    std::thread thread;

    // A write that fails because the pipe is full loses nothing: the bytes already in it wake the
    // thread.
    void poke() const {
        const char byte = 0;
        [[maybe_unused]] const ssize_t written = write(wake[1], &byte, 1);
    }

    // Called by the thread while it holds the mutex, or by the destructor once the thread has
    // ended. A second call does nothing, so it cannot unlink the path twice. The lock file stays
    // open, so the name is still claimed after this.
    void close_listening() {
        if (listening < 0)
            return;
        ::close(listening);
        listening = -1;
        unlink(socket_path.c_str());
    }

    void accept_client() {
        const int client = accept4(listening, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0)
            return;
        if (!peer_is_same_user(client)) {
            ::close(client);
            return;
        }
        connections.push_back(std::make_shared<PortConnection>(client));
    }

    /// False when the client has gone, or sent what is no command.
    bool read_from(PortConnection& connection) {
        // One read for each round of `poll`. Anything beyond 4096 bytes stays in the socket and
        // makes the next `poll` return at once, so a busy client does not hold up the others.
        char buffer[4096];
        const ssize_t got = recv(connection.socket(), buffer, sizeof(buffer), 0);
        if (got < 0 && (errno == EINTR || errno == EAGAIN))
            return true;
        if (got <= 0)
            return false;
        connection.input.append(buffer, static_cast<size_t>(got));
        return true;
    }

    // Takes every whole frame out of the input and leaves an incomplete one for the next read. If
    // "quit" and half of another frame have come, one command is delivered and the half stays.
    // False means that the client is to be dropped.
    bool deliver_commands(const std::shared_ptr<PortConnection>& connection) {
        for (;;) {
            std::string_view input = connection->input;
            const auto size = take_u32(input);
            if (!size)
                return true;
            // Checked before the rest has come, so that a client cannot make the input grow
            // towards a huge size that it claims.
            if (*size > longest_command)
                return false;
            if (input.size() < *size)
                return true;
            // The text is copied before the erase, which would invalidate the view. The command
            // holds the connection too, so it can be answered after the listener has let go of it.
            auto command = std::make_unique<PortCommand>(std::string(input.substr(0, *size)), connection);
            connection->input.erase(0, 4 + *size);
            PutMsg(port, std::move(command));
        }
    }

    void child_ended(const Child& child) {
        int status = 0;
        while (waitpid(child.pid, &status, 0) < 0 && errno == EINTR) {
        }
        ::close(child.pidfd);
        auto ended = std::make_unique<ProgramEnded>();
        ended->id = child.id;
        // A program ended by a signal is reported as shells do it: signal 9 gives 137.
        ended->status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        PutMsg(port, std::move(ended));
    }

    // Each round copies the children under the mutex and polls without it, so that
    // `start_reported` and `unpublish` need not wait for the poll to end. What they change takes
    // effect at the top of the next round, which their `poke` brings about.
    void run() {
        for (;;) {
            std::vector<Child> watched;
            {
                std::lock_guard lock(mutex);
                if (stopping)
                    return;
                if (unpublish_wanted)
                    close_listening();
                watched = children;
            }
            // The order is fixed: the pipe, the listening socket if it is open, the connections,
            // then the children. `first_connection` and `first_child` turn an index here back into
            // one of `connections` or `watched`. With two clients and the port published, the
            // clients are at 2 and 3, and the children start at 4.
            std::vector<pollfd> wanted{{wake[0], POLLIN, 0}};
            if (listening >= 0)
                wanted.push_back({listening, POLLIN, 0});
            const size_t first_connection = wanted.size();
            for (const auto& connection : connections)
                wanted.push_back({connection->socket(), POLLIN, 0});
            const size_t first_child = wanted.size();
            for (const Child& child : watched)
                wanted.push_back({child.pidfd, POLLIN, 0});

            if (poll(wanted.data(), wanted.size(), -1) < 0) {
                if (errno == EINTR)
                    continue;
                return;
            }
            if (wanted[0].revents) {
                char bytes[64];
                // Read until it is empty, as several pokes may have come together; a byte left
                // behind would only wake the thread again.
                while (read(wake[0], bytes, sizeof(bytes)) > 0) {
                }
            }
            for (size_t i = first_child; i < wanted.size(); ++i) {
                if (!wanted[i].revents)
                    continue;
                const Child child = watched[i - first_child];
                {
                    // Taken out of the list before it is collected, so that neither the next round
                    // nor the destructor uses its closed descriptor or waits for its pid again.
                    std::lock_guard lock(mutex);
                    std::erase_if(children, [&](const Child& c) { return c.id == child.id; });
                }
                child_ended(child);
            }
            // Clients are removed only after the loop, since erasing within it would shift
            // `connections` against the indexes of `wanted`.
            std::vector<std::shared_ptr<PortConnection>> gone;
            for (size_t i = first_connection; i < first_child; ++i) {
                if (!wanted[i].revents)
                    continue;
                const auto& connection = connections[i - first_connection];
                if (!read_from(*connection) || !deliver_commands(connection))
                    gone.push_back(connection);
            }
            for (const auto& connection : gone) {
                // Commands of it that wait still hold it, and their answers go nowhere.
                connection->close_socket();
                std::erase(connections, connection);
            }
            // The listening socket is closed only at the top of a round, so if it is open here it
            // was polled, at index 1. A new client is added after the loop over connections,
            // because it has no entry in `wanted`.
            if (listening >= 0 && wanted[1].revents)
                accept_client();
        }
    }

    // The thread is stopped and joined first; from then on nothing else uses the descriptors and
    // lists, and they are taken apart without the mutex.
    ~Listener() {
        {
            std::lock_guard lock(mutex);
            stopping = true;
        }
        if (thread.joinable()) {
            poke();
            thread.join();
        }
        close_listening();
        for (const auto& connection : connections)
            connection->close_socket();
        // Programs that still run are no longer watched; their ends are collected so that none is left a zombie.
        for (const Child& child : children) {
            ::close(child.pidfd);
            start_helper([pid = child.pid] { waitpid(pid, nullptr, 0); }).detach();
        }
        // The lock is released only after `close_listening` has unlinked the socket. The other way
        // round, another program could claim the name in between and have its new socket deleted.
        for (const int fd : {wake[0], wake[1], lock_file}) {
            if (fd >= 0)
                ::close(fd);
        }
    }
};

// Claims a name, makes its socket and starts the listener. On any refusal it returns null, with
// the reason in `why` if that is given; the listener's destructor then gives back what had been
// claimed.
std::unique_ptr<PublicPort> PublicPort::open(std::string_view base, PortNaming naming, std::string* why) {
    const auto refuse = [&](std::string_view reason) {
        if (why)
            *why = reason;
        return nullptr;
    };
    if (base.empty() || base.size() > longest_base || !valid_name(base))
        return refuse("Der Name ist leer, zu lang oder enthält unerlaubte Zeichen");
    const std::string folder = private_ports_folder();
    if (folder.empty())
        return refuse("Der Ordner der Ports gehört nicht allein diesem Benutzer");

    auto listener = std::make_unique<Listener>();
    std::string chosen;
    // With `plain_first` the names tried for "X" are "X", "X.2", "X.3" and so on, without "X.1";
    // otherwise they start at "X.1". The first whose lock can be had is taken.
    for (int suffix = naming == PortNaming::plain_first ? 0 : 1; suffix <= highest_suffix && chosen.empty(); ++suffix) {
        if (naming == PortNaming::plain_first && suffix == 1)
            continue;
        std::string name = suffix == 0 ? std::string(base) : std::string(base) + "." + std::to_string(suffix);
        // A name is claimed by its lock, which ends with the program however it ends; a socket left by a program
        // that crashed is then cleared.
        const std::string lock_path = AddPart(folder, name + ".lock");
        const int lock_file = ::open(lock_path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (lock_file < 0)
            continue;
        if (flock(lock_file, LOCK_EX | LOCK_NB) != 0) {
            ::close(lock_file);
            continue;
        }
        listener->lock_file = lock_file;
        listener->socket_path = AddPart(folder, name);
        chosen = std::move(name);
    }
    if (chosen.empty())
        return refuse("Alle Namen des Ports sind vergeben");

    const auto address = address_of(listener->socket_path);
    if (!address)
        return refuse("Der Pfad des Ports ist zu lang");
    unlink(listener->socket_path.c_str());
    listener->listening = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // `bind` creates the file and `chmod` closes it to others before `listen`, and until then
    // nobody can connect. The steps stop at the first failure, so `errno` is still that step's.
    if (listener->listening < 0
        || bind(listener->listening, reinterpret_cast<const sockaddr*>(&*address), sizeof(*address)) != 0
        || chmod(listener->socket_path.c_str(), 0600) != 0 || listen(listener->listening, 16) != 0)
        return refuse(std::string("Der Port lässt sich nicht öffnen: ") + std::strerror(errno));
    if (pipe2(listener->wake, O_CLOEXEC | O_NONBLOCK) != 0)
        return refuse("Kein Pipe für den Port");

    auto port = std::unique_ptr<PublicPort>(new PublicPort);
    port->m_name = std::move(chosen);
    port->m_port = CreateMsgPort();
    listener->port = port->m_port;
    // The thread uses the listener itself, which stays where it is when the `unique_ptr` moves
    // into the port. The message port is set before the thread starts, since the thread posts to
    // it.
    Listener* running = listener.get();
    listener->thread = start_helper([running] { running->run(); });
    port->m_listener = std::move(listener);
    return port;
}

PublicPort::~PublicPort() = default;

// Only asks: the listener thread closes and unlinks the socket in its next round, perhaps after
// this returns. Clients already connected and programs already started are still served.
void PublicPort::unpublish() {
    {
        std::lock_guard lock(m_listener->mutex);
        m_listener->unpublish_wanted = true;
    }
    m_listener->poke();
}

std::optional<int64_t> PublicPort::start_reported(const Arguments& arguments) {
    if (arguments.empty())
        return std::nullopt;
    std::vector<std::string> environment;
    // Entries of these two names that this program inherited are left out, so that the child finds
    // each name once, with the value added below.
    for (char** entry = environ; *entry; ++entry) {
        const std::string_view entry_text(*entry);
        if (!entry_text.starts_with("CORVALEN_PORTS=") && !entry_text.starts_with("CORVALEN_STARTED_BY="))
            environment.emplace_back(*entry);
    }
    environment.push_back("CORVALEN_PORTS=" + ports_folder());
    // The runner ends with this program, and sends nothing to the next one that takes the port.
    environment.push_back("CORVALEN_STARTED_BY=" + std::to_string(getpid()));
    // Pointers are taken only once `environment` is complete, because a vector that grows may move
    // its strings.
    std::vector<char*> env_pointers;
    for (std::string& entry : environment)
        env_pointers.push_back(entry.data());
    env_pointers.push_back(nullptr);
    std::vector<std::string> words(arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Only the input is replaced; the program writes to the same output and error streams as this
    // one.
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawnattr_t attributes;
    posix_spawn_defaults(attributes);
    pid_t pid = 0;
    const int failed = posix_spawnp(&pid, argv[0], &actions, &attributes, argv.data(), env_pointers.data());
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    if (failed != 0)
        return std::nullopt;
    // The pid cannot have passed to another process yet, even if the program has ended, since
    // nobody has collected it. Its descriptor is then readable at once, and the end is reported as
    // usual.
    const int pidfd = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
    if (pidfd < 0) {
        waitpid(pid, nullptr, 0);
        return std::nullopt;
    }
    int64_t id = 0;
    {
        std::lock_guard lock(m_listener->mutex);
        // Ids start at 1 and are not used again while the port lives, unlike pids. For a very
        // short program the `ProgramEnded` message may be on the port before the caller has this
        // id.
        id = ++m_listener->next_child;
        m_listener->children.push_back({pidfd, pid, id});
    }
    m_listener->poke();
    return id;
}

// Only looks at the folder and does not make it: with no folder there is no port to find. The user
// is checked on this side too, so that commands go only to a process of the same user.
std::unique_ptr<PortClient> PortClient::connect(std::string_view name) {
    if (!valid_name(name))
        return nullptr;
    const std::string folder = ports_folder();
    if (!is_own_folder(folder))
        return nullptr;
    const auto address = address_of(AddPart(folder, name));
    if (!address)
        return nullptr;
    const int client = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (client < 0)
        return nullptr;
    if (::connect(client, reinterpret_cast<const sockaddr*>(&*address), sizeof(*address)) != 0
        || !peer_is_same_user(client)) {
        ::close(client);
        return nullptr;
    }
    return std::unique_ptr<PortClient>(new PortClient(client));
}

PortClient::~PortClient() {
    if (m_socket >= 0)
        ::close(m_socket);
}

bool PortClient::send(std::string_view line) {
    return m_socket >= 0 && line.size() <= longest_command && send_all(m_socket, framed(line));
}

// Sends one command and collects the input until a whole reply is there. Nothing is returned when
// the time runs out, `stop` becomes readable, the connection ends or the reply cannot be decoded.
std::optional<PortReply> PortClient::call(std::string_view line, std::optional<Duration> timeout, int stop) {
    if (m_socket < 0 || line.size() > longest_command || !send_all(m_socket, framed(line)))
        return std::nullopt;
    // A fixed point in time, so that replies that come in small pieces do not start the wait anew
    // with each piece.
    const auto deadline = timeout ? std::optional(std::chrono::steady_clock::now() + *timeout) : std::nullopt;
    std::string input;
    for (;;) {
        std::string_view have = input;
        if (const auto size = take_u32(have)) {
            if (*size > longest_reply)
                return std::nullopt;
            if (have.size() >= *size)
                return port_decode_reply(have.substr(0, *size));
        }
        // -1 lets `poll` wait without a limit.
        int wait_ms = -1;
        if (deadline) {
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(*deadline - std::chrono::steady_clock::now());
            // The time left is cut to whole milliseconds, so less than one counts as run out; a 0
            // passed on would only make `poll` return at once.
            if (left.count() <= 0)
                return std::nullopt;
            wait_ms = static_cast<int>(left.count());
        }
        // Without a `stop` descriptor only the first entry is polled, and the second keeps the
        // `revents` of 0 that it is given here, so the test below holds for both cases.
        pollfd wanted[] = {{m_socket, POLLIN, 0}, {stop, POLLIN, 0}};
        const int ready = poll(wanted, stop >= 0 ? 2 : 1, wait_ms);
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0 || wanted[1].revents != 0)
            return std::nullopt;
        char buffer[4096];
        const ssize_t got = recv(m_socket, buffer, sizeof(buffer), 0);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return std::nullopt;
        input.append(buffer, static_cast<size_t>(got));
    }
}
