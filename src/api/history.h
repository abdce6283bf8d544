#pragma once

// Fetching the messages of a chat, and telling the service that they have been read.

#include "api/message_page.h"
#include "mtproto/input_peer.h"

enum class HistoryResult {
    failed = -1,
    ok = 0,
    transport_error = 90,
    decrypt_failed = 91,
    packed_unreadable = 92,
    inflate_failed = 93,
    unpacked_short = 94,
    rpc_error = 95, ///< See `history_error_text`.
    messages_missing = 96,
    message_unknown = 97, ///< The messages before it are kept, as for the next code.
    message_unreadable = 98,
    unexpected = 99,
};

/// Stage 9: fills `connection.history` with a page of the chat, or of the thread or saved sub-chat that the send
/// options name. A limit outside 1 to 32 is 32.
HistoryResult stage_get_history(MtpConnection& connection, const RawInputPeer& peer, int32_t offset_id,
                                int32_t add_offset, int32_t limit);

/// How many messages there are in all, according to the last page.
int32_t history_total_count();
/// Code and name of the error that ended the last stage 9.
std::string_view history_error_text();

/// The first 32 of these messages.
ApiValue<std::vector<TlMessage>> api_messages_get_messages(MtpConnection& connection, const RawInputPeer& peer,
                                                           std::span<const int32_t> ids);

ApiValue<std::vector<TlMessage>> api_messages_get_scheduled_history(MtpConnection& connection, const RawInputPeer& peer,
                                                                    size_t capacity);

/// The id of the first message from that date on; zero when there is none.
ApiValue<int32_t> api_messages_get_history(MtpConnection& connection, const RawInputPeer& peer, uint32_t date);

struct DiscussionInfo {
    int32_t max_id = 0;
    int32_t read_inbox_max_id = 0;
    int32_t read_outbox_max_id = 0;
    int32_t unread_count = 0;
};

/// The comment thread of a channel post. Its opening messages go into `connection.history`.
ApiValue<DiscussionInfo> api_messages_get_discussion_message(MtpConnection& connection, const RawInputPeer& peer,
                                                             int32_t message_id);

struct UnreadMentions {
    int32_t lowest_id = 0; ///< Among the newest 100; zero for none.
    int32_t count = 0;
};

ApiValue<UnreadMentions> api_messages_get_unread_mentions(MtpConnection& connection, const RawInputPeer& peer);

/// One row for each of the first 100 ids, in their order, whatever the result. `increment` counts our own view.
ApiValue<std::vector<TlMessageViews>> api_messages_get_messages_views(MtpConnection& connection,
                                                                      const RawInputPeer& peer,
                                                                      std::span<const int32_t> ids, bool increment);

ApiStatus api_messages_read_history(MtpConnection& connection, const RawInputPeer& peer, int32_t max_id);
ApiStatus api_messages_read_discussion(MtpConnection& connection, const RawInputPeer& peer, int32_t thread_id,
                                       int32_t max_id);
/// For a mention that was seen or a voice message that was played.
ApiStatus api_messages_read_message_contents(MtpConnection& connection, const RawInputPeer& peer, int32_t message_id);
