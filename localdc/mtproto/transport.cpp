#include "localdc/mtproto/transport.h"

#include "localdc/codec/codec.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <stdexcept>

namespace localdc {
namespace {

constexpr size_t max_frame_size = 1 << 20;
constexpr uint32_t quick_ack_bit = 0x80000000;
constexpr size_t obfuscated_header_size = 64;
constexpr size_t max_padding = 15;

using Framing = Transport::Framing;

[[noreturn]] void refuse(const std::string& what) {
    throw std::runtime_error(what);
}

uint32_t int32_at(std::string_view bytes, size_t offset = 0) {
    return Reader(bytes.substr(offset, 4)).int32();
}

void check_size(size_t size, size_t multiple) {
    if (size == 0 || size > max_frame_size || size % multiple != 0)
        refuse("a frame of " + std::to_string(size) + " bytes");
}

/// A length byte, 0x7f and three bytes for a long frame, counted in words. A set top bit asks for a quick
/// acknowledgement, which goes back big-endian, so that its first byte has the top bit that no length byte has.
class Abridged : public Framing {
public:
    std::optional<std::string> take(std::string& input) override {
        if (input.empty())
            return {};
        const uint8_t first = static_cast<uint8_t>(input[0]) & 0x7f;
        const size_t header = first < 0x7f ? 1 : 4;
        if (input.size() < header)
            return {};
        const size_t size = 4 * (first < 0x7f ? first : int32_at(input) >> 8);
        check_size(size, 4);
        if (input.size() < header + size)
            return {};
        asks_quick_ack = (static_cast<uint8_t>(input[0]) & 0x80) != 0;
        std::string frame = input.substr(header, size);
        input.erase(0, header + size);
        return frame;
    }

    std::string quick_ack(uint32_t token) override {
        std::string bytes = Writer().int32(token).bytes();
        std::ranges::reverse(bytes);
        return bytes;
    }

    std::string wrap(std::string_view payload) override {
        const size_t words = payload.size() / 4;
        Writer writer;
        if (words < 0x7f)
            writer.raw(std::string(1, static_cast<char>(words)));
        else
            writer.int32(static_cast<uint32_t>(words << 8 | 0x7f));
        return writer.raw(payload).bytes();
    }
};

/// The length of what an MTProto payload holds, for a frame that may carry up to 15 bytes of padding after it: an
/// unencrypted message says its length, an encrypted one is a key id and a message key before whole AES blocks.
size_t unpadded_size(std::string_view frame) {
    constexpr size_t plain_header = 20;
    constexpr size_t encrypted_header = 24;
    if (frame.size() >= plain_header && long_at(frame) == 0)
        return std::min(frame.size(), plain_header + int32_at(frame, 16));
    if (frame.size() >= encrypted_header)
        return frame.size() - (frame.size() - encrypted_header) % aes_block_size;
    return frame.size();
}

/// A length of four bytes before each frame; the padded form adds 0 to 15 random bytes, counted in the length.
class Intermediate : public Framing {
public:
    explicit Intermediate(bool padded) : m_padded(padded) {}

    std::optional<std::string> take(std::string& input) override {
        if (input.size() < 4)
            return {};
        const size_t size = int32_at(input) & ~quick_ack_bit;
        check_size(size, m_padded ? 1 : 4);
        if (input.size() < 4 + size)
            return {};
        asks_quick_ack = (int32_at(input) & quick_ack_bit) != 0;
        std::string frame = input.substr(4, size);
        input.erase(0, 4 + size);
        if (m_padded)
            frame.resize(unpadded_size(frame));
        return frame;
    }

    std::string wrap(std::string_view payload) override {
        const std::string padding = m_padded ? random_bytes(random_long() % (max_padding + 1)) : "";
        return Writer().int32(static_cast<uint32_t>(payload.size() + padding.size())).raw(payload).raw(padding).bytes();
    }

    /// Four bytes in place of a length: its top bit, which no length has, tells them apart.
    std::string quick_ack(uint32_t token) override { return Writer().int32(token).bytes(); }

private:
    bool m_padded;
};

/// A length that counts itself, a sequence number for each direction, the payload and a CRC-32 of all before it.
class Full : public Framing {
public:
    std::optional<std::string> take(std::string& input) override {
        constexpr size_t overhead = 12;
        if (input.size() < 4)
            return {};
        const size_t size = int32_at(input);
        if (size < overhead)
            refuse("a full frame of " + std::to_string(size) + " bytes");
        check_size(size - overhead, 4);
        if (input.size() < size)
            return {};
        const std::string_view frame = std::string_view(input).substr(0, size);
        if (crc32_of(frame.substr(0, size - 4)) != int32_at(frame, size - 4))
            refuse("a full frame with the wrong CRC-32");
        if (const uint32_t number = int32_at(frame, 4); number != m_received++)
            refuse("a full frame numbered " + std::to_string(number) + " for " + std::to_string(m_received - 1));
        std::string payload(frame.substr(8, size - overhead));
        input.erase(0, size);
        return payload;
    }

    std::string wrap(std::string_view payload) override {
        Writer writer;
        writer.int32(static_cast<uint32_t>(payload.size() + 12)).int32(m_sent++).raw(payload);
        return writer.int32(crc32_of(writer.bytes())).bytes();
    }

    /// Its length counts itself and has no bit to spare for asking.
    std::string quick_ack(uint32_t) override { return ""; }

private:
    static uint32_t crc32_of(std::string_view data) {
        return static_cast<uint32_t>(
            crc32(0, reinterpret_cast<const Bytef*>(data.data()), static_cast<uInt>(data.size())));
    }

    uint32_t m_received = 0;
    uint32_t m_sent = 0;
};

struct Choice {
    uint32_t tag;
    std::string_view name;
    std::unique_ptr<Framing> (*make)();
};

/// The tags that name a transport, at the start of a connection or inside an obfuscated header.
const std::array<Choice, 3> tagged = {{
    {0xefefefef, "abridged", []() -> std::unique_ptr<Framing> { return std::make_unique<Abridged>(); }},
    {0xeeeeeeee, "intermediate", []() -> std::unique_ptr<Framing> { return std::make_unique<Intermediate>(false); }},
    {0xdddddddd, "padded intermediate",
     []() -> std::unique_ptr<Framing> { return std::make_unique<Intermediate>(true); }},
}};

/// What a client that obfuscates never puts first, so that its header cannot pass for another protocol.
bool is_other_protocol(std::string_view start) {
    constexpr std::string_view others[] = {"HEAD", "POST", "GET ", "OPTI", "\x16\x03\x01\x02"};
    return std::ranges::find(others, start) != std::end(others);
}

} // namespace

Transport::Transport() = default;
Transport::~Transport() = default;
Transport::Transport(Transport&&) noexcept = default;
Transport& Transport::operator=(Transport&&) noexcept = default;

void Transport::receive(std::string_view bytes) {
    m_input += m_incoming ? m_incoming->apply(bytes) : std::string(bytes);
    if (!m_framing)
        choose();
}

std::optional<std::string> Transport::next_frame() {
    return m_framing ? m_framing->take(m_input) : std::nullopt;
}

std::string Transport::wrap(std::string_view payload) {
    const std::string bytes = m_framing->wrap(payload);
    return m_outgoing ? m_outgoing->apply(bytes) : bytes;
}

std::string Transport::quick_ack(uint32_t token) {
    const std::string bytes = m_framing->quick_ack(token);
    return m_outgoing ? m_outgoing->apply(bytes) : bytes;
}

void Transport::choose() {
    if (m_input.empty())
        return;
    if (static_cast<uint8_t>(m_input[0]) == 0xef) {
        m_framing = tagged[0].make();
        m_name = tagged[0].name;
        m_input.erase(0, 1);
        return;
    }
    if (m_input.size() < 4)
        return;
    const uint32_t start = int32_at(m_input);
    for (const Choice& choice : tagged) {
        if (choice.tag == start) {
            m_framing = choice.make();
            m_name = choice.name;
            m_input.erase(0, 4);
            return;
        }
    }
    if (is_other_protocol(m_input.substr(0, 4)))
        refuse("not an MTProto transport");
    if (m_input.size() < 8)
        return;
    // The full transport has no tag: its first frame is numbered 0, which an obfuscated header never is.
    if (int32_at(m_input, 4) == 0) {
        m_framing = std::make_unique<Full>();
        m_name = "full";
        return;
    }
    if (m_input.size() < obfuscated_header_size)
        return;

    // The client's keys follow its first eight bytes: the incoming ones read forwards, the outgoing ones backwards.
    const std::string header = m_input.substr(0, obfuscated_header_size);
    std::string backwards = header.substr(8, 48);
    std::ranges::reverse(backwards);
    m_incoming.emplace(header.substr(8, 32), header.substr(40, 16));
    m_outgoing.emplace(backwards.substr(0, 32), backwards.substr(32, 16));
    const std::string plain = m_incoming->apply(header);
    const uint32_t tag = int32_at(plain, 56);
    const auto choice = std::ranges::find(tagged, tag, &Choice::tag);
    if (choice == tagged.end())
        refuse("an obfuscated header that names no transport");
    m_framing = choice->make();
    m_name = "obfuscated " + std::string(choice->name);
    m_input = m_incoming->apply(std::string_view(m_input).substr(obfuscated_header_size));
}

} // namespace localdc
