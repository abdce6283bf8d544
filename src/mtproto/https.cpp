/*
 * Sends one HTTP request over a fresh TLS connection and reads the answer until the server closes
 * it. http_get is a thin layer over http_request, which builds the head, refuses unsuitable text,
 * connects, sends and collects, then leaves the taking apart to http_parse_answer. When a step
 * fails, the caller gets an empty optional and no reason.
 */
#include "mtproto/https.h"

#include "base/ascii.h"
#include "base/format.h"
#include "base/secret.h"
#include "core/system_info.h"
#include "core/version.h"
#include "platform/system/tls_stream.h"

#include <algorithm>

namespace {

constexpr Duration request_time_max = 20s;
constexpr size_t head_size_max = 2047;
constexpr size_t read_size = 2048;
constexpr int32_t status_ok = 200;
constexpr std::string_view line_end = "\r\n";
constexpr std::string_view head_end = "\r\n\r\n";

bool is_one_line(std::string_view text) {
    return std::none_of(text.begin(), text.end(), is_control);
}

// A space would end the method or path early in the request line. An empty text is refused here,
// while is_one_line lets it pass, as a header value may be empty.
bool is_one_word(std::string_view text) {
    return !text.empty() && is_one_line(text) && !contains(text, " ");
}

/// Hosts, paths and header values can come from an invoice, and must not be able to add lines to the head.
bool is_safe_to_send(const HttpRequest& request) {
    const auto is_safe = [](const HttpHeader& header) { return is_one_word(header.name) && is_one_line(header.value); };
    return is_one_word(request.method) && is_one_word(request.server.host) && is_one_word(request.path)
           && std::all_of(request.headers.begin(), request.headers.end(), is_safe);
}

SecretBytes request_head(const HttpRequest& request) {
    SecretBytes head;
    const auto add_line = [&](std::initializer_list<std::string_view> pieces) {
        for (const std::string_view piece : pieces)
            head.insert(head.end(), piece.begin(), piece.end());
        head.insert(head.end(), line_end.begin(), line_end.end());
    };
    const Endpoint& server = request.server;
    // Version 1.0 keeps the server from answering in chunks, which http_parse_answer does not put
    // together; the body simply runs to the end of the connection.
    add_line({request.method, " ", request.path, " HTTP/1.0"});
    add_line({"Host: ", server.host, server.port == https_port ? "" : format_text(":%u", server.port)});
    add_line({"User-Agent: ", sys_user_agent(corvalen_name, corvalen_version, corvalen_build)});
    add_line({"Accept: application/json"});
    for (const HttpHeader& header : request.headers)
        add_line({header.name, ": ", header.value});
    if (!request.body.empty())
        add_line({format_text("Content-Length: %lu", request.body.size())});
    add_line({"Connection: close"});
    // The empty line ends the head.
    add_line({});
    return head;
}

std::optional<std::string> read_to_end(TlsStream& stream, size_t size_max) {
    std::string answer;
    std::array<uint8_t, read_size> piece;
    // The size is tested before the next read, so with a size_max of 4096 an answer of 4095 bytes
    // passes and one of 4096 fails, even if the server then closes.
    while (answer.size() < size_max) {
        const auto count = stream.receive(piece);
        if (!count)
            break;
        if (*count == 0)
            return answer;
        answer += text_of(ByteView(piece).first(*count));
    }
    return std::nullopt;
}

std::optional<size_t> announced_length(std::string_view head) {
    constexpr std::string_view name = "Content-Length:";
    for (const std::string_view line : split(head, '\n')) {
        if (starts_with_ignoring_case(line, name))
            return parse_integer<size_t>(trim(line.substr(name.size())));
    }
    return std::nullopt;
}

} // namespace

std::optional<HttpAnswer> http_parse_answer(std::string_view answer) {
    // In "HTTP/1.1 200 OK" the status follows nine characters and takes positions 9 to 11.
    constexpr size_t status_offset = 9;
    constexpr size_t status_size = 3;
    const size_t head_size = answer.find(head_end);
    if (!answer.starts_with("HTTP/1.") || head_size == answer.npos || head_size < status_offset + status_size)
        return std::nullopt;

    const auto status = parse_integer(answer.substr(status_offset, status_size));
    const std::string_view body = answer.substr(head_size + head_end.size());
    // A body shorter than announced was cut off on the way. Without a Content-Length the minimum
    // is zero, and a body of whatever size will do.
    if (!status || body.size() < announced_length(answer.substr(0, head_size)).value_or(0))
        return std::nullopt;
    return HttpAnswer{*status, std::string(body)};
}

std::optional<HttpAnswer> http_request(const HttpRequest& request) {
    const SecretBytes head = request_head(request);
    if (!is_safe_to_send(request) || head.size() > head_size_max)
        return std::nullopt;

    // Fixed before connecting, so time spent there is taken from the rest: after 15 seconds of
    // connecting, five remain for the handshake, sending and reading.
    const Duration deadline = GetUpTime() + request_time_max;
    Socket socket;
    if (socket.connect(request.server.host, request.server.port, request_time_max))
        return std::nullopt;

    TlsStream stream(std::move(socket), request_time_max);
    stream.set_deadline(deadline);
    if (stream.handshake(request.server.host, service_settings().ca_file) != TlsStream::Outcome::connected)
        return std::nullopt;
    if (!stream.send(head) || (!request.body.empty() && !stream.send(bytes_of(request.body))))
        return std::nullopt;

    const auto answer = read_to_end(stream, request.answer_max);
    return answer ? http_parse_answer(*answer) : std::nullopt;
}

std::optional<std::string> http_get(const Endpoint& server, std::string_view path, size_t answer_max) {
    auto answer = http_request({.server = server, .path = path, .answer_max = answer_max});
    // A redirect counts as a failure too; it is not followed.
    if (!answer || answer->status != status_ok)
        return std::nullopt;
    return std::move(answer->body);
}
