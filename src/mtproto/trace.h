#pragma once

// The protocol trace. It is off, and nothing is formatted, unless a debugger or a test sets the stream.

#include "base/format.h"

using TraceStream = void (*)(std::string_view text);

inline TraceStream mtp_trace_stream = nullptr;

template <typename... Arguments>
void mtp_log(std::string_view format, const Arguments&... arguments) {
    if (mtp_trace_stream)
        mtp_trace_stream(format_text(format, arguments...));
}
