#include "api/dialog_lists.h"

#include "mtproto/connection.h"
#include "tl/message.h"

using enum DialogsResult;

namespace {

DialogsResult by_failure(TlResult failure, DialogsResult unknown, DialogsResult unreadable) {
    return failure == TL_DECODE_UNKNOWN_CTOR ? unknown : unreadable;
}

bool starts_vector(TlReader reader) {
    reader.vector();
    return reader.ok();
}

} // namespace

DialogsResult read_top_messages(MtpConnection& connection, TlReader& reader, size_t first_dialog,
                                size_t trailing_size) {
    uint32_t left = reader.vector();
    if (!reader.ok())
        return messages_missing;

    // A skip can pass over several messages, after which their count no longer says where they end.
    bool has_skipped = false;
    for (; left > 0; --left) {
        if (has_skipped && tl_read_chats_users(reader, trailing_size))
            break;
        const size_t start = reader.position();
        const TlMessage message = tl_decode_message(reader);
        if (reader.ok()) {
            store_summary(connection, message);
            continue;
        }
        const TlResult failure = reader.result();
        if (rpc_skip_unreadable_message(connection, first_dialog, reader, start, trailing_size, failure)
            == Resumption::none)
            return by_failure(failure, message_unknown, message_unreadable);
        has_skipped = true;
    }
    rpc_link_dialog_messages(connection, first_dialog);
    return ok;
}

DialogsResult read_dialog_peers(MtpConnection& connection, TlReader& reader, TlAnswerPeers& peers) {
    if (!starts_vector(reader))
        return chats_missing;
    peers.chats = tl_decode_vector(reader, tl_decode_chat);
    std::erase_if(peers.chats, [](const TlChat& chat) { return chat.kind == PeerKind::none; });
    for (const TlChat& chat : peers.chats)
        rpc_put_chat(connection, chat);
    if (!reader.ok())
        return by_failure(reader.result(), chat_unknown, chat_unreadable);

    if (!starts_vector(reader))
        return users_missing;
    peers.users = tl_decode_vector(reader, tl_decode_user);
    for (const TlUser& user : peers.users)
        rpc_put_user(connection, user);
    return reader.ok() ? ok : by_failure(reader.result(), user_unknown, user_unreadable);
}

void store_summary(MtpConnection& connection, const TlMessage& message) {
    if (MessageSummary* stored = connection.summaries.find(message.peer))
        *stored = rpc_message_summary(message);
    else
        connection.summaries.append(rpc_message_summary(message));
}

ApiResult as_api_result(DialogsResult result) {
    switch (result) {
    case message_unreadable:
        return static_cast<ApiResult>(message_unknown);
    case chat_unreadable:
        return static_cast<ApiResult>(chat_unknown);
    case user_unreadable:
        return static_cast<ApiResult>(user_unknown);
    default:
        return static_cast<ApiResult>(result);
    }
}
