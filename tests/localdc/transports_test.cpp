#include "client.h"

#include "localdc/codec/codec.h"

#include <zlib.h>

namespace localdc {
namespace {

constexpr Id me = first_account.id;

uint32_t crc_of(std::string_view data) {
    return static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(data.data()), static_cast<uInt>(data.size())));
}

/// One byte of length in words, or 0x7f and three.
class Abridged : public Framing {
public:
    std::string greeting() const override { return "\xef"; }
    std::string tag() const override { return "\xef\xef\xef\xef"; }

    std::string wrap(std::string_view payload) override {
        const size_t words = payload.size() / 4;
        const std::string length = words < 0x7f ? std::string(1, static_cast<char>(words))
                                                : Writer().int32(static_cast<uint32_t>(words << 8 | 0x7f)).bytes();
        return length + std::string(payload);
    }

    std::string read(const std::function<std::string(size_t)>& read) override {
        const std::string first = read(1);
        if (first.empty())
            return "";
        size_t words = static_cast<uint8_t>(first[0]);
        if (words == 0x7f)
            words = Reader(read(3) + std::string(1, '\0')).int32();
        else
            EXPECT_LT(words, 0x7fu);
        long_frames += words >= 0x7f;
        return read(4 * words);
    }

    int long_frames = 0;
};

/// Intermediate with 1 to 15 bytes of padding, which the length counts.
class PaddedIntermediate : public Framing {
public:
    std::string greeting() const override { return "\xdd\xdd\xdd\xdd"; }

    std::string wrap(std::string_view payload) override {
        const std::string padding = random_bytes(1 + payload.size() % 15);
        return Framing::wrap(std::string(payload) + padding);
    }

    std::string read(const std::function<std::string(size_t)>& read) override {
        std::string frame = Framing::read(read);
        padded += frame.size() % 16 != 8;
        // An encrypted frame is 24 bytes and whole blocks; anything shorter is an error code.
        frame.resize(frame.size() < 24 ? std::min<size_t>(frame.size(), 4) : frame.size() - (frame.size() - 24) % 16);
        return frame;
    }

    int padded = 0;
};

/// Intermediate, asking for a quick acknowledgement with the top bit of each length.
class QuickAckAsking : public Framing {
public:
    std::string wrap(std::string_view payload) override {
        return Writer().int32(static_cast<uint32_t>(payload.size()) | 0x80000000).raw(payload).bytes();
    }
};

/// A length that counts all twelve bytes around the payload, a number for each frame, and a CRC-32.
class Full : public Framing {
public:
    std::string greeting() const override { return ""; }

    std::string wrap(std::string_view payload) override {
        Writer writer;
        writer.int32(static_cast<uint32_t>(payload.size() + 12)).int32(sent++).raw(payload);
        return writer.int32(crc_of(writer.bytes())).bytes();
    }

    std::string read(const std::function<std::string(size_t)>& read) override {
        const std::string length = read(4);
        if (length.empty())
            return "";
        const std::string rest = read(Reader(length).int32() - 4);
        const std::string_view body = std::string_view(rest).substr(0, rest.size() - 4);
        EXPECT_EQ(Reader(rest.substr(rest.size() - 4)).int32(), crc_of(length + std::string(body)));
        EXPECT_EQ(Reader(body).int32(), received++);
        return std::string(body.substr(4));
    }

    uint32_t sent = 0;
    uint32_t received = 0;
};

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
