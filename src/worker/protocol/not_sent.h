#pragma once

// A failure that is certain: the request never reached the service.

#include "core/service_results.h"

/// The rc of a failure event whose request never left: the worker was not connected, or the request could not be
/// sent. Unlike `API_ERR_TRANSPORT`, which says that an answer did not come, it says that nothing was done.
inline constexpr ApiResult API_ERR_NOT_SENT{212};
