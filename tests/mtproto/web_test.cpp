/*
 * Drives the HTTPS client against local TLS servers, and the JSON reader and the gzip unpacker
 * against literal input. The fixture has its server trusted before each test, and its destructor
 * puts the default service settings back for the tests that follow. An HTTPS test sets or holds an
 * answer, calls the client, then checks what came back and which raw requests the server recorded.
 * An empty record shows that the client gave up before it sent anything.
 */
#include "mtproto/gzip.h"
#include "mtproto/https.h"
#include "mtproto/json.h"
#include "platform/system/tls_stream.h"
#include "support/https/https_server.h"

#include <future>
#include <gmock/gmock.h>
#include <thread>

#include <zlib.h>

namespace {

using testing::EndsWith;
using testing::StartsWith;

class Https : public testing::Test {
protected:
    Https() { server.make_trusted(); }
    ~Https() override { set_service_settings(default_service_settings()); }

    // An empty optional means failure, which differs from a good answer with an empty body.
    std::optional<std::string> get(size_t answer_max = 10'000) { return http_get(server.endpoint(), "/", answer_max); }

    HttpsServer server;
};

TEST_F(Https, PostsAndReadsAnyStatus) {
    server.answer(402, "declined");
    const auto answer =
        http_request({"POST", server.endpoint(), "/tokens", {{"Authorization", "Bearer k"}}, "card=1", 1000});
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->status, 402);
    EXPECT_EQ(answer->body, "declined");
    EXPECT_THAT(server.requests().at(0), StartsWith("POST /tokens HTTP/1.0\r\nHost: localhost:"));
    // The caller's headers stand between the fixed ones, and Content-Length counts the six bytes
    // of "card=1". The port in the Host line varies, so only the two ends of the request are
    // compared.
    EXPECT_THAT(server.requests().at(0), EndsWith("Accept: application/json\r\nAuthorization: Bearer "
                                                  "k\r\nContent-Length: 6\r\nConnection: close\r\n\r\ncard=1"));
    // The server still answers 402. http_request leaves the judgement of a status to its caller,
    // while http_get counts this one as failure.
    EXPECT_FALSE(get());
}

TEST_F(Https, RefusesAnotherAuthorityAndAnotherName) {
    const HttpsServer stranger;
    EXPECT_FALSE(http_get(stranger.endpoint(), "/", 1000));
    const HttpsServer misnamed("elsewhere.test");
    misnamed.make_trusted();
    EXPECT_FALSE(http_get(misnamed.endpoint(), "/", 1000));
    // The right name as the subject's common name only, with no alternative names, is no name at all.
    const HttpsServer subject_only("localhost", HttpsServer::NameIn::subject_only);
    subject_only.make_trusted();
    EXPECT_FALSE(http_get(subject_only.endpoint(), "/", 1000));
    // All three must fail in the handshake, before a request with its headers could leak to the
    // wrong server.
    EXPECT_TRUE(stranger.requests().empty() && misnamed.requests().empty() && subject_only.requests().empty());
}

TEST_F(Https, SendsNothingThatCouldAddALine) {
    const Endpoint endpoint = server.endpoint();
    EXPECT_FALSE(http_get(endpoint, "/\r\nX: y", 1000));
    // The count of 11 keeps the NUL and the x in the name. Without it the string would end at the
    // NUL and be plain "localhost", which connects.
    EXPECT_FALSE(http_get({std::string("localhost\0x", 11), endpoint.port}, "/", 1000));
    EXPECT_FALSE(http_request({"GET", endpoint, "/", {{"Token", "a\nX: y"}}, {}, 1000}));
    // Nothing in this path breaks a line; its length alone gets it refused.
    EXPECT_FALSE(http_get(endpoint, std::string(2048, '/'), 1000));
    EXPECT_TRUE(server.requests().empty());
}

TEST_F(Https, WantsAWholeAnswerBelowTheMaximum) {
    const std::string answer = "HTTP/1.0 200 OK\r\n\r\n" + std::string(5000, 'x');
    server.answer_raw(answer);
    // The maximum covers the header too and must exceed the whole answer: 19 + 5000 = 5019 bytes
    // pass with 5020 and fail with 5019.
    EXPECT_EQ(get(answer.size() + 1), std::string(5000, 'x'));
    EXPECT_FALSE(get(answer.size()));

    // In turn: no blank line after the headers, another protocol, no status code, and three body
    // bytes where nine were promised.
    for (const char* broken : {"HTTP/1.0 200 OK\r\nA: b\r\n", "ICY 200 OK all\r\n\r\n", "HTTP/1.\r\n\r\n",
                               "HTTP/1.0 200 OK\r\ncontent-length: 9\r\n\r\ncut"}) {
        server.answer_raw(broken);
        EXPECT_FALSE(get()) << broken;
    }
}

/// Whether `condition` came true within ten seconds.
bool comes_true(const std::function<bool()>& condition) {
    // The condition is tested before the clock, so one that comes true during the last sleep still
    // counts.
    for (const auto until = std::chrono::steady_clock::now() + 10s; !condition();) {
        if (std::chrono::steady_clock::now() > until)
            return false;
        std::this_thread::sleep_for(2ms);
    }
    return true;
}

TEST_F(Https, AHeldAnswerEndsWithItsClientOrTheServer) {
    server.hold();
    {
        // A client that sends its request and hangs up before the answer.
        Socket socket;
        ASSERT_FALSE(socket.connect("localhost", server.endpoint().port, 10s));
        TlsStream stream(std::move(socket), 10s);
        ASSERT_EQ(stream.handshake("localhost", service_settings().ca_file), TlsStream::Outcome::connected);
        ASSERT_TRUE(stream.send(bytes_of(std::string_view("GET / HTTP/1.0\r\n\r\n"))));
        // The request must have arrived before the scope closes the socket, or the server would
        // have no held answer to abandon.
        ASSERT_TRUE(comes_true([&] { return server.requests().size() == 1; }));
    }
    // get() blocks until the release, so it needs a thread of its own.
    auto waiting = std::async(std::launch::async, [&] { return get(); });
    EXPECT_TRUE(comes_true([&] { return server.requests().size() == 2; })) << "the server still waits for the first";
    server.release();
    EXPECT_EQ(waiting.get(), "");

    // A server that ends sends no answer that it held.
    auto held = std::make_unique<HttpsServer>();
    held->make_trusted();
    held->hold();
    // The endpoint is copied into the task, because the server is destroyed while the task still
    // runs.
    waiting = std::async(std::launch::async, [at = held->endpoint()] { return http_get(at, "/", 1000); });
    ASSERT_TRUE(comes_true([&] { return held->requests().size() == 1; }));
    held.reset();
    EXPECT_FALSE(waiting.get());
}

TEST(Json, FindsScalarsByPath) {
    using enum JsonStatus;
    struct Case {
        std::string json;
        std::string path;
        JsonStatus status;
        std::string text = {};
    };
    // The brace inside a string must not end the object, and of the two "code" members the first
    // one counts.
    const std::string error = R"( {"x":[1,{"code":"}"}], "error" : {"code":402,"code":1,"message":"a\"\n\/"}})";
    // "b" follows the arrays, so the reader has to get through all of them to reach it.
    const auto nested = [](size_t depth) {
        return R"({"a":)" + std::string(depth, '[') + '0' + std::string(depth, ']') + R"(,"b":1})";
    };
    // A path that ends at an object is absent, since only scalars are found. A lone surrogate is
    // written as its own three bytes. Names are compared by their first 63 characters, and a path
    // part of 64 matches nothing.
    const Case cases[] = {
        {error, "error.code", found, "402"},
        {error, "error.message", found, "a\"\n/"},
        {error, "error", absent},
        {error, "error.type", absent},
        {error, "error.code.deeper", absent},
        {R"({"a":1,})", "b", malformed},
        {R"({"a" 1})", "a", malformed},
        {R"({"a":})", "a", malformed},
        {R"("\ud83d\ude00 \ud83d\u00e9")", "", found, "\xF0\x9F\x98\x80 \xED\xA0\xBD\xC3\xA9"},
        {R"("\u12)", "", malformed},
        {"{\"" + std::string(70, 'n') + "\":1}", std::string(63, 'n'), found, "1"},
        {"{\"" + std::string(64, 'n') + "\":1}", std::string(64, 'n'), absent},
        {nested(32), "b", found, "1"},
        {nested(33), "b", malformed},
    };
    for (const Case& c : cases) {
        const JsonValue value = json_get(c.json, c.path);
        EXPECT_EQ(value.status, c.status) << c.json << " at " << c.path;
        EXPECT_EQ(value.text, c.text);
    }
}

TEST(Json, JudgesTruthAndWritesLiterals) {
    // The fallback is the opposite of the expected answer, so returning it by mistake fails the
    // test.
    for (const char* truth : {"true", "2", "0.5", "1e0", "\"1\""})
        EXPECT_TRUE(json_get_bool(truth, "", false)) << truth;
    for (const char* lie : {"false", "null", "0", "0.0", "0e5"})
        EXPECT_FALSE(json_get_bool(lie, "", true)) << lie;
    EXPECT_TRUE(json_get_bool("{}", "missing", true));
    EXPECT_EQ(json_write_string("a\t\x01\"\\\xC3\xA9"), "\"a\\t\\u0001\\\"\\\\\xC3\xA9\"");
}

/// A member with every optional header field and a wrong trailer.
Bytes gzip_member(ByteView data) {
    Bytes zlib_stream(compressBound(data.size()));
    uLongf size = zlib_stream.size();
    compress(zlib_stream.data(), &size, data.data(), data.size());
    Bytes member = *from_hex("1f8b081e000000000000"
                             "02007879"
                             "6e00"
                             "6300"
                             "ffff");
    // Dropping the two-byte zlib header and the four-byte checksum at the end leaves the bare
    // deflate data that gzip wraps.
    append(member, ByteView(zlib_stream).subspan(2, size - 6));
    append(member, Bytes(8));
    return member;
}

TEST(Gzip, UnpacksUpToTheCapacityAndNothingCutShort) {
    const Bytes data(100'000, 'z');
    const Bytes member = gzip_member(data);
    EXPECT_EQ(mtp_gunzip(member, data.size()), data);
    // One byte too little room is a failure, not a shortened result.
    EXPECT_FALSE(mtp_gunzip(member, data.size() - 1));
    EXPECT_EQ(mtp_gunzip(gzip_member({}), 0), Bytes());
    // The last eight lengths cut only the trailer: its values are not checked, but it must be
    // there.
    for (size_t size = 0; size < member.size(); ++size)
        EXPECT_FALSE(mtp_gunzip(ByteView(member).first(size), data.size())) << size;
}

} // namespace
