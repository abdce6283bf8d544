/*
 * Packs bytes into one encrypted blob and opens it again. Sealing hashes the length and the padded
 * data into a check value, derives the IGE key and iv from that value and the given key, then
 * encrypts in place. Unsealing derives the same key from the stored check, decrypts, and accepts
 * the result only if a check computed over it matches the stored one.
 */
#include "crypto/sealed_blob.h"

#include "crypto/aes_ige.h"
#include "crypto/master_key.h"
#include "crypto/sha256.h"

namespace {

constexpr std::string_view magic = "CVEC";
constexpr size_t length_offset = 4;
constexpr size_t check_offset = 8;
constexpr size_t head_size = 24;

using CheckValue = std::array<uint8_t, 16>;

// Rounds up to whole AES blocks: 20 bytes become 32, 32 stay 32 and 0 stays 0.
size_t padded_size(size_t length) {
    return (length + aes_block_size - 1) / aes_block_size * aes_block_size;
}

CheckValue check_value(ByteView blob, ByteView padded_data) {
    const Sha256Digest digest = crypto_sha256({blob.subspan(length_offset, sizeof(uint32_t)), padded_data});
    CheckValue check;
    copy_bytes(check, ByteView(digest).subspan(8, check.size()));
    return check;
}

IgeKey store_blob_key(const MasterKey& master_key, ByteView check) {
    IgeKey blob_key;
    copy_bytes(blob_key.key, crypto_sha256({check, master_key}));
    copy_bytes(blob_key.iv, crypto_sha256({master_key, check}));
    return blob_key;
}

} // namespace

bool store_is_sealed(ByteView data) {
    return data.size() >= head_size && text_of(data).starts_with(magic);
}

std::optional<Bytes> store_seal(ByteView data) {
    const auto master_key = store_master_key();
    if (!master_key)
        return std::nullopt;
    return store_seal_with(*master_key, data);
}

std::optional<SecretBytes> store_unseal(ByteView blob) {
    const auto master_key = store_master_key();
    if (!master_key)
        return std::nullopt;
    return store_unseal_with(*master_key, blob);
}

Bytes store_seal_with(const SecretArray<32>& key, ByteView data) {
    Bytes blob(head_size + padded_size(data.size()));
    const ByteSpan body = ByteSpan(blob).subspan(head_size);
    copy_bytes(blob, bytes_of(magic));
    store_be(blob, length_offset, static_cast<uint32_t>(data.size()));
    copy_bytes(body, data);
    // Taken after the length is stored and while the body is still plain, since it hashes both;
    // unsealing computes it over the decrypted bytes.
    const CheckValue check = check_value(blob, body);
    copy_bytes(ByteSpan(blob).subspan(check_offset), check);
    store_blob_key(key, check).encrypt(body);
    return blob;
}

std::optional<SecretBytes> store_unseal_with(const SecretArray<32>& key, ByteView blob) {
    if (!store_is_sealed(blob))
        return std::nullopt;
    const size_t length = load_be<uint32_t>(blob, length_offset);
    // The size test in store_is_sealed keeps this subtraction from wrapping, and a match here
    // means that the resize below never grows the data.
    if (padded_size(length) != blob.size() - head_size)
        return std::nullopt;

    const ByteView check = blob.subspan(check_offset, sizeof(CheckValue));
    SecretBytes data(blob.begin() + head_size, blob.end());
    store_blob_key(key, check).decrypt(data);
    if (!equal_in_constant_time(check_value(blob, data), check))
        return std::nullopt;
    data.resize(length);
    return data;
}
