#pragma once

// Logging in by code or QR code, signing up and logging out. The cloud password is in "api/cloud_password.h".

#include "mtproto/invokes.h"
#include "mtproto/send_code.h"

/// Stage 6: has a login code sent. `phone_code_hash` names that code in the calls that follow.
SendCodeResult stage_send_code(MtpConnection& connection, std::string_view phone, int32_t api_id,
                               std::string_view api_hash, std::string& phone_code_hash);

/// Has the code sent the next way. A success replaces `phone_code_hash`.
SendCodeResult api_auth_resend_code(MtpConnection& connection, std::string_view phone, std::string& phone_code_hash);

struct SentCodeType {
    CodeDelivery type = CodeDelivery::other;
    int32_t length = 0;
};

struct NextCodeType {
    CodeDelivery type = CodeDelivery::none;
    int32_t timeout = 0; ///< Seconds until it may be asked for.
};

SentCodeType api_sent_code_type();
NextCodeType api_sent_code_next_type();

enum class SignInResult {
    failed = -1,
    ok = 0,
    transport_error = 70,
    decrypt_failed = 71,
    rpc_error = 72,
    sign_up_required = 73, ///< See `api_terms_of_service`.
    unexpected = 74,
    password_needed = 75,
};

/// Stage 7.
SignInResult stage_sign_in(MtpConnection& connection, std::string_view phone, std::string_view phone_code_hash,
                           std::string_view code);

/// The name of the error that ended the last code request or sign-in; empty after a success.
std::string_view api_login_error_text();

struct TermsOfService {
    std::string text; ///< At most 4,095 bytes; empty when the service sent no terms.
    bool popup = false;
    int32_t min_age = 0;
};

/// From the last sign-in that ended with `sign_up_required`.
const TermsOfService& api_terms_of_service();

ApiStatus api_auth_sign_up(MtpConnection& connection, std::string_view phone, std::string_view phone_code_hash,
                           std::string_view first_name, std::string_view last_name);

// QR login. `API_OK` brings a token to show; see `API_LOGIN_TOKEN_ACCEPTED` and `API_LOGIN_TOKEN_MIGRATE` for the rest.

ApiValue<LoginToken> api_auth_export_login_token(MtpConnection& connection, int32_t api_id, std::string_view api_hash);
ApiValue<LoginToken> api_auth_import_login_token(MtpConnection& connection, ByteView token);

ApiStatus api_auth_log_out(MtpConnection& connection);
ApiStatus api_account_delete_account(MtpConnection& connection, std::string_view reason);

struct SentEmailCode {
    std::string email_pattern; ///< At most 127 bytes.
    int32_t length = 0;
};

// Changing the address that login codes are mailed to.

ApiValue<SentEmailCode> api_account_send_verify_email_code(MtpConnection& connection, std::string_view email);
ApiStatus api_account_verify_email(MtpConnection& connection, std::string_view code);
