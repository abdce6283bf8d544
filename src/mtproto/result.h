#pragma once

#include "core/service_results.h"

#include <cstdint>
#include <string>
#include <utility>

/// A call's own results above zero that are no failures.
inline constexpr ApiResult API_ANSWERED_FALSE{1};
inline constexpr ApiResult API_NOT_MODIFIED{1};

/// How a service call ended.
struct ApiStatus {
    ApiStatus(ApiResult result = API_OK, std::string text = {}) : rc(result), error(std::move(text)) {}

    bool ok() const { return rc == API_OK; }

    ApiResult rc;
    std::string error;      ///< The service's error text, in the call's form; else empty or a decoder's complaint.
    int32_t error_code = 0; ///< The service's error code, such as 400, 420 or 500; 0 when it did not refuse.
};

/// How a service call ended, and what it brought. A function returns a value, a status or a bare result code.
template <typename T>
struct ApiValue : ApiStatus {
    ApiValue() = default;
    ApiValue(T result) : value(std::move(result)) {}
    ApiValue(ApiStatus status, T result = {}) : ApiStatus(std::move(status)), value(std::move(result)) {}
    ApiValue(ApiResult result) : ApiStatus(result) {}

    T value{};
};
