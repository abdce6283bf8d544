#pragma once

#include "localdc/mtproto/envelope.h"
#include "localdc/mtproto/network.h"
#include "localdc/rpc.h"

#include <deque>
#include <set>

namespace localdc {

/// The outcome of a call.
struct Answer {
    std::string result;
    std::optional<Mishap> mishap = {};
};

/// Names a session, to those who choose where a push goes.
struct SessionId {
    uint64_t key_id = 0;
    uint64_t session_id = 0;

    auto operator<=>(const SessionId&) const = default;
};

/// MTProto between frames and calls: keys, sessions, salts and service messages. Guarded by the server's lock.
class Endpoint {
public:
    using Callee = std::function<Answer(Request&)>;
    using Audience = std::function<bool(const SessionId&)>;
    /// Where the layer that the client of a key announced is kept.
    using Layers = std::function<int&(uint64_t key_id)>;

    Endpoint(Network& network, const RsaKey& rsa, const Faults& faults, Journal& journal,
             std::function<int32_t()> clock, Callee callee, Layers layers);

    /// A frame that asks for it is acknowledged quickly once it has been decrypted, before anything is answered.
    void on_frame(ConnectionId connection, int dc, std::string_view frame, bool asks_quick_ack = false);
    void on_close(ConnectionId connection);

    /// Oldest first.
    std::vector<Key> keys() const;
    /// Called for each key that a key exchange makes.
    std::function<void(const Key&)> key_made;
    /// Called when a client has destroyed its key, which is forgotten then, before the answer leaves.
    std::function<void(uint64_t key_id)> key_destroyed;
    void add_key(Key key);
    void forget_keys();
    uint64_t rotate_salt();

    /// Sends the bodies, in a container when there are several, to the connected sessions in the audience.
    void push(const Audience& audience, const std::vector<std::string>& bodies);
    /// The same for objects, each written in the layer that its session's client announced. One that an older layer
    /// cannot carry is not sent to that client.
    void push_objects(const Audience& audience, const std::vector<Json>& objects);
    /// The layer that the client of a key announced last, or 0.
    int layer_of(uint64_t key_id) const { return m_layers(key_id); }
    /// Sends the pushes that piled up under `Faults::withhold_updates`.
    void release_pushes();
    void release_answers();
    void reject_next_message(int error_code, int times);
    size_t unacknowledged_count() const;

private:
    struct Received {
        size_t hash = 0; ///< of the body
        uint32_t seq_no = 0;
    };

    /// The answer to a message, for when the message comes again.
    struct Answered {
        WireMessage answer; ///< its body only while it is small
        size_t size = 0;
        bool failed = false; ///< with `rpc_error`
    };

    /// Whether pushes reach a session: not once its calls have all been file queries or `invokeWithoutUpdates`.
    enum class Subscription { undecided, quiet, subscribed };

    struct Session {
        SessionId id;
        ConnectionId connection = 0;
        bool announced = false;
        uint32_t content_count = 0;
        std::map<uint64_t, Received> received; ///< by message id, the latest
        std::set<uint64_t> containers;         ///< the ids of the latest containers
        std::map<uint64_t, Answered> answered; ///< by the id of the message answered, the latest
        std::set<uint64_t> unacknowledged;
        std::deque<WireMessage> resendable;
        std::set<uint64_t> pending;   ///< calls taken and not answered yet
        std::vector<Request> waiting; ///< calls that wait for others, in the order they came
        Subscription subscription = Subscription::undecided;
    };

    struct Outgoing {
        std::string body;
        bool is_reply = true;
        bool is_content = true;
        uint64_t answers = 0; ///< the id of the message that this answers, if any
        bool failed = false;  ///< an answer with `rpc_error`
    };
    using Batch = std::vector<Outgoing>;

    struct Parked {
        SessionId session;
        Batch batch;
    };

    /// One incoming message while it is dealt with.
    struct Turn {
        Session& session;
        Key& key;
        Request request;
        Batch& replies;
    };

    void on_plain_frame(ConnectionId connection, int dc, std::string_view frame);
    void on_envelope(Session& session, Key& key, const Envelope& envelope);
    int objection_to(const Envelope& envelope, const Key& key);
    int objection_to_container(const Session& session, const WireMessage& container,
                               const std::vector<WireMessage>& items);
    int objection_to_item(const Session& session, const WireMessage& item, bool in_container);
    int clock_objection(uint64_t msg_id);
    void on_message(Session& session, Key& key, const WireMessage& message, Batch& replies);
    void on_repeat(Session& session, const WireMessage& message, Batch& replies);
    bool on_service_message(Turn& turn);
    void on_call(Turn& turn);
    void carry_out(Turn& turn);
    /// Carries out the waiting calls whose messages have been answered, and refuses those after a failed one.
    void resume_waiting(Session& session);

    void on_acknowledgement(Turn& turn);
    void on_ping(Turn& turn);
    void on_state_request(Turn& turn);
    void on_resend_request(Turn& turn);
    void on_answer_resend_request(Turn& turn);
    void on_salts_request(Turn& turn);
    void on_destroy_session(Turn& turn);
    void on_drop_answer(Turn& turn);
    void on_destroy_key(Turn& turn);
    void destroy_key(const Key& key, Session& session, const Batch& replies);
    /// `auth.bindTempAuthKey`: the answer, or the error that refuses it.
    std::string bind_temporary_key(Turn& turn);
    /// The permanent key that stands behind a bound temporary one, or the key itself.
    uint64_t account_of(uint64_t key_id) const;

    Session& open_session(const SessionId& id, ConnectionId connection);
    /// By the key of the session, or by `key` when it is one that is being destroyed.
    void send(Session& session, const Batch& batch, const Key* key = nullptr);
    void transmit(const Session& session, WireMessage message, const Key* key = nullptr);
    void release(std::vector<Parked>& parked);
    void push_each(const Audience& audience, const std::function<std::vector<std::string>(const Session&)>& bodies);
    std::string packed_if_large(const std::string& body) const;
    uint64_t next_msg_id(bool is_reply);

    Network& m_network;
    const RsaKey& m_rsa;
    const Faults& m_faults;
    Journal& m_journal;
    std::function<int32_t()> m_clock;
    Callee m_callee;
    Layers m_layers;

    std::deque<Key> m_keys; // only grows: a handler may add or forget keys while its call refers to one
    std::map<uint64_t, Key*> m_known_keys;
    std::map<ConnectionId, KeyExchange> m_exchanges;
    std::map<SessionId, Session> m_sessions;
    std::vector<Parked> m_held_answers;
    std::vector<Parked> m_withheld_pushes;
    std::deque<int> m_rejections;
    std::optional<uint64_t> m_destroying; ///< the key that a message being read asked to destroy
    uint32_t m_message_count;
};

} // namespace localdc
