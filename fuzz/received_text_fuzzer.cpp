// A message's text as the GUI gets it: entities moved from UTF-16 units of the service's text to bytes of program
// text, and the bare addresses found in it.

#include "decoder_checks.h"
#include "worker/protocol/chat_message.h"
#include "worker/text/received_text.h"

namespace {

void check_entities(std::string_view text, const std::vector<ChatMsgEntity>& entities) {
    for (const ChatMsgEntity& entity : entities)
        VERIFY(entity.length > 0 && entity.end() <= text.size(), "An entity covers nothing or lies beyond the text");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const TlMessage message = decode_checked({data, size}, TlType::Message, tl_decode_message);
    ReceivedText received = wk_text_of_message(message);
    check_entities(received.text, received.entities);
    const size_t given = received.entities.size();
    wk_text_detect_links(received.text, received.entities);
    VERIFY(received.entities.size() <= std::max(given, TlMessage::max_entities), "Too many addresses were added");
    check_entities(received.text, received.entities);

    const std::unique_ptr<CVChatMsg> record = wk_hist_chatmsg_from_text(7, message);
    VERIFY(record->text.size() <= CVChatMsg::longest_text, "The record's text is too long");
    check_entities(record->text, record->entities);
    tl_longtext_trim(0);
    return 0;
}
