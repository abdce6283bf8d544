/*
 * Builds the requests that log an account in, sign it up, log it out or delete it, and turns each
 * answer into a status or result. A code request yields a `phone_code_hash`, which resending,
 * signing in and signing up send back together with the phone number. Code requests and sign-ins
 * share `login_code_state()`: both clear its error text before they start, and the small getters
 * read from it afterwards. A sign-in that finds no account leaves the terms of service in a
 * thread-local for `api_terms_of_service`.
 */
#include "api/login.h"

#include "api/call.h"
#include "api/stage.h"
#include "mtproto/codecs.h"

namespace {

constexpr size_t terms_size_max = 4095;
constexpr size_t login_token_size_max = 256;
constexpr size_t email_pattern_size_max = 127;

// Each thread has its own copy, so the terms must be read on the thread that signed in. Only an
// answer that asks for a sign-up replaces them.
thread_local TermsOfService terms_of_service;

// Serves both the first request and the resend. The new hash lands in a local and is moved out
// only on `ok`, so after a failed resend the caller still holds the hash it came with.
SendCodeResult request_code(MtpConnection& connection, const TlWriter& request, std::string& phone_code_hash) {
    login_code_state().error_text.clear();
    std::string new_hash;
    const SendCodeResult result = rpc_send_code_exchange(connection, request, new_hash);
    if (result == SendCodeResult::ok)
        phone_code_hash = std::move(new_hash);
    return result;
}

// Only feeds the log; nothing read here reaches the result of the sign-in.
void trace_own_user(TlReader reader) {
    TlObject authorization{reader, TlType::AuthAuthorization};
    const TlUser user = authorization.read(TlField::user, tl_decode_user);
    mtp_log("   user %lu: %s %s @%s\n", user.id, user.first_name, user.last_name, user.username);
}

// The answer that asks for a sign-up is a constructor of the same type as a plain authorization,
// hence `AuthAuthorization` here too.
TermsOfService read_terms(TlReader reader) {
    TlObject answer{reader, TlType::AuthAuthorization};
    TlObject terms = answer.object(TlField::terms_of_service);
    return {
        .text = terms.text(TlField::text, terms_size_max),
        .popup = terms.has(TlField::popup),
        .min_age = terms.i32(TlField::min_age_confirm),
    };
}

// Failures of the exchange are sorted out first, because the error and the constructor mean
// something only once an answer was received and decrypted.
SignInResult take_sign_in_answer(const RpcAnswer& answer) {
    if (answer.failure == RpcFailure::transport_error)
        return SignInResult::transport_error;
    if (answer.failure == RpcFailure::decrypt)
        return SignInResult::decrypt_failed;
    if (answer.failed())
        return SignInResult::failed;
    if (const std::optional<RpcError> error = answer.error()) {
        // The text is kept for the password case as well, so after `password_needed` the error
        // text reads SESSION_PASSWORD_NEEDED.
        login_code_state().error_text = error->message;
        return error->message == "SESSION_PASSWORD_NEEDED" ? SignInResult::password_needed : SignInResult::rpc_error;
    }
    // An unregistered number comes as an ordinary answer and not as an error, so the error text
    // stays empty here.
    if (answer.ctor == tl_id::auth_authorization_sign_up_required) {
        terms_of_service = read_terms(answer.reader());
        return SignInResult::sign_up_required;
    }
    if (answer.ctor != tl_id::auth_authorization)
        return SignInResult::unexpected;
    trace_own_user(answer.reader());
    return SignInResult::ok;
}

} // namespace

SendCodeResult stage_send_code(MtpConnection& connection, std::string_view phone, int32_t api_id,
                               std::string_view api_hash, std::string& phone_code_hash) {
    mtp_log("\n=== Stage 6: auth.sendCode ===\n");
    TlWriter request;
    tl_enc_auth_send_code(request, {phone, api_id, api_hash, tl_flag::code_settings::allow_app_hash});
    return stage_ended(6, request_code(connection, request, phone_code_hash), "Code angefordert");
}

SendCodeResult api_auth_resend_code(MtpConnection& connection, std::string_view phone, std::string& phone_code_hash) {
    TlWriter request{tl_id::auth_resend_code};
    // The old hash is written into the request before `request_code` may replace it through the
    // same reference.
    request.u32(no_flags).string(phone).string(phone_code_hash);
    return request_code(connection, request, phone_code_hash);
}

SentCodeType api_sent_code_type() {
    return {login_code_state().type, login_code_state().length};
}

NextCodeType api_sent_code_next_type() {
    return {login_code_state().next_type, login_code_state().timeout};
}

SignInResult stage_sign_in(MtpConnection& connection, std::string_view phone, std::string_view phone_code_hash,
                           std::string_view code) {
    mtp_log("\n=== Stage 7: auth.signIn ===\n");
    // Only an RPC error writes this text, so without the clearing a sign-in that ends in a
    // transport error would still show the error of an earlier call.
    login_code_state().error_text.clear();
    TlWriter request;
    tl_enc_auth_sign_in(request, {AuthSignIn::has_phone_code, phone, phone_code_hash, code});
    const RpcAnswer answer = stage_invoke(connection, "auth.signIn", request, login_stage_options);
    return stage_ended(7, take_sign_in_answer(answer), "Account eingeloggt");
}

// The view points into the shared state, and the next code request or sign-in clears that text;
// copy it to keep it longer.
std::string_view api_login_error_text() {
    return login_code_state().error_text;
}

const TermsOfService& api_terms_of_service() {
    return terms_of_service;
}

// Takes the phone number and hash of the preceding sign-in. Its errors come back in the status and
// are not stored for `api_login_error_text`.
ApiStatus api_auth_sign_up(MtpConnection& connection, std::string_view phone, std::string_view phone_code_hash,
                           std::string_view first_name, std::string_view last_name) {
    TlWriter request{tl_id::auth_sign_up};
    request.u32(no_flags).string(phone).string(phone_code_hash).string(first_name).string(last_name);
    return rpc_invoke(connection, request).expect(tl_id::auth_authorization);
}

ApiValue<LoginToken> api_auth_export_login_token(MtpConnection& connection, int32_t api_id, std::string_view api_hash) {
    TlWriter request{tl_id::auth_export_login_token};
    // The list is empty but still has to be written, as no flag bit could announce its absence.
    request.i32(api_id).string(api_hash).vector(0); // except_ids
    return rpc_invoke_login_token(connection, request, login_token_size_max);
}

ApiValue<LoginToken> api_auth_import_login_token(MtpConnection& connection, ByteView token) {
    TlWriter request{tl_id::auth_import_login_token};
    request.bytes(token);
    return rpc_invoke_login_token(connection, request, login_token_size_max);
}

ApiStatus api_auth_log_out(MtpConnection& connection) {
    return rpc_invoke(connection, TlWriter{tl_id::auth_log_out}).expect(tl_id::auth_logged_out);
}

ApiStatus api_account_delete_account(MtpConnection& connection, std::string_view reason) {
    TlWriter request{tl_id::account_delete_account};
    request.u32(no_flags).string(reason);
    return rpc_invoke_bool_bytes(connection, request);
}

ApiValue<SentEmailCode> api_account_send_verify_email_code(MtpConnection& connection, std::string_view email) {
    TlWriter request{tl_id::account_send_verify_email_code};
    request.u32(tl_id::email_verify_purpose_login_change).string(email);
    const Expected expected{.ctor = tl_id::account_sent_email_code, .unreadable = API_ERR_UNEXPECTED};
    return read_answer(rpc_invoke(connection, request), expected, [](TlObject& answer) {
        return SentEmailCode{answer.text(TlField::email_pattern, email_pattern_size_max), answer.i32(TlField::length)};
    });
}

ApiStatus api_account_verify_email(MtpConnection& connection, std::string_view code) {
    TlWriter request{tl_id::account_verify_email};
    // The purpose is the same one that `api_account_send_verify_email_code` asked with; the second
    // constructor says that the proof is a typed code.
    request.u32(tl_id::email_verify_purpose_login_change).u32(tl_id::email_verification_code).string(code);
    return rpc_invoke(connection, request).expect(tl_id::account_email_verified);
}
