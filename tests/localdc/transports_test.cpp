#include "framings.h"

#include "localdc/codec/codec.h"
#include "localdc/mtproto/transport.h"

namespace localdc {
namespace {

constexpr Id me = first_account.id;

using namespace framings;

/// A call that is long both ways, once answered so: the frames need the longer length of the abridged transport.
Json long_call() {
    return make("invokeWithLayer", {{"layer", overrides_layer},
                                    {"query", make("initConnection", {{"device_model", std::string(700, 'd')},
                                                                      {"query", make("help.getAppConfig")}})}});
}

const std::string long_text(700, 'm');

TEST(Transports, EachAnsweredInItsOwnFramingObfuscatedOrNot) {
    TestServer server;
    server.faults()->gzip_threshold = SIZE_MAX; // so that the answer stays long
    server.answer("help.getAppConfig",
                  make("help.appConfig", {{"config", make("jsonString", {{"value", long_text}})}}));
    for (const bool obfuscated : {false, true}) {
        SCOPED_TRACE(obfuscated ? "obfuscated" : "plain");
        {
            auto framing = std::make_unique<Abridged>();
            Abridged& abridged = *framing;
            Client client(server.port(), server.make_auth_key(me), service_schema(), std::move(framing), obfuscated);
            EXPECT_EQ(name_of(client.call(make("updates.getState"))), "updates.state");
            EXPECT_EQ(abridged.long_frames, 0);
            EXPECT_EQ(client.call(long_call())["config"]["value"], long_text);
            EXPECT_EQ(abridged.long_frames, 1);
            EXPECT_TRUE(abridged.quick_acks.empty());
            // A frame that asks, short or long, is acknowledged before its answer comes.
            auto asking_framing = std::make_unique<Abridged>(true);
            Abridged& asking_abridged = *asking_framing;
            Client asking(server.port(), server.make_auth_key(me), service_schema(), std::move(asking_framing),
                          obfuscated);
            EXPECT_EQ(name_of(asking.call(make("updates.getState"))), "updates.state");
            const uint32_t short_ack = expected_quick_ack(asking);
            EXPECT_EQ(asking.call(long_call())["config"]["value"], long_text);
            EXPECT_EQ(asking_abridged.quick_acks, (std::vector{short_ack, expected_quick_ack(asking)}));
        }
        {
            Client client(server.port(), server.make_auth_key(me), service_schema(), nullptr, obfuscated);
            EXPECT_EQ(client.call(long_call())["config"]["value"], long_text);
            // A frame that asks is acknowledged by four bytes in place of a length.
            auto asking_framing = std::make_unique<QuickAckAsking>();
            QuickAckAsking& quick = *asking_framing;
            Client asking(server.port(), server.make_auth_key(me), service_schema(), std::move(asking_framing),
                          obfuscated);
            EXPECT_EQ(name_of(asking.call(make("updates.getState"))), "updates.state");
            EXPECT_EQ(quick.quick_acks, std::vector{expected_quick_ack(asking)});
        }
        {
            auto framing = std::make_unique<PaddedIntermediate>();
            PaddedIntermediate& padded = *framing;
            Client client(server.port(), server.make_auth_key(me), service_schema(), std::move(framing), obfuscated);
            for (int call = 0; call < 8; ++call)
                EXPECT_EQ(name_of(client.call(make("updates.getState"))), "updates.state");
            EXPECT_EQ(client.call(long_call())["config"]["value"], long_text);
            EXPECT_GT(padded.padded, 0); // 1 in 16 answers comes without padding
        }
    }
    auto framing = std::make_unique<Full>();
    Full& full = *framing;
    Client client(server.port(), server.make_auth_key(me), service_schema(), std::move(framing));
    EXPECT_EQ(name_of(client.call(make("updates.getState"))), "updates.state");
    EXPECT_EQ(client.call(long_call())["config"]["value"], long_text);
    EXPECT_EQ(full.received, 2u);
}

std::string from_hex(std::string_view digits) {
    std::string bytes;
    for (size_t at = 0; at + 1 < digits.size(); at += 2)
        bytes.push_back(static_cast<char>(std::stoi(std::string(digits.substr(at, 2)), nullptr, 16)));
    return bytes;
}

TEST(Transports, ObfuscationMatchesHandWorkedBytes) {
    // A header of counted bytes naming intermediate, then a frame of "hand-worked!", as worked out with another
    // implementation of AES-256-CTR: the key and counter of the client's way are bytes 8 to 39 and 40 to 55, and
    // of the other way the same 48 bytes read backwards.
    std::string header;
    for (int index = 0; index < 64; ++index)
        header.push_back(static_cast<char>(index * 7 + 0x51));
    header.replace(56, 4, "\xee\xee\xee\xee");
    const std::string sent = header.substr(0, 56) + from_hex("d0cc4d134ba586e5b3cc643aa18c98ef1fcbaadf0d09f40b");
    // In pieces that part the clear bytes from the encrypted ones elsewhere than the header does.
    Transport transport;
    const size_t cuts[] = {0, 30, 61, 66, sent.size()};
    for (size_t piece = 0; piece + 1 < std::size(cuts); ++piece)
        transport.receive(sent.substr(cuts[piece], cuts[piece + 1] - cuts[piece]));
    ASSERT_TRUE(transport.is_chosen());
    EXPECT_EQ(transport.name(), "obfuscated intermediate");
    EXPECT_EQ(transport.next_frame(), "hand-worked!");
    EXPECT_EQ(transport.next_frame(), std::nullopt);
    EXPECT_EQ(transport.wrap("answer, by hand!"), from_hex("f52efefeaf1adbdab5a1588d9ce9485f99d5f050"));
}

TEST(Transports, ABrokenFramingClosesThatConnection) {
    TestServer server;
    const AuthKey key = server.make_auth_key(me);

    struct Case {
        std::string_view what;
        std::string_view reason;
        std::function<std::unique_ptr<Framing>()> framing;
        bool obfuscated = false;
        int good_calls = 0;
    };
    // A full frame with a wrong CRC-32, one that skips a number, an obfuscated header that names the full transport,
    // one that names none, and a request over HTTP, which is not served here.
    struct WrongCrc : Full {
        std::string wrap(std::string_view payload) override {
            std::string bytes = Full::wrap(payload);
            bytes.back() ^= 1;
            return bytes;
        }
    };
    struct Skipping : Full {
        std::string wrap(std::string_view payload) override {
            std::string bytes = Full::wrap(payload);
            ++sent;
            return bytes;
        }
    };
    struct Tagged : Framing {
        explicit Tagged(std::string tag) : m_tag(std::move(tag)) {}
        std::string tag() const override { return m_tag; }
        std::string m_tag;
    };
    struct Http : Framing {
        std::string greeting() const override { return ""; }
        std::string wrap(std::string_view payload) override {
            return "POST /api HTTP/1.1\r\nContent-Length: " + std::to_string(payload.size()) + "\r\n\r\n"
                   + std::string(payload);
        }
    };
    const Case cases[] = {
        {"wrong CRC", "CRC-32", [] { return std::make_unique<WrongCrc>(); }},
        {"skipped number", "numbered 2 for 1", [] { return std::make_unique<Skipping>(); }, false, 1},
        {"obfuscated full", "names no transport", [] { return std::make_unique<Tagged>(std::string(4, '\0')); }, true},
        {"unknown tag", "names no transport", [] { return std::make_unique<Tagged>("\xaa\xaa\xaa\xaa"); }, true},
        {"HTTP", "not an MTProto transport", [] { return std::make_unique<Http>(); }},
    };
    Client bystander(server.port(), key, service_schema(), std::make_unique<Abridged>(), true);
    for (const Case& broken : cases) {
        SCOPED_TRACE(broken.what);
        Client client(server.port(), key, service_schema(), broken.framing(), broken.obfuscated);
        for (int call = 0; call < broken.good_calls; ++call)
            EXPECT_EQ(name_of(client.call(make("updates.getState"))), "updates.state");
        client.send(make("updates.getState"));
        EXPECT_TRUE(client.receive().is_null());
        const std::vector<std::string> violations = server.take_violations();
        ASSERT_EQ(violations.size(), 1u);
        EXPECT_NE(violations[0].find(broken.reason), std::string::npos) << violations[0];
        EXPECT_EQ(name_of(bystander.call(make("updates.getState"))), "updates.state");
    }
}

} // namespace
} // namespace localdc
