/*
 * Decodes a message and checks its limits only after the link search, so that they cover both
 * steps.
 */
#include "decoder_checks.h"
#include "tl/links.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    TlMessage message = decode_checked({data, size}, TlType::Message, tl_decode_message);
    tl_find_links(message);
    check_limits(message);
    tl_longtext_trim(0);
    return 0;
}
