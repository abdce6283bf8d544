#pragma once

#include <cstdint>

/// Result codes of service calls. They travel on to the GUI as the rc of worker events. Some calls have further
/// results of their own.
enum ApiResult : int32_t {
    API_OK = 0,
    API_ERR_RANDOM = 100,
    API_ERR_NO_MEMORY = 121,
    API_ERR_TRANSPORT = 200, ///< Not connected, or no answer came.
    API_ERR_MALFORMED = 201,
    API_ERR_UNEXPECTED = 202,
    API_ERR_RPC = 203, ///< The service refused; its error name comes with the result.
    API_ERR_PARSE = 204,
    API_ERR_EMPTY = 205,
    API_ERR_BAD_ARG = 210, ///< A check failed before anything was sent.
};
