#pragma once

#include "localdc/mtproto/crypto.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace localdc {

/// How frames travel over one TCP connection: abridged, intermediate, padded intermediate or full, each but the last
/// also obfuscated. The client chooses with its first bytes, and is answered the same way.
class Transport {
public:
    /// One way of cutting a byte stream into frames.
    class Framing {
    public:
        virtual ~Framing() = default;
        /// The next whole frame, taken off the front of `input`; nothing while it has not come whole. Throws for
        /// bytes that break the framing.
        virtual std::optional<std::string> take(std::string& input) = 0;
        virtual std::string wrap(std::string_view payload) = 0;
        /// The bytes of a quick acknowledgement, which stand where a length would; "" where there are none.
        virtual std::string quick_ack(uint32_t token) = 0;

        /// Whether the frame that `take` gave last asked for a quick acknowledgement.
        bool asks_quick_ack = false;
    };

    Transport();
    ~Transport();
    Transport(Transport&&) noexcept;
    Transport& operator=(Transport&&) noexcept;

    /// Takes bytes as they arrive. Throws when the first of them choose no transport.
    void receive(std::string_view bytes);
    /// The next whole frame that came in, or nothing.
    std::optional<std::string> next_frame();
    /// Whether the client has chosen yet: before that there is no way to send it anything.
    bool is_chosen() const { return m_framing != nullptr; }
    /// The bytes that carry a payload to the client.
    std::string wrap(std::string_view payload);
    /// Whether the frame that `next_frame` gave last asked for a quick acknowledgement.
    bool asks_quick_ack() const { return m_framing && m_framing->asks_quick_ack; }
    /// The bytes that acknowledge that frame with `token`, whose top bit is set; "" for a framing without them.
    std::string quick_ack(uint32_t token);
    /// Such as "obfuscated padded intermediate".
    const std::string& name() const { return m_name; }

private:
    void choose();

    std::unique_ptr<Framing> m_framing;
    std::optional<AesCtr> m_incoming;
    std::optional<AesCtr> m_outgoing;
    std::string m_input;
    std::string m_name;
};

} // namespace localdc
