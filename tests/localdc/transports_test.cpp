#include "framings.h"

#include "localdc/codec/codec.h"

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
            // No quick acknowledgement comes, but the frame is read, short or long.
            Client asking(server.port(), server.make_auth_key(me), service_schema(), std::make_unique<Abridged>(true),
                          obfuscated);
            EXPECT_EQ(name_of(asking.call(make("updates.getState"))), "updates.state");
            EXPECT_EQ(asking.call(long_call())["config"]["value"], long_text);
        }
        {
            Client client(server.port(), server.make_auth_key(me), service_schema(), nullptr, obfuscated);
            EXPECT_EQ(client.call(long_call())["config"]["value"], long_text);
            // No quick acknowledgement comes, but the frame is read.
            Client asking(server.port(), server.make_auth_key(me), service_schema(), std::make_unique<QuickAckAsking>(),
                          obfuscated);
            EXPECT_EQ(name_of(asking.call(make("updates.getState"))), "updates.state");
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
    // and one that names none.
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
    const Case cases[] = {
        {"wrong CRC", "CRC-32", [] { return std::make_unique<WrongCrc>(); }},
        {"skipped number", "numbered 2 for 1", [] { return std::make_unique<Skipping>(); }, false, 1},
        {"obfuscated full", "names no transport", [] { return std::make_unique<Tagged>(std::string(4, '\0')); }, true},
        {"unknown tag", "names no transport", [] { return std::make_unique<Tagged>("\xaa\xaa\xaa\xaa"); }, true},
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
