#include "api/history.h"

#include "api/call.h"
#include "api/stage.h"

#include <algorithm>

namespace {

constexpr size_t messages_by_id_max = 32;
constexpr size_t views_max = 100;
constexpr int32_t unread_mentions_limit = 100;

struct LastHistoryPage {
    int32_t total_count = 0;
    FixedUtf8<64> error_text;
};

thread_local LastHistoryPage last_page;

bool holds_messages(uint32_t ctor) {
    return ctor == tl_id::messages_messages || ctor == tl_id::messages_messages_slice
           || ctor == tl_id::messages_channel_messages;
}

HistoryResult take_history_answer(MtpConnection& connection, const RpcAnswer& answer) {
    if (answer.failed())
        return stage_failure<HistoryResult>(answer);
    if (answer.error()) {
        last_page.error_text = answer.status(ErrorForm::code_and_name).error;
        return HistoryResult::rpc_error;
    }
    if (answer.ctor == tl_id::messages_messages_not_modified)
        return HistoryResult::ok;
    if (!holds_messages(answer.ctor))
        return HistoryResult::unexpected;

    std::optional<MessagePage> page = read_message_page(connection, answer, MtpConnection::history_max);
    if (!page)
        return HistoryResult::messages_missing;
    last_page.total_count = page->total;
    connection.history = std::move(page->messages);
    if (page->decoding == TL_DECODE_UNKNOWN_CTOR)
        return HistoryResult::message_unknown;
    return page->decoding == TL_DECODE_OK ? HistoryResult::ok : HistoryResult::message_unreadable;
}

/// A channel has its own methods, which name it. The others need no peer, since their message ids are the account's.
TlWriter request_for_message_box(const RawInputPeer& peer, uint32_t channel_method, uint32_t common_method) {
    if (peer.is_channel())
        return TlWriter{channel_method}.append(input_channel(peer));
    TlWriter request{common_method};
    if (!peer.valid())
        request.fail();
    return request;
}

ApiValue<std::vector<TlMessage>> messages_of(ApiValue<MessagePage> page) {
    return {page, std::move(page.value.messages)};
}

} // namespace

HistoryResult stage_get_history(MtpConnection& connection, const RawInputPeer& peer, int32_t offset_id,
                                int32_t add_offset, int32_t limit) {
    mtp_log("\n=== Stage 9: messages.getHistory — Dialog \"%s\" ===\n", connection.selected_title);
    connection.history.clear();
    last_page.error_text.clear();
    TlWriter request;
    tl_write_get_history(request, peer, offset_id, add_offset, limit_or_max(limit, MtpConnection::history_max));
    const RpcAnswer answer = stage_invoke(connection, "getHistory", request);
    return stage_ended(9, take_history_answer(connection, answer), "Verlauf geladen");
}

int32_t history_total_count() {
    return last_page.total_count;
}

std::string_view history_error_text() {
    return last_page.error_text;
}

ApiValue<std::vector<TlMessage>> api_messages_get_messages(MtpConnection& connection, const RawInputPeer& peer,
                                                           std::span<const int32_t> ids) {
    if (ids.empty())
        return API_ERR_BAD_ARG;
    ids = first_of(ids, messages_by_id_max);
    TlWriter request = request_for_message_box(peer, tl_id::channels_get_messages, tl_id::messages_get_messages);
    request.vector(ids.size());
    for (const int32_t id : ids)
        request.u32(tl_id::input_message_id).i32(id);
    return messages_of(fetch_message_page(connection, request, ids.size()));
}

ApiValue<std::vector<TlMessage>> api_messages_get_scheduled_history(MtpConnection& connection, const RawInputPeer& peer,
                                                                    size_t capacity) {
    if (capacity == 0)
        return API_ERR_BAD_ARG;
    TlWriter request{tl_id::messages_get_scheduled_history};
    request.append(input_peer(peer)).i64(no_hash);
    return messages_of(fetch_message_page(connection, request, capacity, ErrorForm::name));
}

ApiValue<int32_t> api_messages_get_history(MtpConnection& connection, const RawInputPeer& peer, uint32_t date) {
    const uint32_t just_before = date - 1;
    TlWriter request{tl_id::messages_get_history};
    request.append(input_peer(peer));
    request.i32(0).u32(just_before).i32(-1).i32(1); // offset_id, offset_date, add_offset, limit
    request.i32(0).i32(0).i64(no_hash);             // max_id, min_id

    const auto page = fetch_message_page(connection, request, MtpConnection::history_max, ErrorForm::name);
    for (const TlMessage& message : page.value.messages) {
        if (message.date >= just_before)
            return message.id;
    }
    return {page, 0};
}

ApiValue<DiscussionInfo> api_messages_get_discussion_message(MtpConnection& connection, const RawInputPeer& peer,
                                                             int32_t message_id) {
    connection.history.clear();
    TlWriter request{tl_id::messages_get_discussion_message};
    request.append(input_peer(peer)).i32(message_id);
    return read_answer(rpc_invoke(connection, request), {tl_id::messages_discussion_message}, [&](TlObject& answer) {
        std::vector<TlMessage> messages = answer.list(TlField::messages, tl_decode_message, MtpConnection::history_max);
        const DiscussionInfo info{
            .max_id = answer.i32(TlField::max_id),
            .read_inbox_max_id = answer.i32(TlField::read_inbox_max_id),
            .read_outbox_max_id = answer.i32(TlField::read_outbox_max_id),
            .unread_count = answer.i32(TlField::unread_count),
        };
        if (answer)
            connection.history = std::move(messages);
        cache_chats_users(connection, answer);
        return info;
    });
}

ApiValue<UnreadMentions> api_messages_get_unread_mentions(MtpConnection& connection, const RawInputPeer& peer) {
    TlWriter request{tl_id::messages_get_unread_mentions};
    request.u32(no_flags).append(input_peer(peer));
    request.i32(0).i32(0).i32(unread_mentions_limit).i32(0).i32(0); // offset_id, add_offset, limit, max_id, min_id

    const ApiValue<MessagePage> page = fetch_message_page(connection, request, unread_mentions_limit);
    const std::vector<TlMessage>& messages = page.value.messages;
    const int32_t lowest_id = messages.empty() ? 0 : std::ranges::min_element(messages, {}, &TlMessage::id)->id;
    return {page, {lowest_id, page.value.total}};
}

ApiValue<std::vector<TlMessageViews>> api_messages_get_messages_views(MtpConnection& connection,
                                                                      const RawInputPeer& peer,
                                                                      std::span<const int32_t> ids, bool increment) {
    if (ids.empty())
        return API_ERR_BAD_ARG;
    ids = first_of(ids, views_max);
    TlWriter request{tl_id::messages_get_messages_views};
    request.append(input_peer(peer)).i32_vector(ids).boolean(increment);

    const Expected expected{.ctor = tl_id::messages_message_views, .refused = API_ERR_UNEXPECTED};
    auto views = read_answer(rpc_invoke(connection, request), expected, [&](TlObject& answer) {
        std::vector<TlMessageViews> rows = answer.read(TlField::views, tl_decode_message_views, ids.size());
        cache_chats_users(connection, answer);
        return rows;
    });
    views.value.resize(ids.size());
    return views;
}

ApiStatus api_messages_read_history(MtpConnection& connection, const RawInputPeer& peer, int32_t max_id) {
    TlWriter request{peer.is_channel() ? tl_id::channels_read_history : tl_id::messages_read_history};
    request.append(peer.is_channel() ? input_channel(peer) : input_peer(peer)).i32(max_id);
    const RpcAnswer answer = rpc_invoke(connection, request);
    if (answer.ctor == tl_id::bool_true || answer.ctor == tl_id::bool_false)
        return API_OK;

    trace_rpc_error("readHistory", answer);
    const Expected expected{.ctor = tl_id::messages_affected_messages, .error_form = ErrorForm::none};
    return read_answer(answer, expected, [&](TlObject& affected) { return follow_pts(connection, affected); });
}

ApiStatus api_messages_read_discussion(MtpConnection& connection, const RawInputPeer& peer, int32_t thread_id,
                                       int32_t max_id) {
    TlWriter request{tl_id::messages_read_discussion};
    request.append(input_peer(peer)).i32(thread_id).i32(max_id);
    return check_answer(rpc_invoke(connection, request), {.ctor = tl_id::bool_true, .refused = API_ERR_UNEXPECTED});
}

ApiStatus api_messages_read_message_contents(MtpConnection& connection, const RawInputPeer& peer, int32_t message_id) {
    TlWriter request =
        request_for_message_box(peer, tl_id::channels_read_message_contents, tl_id::messages_read_message_contents);
    request.vector(1).i32(message_id);
    const Expected expected{
        .ctor = tl_id::bool_true, .or_ctor = tl_id::messages_affected_messages, .refused = API_ERR_UNEXPECTED};
    return check_answer(rpc_invoke(connection, request), expected);
}
