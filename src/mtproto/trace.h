#pragma once

// The protocol trace. It is off, and nothing is formatted, unless a debugger or a test sets the stream.

#include "base/bytes.h"
#include "base/format.h"

using TraceStream = void (*)(std::string_view text);

inline TraceStream mtp_trace_stream = nullptr;

template <typename... Arguments>
void mtp_log(std::string_view format, const Arguments&... arguments) {
    if (mtp_trace_stream)
        mtp_trace_stream(format_text(format, arguments...));
}

/// A title line, then 16 bytes a line behind their offset.
void mtp_hex_dump(std::string_view title, ByteView bytes);

void mtp_print_hex(ByteView bytes);
