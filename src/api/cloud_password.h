#pragma once

// The cloud password: proving, changing and recovering it. The arithmetic is in "crypto/srp.h". A call that the
// service answers with false gives `API_ERR_UNEXPECTED`.

#include "crypto/srp.h"
#include "mtproto/result.h"

struct MtpConnection;

struct PasswordAlgorithm {
    Bytes salt1;
    Bytes salt2;
    int32_t g = 0;
    Bytes p;

    /// Points into this record.
    SrpParameters parameters() const { return {salt1, salt2, g, p}; }
};

struct CloudPasswordInfo {
    bool has_password = false;
    bool has_recovery = false;
    bool has_secure_values = false;
    bool algo_unsupported = false; ///< One of the three algorithms is of a kind that we do not know.

    // For proving the password that is set.
    PasswordAlgorithm current_algo;
    Bytes srp_B;
    int64_t srp_id = 0;

    // For setting a new one. Ready means that our own random bytes have been appended to the (first) salt.
    bool new_algo_ready = false;
    PasswordAlgorithm new_algo;
    bool new_secure_salt_ready = false;
    Bytes new_secure_salt;

    std::string hint; ///< At most 127 bytes, like the next two.
    std::string email_unconfirmed_pattern;
    std::string login_email_pattern;
    int32_t pending_reset_date = 0;
};

/// `API_ERR_PARSE`, with the record filled as far as possible, when a password is set and an algorithm is unknown.
ApiValue<CloudPasswordInfo> api_account_get_password(MtpConnection& connection);

/// Logs in.
ApiStatus api_auth_check_password(MtpConnection& connection, const SrpCheck& check);

enum class SecureAlgorithm { unknown = 0, pbkdf2 = 1, sha512 = 2 };

/// The secret of the account's identity documents, encrypted under the password.
struct SecureSecretInfo {
    SecureAlgorithm kind = SecureAlgorithm::unknown;
    Bytes salt;
    Bytes secure_secret; ///< Empty when the account has none.
    int64_t secure_secret_id = 0;
};

struct PasswordSettings {
    std::string email; ///< For recovery.
    SecureSecretInfo secure;
};

ApiValue<PasswordSettings> api_account_get_password_settings(MtpConnection& connection, const SrpCheck& check);

struct NewPassword {
    PasswordAlgorithm algorithm; ///< The `new_algo` that the verifier was computed with.
    Number2048 verifier{};
};

/// What is left out stays as it is.
struct PasswordChange {
    std::optional<NewPassword> password{};
    bool remove = false;     ///< Counts only without a new password.
    std::string_view hint{}; ///< Goes with a new password or a removal.
    std::optional<std::string_view> email{};
    std::optional<SecureSecretInfo> secure{};
};

/// A default `check` is for an account that has no password yet.
ApiStatus api_account_update_password_settings(MtpConnection& connection, const SrpCheck& check,
                                               const PasswordChange& change);

// The recovery address.

ApiStatus api_account_confirm_password_email(MtpConnection& connection, std::string_view code);
ApiStatus api_account_resend_password_email(MtpConnection& connection);
ApiStatus api_account_cancel_password_email(MtpConnection& connection);

// A forgotten password, with a recovery address.

/// Has a code mailed, and gives the pattern of the address.
ApiValue<std::string> api_auth_request_password_recovery(MtpConnection& connection);
ApiStatus api_auth_check_recovery_password(MtpConnection& connection, std::string_view code);
/// Logs in, and replaces the password or, without a new one, removes it.
ApiStatus api_auth_recover_password(MtpConnection& connection, std::string_view code,
                                    const std::optional<NewPassword>& password, std::string_view hint);

// A forgotten password, without one.

struct PasswordReset {
    enum class Kind { done = 0, wait_until = 1, retry_after = 2 };

    Kind kind = Kind::done;
    int32_t date = 0;
};

ApiValue<PasswordReset> api_account_reset_password(MtpConnection& connection);
ApiStatus api_account_decline_password_reset(MtpConnection& connection);
