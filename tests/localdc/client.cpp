#include "client.h"

#include "localdc/codec/codec.h"

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace localdc {

constexpr uint32_t vector_id = 0x1cb5c415;

std::string Framing::wrap(std::string_view payload) {
    return Writer().int32(static_cast<uint32_t>(payload.size())).raw(payload).bytes();
}

std::string Framing::read(const std::function<std::string(size_t)>& read) {
    for (;;) {
        const std::string length = read(4);
        if (length.empty())
            return "";
        // The top bit tells a quick acknowledgement from a length: 0x80000005 is stored and the
        // loop goes on to the next four bytes, while 0x00000028 makes it read a frame of 40 bytes.
        const uint32_t size = Reader(length).int32();
        if ((size & 0x80000000) == 0)
            return read(size);
        quick_acks.push_back(size);
    }
}

namespace {

/// 64 random bytes, but none that could pass for another protocol or for the full transport, with the tag in bytes
/// 56 to 59. Bytes 8 to 55 are the key and counter of what the client sends, and read backwards, of what it reads.
std::string obfuscated_header(std::string_view tag) {
    for (;;) {
        std::string header = random_bytes(64);
        const std::string start = header.substr(0, 4);
        if (static_cast<uint8_t>(header[0]) == 0xef || start == "HEAD" || start == "POST" || start == "GET "
            || start == "OPTI" || start == "\xee\xee\xee\xee" || start == "\xdd\xdd\xdd\xdd"
            || start == "\x16\x03\x01\x02" || header.substr(4, 4) == std::string(4, '\0'))
            continue;
        // The tag goes in after the checks, which look only at the first eight bytes, so it cannot
        // upset their result.
        header.replace(56, 4, tag);
        return header;
    }
}

} // namespace

// The schema is kept by reference and must outlive the client.
Client::Client(uint16_t port, const AuthKey& key, const Schema& schema, std::unique_ptr<Framing> framing,
               bool obfuscated)
    : salt(key.salt), m_schema(schema), m_framing(framing ? std::move(framing) : std::make_unique<Framing>()),
      m_socket(socket(AF_INET, SOCK_STREAM, 0)), m_key{std::string(key.bytes.begin(), key.bytes.end())} {
    const sockaddr_in address{.sin_family = AF_INET, .sin_port = htons(port), .sin_addr = {htonl(INADDR_LOOPBACK)}};
    EXPECT_EQ(connect(m_socket, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    if (!obfuscated) {
        send_bytes(m_framing->greeting());
        return;
    }
    const std::string header = obfuscated_header(m_framing->tag());
    std::string backwards = header.substr(8, 48);
    std::ranges::reverse(backwards);
    m_outgoing.emplace(header.substr(8, 32), header.substr(40, 16));
    m_incoming.emplace(backwards.substr(0, 32), backwards.substr(32, 16));
    // The whole header passes through the cipher so that the next send continues at byte 64 of the
    // key stream. Bytes 0 to 55 still leave in the clear, because the server takes the keys from
    // them; only the last eight, which hold the tag, go out encrypted.
    const std::string encrypted = m_outgoing->apply(header);
    ::send(m_socket, header.data(), 56, MSG_NOSIGNAL);
    ::send(m_socket, encrypted.data() + 56, 8, MSG_NOSIGNAL);
}

Client::~Client() {
    close(m_socket);
}

void Client::send_bytes(std::string_view bytes) {
    const std::string sent = m_outgoing ? m_outgoing->apply(bytes) : std::string(bytes);
    ::send(m_socket, sent.data(), sent.size(), MSG_NOSIGNAL);
}

void Client::send_unencrypted(const Json& body) {
    // Only the id of this empty message is used, and false leaves the count of content messages as
    // it was.
    send_bytes(m_framing->wrap(wrap_plain(message("", false).msg_id, body)));
}

void Client::use_key(std::string bytes, uint64_t new_salt) {
    m_key = Key{std::move(bytes)};
    salt = new_salt;
}

WireMessage Client::message(std::string body, bool is_content) {
    const int64_t now = clock ? clock() : std::time(nullptr);
    // Ids hold the time in their upper 32 bits and grow by at least 4, so they keep rising within
    // one second or when the clock is set back. Sequence numbers are odd for content only:
    // content, other, content gives 1, 2, 3.
    m_last_id = std::max(m_last_id + 4, static_cast<uint64_t>(now) << 32);
    return {m_last_id, is_content ? 2 * m_content_count++ + 1 : 2 * m_content_count, std::move(body)};
}

uint64_t Client::send(const WireMessage& message) {
    last_frame = seal({salt, m_session_id, message}, m_key, Sender::client);
    send_bytes(m_framing->wrap(last_frame));
    return message.msg_id;
}

uint64_t Client::send(const Json& request, bool is_content) {
    const uint64_t id = send(message(Writer(m_schema).value(request).bytes(), is_content));
    const Json* call = &request; // inside `invokeWithLayer` and its kin
    while (call->contains("query") && (*call)["query"].is_object())
        call = &(*call)["query"];
    // Kept for read_frame, since a vector in a result does not say what its elements are. A
    // wrapped request is answered with the type of its innermost query.
    m_result_types[id] = m_schema.find(name_of(*call))->result;
    return id;
}

std::string Client::read_bytes(size_t size) {
    std::string bytes(size, '\0');
    // A partial read counts as the end of the connection, and its bytes never reach the cipher.
    if (recv(m_socket, bytes.data(), size, MSG_WAITALL) != static_cast<ssize_t>(size))
        return "";
    return m_incoming ? m_incoming->apply(bytes) : bytes;
}

bool Client::read_frame() {
    const std::string frame = m_framing->read([&](size_t size) { return read_bytes(size); });
    if (frame.empty())
        return false;
    // Four bytes are too few for a sealed message and carry a bare signed code: 6c fe ff ff is
    // -404.
    if (frame.size() == 4) {
        m_inbox.push_back(make("transport_error", {{"code", static_cast<int32_t>(Reader(frame).int32())}}));
        return true;
    }
    const WireMessage outer = unseal(frame, m_key, Sender::server).message;
    for (const WireMessage& item : is_container(outer.body) ? open_container(outer.body) : std::vector{outer}) {
        last_received_id = item.msg_id;
        const Json wire = {{"msg_id", item.msg_id}, {"seq_no", item.seq_no}};
        Reader reader(item.body);
        if (reader.int32() == rpc_result_id) {
            const uint64_t id = reader.int64();
            packed_results += Reader(reader.rest()).int32() == gzip_packed_id;
            const std::string result = unpack(reader.rest());
            const bool is_vector = Reader(result).int32() == vector_id;
            // Only the Json overload of send records a type, so at throws for a vector that
            // answers a ready-made WireMessage.
            const std::string_view type = is_vector ? m_result_types.at(id) : "Object";
            m_inbox.push_back(
                make("rpc_result", {{"id", id}, {"result", Reader(result, m_schema).value(type)}, {"wire", wire}}));
        } else if (Json object = Reader(unpack(item.body), m_schema).value();
                   name_of(object) == "new_session_created") {
            sessions_created.push_back(std::move(object));
        } else {
            m_inbox.push_back(std::move(object));
        }
    }
    return true;
}

Json Client::receive() {
    while (m_inbox.empty()) {
        // One frame may not be enough: if it held nothing but new_session_created, the inbox is
        // still empty.
        if (!read_frame())
            return {};
    }
    Json next = std::move(m_inbox.front());
    m_inbox.pop_front();
    return next;
}

Json Client::receive_unencrypted() {
    const std::string frame = m_framing->read([&](size_t size) { return read_bytes(size); });
    return frame.empty() ? Json() : unwrap_plain(frame);
}

Json Client::call(const Json& request) {
    send(request);
    std::vector<Json> pushes;
    // The first message whose name does not start with "update" is taken as the answer, whichever
    // request it belongs to, so results of earlier sends have to be received before. The pushes go
    // back to the front of the inbox in their old order.
    Json answer = receive();
    for (; name_of(answer).starts_with("update"); answer = receive())
        pushes.push_back(answer);
    m_inbox.insert(m_inbox.begin(), pushes.begin(), pushes.end());
    return name_of(answer) == "rpc_result" ? answer["result"] : answer;
}

std::string Client::error_of(const Json& request) {
    const Json result = call(request);
    return name_of(result) == "rpc_error" ? result["error_message"] : "";
}

} // namespace localdc
