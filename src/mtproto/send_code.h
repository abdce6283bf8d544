#pragma once

// Asking for a login code, and what the service said about it.

#include "base/fixed_text.h"
#include "mtproto/rpc.h"

/// The way a code reaches the user.
enum class CodeDelivery : int32_t { none = -1, app = 0, sms = 1, call = 2, other = 3 };

struct LoginCodeState {
    CodeDelivery type = CodeDelivery::other;
    int32_t length = 0; ///< Zero when the service names none.
    CodeDelivery next_type = CodeDelivery::none;
    int32_t timeout = 0;      ///< Seconds until the code may be asked for again.
    FixedUtf8<64> error_text; ///< The name of the error of the last code request or sign-in.
};

LoginCodeState& login_code_state();

enum class SendCodeResult {
    failed = -1,
    ok = 0,
    transport_error = 60,
    decrypt_failed = 61,
    rpc_error = 62,
    unexpected = 63
};

inline constexpr size_t phone_code_hash_max = 128;

/// Sends an `auth.sendCode` or `auth.resendCode` and updates `login_code_state()`. A hash that is too long comes out
/// empty.
SendCodeResult rpc_send_code_exchange(MtpConnection& connection, const TlWriter& request, std::string& phone_code_hash);
