/*
 * Gives the same bytes to the decoders of full chats, admin log events and bot information, each
 * starting again at the first byte.
 */
#include "decoder_checks.h"
#include "tl/admin_log.h"
#include "tl/bot_info.h"
#include "tl/chat_full.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const ByteView input{data, size};
    decode_checked(input, TlType::ChatFull, tl_decode_chat_full);
    decode_checked(input, TlType::ChannelAdminLogEvent, tl_decode_admin_log_event);

    // Behind its id, a messages.chatFull starts with the ChatFull.
    TlReader answer{input};
    // Called without the position check, because the input begins behind the id and so is no whole
    // object that could be skipped for comparison.
    tl_decode_messages_chat_full(answer);

    tl_scan_bot_info(input, 0, 4);
    if (const std::optional<TlMessage> description = tl_bot_description_message(input, 0))
        check_limits(*description);
    tl_longtext_trim(0);
    return 0;
}
