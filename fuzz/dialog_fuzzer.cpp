/*
 * Decodes the same bytes as a dialog, a dialog filter and a forum topic, comparing each end
 * position with that of skipping the object.
 */
#include "decoder_checks.h"
#include "tl/dialog.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const ByteView input{data, size};
    const TlDialog dialog = decode_checked(input, TlType::Dialog, tl_decode_dialog);
    // The bound is strict: 127 bytes pass, 128 do not.
    VERIFY(dialog.draft_text.size() < 128, "The draft is too long");
    decode_checked(input, TlType::DialogFilter, tl_decode_dialog_filter);
    decode_checked(input, TlType::ForumTopic, tl_decode_forum_topic);
    return 0;
}
