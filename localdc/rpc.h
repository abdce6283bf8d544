#pragma once

#include "localdc/accounts.h"
#include "localdc/codec/json.h"

#include <functional>

namespace localdc {

/// One call of a method, with `invokeWithLayer` and its kin taken off.
struct Request {
    Json body;   ///< `{"_": "messages.getHistory", "peer": ...}`
    Id user = 0; ///< who is logged in on the key, or 0
    int dc = default_dc;
    uint64_t key_id = 0;
    uint64_t session_id = 0;
    uint64_t msg_id = 0;
    uint32_t seq_no = 0;
    int layer = 0;        ///< that the client announced, around this call or before it, or 0; answers are in it
    Json connection = {}; ///< the `initConnection` around this very call, without its query, or null
    /// The messages that `invokeAfterMsg` or `invokeAfterMsgs` made it wait for.
    std::vector<uint64_t> after = {};
    bool without_updates = false; ///< it came in `invokeWithoutUpdates`

    std::string_view method() const { return name_of(body); }
};

/// Thrown by a handler to answer with `rpc_error`.
struct RpcError {
    int code;
    std::string message;
};

/// Thrown for a request that no correct client sends: it is refused, and noted as a violation.
struct Violation {
    RpcError error;
    std::string detail;
};

/// Returns the result, which must be of the method's result type (or an `rpc_error`), or throws RpcError.
using Handler = std::function<Json(const Request&)>;

} // namespace localdc
