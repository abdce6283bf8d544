#pragma once

// The framings of the transports besides intermediate, as a client writes and reads them.

#include "client.h"

#include "localdc/codec/codec.h"

#include <zlib.h>

namespace localdc::framings {

/// What the server should send to acknowledge the client's last frame quickly, worked out from that frame: the first
/// four bytes of the SHA-256 that its msg_key was cut from, with the top bit set.
inline uint32_t expected_quick_ack(const Client& client) {
    const std::string& key = client.key().bytes;
    const std::string& frame = client.last_frame;
    const std::string msg_key = frame.substr(8, 16);
    const std::string a = sha256(msg_key + key.substr(0, 36));
    const std::string b = sha256(key.substr(40, 36) + msg_key);
    const IgeKey aes{a.substr(0, 8) + b.substr(8, 16) + a.substr(24), b.substr(0, 8) + a.substr(8, 16) + b.substr(24)};
    const std::string hash = sha256(key.substr(88, 32) + ige_decrypt(std::string_view(frame).substr(24), aes));
    EXPECT_EQ(hash.substr(8, 16), msg_key);
    return Reader(hash.substr(0, 4)).int32() | 0x80000000;
}

inline uint32_t crc_of(std::string_view data) {
    return static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(data.data()), static_cast<uInt>(data.size())));
}

/// One byte of length in words, or 0x7f and three; the top bit of the first byte asks for a quick acknowledgement.
class Abridged : public Framing {
public:
    explicit Abridged(bool asks_quick_ack = false) : m_asks_quick_ack(asks_quick_ack) {}

    std::string greeting() const override { return "\xef"; }
    std::string tag() const override { return "\xef\xef\xef\xef"; }

    std::string wrap(std::string_view payload) override {
        const size_t words = payload.size() / 4;
        std::string length = words < 0x7f ? std::string(1, static_cast<char>(words))
                                          : Writer().int32(static_cast<uint32_t>(words << 8 | 0x7f)).bytes();
        if (m_asks_quick_ack)
            length[0] = static_cast<char>(length[0] | 0x80);
        return length + std::string(payload);
    }

    /// A quick acknowledgement comes big-endian, so that its first byte has the top bit set.
    std::string read(const std::function<std::string(size_t)>& read) override {
        std::string first = read(1);
        for (; !first.empty() && static_cast<uint8_t>(first[0]) >= 0x80; first = read(1)) {
            std::string token = first + read(3);
            std::ranges::reverse(token);
            quick_acks.push_back(Reader(token).int32());
        }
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

private:
    bool m_asks_quick_ack;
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
        // An unencrypted message says its length after its key id of 0 and its msg_id.
        if (frame.size() >= 20 && long_at(frame) == 0) {
            frame.resize(std::min<size_t>(frame.size(), 20 + Reader(frame.substr(16, 4)).int32()));
            return frame;
        }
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

} // namespace localdc::framings
