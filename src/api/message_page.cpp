#include "api/message_page.h"

#include "mtproto/answer_intake.h"

std::optional<MessagePage> read_message_page(MtpConnection& connection, const RpcAnswer& answer, size_t capacity) {
    TlReader reader = answer.fields();
    const std::optional<MessagesHeader> header = tl_read_messages_header(reader, answer.ctor);
    const uint32_t count = reader.vector();
    if (!header || !reader.ok())
        return std::nullopt;

    MessagePage page;
    page.total = std::max(header->count, static_cast<int32_t>(count));
    for (uint32_t index = 0; index < count; ++index) {
        TlMessage message = tl_decode_message(reader);
        page.decoding = reader.result();
        if (!reader.ok())
            return page;
        page.last_id = message.id;
        if (page.messages.size() < capacity)
            page.messages.push_back(std::move(message));
    }
    page.topics = tl_decode_vector(reader, tl_decode_forum_topic, capacity);
    rpc_cache_chats_users(connection, reader);
    return page;
}

ApiValue<MessagePage> fetch_message_page(MtpConnection& connection, const TlWriter& request, size_t capacity,
                                         ErrorForm error_form) {
    const RpcAnswer answer = rpc_invoke(connection, request);
    if (const ApiStatus status = answer.status(error_form); !status.ok())
        return status;
    if (std::optional<MessagePage> page = read_message_page(connection, answer, capacity))
        return std::move(*page);
    return API_ERR_UNEXPECTED;
}
