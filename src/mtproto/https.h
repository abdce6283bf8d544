#pragma once

// The few web requests besides MTProto. Each opens its own TLS connection and takes at most 20 seconds.

#include "core/service_settings.h"

struct HttpHeader {
    std::string name;
    std::string value;
};

struct HttpRequest {
    std::string_view method = "GET";
    Endpoint server;
    std::string_view path;
    std::vector<HttpHeader> headers{};
    std::string_view body{};
    size_t answer_max = 0; ///< An answer of this size or more, head included, fails.
};

struct HttpAnswer {
    int32_t status = 0;
    std::string body;
};

/// Nothing unless a whole answer came from a server that the trusted authorities vouch for. A request with control
/// characters in its host, path or headers is not sent.
std::optional<HttpAnswer> http_request(const HttpRequest& request);

/// The status and body of a whole answer as it came from the server; nothing when it is not one.
std::optional<HttpAnswer> http_parse_answer(std::string_view answer);

/// The body of an answer with status 200.
std::optional<std::string> http_get(const Endpoint& server, std::string_view path, size_t answer_max);
