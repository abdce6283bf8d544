/*
 * Wraps `rpc_invoke` and hands the answer back unchanged, adding a trace line when the request
 * could not be encrypted or sent.
 */
#include "api/stage.h"

RpcAnswer stage_invoke(MtpConnection& connection, std::string_view name, const TlWriter& request,
                       const RpcOptions& options) {
    RpcAnswer answer = rpc_invoke(connection, request, options);
    if (answer.failure == RpcFailure::encrypt)
        mtp_log("encrypt %s failed\n", name);
    if (answer.failure == RpcFailure::send)
        mtp_log("send %s failed\n", name);
    return answer;
}
