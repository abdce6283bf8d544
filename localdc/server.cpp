/*
 * Keeps the network, the protocol endpoint, the dispatcher and the world together under one
 * recursive mutex and serves them from one thread. Construction restores the last save, replays
 * the changes logged after it and then starts the thread, whose loop runs due events, delivers
 * updates, saves and serves the network. Calls from other threads take the same mutex, either
 * plainly or through a Locked object. When that object goes, it sends out the updates that a
 * change has caused, plans a save and wakes the thread.
 */
#include "localdc/server.h"

#include "localdc/codec/codec.h"
#include "localdc/dispatcher.h"
#include "localdc/journal.h"
#include "localdc/methods/login.h"
#include "localdc/seed/seed.h"
#include "localdc/store.h"
#include "localdc/web/stand_ins.h"

#include <condition_variable>
#include <filesystem>
#include <thread>

namespace localdc {
namespace {

/// Saving waits for a pause, so that it does not slow a burst of calls.
constexpr std::chrono::milliseconds save_delay{800};

/// Of a key that a test makes, as if by a key exchange and `initConnection`.
Login made_login(Id user, int dc, int32_t date) {
    return {.dc = dc, .user = user, .connection = make("initConnection"), .layer = overrides_layer, .date = date};
}

AuthKey public_form_of(const Key& key) {
    AuthKey result{.id = key.id(), .salt = key.salt};
    // The target has room for 256 bytes and the copy does not check, so a key must not be longer
    // than that.
    std::ranges::copy(key.bytes, result.bytes.begin());
    return result;
}

} // namespace

// The order of the members matters: they are built from top to bottom, and the key, the network,
// the world and the endpoint each take something from those above them. They go in reverse order,
// after the thread has been joined.
struct Server::Parts {
    explicit Parts(ServerOptions given);

    // For reading, and for changes that need not reach the clients at once: unlike `hand_out`, it
    // does not settle when released.
    [[nodiscard]] std::unique_lock<std::recursive_mutex> lock() { return std::unique_lock(mutex); }
    int32_t now() const;
    void run();
    void save();
    void note_change();
    /// Acts on what another thread, or a timer, has done to the world or the faults.
    void settle();
    void push(Id user, const std::vector<std::string>& bodies);
    void push_objects(Id user, const std::vector<Json>& objects);

    template <typename T>
    Locked<T> hand_out(T& value) {
        // Locked by hand, because the lock must outlive this call. The function given to Locked
        // unlocks it, on the thread that locked it, as a recursive mutex demands.
        mutex.lock();
        // Settling comes before unlocking, so that no other thread gets in between a change and
        // its updates.
        return {value, [this] {
                    settle();
                    mutex.unlock();
                }};
    }

    const ServerOptions options;
    const std::unique_ptr<WebStandIns> web = options.web_stand_ins ? std::make_unique<WebStandIns>() : nullptr;
    std::recursive_mutex mutex; // guards all that follows; handlers run under it and may call back
    // Notified after each round of `run`. The `_any` kind is needed because
    // std::condition_variable does not accept a lock on a recursive mutex.
    std::condition_variable_any progress;
    Faults faults;
    Journal journal;
    Store store;
    const RsaKey rsa;
    Network network;
    World world;
    Endpoint endpoint;
    Dispatcher dispatcher;
    // Empty when no save is due. Each change moves it on: after changes at 0, 500 and 900 ms, the
    // save comes no earlier than 1700 ms.
    std::optional<std::chrono::steady_clock::time_point> save_time;
    // Set and read under the mutex.
    bool stopping = false;
    std::thread thread;
};

// The two functions given to the endpoint refer to the dispatcher and to the logins, and the
// dispatcher is built only after the endpoint. That works as long as the endpoint merely keeps
// them here and calls them later.
Server::Parts::Parts(ServerOptions given)
    : options(std::move(given)), journal(options.log), store(options.directory), rsa(store.rsa_key()),
      network(store.ports(), store.is_lasting(), faults, journal), world([this] { return now(); }),
      endpoint(
          network, rsa, faults, journal, world.now, [this](Request& request) { return dispatcher.answer(request); },
          [this](uint64_t key_id) -> int& { return world.logins[key_id].layer; }),
      dispatcher(world, endpoint, journal, network.ports()) {
    if (store.is_lasting()) {
        std::filesystem::create_directories(options.directory);
        journal.keep_changes_in(options.directory + "/changes.bin");
        // Logs a new key at once, so that a process that ends before the next save does not lose
        // it.
        endpoint.key_made = [this](const Key& key) { journal.keep_change({{"key", key}}); };
    }
    // The login goes with its key. Were the save put off here, a restart before it would replay
    // the logged key and bring it back.
    endpoint.key_destroyed = [this](uint64_t key_id) {
        world.logins.erase(key_id);
        if (store.is_lasting())
            save(); // the change log still holds the key
    };
    Json extras;
    // A saved world wins over `population`, which matters only on the first start in a directory.
    // Extras are null in older saves, hence the check for an object.
    if (store.load(world, endpoint, extras)) {
        if (extras.is_object())
            dispatcher.restore_sent_answers(extras.value("sent", Json::array()));
    } else {
        // The accounts come first, whatever the population; the seeds add to a world that already
        // has them.
        add_accounts(world);
        if (options.population == Population::seeded)
            seed_world(world);
        else if (options.population == Population::tryout)
            seed_tryout(world);
    }
    // What was confirmed after the last save, in the order in which it happened.
    for (const Json& change : journal.kept_changes()) {
        // Three kinds of change are logged: a call, which has no "key"; a key from a key exchange,
        // with "key" alone; and a key from `make_auth_key`, with "key" and "user", whose login has
        // to be made again as well.
        if (!change.contains("key")) {
            dispatcher.replay(change);
            continue;
        }
        const Key key = change["key"].get<Key>();
        endpoint.add_key(key);
        if (change.contains("user"))
            world.logins[key.id()] = made_login(change["user"].get<Id>(), key.dc, world.now());
    }
    // Runs for a restored world too, so a restart with a higher `chats` can still add some.
    if (options.population != Population::accounts)
        add_filler_chats(world, options.chats);
    // Puts the replayed changes into the saved state and empties their log, and keeps the ports in
    // use for the next start.
    save();
}

// The skew is added to a test's clock as well as to the real one: 1000 with a skew of 30 gives
// 1030. The world and the endpoint both tell the time by this.
int32_t Server::Parts::now() const {
    return static_cast<int32_t>(options.clock ? options.clock() : std::time(nullptr)) + faults.clock_skew;
}

// The body of the server's thread. It holds the lock from start to end, except where `serve`,
// which is given the lock, lets go of it.
void Server::Parts::run() {
    const Network::Listener listener{
        .on_frame =
            [this](ConnectionId connection, int dc, std::string_view frame, bool asks_quick_ack) {
                endpoint.on_frame(connection, dc, frame, asks_quick_ack);
                // Any frame may have changed something worth keeping, so a save is planned without
                // looking at what the frame did.
                note_change();
            },
        .on_close = [this](ConnectionId connection) { endpoint.on_close(connection); },
    };
    auto held = lock();
    while (!stopping) {
        // What falls due may fill the outbox, so this comes before the delivery below; the updates
        // would otherwise wait until `serve` returns. The result limits how long `serve` may wait.
        const auto timeout = world.run_due();
        if (!world.outbox.empty())
            settle();
        if (save_time && *save_time <= std::chrono::steady_clock::now())
            save();
        network.serve(held, timeout, listener);
        // Lets `wait_for` count the requests again, now that this round has dealt with its frames.
        progress.notify_all();
    }
    // A change made shortly before the end may still be waiting for its pause.
    if (save_time)
        save();
}

void Server::Parts::save() {
    // Cleared before the attempt, so that a failed save is not tried again in every round, but
    // only after the next change.
    save_time.reset();
    try {
        // The answers already sent go along as extras, from which the constructor hands them back
        // to the dispatcher.
        store.save(world, endpoint, network.ports(), {{"sent", dispatcher.sent_answers()}});
        // Reached only when the state has been written. If saving throws, the log stays, and a
        // restart can still replay it on the older state.
        journal.forget_changes();
    } catch (const std::exception& error) {
        journal.note_violation(std::string("not saved: ") + error.what());
    }
}

void Server::Parts::note_change() {
    if (store.is_lasting())
        save_time = std::chrono::steady_clock::now() + save_delay;
}

// Pushes held back earlier go out before new updates are delivered, which keeps their order.
void Server::Parts::settle() {
    if (!faults.withhold_updates)
        endpoint.release_pushes();
    // This also runs in the destructor of Locked, from which an exception would end the process,
    // so a failed delivery becomes a violation.
    try {
        dispatcher.deliver();
    } catch (const std::exception& error) {
        journal.note_violation(std::string("an update was not sent: ") + error.what());
    }
    note_change();
    // The server's thread may be waiting in the network and would not notice the change by itself.
    network.wake();
}

void Server::Parts::push(Id user, const std::vector<std::string>& bodies) {
    const auto held = lock();
    // A user of 0 matches every session. Otherwise the session's key leads to its login, and the
    // login to the user. The bodies are already encoded here, while `push_objects` takes Json.
    endpoint.push([&](const SessionId& session) { return user == 0 || world.logins[session.key_id].user == user; },
                  bodies);
}

void Server::Parts::push_objects(Id user, const std::vector<Json>& objects) {
    const auto held = lock();
    endpoint.push_objects(
        [&](const SessionId& session) { return user == 0 || world.logins[session.key_id].user == user; }, objects);
}

Server::Server(ServerOptions options) : m_parts(std::make_unique<Parts>(std::move(options))) {
    // Started once Parts is complete, so its constructor can work without the lock.
    m_parts->thread = std::thread(&Parts::run, m_parts.get());
}

Server::~Server() {
    *m_parts->hand_out(m_parts->stopping) = true;
    // The Locked object above ends with its own statement. By now it has woken the thread and
    // released the lock, which the thread needs for its last round and last save; holding it here
    // would block both for good.
    m_parts->thread.join();
}

uint16_t Server::port(int dc) const {
    // Data centres count from 1: number 2 is at index 1.
    return m_parts->network.ports().at(dc - 1);
}

std::string Server::public_key_pem() const {
    return m_parts->rsa.public_pem();
}

uint64_t Server::public_key_fingerprint() const {
    return m_parts->rsa.fingerprint();
}

std::string Server::service_conf(std::string_view public_key_path) const {
    std::string text = "api_id=" + std::to_string(api_id) + "\napi_hash=" + std::string(api_hash) + "\n";
    for (int dc = 1; dc <= dc_count; ++dc)
        text += "dc" + std::to_string(dc) + "=127.0.0.1:" + std::to_string(port(dc)) + "\n";
    text += "rsa_key=" + std::string(public_key_path) + "\n";
    if (const WebStandIns* web = m_parts->web.get()) {
        const std::string host = "localhost:" + std::to_string(web->port());
        for (const char* key : {"place_host", "stripe_host", "smartglocal_host", "smartglocal_test_host"})
            text += std::string(key) + "=" + host + "\n";
        // Expected beside the public key, which is where `write_client_files` puts it.
        text += "ca_file=" + (std::filesystem::path(public_key_path).parent_path() / "authority.pem").string() + "\n";
    }
    return text;
}

std::vector<std::string> Server::web_requests() const {
    return m_parts->web ? m_parts->web->requests() : std::vector<std::string>{};
}

void Server::write_client_files(const std::string& directory) const {
    // Made absolute because the paths end up in `service.conf`, which may be read from another
    // working directory.
    const std::filesystem::path folder = std::filesystem::absolute(directory);
    write_file(folder / "public.pem", public_key_pem());
    if (m_parts->web)
        write_file(folder / "authority.pem", m_parts->web->authority_pem());
    // Written last, so that the files it names are already there.
    write_file(folder / "service.conf", service_conf((folder / "public.pem").string()));
}

AuthKey Server::make_auth_key(Id user, int dc) {
    const Key key{.bytes = random_bytes(dh_size), .dc = dc, .salt = random_long()};
    const auto locked = world();
    m_parts->endpoint.add_key(key);
    locked->logins[key.id()] = made_login(user, dc, locked->now());
    // Logged together with the user, so that a restart before the next save restores the login and
    // not just the key.
    m_parts->journal.keep_change({{"key", key}, {"user", user}});
    return public_form_of(key);
}

std::vector<AuthKey> Server::auth_keys(int dc) const {
    const auto held = m_parts->lock();
    std::vector<AuthKey> keys;
    for (const Key& key : m_parts->endpoint.keys()) {
        if (key.dc == dc)
            keys.push_back(public_form_of(key));
    }
    return keys;
}

void Server::on(std::string_view method, Handler handler) {
    const auto held = m_parts->lock();
    // Copies of the supplied function share one handler through the pointer, and with it any state
    // the handler keeps between calls.
    m_parts->dispatcher.supply(method,
                               [handler = std::make_shared<Handler>(std::move(handler))](const Request& request) {
                                   return Dispatcher::encode_result(request, (*handler)(request));
                               });
}

void Server::answer(std::string_view method, Json result) {
    on(method, [result = std::move(result)](const Request&) { return result; });
}

void Server::answer_raw(std::string_view method, std::span<const uint8_t> result) {
    // The bytes are copied, since the span may be gone when the call comes.
    on_raw(method, [bytes = std::string(result.begin(), result.end())](const Request&) { return bytes; });
}

void Server::on_raw(std::string_view method, std::function<std::string(const Request&)> handler) {
    const auto held = m_parts->lock();
    m_parts->dispatcher.supply(method, std::move(handler));
}

void Server::restore(std::string_view method) {
    const auto held = m_parts->lock();
    // An empty function takes the supplied handler away.
    m_parts->dispatcher.supply(method, nullptr);
}

Json Server::built_in(const Request& request) {
    const auto held = m_parts->lock();
    return m_parts->dispatcher.built_in(request);
}

Locked<World> Server::world() {
    return m_parts->hand_out(m_parts->world);
}

Json Server::call_as(Id user, const Json& body) {
    // Held to the end of the call, so the updates it causes go out once the result is ready.
    const auto locked = world();
    // Both ways through the codec, so that each side sees what it would see over the wire.
    const Request request{.body = decode(encode(body)), .user = user, .dc = locked->users.at(user).home_dc};
    const std::string_view type = service_schema().find(request.method())->result;
    try {
        // Goes to the built-in handler even where `on` has supplied another. The result is encoded
        // as the type that the schema gives for the method.
        return decode(encode(built_in(request), type), type);
    } catch (const Violation& violation) {
        // The caller gets the error a client would get, and the detail is kept for
        // `take_violations`.
        m_parts->journal.note_violation(violation.detail);
        throw violation.error;
    }
}

void Server::accept_login_token(Id user, std::span<const uint8_t> token) {
    call_as(user, make("auth.acceptLoginToken", {{"token", std::string(token.begin(), token.end())}}));
}

void Server::push(const Json& message, Id user) {
    m_parts->push_objects(user, {message});
}

void Server::push_raw(std::span<const uint8_t> message, Id user) {
    m_parts->push(user, {std::string(message.begin(), message.end())});
}

void Server::push_container(const std::vector<Json>& messages, Id user) {
    m_parts->push_objects(user, messages);
}

std::vector<Request> Server::requests(std::string_view method) const {
    const auto held = m_parts->lock();
    std::vector<Request> copies;
    // The journal gives pointers into its own records, so they are copied while the lock is held.
    for (const Request* request : m_parts->journal.requests(method))
        copies.push_back(*request);
    return copies;
}

Json Server::last_request(std::string_view method) const {
    const auto held = m_parts->lock();
    const auto found = m_parts->journal.requests(method);
    return found.empty() ? Json() : found.back()->body;
}

bool Server::wait_for(std::string_view method, size_t count) const {
    auto held = m_parts->lock();
    // Counts all requests the journal still has, not just those after this call. When two pings
    // have come in, waiting for 2 returns at once, and waiting for a further one takes 3.
    return m_parts->progress.wait_for(held, patience,
                                      [&] { return m_parts->journal.requests(method).size() >= count; });
}

void Server::forget_requests() {
    m_parts->hand_out(m_parts->journal)->forget_requests();
}

size_t Server::connection_count() const {
    const auto held = m_parts->lock();
    return m_parts->network.connection_count();
}

size_t Server::unacknowledged_count() const {
    const auto held = m_parts->lock();
    return m_parts->endpoint.unacknowledged_count();
}

std::vector<std::string> Server::take_violations() {
    return m_parts->hand_out(m_parts->journal)->take_violations();
}

std::vector<std::string> Server::take_deviations() {
    return m_parts->hand_out(m_parts->journal)->take_deviations();
}

Locked<Faults> Server::faults() {
    return m_parts->hand_out(m_parts->faults);
}

void Server::fail_next(std::string_view method, RpcError error, int times) {
    const auto held = m_parts->lock();
    // The dispatcher takes one failure at a time; with `times` of 0 nothing is set.
    for (int time = 0; time < times; ++time)
        m_parts->dispatcher.fail_next(method, error);
}

void Server::mishandle_next(std::string_view method, Mishap mishap) {
    m_parts->hand_out(m_parts->dispatcher)->mishandle_next(method, mishap);
}

void Server::release_answers() {
    m_parts->hand_out(m_parts->endpoint)->release_answers();
}

void Server::reject_next_message(int error_code, int times) {
    m_parts->hand_out(m_parts->endpoint)->reject_next_message(error_code, times);
}

void Server::drop_connections() {
    m_parts->hand_out(m_parts->network)->close_all();
}

uint64_t Server::rotate_salt() {
    // Settling afterwards plans a save, so the new salt is kept too.
    return m_parts->hand_out(m_parts->endpoint)->rotate_salt();
}

void Server::forget_auth_keys() {
    // One lock covers both steps, so no call can come in between with its key gone and its login
    // still there.
    const auto locked = world();
    m_parts->endpoint.forget_keys();
    end_logins(*locked, [](uint64_t, const Login&) { return true; });
}

void Server::revoke_logins(Id user) {
    // The temporary Locked lives until the end of the statement and so covers the whole of
    // `end_logins`.
    end_logins(*world(), [user](uint64_t, const Login& login) { return login.user == user; });
}

void Server::replay_last_frame() {
    m_parts->hand_out(m_parts->network)->replay_last_frames();
}

void Server::corrupt_next_frame() {
    m_parts->hand_out(m_parts->network)->corrupt_next_frame();
}

void Server::send_transport_error(int32_t code) {
    m_parts->hand_out(m_parts->network)->send_error_to_all(code);
}

} // namespace localdc
