#pragma once

// The stages are the first calls of a session and the two most frequent ones. They differ from the other service
// calls in their result codes, which tell in detail where a stage ended, and in their lines in the protocol trace.

#include "base/flags.h"
#include "mtproto/rpc.h"
#include "mtproto/trace.h"

/// How many packets the stages before the login wait for their answer.
inline constexpr RpcOptions login_stage_options{.frame_limit = 4};

/// A `bad_msg_notification` that could not be acted on ends a stage with this plus its error code.
inline constexpr int32_t stage_bad_message_base = 100;

/// `rpc_invoke`, with a line in the trace when the request did not leave.
RpcAnswer stage_invoke(MtpConnection& connection, std::string_view name, const TlWriter& request,
                       const RpcOptions& options = {});

/// A stage's own code for an exchange that brought no answer.
template <typename Result>
Result stage_failure(const RpcAnswer& answer) {
    switch (answer.failure) {
    case RpcFailure::transport_error:
        return Result::transport_error;
    case RpcFailure::decrypt:
        return Result::decrypt_failed;
    case RpcFailure::packed_unreadable:
        return Result::packed_unreadable;
    case RpcFailure::inflate:
        return Result::inflate_failed;
    case RpcFailure::unpacked_short:
        return Result::unpacked_short;
    case RpcFailure::bad_message:
        return static_cast<Result>(stage_bad_message_base + answer.bad_message_code);
    default:
        return Result::failed;
    }
}

/// Writes the closing line of a stage to the trace, and hands its result on.
template <typename Result>
Result stage_ended(int number, Result result, std::string_view success) {
    if (result == Result::ok)
        mtp_log("\nStage %ld OK — %s.\n", number, success);
    else
        mtp_log("\nStage %ld FAIL (rc=%ld).\n", number, result);
    return result;
}
