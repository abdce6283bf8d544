#include "worker/login/password.h"

#include "core/text_encoding.h"
#include "crypto/library.h"
#include "crypto/sha256.h"
#include "worker/session/session.h"

#include <numeric>

namespace {

constexpr uint32_t secret_key_iterations = 100'000;
constexpr size_t secret_key_size = 32;
constexpr size_t secret_iv_size = 16;

using SecureSecret = SecretArray<32>;

std::optional<Sha512Digest> secret_key(SecureAlgorithm algorithm, std::string_view password, ByteView salt) {
    const SecretText utf8 = worker_latin1_to_utf8(password);
    if (algorithm == SecureAlgorithm::sha512)
        return crypto_sha512({salt, utf8.bytes(), salt});
    return crypto_pbkdf2_sha512(utf8.bytes(), salt, secret_key_iterations);
}

bool run_secret_cipher(ByteSpan output, ByteView input, ByteView key, CipherDirection direction) {
    return input.size() == output.size()
           && crypto_aes256_cipher(output, input, key.first(secret_key_size),
                                   key.subspan(secret_key_size, secret_iv_size), direction);
}

bool is_genuine(const SecureSecret& secret, int64_t id) {
    constexpr int checksum_modulus = 255;
    constexpr int checksum = 239;
    return std::accumulate(secret.begin(), secret.end(), 0) % checksum_modulus == checksum
           && load_le<int64_t>(crypto_sha256(secret)) == id;
}

} // namespace

SecretText worker_latin1_to_utf8(std::string_view text) {
    SecretBytes utf8;
    for (const uint8_t c : bytes_of(text)) {
        if (c >= 0x80)
            utf8.push_back(0xC0 | c >> 6);
        utf8.push_back(c >= 0x80 ? 0x80 | (c & 0x3F) : c);
    }
    return SecretText(text_of(utf8));
}

ApiValue<SrpPasswordHash> worker_hash_password(std::string_view password, const PasswordAlgorithm& algorithm) {
    SrpPasswordHash hash;
    if (crypto_srp_password_hash(worker_latin1_to_utf8(password).reveal(), algorithm.parameters(), hash)
        != SrpResult::ok)
        return password_hash_failed;
    return hash;
}

ApiValue<SrpCheck> worker_srp_prepare(const std::optional<SrpPasswordHash>& hash) {
    const auto info = api_account_get_password(main_connection());
    if (!info.ok())
        return {info, {}};
    SrpCheck check;
    if (!hash || !info.value.has_password)
        return check;
    if (crypto_srp_check(*hash, info.value.current_algo.parameters(), info.value.srp_B, check) != SrpResult::ok)
        return password_proof_failed;
    check.srp_id = info.value.srp_id;
    return check;
}

ApiValue<SrpCheck> worker_prove_password(std::string_view password) {
    const auto info = api_account_get_password(main_connection());
    if (!info.ok())
        return {info, {}};
    if (!info.value.has_password)
        return API_ERR_EMPTY;
    const auto hash = worker_hash_password(password, info.value.current_algo);
    return hash.ok() ? worker_srp_prepare(hash.value) : hash.rc;
}

ApiValue<NewPassword> worker_new_password(std::string_view password, const CloudPasswordInfo& info) {
    if (!info.new_algo_ready)
        return ApiStatus(API_ERR_RPC, "INTERNAL_SERVER_ERROR");
    const auto hash = worker_hash_password(password, info.new_algo);
    if (!hash.ok())
        return hash.rc;
    NewPassword created{info.new_algo};
    if (crypto_srp_verifier(hash.value, info.new_algo.parameters(), created.verifier) != SrpResult::ok)
        return password_proof_failed;
    return created;
}

ApiValue<SecureSecretInfo> worker_reseal_secure_secret(const SecureSecretInfo& secure, std::string_view old_password,
                                                       std::string_view new_password, const CloudPasswordInfo& info) {
    if (secure.kind == SecureAlgorithm::unknown || !info.new_secure_salt_ready)
        return API_ERR_PARSE;
    const auto old_key = secret_key(secure.kind, old_password, secure.salt);
    const auto new_key = secret_key(SecureAlgorithm::pbkdf2, new_password, info.new_secure_salt);
    if (!old_key || !new_key)
        return password_hash_failed;

    SecureSecret secret;
    if (!run_secret_cipher(secret, secure.secure_secret, *old_key, CipherDirection::decrypt))
        return secret_cipher_failed;
    if (!is_genuine(secret, secure.secure_secret_id))
        return ApiStatus(API_ERR_RPC, "SUGGEST_SECRET_RESET");

    SecureSecretInfo resealed{SecureAlgorithm::pbkdf2, info.new_secure_salt, Bytes(secret.size()),
                              secure.secure_secret_id};
    if (!run_secret_cipher(resealed.secure_secret, secret, *new_key, CipherDirection::encrypt))
        return secret_cipher_failed;
    return resealed;
}

ApiStatus worker_recover_password(std::string_view code, std::string_view password, std::string_view hint) {
    if (password.empty())
        return api_auth_recover_password(main_connection(), code, std::nullopt, {});
    // The old password's algorithm does not matter any more, so it may be an unknown one.
    const auto info = api_account_get_password(main_connection());
    if (!info.ok() && info.rc != API_ERR_PARSE)
        return info;
    const auto created = worker_new_password(password, info.value);
    if (!created.ok())
        return created;
    return api_auth_recover_password(main_connection(), code, created.value, txt_to_utf8(hint, password_hint_size));
}
