/*
 * Builds message records from their basic values. The text-only builder fills the fields and cuts
 * the text; the other calls it first, so that entities are measured against the text that was
 * kept.
 */
#include "worker/protocol/chat_message.h"

#include <algorithm>

std::unique_ptr<CVChatMsg> wk_hist_chatmsg_new(int32_t id, UnixTime date, PeerKey sender, Flags<MessageFlag> flags,
                                               std::string_view name, std::string_view text,
                                               std::vector<ChatMsgEntity> entities) {
    auto message = wk_hist_chatmsg_new_text(id, date, sender, flags, name, text);
    if (entities.size() > CVChatMsg::most_entities)
        return message;

    const size_t text_size = message->text.size();
    // Entities that start at or past the end go first, or the subtraction below would drop under
    // zero and wrap. In a text of 10 bytes, offset 8 with length 5 becomes length 2.
    std::erase_if(entities, [&](const ChatMsgEntity& entity) { return entity.offset >= text_size; });
    for (ChatMsgEntity& entity : entities)
        entity.length = static_cast<uint16_t>(std::min(entity.end(), text_size) - entity.offset);
    message->entities = std::move(entities);
    return message;
}

std::unique_ptr<CVChatMsg> wk_hist_chatmsg_new_text(int32_t id, UnixTime date, PeerKey sender, Flags<MessageFlag> flags,
                                                    std::string_view name, std::string_view text) {
    auto message = std::make_unique<CVChatMsg>();
    message->id = id;
    message->date = date;
    message->sender = sender;
    message->flags = flags;
    message->name = name;
    message->text = cut_text(text, CVChatMsg::longest_text);
    return message;
}
