/*
 * Feeds the same bytes to the decoders of a single update, a batch of updates and two kinds of
 * difference, each reading from the start of the input.
 */
#include "decoder_checks.h"
#include "tl/decoder_state.h"
#include "tl/updates.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const ByteView input{data, size};
    check_limits(decode_checked(input, TlType::Update, tl_decode_update).message);
    decode_checked(input, TlType::Updates, [](TlReader& reader) { return tl_decode_updates(reader, {1, 2}); });
    decode_checked(input, TlType::UpdatesDifference, [](TlReader& reader) { return tl_decode_difference(reader); });
    decode_checked(input, TlType::UpdatesChannelDifference,
                   [](TlReader& reader) { return tl_decode_channel_difference(reader, 2); });
    // Decoder state outlives a call, so it is reset before the next input.
    tl_reset_decoder_state();
    tl_longtext_trim(0);
    return 0;
}
