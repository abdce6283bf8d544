#pragma once

#include "localdc/codec/codec.h"
#include "localdc/mtproto/key_exchange.h"

#include <span>

namespace localdc {

/// A message on its own or in a container.
struct WireMessage {
    uint64_t msg_id = 0;
    uint32_t seq_no = 0;
    std::string body;

    bool is_content() const { return seq_no % 2 == 1; }
};

/// The plaintext of an encrypted frame.
struct Envelope {
    uint64_t salt = 0;
    uint64_t session_id = 0;
    WireMessage message;
    /// What acknowledges the frame quickly: the first four bytes of the hash that the msg_key is cut from, read
    /// little-endian, with the top bit set. Filled in by `unseal`.
    uint32_t quick_ack_token = 0;
};

enum class Sender { client, server };

/// MTProto 2.0 encryption. `unseal` throws for a frame that is damaged or badly padded.
std::string seal(const Envelope& envelope, const Key& key, Sender sender);
Envelope unseal(std::string_view frame, const Key& key, Sender sender);

/// The unencrypted frames of the key exchange.
std::string wrap_plain(uint64_t msg_id, const Json& body);
Json unwrap_plain(std::string_view frame);

/// The framing constructors, which the schema cannot express.
inline constexpr uint32_t container_id = 0x73f1f8dc;
inline constexpr uint32_t rpc_result_id = 0xf35c6d01;

bool is_container(std::string_view body);
std::string make_container(std::span<const WireMessage> messages);
std::vector<WireMessage> open_container(std::string_view body);

/// How large a packed object may grow.
inline constexpr size_t max_unpacked_size = 1 << 20;

std::string pack(std::string_view body);
/// The body without its `gzip_packed`, if it has one.
std::string unpack(std::string_view body);

} // namespace localdc
