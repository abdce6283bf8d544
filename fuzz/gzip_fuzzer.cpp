/*
 * Unpacks the input within 64 KiB, then pins down the limit: a result of 10 bytes must come out
 * the same with capacity 10 and fail with 9.
 */
#include "base/verify.h"
#include "mtproto/gzip.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    constexpr size_t capacity = 64 * 1024;
    const auto unpacked = mtp_gunzip({data, size}, capacity);
    if (!unpacked)
        return 0;
    VERIFY(unpacked->size() <= capacity, "The output stays within the capacity");
    VERIFY(mtp_gunzip({data, size}, unpacked->size()) == unpacked, "The exact capacity is enough");
    // An empty result is let through first, as 0 - 1 would wrap round to the largest size_t.
    VERIFY(unpacked->empty() || !mtp_gunzip({data, size}, unpacked->size() - 1), "One byte less is not");
    return 0;
}
