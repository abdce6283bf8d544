#pragma once

// Turning passwords into what the service may see. They come as program text, and no copy outlives a call.

#include "api/cloud_password.h"

inline constexpr ApiResult password_hash_failed{206};
inline constexpr ApiResult password_proof_failed{207};
inline constexpr ApiResult secret_cipher_failed{208};

/// The room for a new hint in UTF-8.
inline constexpr size_t password_hint_size = 256;

/// Byte for byte, without the emoji and shortcodes of `txt_to_utf8`: for passwords and card fields.
SecretText worker_latin1_to_utf8(std::string_view text);

/// Slow on purpose.
ApiValue<SrpPasswordHash> worker_hash_password(std::string_view password, const PasswordAlgorithm& algorithm);

/// A proof from fresh parameters, each of which is good for one call. It is empty without a hash or a password.
ApiValue<SrpCheck> worker_srp_prepare(const std::optional<SrpPasswordHash>& hash);

/// Both of these steps. `API_ERR_EMPTY` when the account has no password.
ApiValue<SrpCheck> worker_prove_password(std::string_view password);

/// What the service is to store for a new password.
ApiValue<NewPassword> worker_new_password(std::string_view password, const CloudPasswordInfo& info);

/// Moves the secret of the account's identity documents from one password to the next.
ApiValue<SecureSecretInfo> worker_reseal_secure_secret(const SecureSecretInfo& secure, std::string_view old_password,
                                                       std::string_view new_password, const CloudPasswordInfo& info);

/// Has a mailed code replace the password; an empty one removes it. During a login it also logs in.
ApiStatus worker_recover_password(std::string_view code, std::string_view password, std::string_view hint);
