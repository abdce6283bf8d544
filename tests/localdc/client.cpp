#include "client.h"

#include "localdc/codec/codec.h"

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace localdc {

constexpr uint32_t vector_id = 0x1cb5c415;

Client::Client(uint16_t port, const AuthKey& key, const Schema& schema)
    : salt(key.salt), m_schema(schema),
      m_socket(socket(AF_INET, SOCK_STREAM, 0)), m_key{std::string(key.bytes.begin(), key.bytes.end())} {
    const timeval patience{.tv_sec = Server::patience.count()};
    setsockopt(m_socket, SOL_SOCKET, SO_RCVTIMEO, &patience, sizeof patience);
    const sockaddr_in address{.sin_family = AF_INET, .sin_port = htons(port), .sin_addr = {htonl(INADDR_LOOPBACK)}};
    EXPECT_EQ(connect(m_socket, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    send_bytes("\xee\xee\xee\xee");
}

Client::~Client() {
    close(m_socket);
}

void Client::send_bytes(std::string_view bytes) {
    ::send(m_socket, bytes.data(), bytes.size(), MSG_NOSIGNAL);
}

WireMessage Client::message(std::string body, bool is_content) {
    m_last_id = std::max(m_last_id + 4, static_cast<uint64_t>(std::time(nullptr)) << 32);
    return {m_last_id, is_content ? 2 * m_content_count++ + 1 : 2 * m_content_count, std::move(body)};
}

uint64_t Client::send(const WireMessage& message) {
    const std::string frame = seal({salt, m_session_id, message}, m_key, Sender::client);
    send_bytes(Writer().int32(static_cast<uint32_t>(frame.size())).raw(frame).bytes());
    return message.msg_id;
}

uint64_t Client::send(const Json& request, bool is_content) {
    const uint64_t id = send(message(Writer(m_schema).value(request).bytes(), is_content));
    const Json* call = &request; // inside `invokeWithLayer` and its kin
    while (call->contains("query") && (*call)["query"].is_object())
        call = &(*call)["query"];
    m_result_types[id] = m_schema.find(name_of(*call))->result;
    return id;
}

std::string Client::read_bytes(size_t size) {
    std::string bytes(size, '\0');
    return recv(m_socket, bytes.data(), size, MSG_WAITALL) == static_cast<ssize_t>(size) ? bytes : "";
}

bool Client::read_frame() {
    const std::string length = read_bytes(4);
    if (length.empty())
        return false;
    const std::string frame = read_bytes(Reader(length).int32());
    if (frame.size() == 4) {
        m_inbox.push_back(make("transport_error", {{"code", static_cast<int32_t>(Reader(frame).int32())}}));
        return true;
    }
    const WireMessage outer = unseal(frame, m_key, Sender::server).message;
    for (const WireMessage& item : is_container(outer.body) ? open_container(outer.body) : std::vector{outer}) {
        last_received_id = item.msg_id;
        Reader reader(item.body);
        if (reader.int32() == rpc_result_id) {
            const uint64_t id = reader.int64();
            const std::string result = unpack(reader.rest());
            const bool is_vector = Reader(result).int32() == vector_id;
            m_inbox.push_back(
                make("rpc_result",
                     {{"id", id},
                      {"result", Reader(result, m_schema).value(is_vector ? m_result_types.at(id) : "Object")}}));
        } else if (Json object = Reader(unpack(item.body), m_schema).value();
                   name_of(object) != "new_session_created") {
            m_inbox.push_back(std::move(object));
        }
    }
    return true;
}

Json Client::receive() {
    while (m_inbox.empty()) {
        if (!read_frame())
            return {};
    }
    Json next = std::move(m_inbox.front());
    m_inbox.pop_front();
    return next;
}

Json Client::call(const Json& request) {
    send(request);
    std::vector<Json> pushes;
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
