/*
 * Turns messages into the bytes of MTProto frames and back. Sealing pads the plaintext, hashes it
 * with a slice of the authorisation key to get the msg_key, and derives the AES key and IV from
 * both; unsealing derives the same pair from the msg_key it reads, then recomputes the hash. Plain
 * frames, containers and gzip packing have their own pairs of functions. No state is kept between
 * calls.
 */
#include "localdc/mtproto/envelope.h"

#include "localdc/codec/codec.h"

namespace localdc {
namespace {

constexpr size_t msg_key_size = 16;
constexpr size_t min_padding = 12;
constexpr size_t max_padding = 1024;

// Shifts the slices taken from the authorisation key by eight bytes for the server, so that the
// two directions use different key material.
size_t key_offset(Sender sender) {
    return sender == Sender::client ? 0 : 8;
}

/// The hash that the msg_key is cut from.
std::string key_hash_of(const std::string& plain, const Key& key, Sender sender) {
    return sha256(key.bytes.substr(88 + key_offset(sender), 32) + plain);
}

std::string msg_key_of(const std::string& plain, const Key& key, Sender sender) {
    return key_hash_of(plain, key, sender).substr(8, msg_key_size);
}

IgeKey derive_key(const std::string& msg_key, const Key& key, Sender sender) {
    const std::string a = sha256(msg_key + key.bytes.substr(key_offset(sender), 36));
    const std::string b = sha256(key.bytes.substr(40 + key_offset(sender), 36) + msg_key);
    // Key and IV are 32 bytes each, pieced crosswise from the two hashes as 8 + 16 + 8.
    return {a.substr(0, 8) + b.substr(8, 16) + a.substr(24), b.substr(0, 8) + a.substr(8, 16) + b.substr(24)};
}

void write_message(Writer& writer, const WireMessage& message) {
    writer.int64(message.msg_id).int32(message.seq_no);
    writer.int32(static_cast<uint32_t>(message.body.size())).raw(message.body);
}

WireMessage read_message(Reader& reader) {
    WireMessage message;
    message.msg_id = reader.int64();
    message.seq_no = reader.int32();
    message.body = reader.raw(reader.int32());
    // A body that passes holds at least four bytes, enough for the constructor id that
    // `is_container` and `unpack` read first.
    if (message.body.empty() || message.body.size() % 4 != 0)
        throw std::runtime_error("a message of " + std::to_string(message.body.size()) + " bytes");
    return message;
}

} // namespace

std::string seal(const Envelope& envelope, const Key& key, Sender sender) {
    Writer plain;
    write_message(plain.int64(envelope.salt).int64(envelope.session_id), envelope.message);
    // Padding fills whole AES blocks and is never under 12 bytes. A body of 8 bytes makes 40 with
    // its headers; 40 + 12 leaves a spill of 4, so 12 + 12 bytes are added, 64 in all.
    const size_t spill = (plain.bytes().size() + min_padding) % aes_block_size;
    plain.raw(random_bytes(min_padding + (aes_block_size - spill) % aes_block_size));
    // The hash covers the padding too, so the padding must be in place first.
    const std::string msg_key = msg_key_of(plain.bytes(), key, sender);
    return Writer().int64(key.id()).raw(msg_key).bytes() + ige_encrypt(plain.bytes(), derive_key(msg_key, key, sender));
}

// `sender` is the side that sealed the frame, not the one reading it.
Envelope unseal(std::string_view frame, const Key& key, Sender sender) {
    Reader outer(frame);
    outer.int64();
    const std::string msg_key(outer.raw(msg_key_size));
    const std::string plain = ige_decrypt(outer.rest(), derive_key(msg_key, key, sender));
    const std::string hash = key_hash_of(plain, key, sender);
    if (hash.substr(8, msg_key_size) != msg_key)
        throw std::runtime_error("wrong msg_key");

    Reader inner(plain);
    Envelope envelope{inner.int64(), inner.int64(), read_message(inner)};
    envelope.quick_ack_token = Reader(std::string_view(hash).substr(0, 4)).int32() | 0x80000000;
    // What is left after the message is the padding, whose length is known only once the message
    // has been read.
    if (inner.rest().size() < min_padding || inner.rest().size() > max_padding)
        throw std::runtime_error(std::to_string(inner.rest().size()) + " bytes of padding");
    return envelope;
}

std::string wrap_plain(uint64_t msg_id, const Json& body) {
    const std::string bytes = Writer().value(body).bytes();
    return Writer().int64(0).int64(msg_id).int32(static_cast<uint32_t>(bytes.size())).raw(bytes).bytes();
}

Json unwrap_plain(std::string_view frame) {
    Reader reader(frame);
    reader.raw(16); // the zero key id, and a message id that nothing refers to
    const size_t size = reader.int32();
    // A plain frame carries no padding, so the stated length must match the rest exactly.
    if (size != reader.rest().size())
        throw std::runtime_error("wrong length in an unencrypted message");
    Json body = reader.value();
    reader.expect_end();
    return body;
}

bool is_container(std::string_view body) {
    return Reader(body).int32() == container_id;
}

std::string make_container(std::span<const WireMessage> messages) {
    Writer writer;
    writer.int32(container_id).int32(static_cast<uint32_t>(messages.size()));
    for (const WireMessage& message : messages)
        write_message(writer, message);
    return writer.bytes();
}

std::vector<WireMessage> open_container(std::string_view body) {
    Reader reader(body);
    // The constructor id is skipped here; callers tell a container by `is_container` first.
    reader.int32();
    std::vector<WireMessage> messages;
    for (uint32_t left = reader.int32(); left > 0; --left)
        messages.push_back(read_message(reader));
    reader.expect_end();
    return messages;
}

std::string pack(std::string_view body) {
    return Writer().int32(gzip_packed_id).string(gzip(body)).bytes();
}

std::string unpack(std::string_view body) {
    Reader reader(body);
    if (reader.int32() != gzip_packed_id)
        return std::string(body);
    const std::string_view packed = reader.string();
    reader.expect_end();
    // The limit matters because a small packed body can inflate to a huge one.
    return gunzip(packed, max_unpacked_size);
}

} // namespace localdc
