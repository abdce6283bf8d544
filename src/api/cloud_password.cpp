#include "api/cloud_password.h"

#include "api/call.h"
#include "crypto/library.h"

namespace {

constexpr uint32_t srp_algorithm_id = tl_id::password_kdf_algo_sha256sha256pbkdf2hmacsha512iter100000sha256_mod_pow;
constexpr uint32_t secure_pbkdf2_id = tl_id::secure_password_kdf_algo_pbkdf2hmacsha512iter100000;

constexpr size_t salt_size_max = 128;
constexpr size_t own_salt_size = 32;
constexpr size_t number_size_max = 256;
constexpr size_t secure_secret_size_max = 32;
constexpr size_t text_size_max = 127;
constexpr size_t email_size_max = 255;

/// Key material is never cut: a longer field fails the answer.
Bytes bounded_bytes(TlObject& object, TlField field, size_t size_max) {
    const ByteView bytes = object.bytes(field);
    if (bytes.size() <= size_max)
        return to_bytes(bytes);
    object.reader().fail();
    return {};
}

bool extend_salt(Bytes& salt) {
    std::array<uint8_t, own_salt_size> own_part;
    if (!cv_random(own_part))
        return false;
    append(salt, own_part);
    return true;
}

/// Nothing for the unknown kind.
std::optional<PasswordAlgorithm> read_algorithm(TlReader& reader) {
    TlObject algorithm{reader, TlType::PasswordKdfAlgo};
    if (!algorithm.is(srp_algorithm_id))
        return std::nullopt;
    return PasswordAlgorithm{
        .salt1 = bounded_bytes(algorithm, TlField::salt1, salt_size_max),
        .salt2 = bounded_bytes(algorithm, TlField::salt2, salt_size_max),
        .g = algorithm.i32(TlField::g),
        .p = bounded_bytes(algorithm, TlField::p, number_size_max),
    };
}

void read_new_algorithms(TlObject& answer, CloudPasswordInfo& info) {
    const std::optional<PasswordAlgorithm> algorithm = answer.read(TlField::new_algo, read_algorithm);
    info.new_algo = algorithm.value_or(PasswordAlgorithm{});
    info.new_algo_ready = algorithm && extend_salt(info.new_algo.salt1);

    TlObject secure = answer.object(TlField::new_secure_algo);
    info.new_secure_salt = bounded_bytes(secure, TlField::salt, salt_size_max);
    info.new_secure_salt_ready = secure.is(secure_pbkdf2_id) && extend_salt(info.new_secure_salt);

    info.algo_unsupported |= !algorithm || secure.is(tl_id::secure_password_kdf_algo_unknown);
}

ApiResult read_password_info(TlReader reader, CloudPasswordInfo& info) {
    TlObject answer{reader, TlType::AccountPassword};
    info.has_recovery = answer.has(TlField::has_recovery);
    info.has_secure_values = answer.has(TlField::has_secure_values);
    info.has_password = answer.has(TlField::has_password);

    const std::optional<PasswordAlgorithm> current = answer.read(TlField::current_algo, read_algorithm);
    if (reader.result() == TL_DECODE_UNKNOWN_CTOR)
        return API_ERR_PARSE;
    info.current_algo = current.value_or(PasswordAlgorithm{});
    info.algo_unsupported = info.has_password && !current;
    info.srp_B = bounded_bytes(answer, TlField::srp_b, number_size_max);
    info.srp_id = answer.i64(TlField::srp_id);

    info.hint = answer.text(TlField::hint, text_size_max);
    info.email_unconfirmed_pattern = answer.text(TlField::email_unconfirmed_pattern, text_size_max);
    read_new_algorithms(answer, info);
    info.pending_reset_date = answer.i32(TlField::pending_reset_date);
    info.login_email_pattern = answer.text(TlField::login_email_pattern, text_size_max);
    if (!reader.ok())
        return API_ERR_UNEXPECTED;
    return info.has_password && info.algo_unsupported ? API_ERR_PARSE : API_OK;
}

SecureSecretInfo read_secure_settings(TlReader& reader) {
    TlObject settings{reader, TlType::SecureSecretSettings};
    SecureSecretInfo info;
    if (TlObject algorithm = settings.object(TlField::secure_algo)) {
        if (!algorithm.is(tl_id::secure_password_kdf_algo_unknown))
            info.kind = algorithm.is(secure_pbkdf2_id) ? SecureAlgorithm::pbkdf2 : SecureAlgorithm::sha512;
        info.salt = bounded_bytes(algorithm, TlField::salt, salt_size_max + own_salt_size);
    }
    info.secure_secret = bounded_bytes(settings, TlField::secure_secret, secure_secret_size_max);
    info.secure_secret_id = settings.i64(TlField::secure_secret_id);
    return reader.ok() ? info : SecureSecretInfo{};
}

void write_secure_settings(TlWriter& request, const SecureSecretInfo& secure) {
    request.u32(tl_id::secure_secret_settings);
    if (secure.kind == SecureAlgorithm::pbkdf2)
        request.u32(secure_pbkdf2_id).bytes(secure.salt);
    else if (secure.kind == SecureAlgorithm::sha512)
        request.u32(tl_id::secure_password_kdf_algo_sha512).bytes(secure.salt);
    else
        request.u32(tl_id::secure_password_kdf_algo_unknown);
    request.bytes(secure.secure_secret).i64(secure.secure_secret_id);
}

void write_input_settings(TlWriter& request, const PasswordChange& change) {
    namespace bit = tl_flag::account_password_input_settings;
    request.u32(tl_id::account_password_input_settings);
    request.u32(tl_bit_if(change.password || change.remove, bit::new_algo)
                | tl_bit_if(change.email.has_value(), bit::email)
                | tl_bit_if(change.secure.has_value(), bit::new_secure_settings));
    if (change.password) {
        const auto& [algorithm, verifier] = *change.password;
        request.u32(srp_algorithm_id).bytes(algorithm.salt1).bytes(algorithm.salt2).i32(algorithm.g).bytes(algorithm.p);
        request.bytes(verifier).string(change.hint);
    } else if (change.remove) {
        request.u32(tl_id::password_kdf_algo_unknown).bytes({}).string(change.hint);
    }
    if (change.email)
        request.string(*change.email);
    if (change.secure)
        write_secure_settings(request, *change.secure);
}

} // namespace

ApiValue<CloudPasswordInfo> api_account_get_password(MtpConnection& connection) {
    const RpcAnswer answer = rpc_invoke(connection, TlWriter{tl_id::account_get_password});
    ApiValue<CloudPasswordInfo> info =
        check_answer(answer, {.ctor = tl_id::account_password, .refused = API_ERR_UNEXPECTED});
    if (info.ok())
        info.rc = read_password_info(answer.reader(), info.value);
    return info;
}

ApiStatus api_auth_check_password(MtpConnection& connection, const SrpCheck& check) {
    TlWriter request{tl_id::auth_check_password};
    request.u32(tl_id::input_check_password_srp).i64(check.srp_id).bytes(check.A).bytes(check.M1);
    return rpc_invoke(connection, request).expect(tl_id::auth_authorization);
}

ApiValue<PasswordSettings> api_account_get_password_settings(MtpConnection& connection, const SrpCheck& check) {
    TlWriter request{tl_id::account_get_password_settings};
    tl_write_check_password(request, &check);
    const Expected expected{.ctor = tl_id::account_password_settings, .unreadable = API_ERR_UNEXPECTED};
    return read_answer(rpc_invoke(connection, request), expected, [](TlObject& answer) {
        return PasswordSettings{answer.text(TlField::email, email_size_max),
                                answer.read(TlField::secure_settings, read_secure_settings)};
    });
}

ApiStatus api_account_update_password_settings(MtpConnection& connection, const SrpCheck& check,
                                               const PasswordChange& change) {
    TlWriter request{tl_id::account_update_password_settings};
    tl_write_check_password(request, &check);
    write_input_settings(request, change);
    return rpc_invoke_bool_bytes(connection, request);
}

ApiStatus api_account_confirm_password_email(MtpConnection& connection, std::string_view code) {
    return rpc_invoke_bool_bytes(connection, TlWriter{tl_id::account_confirm_password_email}.string(code));
}

ApiStatus api_account_resend_password_email(MtpConnection& connection) {
    return rpc_invoke_bool_bytes(connection, TlWriter{tl_id::account_resend_password_email});
}

ApiStatus api_account_cancel_password_email(MtpConnection& connection) {
    return rpc_invoke_bool_bytes(connection, TlWriter{tl_id::account_cancel_password_email});
}

ApiValue<std::string> api_auth_request_password_recovery(MtpConnection& connection) {
    const Expected expected{.ctor = tl_id::auth_password_recovery, .unreadable = API_ERR_UNEXPECTED};
    return read_answer(rpc_invoke(connection, TlWriter{tl_id::auth_request_password_recovery}), expected,
                       [](TlObject& answer) { return answer.text(TlField::email_pattern, text_size_max); });
}

ApiStatus api_auth_check_recovery_password(MtpConnection& connection, std::string_view code) {
    return rpc_invoke_bool_bytes(connection, TlWriter{tl_id::auth_check_recovery_password}.string(code));
}

ApiStatus api_auth_recover_password(MtpConnection& connection, std::string_view code,
                                    const std::optional<NewPassword>& password, std::string_view hint) {
    TlWriter request{tl_id::auth_recover_password};
    request.u32(tl_bit_if(password.has_value(), tl_flag::auth_recover_password::new_settings)).string(code);
    if (password)
        write_input_settings(request, {.password = password, .hint = hint});
    return rpc_invoke(connection, request).expect(tl_id::auth_authorization);
}

ApiValue<PasswordReset> api_account_reset_password(MtpConnection& connection) {
    const RpcAnswer answer = rpc_invoke(connection, TlWriter{tl_id::account_reset_password});
    if (answer.ctor == tl_id::account_reset_password_ok)
        return PasswordReset{};
    const Expected expected{.ctor = tl_id::account_reset_password_requested_wait,
                            .or_ctor = tl_id::account_reset_password_failed_wait,
                            .unreadable = API_ERR_UNEXPECTED};
    return read_answer(answer, expected, [](TlObject& wait) {
        if (wait.is(tl_id::account_reset_password_requested_wait))
            return PasswordReset{PasswordReset::Kind::wait_until, wait.i32(TlField::until_date)};
        return PasswordReset{PasswordReset::Kind::retry_after, wait.i32(TlField::retry_date)};
    });
}

ApiStatus api_account_decline_password_reset(MtpConnection& connection) {
    return rpc_invoke_bool_bytes(connection, TlWriter{tl_id::account_decline_password_reset});
}
