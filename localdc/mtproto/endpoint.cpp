/*
 * Takes frames off a network, opens them, and turns each message inside into an answer, a refusal
 * or silence. A frame without a key id feeds the key exchange of its connection; any other is
 * unsealed with a known key, tied to a session, checked for clock, salt and order, and then dealt
 * with as a service message or as a call for the callee. Replies gather in a batch, and ids and
 * seq_nos are given out only when the batch is sent, so their order there is the order on the
 * wire. Sending also records answers, and on those depend repeats, resends and calls that wait for
 * others. Keys are found through a map of pointers into the key store, and sessions outlive their
 * connections, with connection 0 meaning none.
 */
#include "localdc/mtproto/endpoint.h"

#include "localdc/codec/codec.h"
#include "localdc/journal.h"

namespace localdc {
namespace {

// Sent as a bare transport error, outside any encrypted message, just before the connection is
// closed.
constexpr int32_t unknown_key_error = -404;
// Both bounds are seconds against the clock and inclusive: at time 1000, ids whose upper 32 bits
// hold 700 to 1030 pass.
constexpr int32_t max_message_age = 300;
constexpr int32_t max_message_lead = 30;
// Caps the received ids, container ids and answers of one session, each on its own. Past it the
// first entry goes, which for received messages is the lowest msg_id.
constexpr size_t remembered_ids = 512;
// Whole content messages kept for each session, so that they can be sent again by id; the oldest
// goes first.
constexpr size_t resendable_messages = 32;
// Counts the current salt too, so one request leads to at most 63 salts made ahead.
constexpr int max_future_salts = 64;
/// How long a salt is the current one, and how long the one before stays valid once its period has ended.
constexpr int32_t salt_period = 3600;
constexpr int32_t previous_salt_grace = 1800;
/// An answer up to this size is sent again when its request comes again; of a larger one only its id is told.
constexpr size_t repeatable_answer_size = 1024;

/// The codes of bad_msg_notification.
enum Objection {
    // Zero, so that a check can stand in an if and its body runs only when there is something to
    // refuse.
    no_objection = 0,
    msg_id_too_low = 16,
    msg_id_too_high = 17,
    msg_id_misaligned = 18,
    container_id_reused = 19,
    message_too_old = 20,
    seq_no_too_low = 32,
    seq_no_too_high = 33,
    even_seq_no_expected = 34,
    odd_seq_no_expected = 35,
    wrong_salt = 48,
    invalid_container = 64,
};

/// The bits of a state in `msgs_state_info`.
enum State : char {
    // The first four exclude one another, and the rest are flags added to state_received. An
    // answered call gives 4 + 32 + 64 = 100, an acknowledgement 4 + 16 = 20.
    state_too_old = 1,
    state_missed = 2,
    state_too_new = 3,
    state_received = 4,
    state_needs_no_acknowledgement = 16,
    state_call_taken = 32,
    state_answered = 64,
};

/// The items of a container, or nothing for one that cannot be read.
std::optional<std::vector<WireMessage>> items_of(std::string_view container) {
    // Nothing and an empty list differ: an empty container is readable and is accepted, while a
    // damaged one is refused as a whole.
    try {
        return open_container(container);
    } catch (const std::runtime_error&) {
        return std::nullopt;
    }
}

std::string bytes_of(const Json& object) {
    return Writer().value(object).bytes();
}

std::string rpc_error(int code, std::string_view message) {
    return bytes_of(make("rpc_error", {{"error_code", code}, {"error_message", message}}));
}

bool is_error(std::string_view result) {
    // Compares the constructor id in the first four bytes with that of a freshly written
    // rpc_error. The size is tested first, since a shorter result has no full id to read.
    return result.size() >= 4 && Reader(result).int32() == Reader(rpc_error(400, "")).int32();
}

std::string rpc_result(uint64_t request_id, std::string_view result) {
    // The result is already serialised, so it goes in raw, with no length in front.
    return Writer().int32(rpc_result_id).int64(request_id).raw(result).bytes();
}

std::string notification(uint64_t msg_id, uint32_t seq_no, int code, const Key& key) {
    Json fields = {{"bad_msg_id", msg_id}, {"bad_msg_seqno", seq_no}, {"error_code", code}};
    // A wrong salt has a constructor of its own, which also carries the salt to use, so the client
    // can repeat its message at once.
    if (code != wrong_salt)
        return bytes_of(make("bad_msg_notification", fields));
    fields["new_server_salt"] = key.salt;
    return bytes_of(make("bad_server_salt", fields));
}

/// Opens the message of `auth.bindTempAuthKey`, encrypted with the permanent key as MTProto 1.0 encrypts what a
/// client sends: the message id must be that of the call, and the seq_no 0.
std::optional<Json> open_binding(std::string_view message, const Key& permanent, uint64_t msg_id) {
    constexpr size_t header_size = 32; // random salt and session id, msg_id, seq_no, length
    // The 24 bytes are the key id (8) and the msg_key (16). What follows must be whole AES blocks
    // with room for the header, so the shortest size let through is 56 and the next 72.
    if (message.size() < 24 + header_size || (message.size() - 24) % aes_block_size != 0
        || long_at(message) != permanent.id())
        return std::nullopt;
    const std::string msg_key(message.substr(8, 16));
    const std::string_view key = permanent.bytes;
    // Four SHA-1 digests mix the msg_key with the first 128 bytes of the permanent key, 32 bytes
    // for each. Their slices make up a key of 8 + 12 + 12 bytes and an iv of 12 + 8 + 4 + 8 bytes,
    // 32 each.
    const std::string a = sha1(msg_key + std::string(key.substr(0, 32)));
    const std::string b = sha1(std::string(key.substr(32, 16)) + msg_key + std::string(key.substr(48, 16)));
    const std::string c = sha1(std::string(key.substr(64, 32)) + msg_key);
    const std::string d = sha1(msg_key + std::string(key.substr(96, 32)));
    const IgeKey aes{a.substr(0, 8) + b.substr(8, 12) + c.substr(4, 12),
                     a.substr(8, 12) + b.substr(0, 8) + c.substr(16, 4) + d.substr(0, 8)};
    const std::string plain = ige_decrypt(message.substr(24), aes);
    Reader header(std::string_view(plain).substr(16));
    // The two reads advance the same reader, so their order is that of the header: the msg_id
    // first, then the seq_no.
    if (header.int64() != msg_id || header.int32() != 0)
        return std::nullopt;
    const size_t length = header.int32();
    // The subtraction cannot wrap, as the size check above leaves at least 32 bytes. The length is
    // tested before the hash, which covers header and body but not the padding; the msg_key is the
    // last 16 of its 20 bytes.
    if (length > plain.size() - header_size || sha1(plain.substr(0, header_size + length)).substr(4) != msg_key)
        return std::nullopt;
    try {
        return Reader(std::string_view(plain).substr(header_size, length)).value("BindAuthKeyInner");
    } catch (const std::runtime_error&) {
        return std::nullopt;
    }
}

/// Brings the salts of a key up to `now`: the periods that have ended pass the current salt on to the next.
void advance_salts(Key& key, int32_t now) {
    // Zero means that no period has begun, so the first one starts with the first frame under the
    // key.
    if (key.salt_since == 0)
        key.salt_since = now;
    // A loop, as a key may lie idle for several periods. With salt_since 1000 and now 9000 it runs
    // twice, to 4600 and then 8200, and stops because that period lasts until 11800.
    while (now >= key.salt_since + salt_period) {
        // Salts handed out ahead become current in the order they were promised; a random one
        // serves when none was. The front is copied before it is erased below.
        key.previous_salt =
            std::exchange(key.salt, key.future_salts.empty() ? random_long() : key.future_salts.front());
        if (!key.future_salts.empty())
            key.future_salts.erase(key.future_salts.begin());
        key.salt_since += salt_period;
    }
}

/// The current salt, those handed out for the periods to come, and the one before while its grace lasts.
bool takes_salt(const Key& key, uint64_t salt, int32_t now) {
    if (salt == key.salt || std::ranges::count(key.future_salts, salt) != 0)
        return true;
    // salt_since is also the moment the previous period ended, so the grace counts from it: with
    // 7200 the old salt is taken up to 8999. A previous_salt of zero means there is none.
    return key.previous_salt != 0 && salt == key.previous_salt && now < key.salt_since + previous_salt_grace;
}

/// Takes off `invokeWithLayer`, `initConnection` and their kin, keeping what they say.
void unwrap(Request& request) {
    // Works from the outermost wrapper inwards, so when several name a layer the innermost one
    // wins. The query is taken out first, which leaves only the wrapper's own fields in the body.
    while (request.body.contains("query") && request.body["query"].is_object()) {
        Json query = std::move(request.body["query"]);
        request.body.erase("query");
        request.layer = request.body.value("layer", request.layer);
        const std::string_view wrapper = request.method();
        if (wrapper == "invokeAfterMsg")
            request.after.push_back(request.body.at("msg_id"));
        if (wrapper == "invokeAfterMsgs") {
            for (const uint64_t id : request.body.at("msg_ids"))
                request.after.push_back(id);
        }
        if (wrapper == "invokeWithoutUpdates")
            request.without_updates = true;
        if (wrapper == "initConnection")
            request.connection = std::move(request.body);
        // Last in the round, since everything above still reads the wrapper; from here on the
        // request is the inner query.
        request.body = std::move(query);
    }
}

// Decides what becomes of a call: none runs it now, still parks it in the session, failed answers
// it with MSG_WAIT_FAILED.
enum class Wait { none, still, failed };

/// Whether a call still waits for the messages that it names: for those that have not come yet and for calls not
/// answered yet. A message that needs no answer, or one too old to be remembered, is waited for no longer.
template <typename Session>
Wait wait_of(const Session& session, const Request& request) {
    // The ids are judged in the order given and the first that is not settled decides, so a failed
    // one further back shows only once those before it are answered.
    for (const uint64_t id : request.after) {
        if (const auto answered = session.answered.find(id); answered != session.answered.end()) {
            if (answered->second.failed)
                return Wait::failed;
            continue;
        }
        // Must come before the look at received, which holds unanswered calls as well; the other
        // way round no call would ever wait for one that is running.
        if (session.pending.contains(id))
            return Wait::still;
        if (session.received.contains(id) || (!session.received.empty() && id < session.received.begin()->first))
            continue;
        return Wait::still;
    }
    return Wait::none;
}

/// Where message ids start counting: later with every start, should a restart fall within one second.
uint32_t nanoseconds_into_second() {
    using namespace std::chrono;
    // At most 999,999,999, which fits in 32 bits and, shifted left by two as next_msg_id does,
    // gives 3,999,999,996, still below 2^32.
    return static_cast<uint32_t>(nanoseconds(system_clock::now().time_since_epoch() % seconds(1)).count());
}

} // namespace

Endpoint::Endpoint(Network& network, const RsaKey& rsa, const Faults& faults, Journal& journal,
                   std::function<int32_t()> clock, Callee callee, Layers layers)
    : m_network(network), m_rsa(rsa), m_faults(faults), m_journal(journal), m_clock(std::move(clock)),
      m_callee(std::move(callee)), m_layers(std::move(layers)), m_message_count(nanoseconds_into_second()) {}

void Endpoint::on_frame(ConnectionId connection, int dc, std::string_view frame, bool asks_quick_ack) {
    // A frame starts with the id of its key, and zero marks an unencrypted one.
    const uint64_t key_id = long_at(frame);
    if (key_id == 0)
        return on_plain_frame(connection, dc, frame);
    const auto known = m_known_keys.find(key_id);
    // A key made for another dc counts as unknown here.
    if (known == m_known_keys.end() || known->second->dc != dc) {
        m_network.send_error(connection, unknown_key_error);
        return m_network.close(connection);
    }
    Key& key = *known->second;
    // An expired temporary key is dropped at its next use, along with its sessions. The Key itself
    // lives in m_keys, so erasing the map entry does not end it.
    if (key.is_temporary() && m_clock() >= key.expires_at) {
        m_known_keys.erase(known);
        std::erase_if(m_sessions, [&](const auto& entry) { return entry.first.key_id == key_id; });
        m_network.send_error(connection, unknown_key_error);
        return m_network.close(connection);
    }
    // Has to run before the salt of the envelope is judged, and before any refusal that quotes the
    // current salt.
    advance_salts(key, m_clock());
    const Envelope envelope = unseal(frame, key, Sender::client);
    // Confirms that the frame arrived and could be opened, and says nothing about whether its
    // message will be accepted.
    if (asks_quick_ack)
        m_network.send_quick_ack(connection, envelope.quick_ack_token);
    on_envelope(open_session({key_id, envelope.session_id}, connection), key, envelope);
}

void Endpoint::on_close(ConnectionId connection) {
    m_exchanges.erase(connection);
    // Sessions stay, so that a client coming back with the same session id finds its received ids,
    // answers and waiting calls. A half-finished key exchange does not survive.
    for (auto& [id, session] : m_sessions) {
        if (session.connection == connection)
            session.connection = 0;
    }
}

void Endpoint::on_plain_frame(ConnectionId connection, int dc, std::string_view frame) {
    const Json request = unwrap_plain(frame);
    if (name_of(request) == "msgs_ack")
        return;
    if (name_of(request) == "destroy_auth_key") // unencrypted, it names no key to destroy
        return m_network.send(connection, wrap_plain(next_msg_id(true), make("destroy_auth_key_none")));
    // Made on the first frame that needs it and found again by the later ones, so the steps of one
    // exchange share their state for as long as the connection lasts.
    KeyExchange& exchange = m_exchanges.try_emplace(connection, m_rsa, m_faults, m_journal, dc).first->second;
    const Json answer = exchange.answer(request, m_clock());
    if (auto key = exchange.take_key()) {
        if (key_made)
            key_made(*key);
        // The key is known before the last answer goes out, so an encrypted frame that follows at
        // once finds it. The callback above reads the key before it is moved away.
        add_key(std::move(*key));
    }
    m_network.send(connection, wrap_plain(next_msg_id(true), answer));
}

Endpoint::Session& Endpoint::open_session(const SessionId& id, ConnectionId connection) {
    // An unseen session id ends those sessions of the same key that have lost their connection, so
    // abandoned ones do not pile up. Sessions still connected are kept, as several may run under
    // one key.
    if (!m_sessions.contains(id)) {
        std::erase_if(m_sessions, [&](const auto& entry) {
            return entry.first.key_id == id.key_id && entry.second.connection == 0;
        });
    }
    Session& session = m_sessions[id];
    session.id = id;
    session.connection = connection;
    return session;
}

void Endpoint::on_envelope(Session& session, Key& key, const Envelope& envelope) {
    const WireMessage& message = envelope.message;
    const auto objection = [&](const WireMessage& refused, int code) -> Outgoing {
        return {.body = notification(refused.msg_id, refused.seq_no, code, key), .is_content = false};
    };
    const bool in_container = is_container(message.body);
    // A single message is handled as a list of one, so the steps below are the same with and
    // without a container.
    const auto items = in_container ? items_of(message.body) : std::vector{message};
    if (!items) {
        m_journal.note_violation("a container that cannot be read");
        return send(session, {objection(message, invalid_container)});
    }
    // A refused envelope leaves no trace in the received or container ids, so the client may send
    // it again under the same msg_id without its being taken for a repeat.
    if (const int code = objection_to(envelope, key))
        return send(session, {objection(message, code)});
    if (in_container) {
        if (const int code = objection_to_container(session, message, *items))
            return send(session, {objection(message, code)});
        // Only after objection_to_container, which would otherwise find this very id and refuse
        // every container.
        session.containers.insert(message.msg_id);
        if (session.containers.size() > remembered_ids)
            session.containers.erase(session.containers.begin());
    }

    Batch replies;
    // Announced once in a session, with its first accepted envelope, and at the head of the batch.
    // The id told is the lowest among the items: those with ids 12 and 8 give 8, and an empty
    // container gives its own.
    if (!std::exchange(session.announced, true)) {
        const uint64_t first_id =
            items->empty() ? message.msg_id : std::ranges::min(*items, {}, &WireMessage::msg_id).msg_id;
        const Json fields = {{"first_msg_id", first_id}, {"unique_id", random_long()}, {"server_salt", key.salt}};
        replies.push_back({.body = bytes_of(make("new_session_created", fields)), .is_reply = false});
    }
    // Items are judged one by one, each against those already recorded, including earlier ones
    // from the same container. A refusal of one does not hold up the rest.
    for (const WireMessage& item : *items) {
        if (const int code = objection_to_item(session, item, in_container))
            replies.push_back(objection(item, code));
        else
            on_message(session, key, item, replies);
    }
    // The mark is cleared whatever the outcome. Destroying waits until here so that every item has
    // had its turn with the key; the session is gone afterwards, so no waiting call is resumed.
    if (std::exchange(m_destroying, std::nullopt) == key.id())
        return destroy_key(key, session, replies);
    send(session, replies);
    // After send, because that is where answers are recorded and calls stop being pending.
    resume_waiting(session);
}

void Endpoint::destroy_key(const Key& key, Session& session, const Batch& replies) {
    const uint64_t id = key.id();
    m_known_keys.erase(id);
    // Temporary keys bound to the destroyed one become unbound, so calls under them are answered
    // with AUTH_KEY_PERM_EMPTY until they are bound again.
    for (const auto& [other_id, other] : m_known_keys) {
        if (other->perm_key_id == id)
            other->perm_key_id = 0;
    }
    if (key_destroyed)
        key_destroyed(id);
    // The key is passed along because its map entry is already gone and transmit could not look it
    // up. The sessions go last, since the one being answered is among them.
    send(session, replies, &key);
    std::erase_if(m_sessions, [&](const auto& entry) { return entry.first.key_id == id; });
}

int Endpoint::objection_to(const Envelope& envelope, const Key& key) {
    const WireMessage& message = envelope.message;
    // A container is turned down whole, for the request that it carries.
    const auto carries_content = [&] {
        // Opening the container again does not throw here, as on_envelope has already refused one
        // that cannot be read.
        return message.is_content()
               || (is_container(message.body)
                   && std::ranges::any_of(open_container(message.body), &WireMessage::is_content));
    };
    // Rejections ordered through reject_next_message are used up only by messages that carry
    // content, so a lone acknowledgement does not swallow one.
    if (!m_rejections.empty() && carries_content()) {
        const int code = m_rejections.front();
        m_rejections.pop_front();
        return code;
    }
    if (const int code = clock_objection(message.msg_id))
        return code;
    if (!takes_salt(key, envelope.salt, m_clock()))
        return wrong_salt;
    return no_objection;
}

int Endpoint::clock_objection(uint64_t msg_id) {
    // Client ids are multiples of 4; those that next_msg_id makes leave 1 or 3.
    if (msg_id % 4 != 0) {
        m_journal.note_violation("a msg_id that 4 does not divide");
        return msg_id_misaligned;
    }
    // The upper half is widened to a signed number before subtracting, so an id from the past
    // gives a negative lead and does not wrap.
    const int64_t lead = static_cast<int64_t>(msg_id >> 32) - m_clock();
    if (lead < -max_message_age)
        return msg_id_too_low;
    if (lead > max_message_lead)
        return msg_id_too_high;
    return no_objection;
}

/// A container's id must be new, and none of the messages that it carries.
int Endpoint::objection_to_container(const Session& session, const WireMessage& container,
                                     const std::vector<WireMessage>& items) {
    const bool reused = session.containers.contains(container.msg_id) || session.received.contains(container.msg_id)
                        || std::ranges::count(items, container.msg_id, &WireMessage::msg_id) != 0;
    if (reused) {
        m_journal.note_violation("a container whose msg_id is not new");
        return container_id_reused;
    }
    if (container.is_content()) {
        m_journal.note_violation("a container with an odd seq_no");
        return even_seq_no_expected;
    }
    // Items are unpacked one level deep only, so a nested container would reach on_message as if
    // it were a request.
    if (std::ranges::any_of(items, [](const WireMessage& item) { return is_container(item.body); })) {
        m_journal.note_violation("a container inside a container");
        return invalid_container;
    }
    return no_objection;
}

/// The seq_no of a message must fit those around it: none with a lower msg_id has a higher seq_no, none with a
/// higher one a lower seq_no, and no two content messages share one. A message that comes again is let through,
/// to be answered as a repeat.
int Endpoint::objection_to_item(const Session& session, const WireMessage& item, bool in_container) {
    // The outer message has been through the clock check in objection_to, but the items bring ids
    // of their own.
    if (in_container) {
        if (const int code = clock_objection(item.msg_id))
            return code;
    }
    const auto& received = session.received;
    if (received.contains(item.msg_id))
        return no_objection;
    // Older than all that is remembered: whether it came before cannot be told.
    if (received.size() >= remembered_ids && item.msg_id < received.begin()->first)
        return message_too_old;
    // Only content messages need a seq_no of their own; service messages may share an even one.
    const auto clashes = [&](uint32_t other) { return other == item.seq_no && item.is_content(); };
    // Accepted seq_nos never fall as ids rise, so the two neighbours are enough. With id 100 at
    // seq_no 1 and id 108 at 5, a message 104 passes with 3, is too low with 1, which is taken,
    // and too high with 7.
    const auto later = received.upper_bound(item.msg_id);
    if (later != received.begin()) {
        const uint32_t before = std::prev(later)->second.seq_no;
        if (before > item.seq_no || clashes(before)) {
            m_journal.note_violation("a seq_no below that of an earlier message");
            return seq_no_too_low;
        }
    }
    if (later != received.end() && (later->second.seq_no < item.seq_no || clashes(later->second.seq_no))) {
        m_journal.note_violation("a seq_no above that of a later message");
        return seq_no_too_high;
    }
    return no_objection;
}

void Endpoint::on_message(Session& session, Key& key, const WireMessage& message, Batch& replies) {
    const size_t body_hash = std::hash<std::string>()(message.body);
    const Received received{body_hash, message.seq_no};
    // One emplace both records the message and finds out whether it came before. The hash tells a
    // true repeat from a second message under a used id, which gets no answer.
    if (const auto [earlier, is_new] = session.received.emplace(message.msg_id, received); !is_new) {
        if (earlier->second.hash != body_hash)
            return m_journal.note_deviation("a msg_id was used for two messages");
        return on_repeat(session, message, replies);
    }
    // The entry dropped is not the one just added, as objection_to_item has turned down ids below
    // the lowest once the map is full.
    if (session.received.size() > remembered_ids)
        session.received.erase(session.received.begin());

    Turn turn{session, key, {}, replies};
    // A bound temporary key is shown to the callee and the layer lookup as its permanent key, so
    // both see one account whichever key is in use.
    turn.request = {.dc = key.dc,
                    .key_id = account_of(session.id.key_id),
                    .session_id = session.id.session_id,
                    .msg_id = message.msg_id,
                    .seq_no = message.seq_no};
    // gzip_packed names gzip, but the service takes the other wrappings of deflate too, and a common library sends
    // zlib streams.
    std::set<std::string_view> odd_packings;
    // Packings are gathered while decoding and written to the journal only if it succeeds; the set
    // keeps each kind to one note for a message.
    const Unpacker unpacker = [&](std::string_view packed) {
        Unpacked unpacked = inflate_any(packed, max_unpacked_size);
        if (unpacked.packing == Packing::zlib)
            odd_packings.insert("gzip_packed with a zlib stream");
        if (unpacked.packing == Packing::deflate)
            odd_packings.insert("gzip_packed with a raw deflate stream");
        return std::move(unpacked.data);
    };
    try {
        turn.request.body = decode_request(message.body, layer_of(turn.request.key_id), &unpacker);
        for (const std::string_view packing : odd_packings)
            m_journal.note_deviation(std::string(packing));
    } catch (const std::runtime_error& error) {
        m_journal.note_violation(std::string("unreadable request: ") + error.what());
        // Setting answers records the error like any reply, so a repeat of the message gets it
        // again and calls that name this one fail too.
        replies.push_back({.body = rpc_result(message.msg_id, rpc_error(400, "INPUT_METHOD_INVALID")),
                           .answers = message.msg_id,
                           .failed = true});
        return;
    }
    if (!on_service_message(turn))
        on_call(turn);
}

/// A message that came before is not dealt with again: a small answer is sent again as it was, of a larger one the
/// client is told its id and size, which it can ask for with `msg_resend_req`. One not answered yet gets nothing.
void Endpoint::on_repeat(Session& session, const WireMessage& message, Batch& replies) {
    const auto answered = session.answered.find(message.msg_id);
    if (answered == session.answered.end())
        return;
    const auto& [answer, size, failed] = answered->second;
    // An empty body stands for an answer too large to keep. A small one leaves at once, ahead of
    // the batch, with its first msg_id and seq_no.
    if (!answer.body.empty())
        return transmit(session, answer);
    const Json fields = {{"msg_id", message.msg_id}, {"answer_msg_id", answer.msg_id}, {"bytes", size}, {"status", 0}};
    replies.push_back({.body = bytes_of(make("msg_detailed_info", fields)), .is_content = false});
}

bool Endpoint::on_service_message(Turn& turn) {
    static constexpr std::pair<std::string_view, void (Endpoint::*)(Turn&)> handlers[] = {
        {"msgs_ack", &Endpoint::on_acknowledgement},
        {"ping", &Endpoint::on_ping},
        {"ping_delay_disconnect", &Endpoint::on_ping},
        {"msgs_state_req", &Endpoint::on_state_request},
        {"msg_resend_req", &Endpoint::on_resend_request},
        {"msg_resend_ans_req", &Endpoint::on_answer_resend_request},
        {"get_future_salts", &Endpoint::on_salts_request},
        {"destroy_session", &Endpoint::on_destroy_session},
        {"rpc_drop_answer", &Endpoint::on_drop_answer},
        {"destroy_auth_key", &Endpoint::on_destroy_key},
        {"msgs_state_info", nullptr},
        {"msgs_all_info", nullptr},
        {"msg_detailed_info", nullptr},
        {"msg_new_detailed_info", nullptr},
        {"http_wait", nullptr}, // it says how long to hold an HTTP answer back, which means nothing over TCP
    };
    for (const auto& [name, handler] : handlers) {
        if (name != turn.request.method())
            continue;
        m_journal.note_request(turn.request);
        // A name without a handler is still dealt with: it is noted and gets no reply, and
        // returning true keeps it from going on as a call.
        if (handler)
            (this->*handler)(turn);
        return true;
    }
    return false;
}

void Endpoint::on_call(Turn& turn) {
    Request& request = turn.request;
    unwrap(request);
    // A reference to the layer remembered for the account. A layer named by this call replaces it,
    // and a call that names none, seen as 0, takes over the remembered one.
    int& layer = m_layers(request.key_id);
    if (request.layer != 0)
        layer = request.layer;
    request.layer = layer;
    // Asked only here, because just the decoded method tells a call, which needs an odd seq_no,
    // from a service message.
    if (request.seq_no % 2 == 0) {
        m_journal.note_violation(std::string(request.method()) + " with an even seq_no");
        turn.replies.push_back(
            {.body = notification(request.msg_id, request.seq_no, odd_seq_no_expected, turn.key), .is_content = false});
        return;
    }
    Session& session = turn.session;
    const bool is_file_query = request.method().starts_with("upload.");
    // One ordinary call subscribes the session, and nothing here takes that back. File queries and
    // invokeWithoutUpdates make it quiet only while it is undecided.
    if (!request.without_updates && !is_file_query)
        session.subscription = Subscription::subscribed;
    else if (session.subscription == Subscription::undecided)
        session.subscription = Subscription::quiet;

    // Entered before the wait is judged, so that later calls, even in the same container, can wait
    // for this one. send takes it out when the answer goes.
    session.pending.insert(request.msg_id);
    switch (wait_of(session, request)) {
    case Wait::none:
        return carry_out(turn);
    case Wait::still:
        // The request is moved into the session, so the turn must not be used after this.
        return session.waiting.push_back(std::move(request));
    case Wait::failed:
        turn.replies.push_back({.body = rpc_result(request.msg_id, rpc_error(400, "MSG_WAIT_FAILED")),
                                .answers = request.msg_id,
                                .failed = true});
    }
}

void Endpoint::carry_out(Turn& turn) {
    Request& request = turn.request;
    Answer answer;
    // Comes before the test for an unbound key, or a temporary key could never make the call that
    // binds it.
    if (request.method() == "auth.bindTempAuthKey") {
        m_journal.note_request(request);
        answer.result = bind_temporary_key(turn);
    } else if (turn.key.is_temporary() && turn.key.perm_key_id == 0) {
        m_journal.note_request(request);
        answer.result = rpc_error(401, "AUTH_KEY_PERM_EMPTY");
    } else {
        answer = m_callee(request);
    }
    // No answer is recorded, so the call stays pending and calls that name it go on waiting.
    if (answer.mishap == Mishap::ignore)
        return;
    if (answer.mishap == Mishap::drop_before || answer.mishap == Mishap::drop_after)
        return m_network.close(turn.session.connection);

    // Goes into the batch ahead of the answer, and so gets the lower msg_id.
    if (m_faults.acknowledge) {
        const Json acknowledgement = make("msgs_ack", {{"msg_ids", Json::array({request.msg_id})}});
        turn.replies.push_back({.body = bytes_of(acknowledgement), .is_content = false});
    }
    const bool is_file_part = request.method().starts_with("upload.");
    // Results of upload calls go out unpacked whatever their size. Whether the result is an error
    // is read from its plain form, as packing would hide the constructor id.
    Outgoing reply{.body = rpc_result(request.msg_id, is_file_part ? answer.result : packed_if_large(answer.result)),
                   .answers = request.msg_id,
                   .failed = is_error(answer.result)};
    if (answer.mishap == Mishap::hold_answer)
        m_held_answers.push_back({turn.session.id, {std::move(reply)}});
    else
        turn.replies.push_back(std::move(reply));
}

/// The binding must name this temporary key, its session, the permanent key and the call's own nonce and expiry; the
/// key then ends at that expiry, if it comes sooner. A key bound once stays bound to that permanent key.
std::string Endpoint::bind_temporary_key(Turn& turn) {
    const Json& call = turn.request.body;
    Key& temporary = turn.key;
    if (!temporary.is_temporary())
        return rpc_error(400, "TEMP_AUTH_KEY_EMPTY");
    const uint64_t perm_key_id = call.at("perm_auth_key_id");
    const auto permanent = m_known_keys.find(perm_key_id);
    // The permanent key must be known, belong to the same dc and not be temporary itself.
    if (permanent == m_known_keys.end() || permanent->second->is_temporary() || permanent->second->dc != temporary.dc)
        return rpc_error(400, "ENCRYPTED_MESSAGE_INVALID");
    const auto inner =
        open_binding(call.at("encrypted_message").get<std::string>(), *permanent->second, turn.request.msg_id);
    // Builds the binding as it has to read and compares the two whole, so a difference in one
    // field is enough to refuse. The nonce and expiry come from the call, the ids from the
    // endpoint's own state.
    const Json expected = make("bind_auth_key_inner", {{"nonce", call.at("nonce")},
                                                       {"temp_auth_key_id", temporary.id()},
                                                       {"perm_auth_key_id", perm_key_id},
                                                       {"temp_session_id", turn.session.id.session_id},
                                                       {"expires_at", call.at("expires_at")}});
    if (!inner || *inner != expected)
        return rpc_error(400, "ENCRYPTED_MESSAGE_INVALID");
    if (temporary.perm_key_id != 0 && temporary.perm_key_id != perm_key_id)
        return rpc_error(400, "TEMP_AUTH_KEY_ALREADY_BOUND");
    temporary.perm_key_id = perm_key_id;
    // The smaller value wins, so binding can shorten the life of a key but not lengthen it.
    temporary.expires_at = std::min(temporary.expires_at, call.at("expires_at").get<int32_t>());
    if (key_made)
        key_made(temporary);
    return bytes_of(true);
}

uint64_t Endpoint::account_of(uint64_t key_id) const {
    const auto known = m_known_keys.find(key_id);
    // With temporary key 7 bound to 5 the account is 5. An unbound, permanent or unknown key
    // stands for itself.
    return known != m_known_keys.end() && known->second->perm_key_id != 0 ? known->second->perm_key_id : key_id;
}

void Endpoint::resume_waiting(Session& session) {
    for (auto call = session.waiting.begin(); call != session.waiting.end();) {
        const Wait wait = wait_of(session, *call);
        const auto key = m_known_keys.find(session.id.key_id);
        // Without its key the session cannot be answered, so the call stays parked rather than
        // being lost.
        if (wait == Wait::still || key == m_known_keys.end()) {
            ++call;
            continue;
        }
        Batch replies;
        Turn turn{session, *key->second, std::move(*call), replies};
        // Taken off the list before it is carried out; its content has already moved into the
        // turn. This makes the iterator invalid, hence the fresh start below.
        session.waiting.erase(call);
        if (wait == Wait::failed) {
            replies.push_back({.body = rpc_result(turn.request.msg_id, rpc_error(400, "MSG_WAIT_FAILED")),
                               .answers = turn.request.msg_id,
                               .failed = true});
        } else {
            carry_out(turn);
        }
        send(session, replies);
        // Each restart follows the removal of a call, so the loop comes to an end.
        call = session.waiting.begin(); // the answer may let an earlier one go on
    }
}

void Endpoint::on_acknowledgement(Turn& turn) {
    const Request& request = turn.request;
    // The service takes such an acknowledgement, and several common libraries send one.
    if (request.seq_no % 2 == 1)
        m_journal.note_deviation("msgs_ack with an odd seq_no");
    // Ids not on the list are passed over. An acknowledged message can still be sent again, as
    // resendable is left alone.
    for (const uint64_t id : request.body.at("msg_ids"))
        turn.session.unacknowledged.erase(id);
}

void Endpoint::on_ping(Turn& turn) {
    const Json& ping = turn.request.body;
    if (ping.contains("disconnect_delay"))
        m_network.close_after(turn.session.connection, std::chrono::seconds(ping["disconnect_delay"].get<int>()));
    const Json pong = make("pong", {{"msg_id", turn.request.msg_id}, {"ping_id", ping.at("ping_id")}});
    // Naming the ping as answered keeps the pong, so a repeated ping gets the same one.
    turn.replies.push_back({.body = bytes_of(pong), .is_content = false, .answers = turn.request.msg_id});
}

void Endpoint::on_state_request(Turn& turn) {
    // Not empty, since on_message records the request itself before its handler runs; begin() and
    // rbegin() below rely on that.
    const auto& known = turn.session.received;
    std::string states;
    for (const uint64_t id : turn.request.body.at("msg_ids")) {
        if (const auto message = known.find(id); message != known.end()) {
            const bool is_content = message->second.seq_no % 2 == 1;
            int state = state_received | (is_content ? state_call_taken : state_needs_no_acknowledgement);
            if (turn.session.answered.contains(id))
                state |= state_answered;
            states += static_cast<char>(state);
        } else if (turn.session.containers.contains(id)) {
            states += static_cast<char>(state_received | state_needs_no_acknowledgement);
        } else if (id < known.begin()->first) {
            states += state_too_old;
        } else {
            // With 100 and 108 as the lowest and highest known, 96 is too old, 104 was missed and
            // 112 is too new. The string holds one such byte for each id, in the order asked.
            states += id > known.rbegin()->first ? state_too_new : state_missed;
        }
    }
    const Json info = make("msgs_state_info", {{"req_msg_id", turn.request.msg_id}, {"info", states}});
    turn.replies.push_back({.body = bytes_of(info), .is_content = false});
}

void Endpoint::on_resend_request(Turn& turn) {
    for (const uint64_t id : turn.request.body.at("msg_ids")) {
        const auto message = std::ranges::find(turn.session.resendable, id, &WireMessage::msg_id);
        // The first id no longer kept ends the loop. The state then covers all ids of the request,
        // including those already sent again.
        if (message == turn.session.resendable.end())
            return on_state_request(turn);
        transmit(turn.session, *message);
    }
}

/// Sends again the answers to the calls named, and tells the state of those that it no longer has.
void Endpoint::on_answer_resend_request(Turn& turn) {
    Json unknown = Json::array();
    for (const uint64_t id : turn.request.body.at("msg_ids")) {
        const auto answered = turn.session.answered.find(id);
        if (answered == turn.session.answered.end()) {
            unknown.push_back(id);
            continue;
        }
        const WireMessage& answer = answered->second.answer;
        const auto kept = std::ranges::find(turn.session.resendable, answer.msg_id, &WireMessage::msg_id);
        // Small answers are kept with their call; a larger one can be found only while it is among
        // the last content messages of the session.
        if (!answer.body.empty())
            transmit(turn.session, answer);
        else if (kept != turn.session.resendable.end())
            transmit(turn.session, *kept);
        else
            unknown.push_back(id);
    }
    if (unknown.empty())
        return;
    // Narrows the request to the ids left over, so that on_state_request reports on those alone.
    turn.request.body["msg_ids"] = unknown;
    on_state_request(turn);
}

void Endpoint::on_salts_request(Turn& turn) {
    const int count = std::clamp(turn.request.body.at("num").get<int>(), 1, max_future_salts);
    const int32_t now = m_clock();
    std::vector<uint64_t>& future = turn.key.future_salts;
    // One fewer than asked, as the current salt heads the list. Salts promised earlier stay, so
    // asking twice gives the same ones, and advance_salts later takes them up in this order.
    while (std::ssize(future) < count - 1)
        future.push_back(random_long());
    Json salts = Json::array();
    for (int index = 0; index < count; ++index) {
        // Periods follow one another without a gap: from salt_since 1000, index 2 runs from 8200
        // to 11800.
        const int32_t since = turn.key.salt_since + index * salt_period;
        salts.push_back(make("future_salt", {{"valid_since", since},
                                             {"valid_until", since + salt_period},
                                             {"salt", index == 0 ? turn.key.salt : future[index - 1]}}));
    }
    turn.replies.push_back(
        {.body = bytes_of(make("future_salts", {{"req_msg_id", turn.request.msg_id}, {"now", now}, {"salts", salts}})),
         .answers = turn.request.msg_id});
}

void Endpoint::on_destroy_session(Turn& turn) {
    const SessionId other{turn.session.id.key_id, turn.request.body.at("session_id").get<uint64_t>()};
    // A session cannot destroy itself, as the turn still refers to it; it is told
    // destroy_session_none. Only sessions under the same key can be reached.
    const bool destroyed = other != turn.session.id && m_sessions.erase(other) != 0;
    turn.replies.push_back({bytes_of(
        make(destroyed ? "destroy_session_ok" : "destroy_session_none", {{"session_id", other.session_id}}))});
}

/// A call that waits for others, or whose answer is held back, is dropped and never answered; of any other the
/// answer is unknown, having been sent or never asked for.
void Endpoint::on_drop_answer(Turn& turn) {
    const uint64_t dropped = turn.request.body.at("req_msg_id");
    Session& session = turn.session;
    const auto is_dropped = [&](const Request& call) { return call.msg_id == dropped; };
    bool was_pending = std::erase_if(session.waiting, is_dropped) != 0;
    // The answer is taken out of each parked batch of this session, and batches left empty are
    // cleared away afterwards.
    for (Parked& parked : m_held_answers) {
        if (parked.session == session.id)
            was_pending |=
                std::erase_if(parked.batch, [&](const Outgoing& out) { return out.answers == dropped; }) != 0;
    }
    std::erase_if(m_held_answers, [](const Parked& parked) { return parked.batch.empty(); });
    // Calls that wait for the dropped one may now go on: wait_of finds it received, unanswered and
    // no longer pending.
    session.pending.erase(dropped);
    const char* const result = was_pending ? "rpc_answer_dropped_running" : "rpc_answer_unknown";
    turn.replies.push_back(
        {.body = rpc_result(turn.request.msg_id, bytes_of(make(result))), .answers = turn.request.msg_id});
}

/// The key is forgotten once this message and those that came with it are answered.
void Endpoint::on_destroy_key(Turn& turn) {
    if (m_faults.keep_keys)
        return turn.replies.push_back({bytes_of(make("destroy_auth_key_fail"))});
    // Only a mark; on_envelope destroys the key once the whole batch is ready.
    m_destroying = turn.key.id();
    turn.replies.push_back({bytes_of(make("destroy_auth_key_ok"))});
}

void Endpoint::send(Session& session, const Batch& batch, const Key* key) {
    std::vector<WireMessage> messages;
    for (const Outgoing& outgoing : batch) {
        // Content takes the next odd number and raises the count, the rest take the even number in
        // between: content, service, content from a fresh session get 1, 2, 3.
        const uint32_t seq_no = outgoing.is_content ? 2 * session.content_count++ + 1 : 2 * session.content_count;
        messages.push_back({next_msg_id(outgoing.is_reply), seq_no, outgoing.body});
        if (outgoing.answers != 0) {
            const WireMessage& sent = messages.back();
            const bool is_small = sent.body.size() <= repeatable_answer_size;
            // Recorded even if transmit then finds no key to send with. Of a large answer only the
            // id and size are kept.
            session.answered[outgoing.answers] = {
                {sent.msg_id, sent.seq_no, is_small ? sent.body : ""}, sent.body.size(), outgoing.failed};
            session.pending.erase(outgoing.answers);
            if (session.answered.size() > remembered_ids)
                session.answered.erase(session.answered.begin());
        }
        if (!outgoing.is_content)
            continue;
        session.unacknowledged.insert(messages.back().msg_id);
        session.resendable.push_back(messages.back());
        if (session.resendable.size() > resendable_messages)
            session.resendable.pop_front();
    }
    // One message travels bare, several in a container, and an empty batch sends nothing. The
    // container's id is drawn after those of its items, so it is the highest.
    if (messages.size() == 1)
        transmit(session, std::move(messages.front()), key);
    else if (!messages.empty())
        transmit(session, {next_msg_id(false), 2 * session.content_count, make_container(messages)}, key);
}

void Endpoint::transmit(const Session& session, WireMessage message, const Key* key) {
    // Only destroy_key passes a key. Otherwise a session whose key has been forgotten is skipped
    // silently, though its messages stay recorded.
    if (!key) {
        const auto known = m_known_keys.find(session.id.key_id);
        if (known == m_known_keys.end())
            return;
        key = known->second;
    }
    // The salt is the one current now, also for a message first sent under an earlier one.
    m_network.send(session.connection,
                   seal({key->salt, session.id.session_id, std::move(message)}, *key, Sender::server));
}

std::string Endpoint::packed_if_large(const std::string& body) const {
    return body.size() >= m_faults.gzip_threshold ? pack(body) : body;
}

uint64_t Endpoint::next_msg_id(bool is_reply) {
    // The clock fills the upper 32 bits and the count follows above the two lowest, which are 1
    // for a reply and 3 for the rest. As the count goes on rising, ids made within one second
    // differ and grow.
    return static_cast<uint64_t>(m_clock()) << 32 | ++m_message_count << 2 | (is_reply ? 1 : 3);
}

std::vector<Key> Endpoint::keys() const {
    std::vector<Key> known;
    std::ranges::copy_if(m_keys, std::back_inserter(known), [&](const Key& key) {
        // Destroyed and forgotten keys remain in m_keys, so the map decides which still count.
        return m_known_keys.contains(key.id()) && !(key.is_temporary() && m_clock() >= key.expires_at);
    });
    return known;
}

void Endpoint::add_key(Key key) {
    const uint64_t id = key.id();
    // The map points into m_keys, so a key must keep its address for as long as its id is listed.
    m_known_keys[id] = &m_keys.emplace_back(std::move(key));
}

void Endpoint::forget_keys() {
    // Sessions and stored keys stay; only the lookup is emptied, so the next encrypted frame is
    // turned away with the unknown key error.
    m_known_keys.clear();
}

uint64_t Endpoint::rotate_salt() {
    const uint64_t salt = random_long();
    for (Key& key : m_keys) {
        // All keys get the same salt, and neither promised nor previous ones are honoured any
        // more. A client still using them is refused and told the new salt.
        key.salt = salt;
        key.future_salts.clear();
        key.salt_since = m_clock();
        key.previous_salt = 0;
    }
    return salt;
}

void Endpoint::push(const Audience& audience, const std::vector<std::string>& bodies) {
    push_each(audience, [&](const Session&) { return bodies; });
}

void Endpoint::push_objects(const Audience& audience, const std::vector<Json>& objects) {
    push_each(audience, [&](const Session& session) {
        const int layer = layer_of(session.id.key_id);
        std::vector<std::string> bodies;
        for (const Json& object : objects) {
            try {
                // Encoded anew for each session, since the layer depends on its account. Below
                // overrides_layer an object that cannot be expressed is left out; from that layer
                // on the error is passed up.
                bodies.push_back(encode_for_layer(object, "Object", layer));
            } catch (const CodecError&) {
                if (layer >= overrides_layer)
                    throw;
            }
        }
        return bodies;
    });
}

void Endpoint::push_each(const Audience& audience,
                         const std::function<std::vector<std::string>(const Session&)>& bodies_for) {
    if (m_faults.lose_updates)
        return;
    for (auto& [id, session] : m_sessions) {
        // Undecided sessions get pushes too; only quiet and disconnected ones are passed over. The
        // audience is asked about the account, not the temporary key.
        if (session.connection == 0 || session.subscription == Subscription::quiet
            || !audience({account_of(id.key_id), id.session_id}))
            continue;
        Batch batch;
        for (const std::string& body : bodies_for(session))
            batch.push_back({.body = packed_if_large(body), .is_reply = false});
        if (batch.empty())
            continue;
        if (m_faults.withhold_updates)
            m_withheld_pushes.push_back({id, std::move(batch)});
        else
            send(session, batch);
    }
}

void Endpoint::release_pushes() {
    release(m_withheld_pushes);
}

void Endpoint::release_answers() {
    release(m_held_answers);
}

void Endpoint::release(std::vector<Parked>& parked) {
    // The list is emptied before the loop, because resuming a call may park a new answer in it;
    // that one waits for the next release. Batches whose session has gone are dropped.
    for (const auto& [id, batch] : std::exchange(parked, {})) {
        if (const auto session = m_sessions.find(id); session != m_sessions.end()) {
            send(session->second, batch);
            resume_waiting(session->second);
        }
    }
}

void Endpoint::reject_next_message(int error_code, int times) {
    // Queues the code once for each message to refuse, behind those already waiting.
    m_rejections.insert(m_rejections.end(), times, error_code);
}

size_t Endpoint::unacknowledged_count() const {
    size_t count = 0;
    // Includes sessions that have lost their connection, as their messages are still open.
    for (const auto& [id, session] : m_sessions)
        count += session.unacknowledged.size();
    return count;
}

} // namespace localdc
