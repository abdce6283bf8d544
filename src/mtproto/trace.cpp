/*
 * Writes bytes to the protocol trace, either in lines of 16 with the offset in front or as a
 * single string of hex digits.
 */
#include "mtproto/trace.h"

void mtp_hex_dump(std::string_view title, ByteView bytes) {
    constexpr size_t bytes_per_line = 16;
    mtp_log("%s (%zu bytes):\n", title, bytes.size());
    for (size_t i = 0; i < bytes.size(); ++i) {
        if (i % bytes_per_line == 0)
            mtp_log("  %04zx  ", i);
        mtp_log("%02x ", bytes[i]);
        if ((i + 1) % bytes_per_line == 0 || i + 1 == bytes.size())
            mtp_log("\n");
    }
}

void mtp_print_hex(ByteView bytes) {
    mtp_log("%s", to_hex(bytes));
}
