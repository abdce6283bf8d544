#include "api/forum_topics.h"

#include "api/call.h"
#include "crypto/library.h"
#include "mtproto/update_intake.h"

#include <algorithm>

namespace {

constexpr int deletion_requests_max = 50;

/// The id that the service gave to our request; failing that, that of the first message that creates a topic.
int32_t find_created_topic(const RpcAnswer& answer, uint64_t random_id) {
    if (answer.ctor != tl_id::updates && answer.ctor != tl_id::updates_combined)
        return 0;
    int32_t topic_id = 0;
    TlReader reader = answer.reader();
    TlObject{reader, TlType::Any}.each(TlField::updates, [&](TlObject& update) {
        if (update.is(tl_id::update_message_id)) {
            const int32_t id = update.i32(TlField::id);
            if (update.u64(TlField::random_id) == random_id)
                topic_id = id;
        } else if (update.is(tl_id::update_new_message) || update.is(tl_id::update_new_channel_message)) {
            const TlMessage message = update.read(TlField::message, tl_decode_message);
            if (topic_id == 0 && message.action_kind == TlActionKind::topic_create)
                topic_id = message.id;
        }
    });
    return topic_id;
}

} // namespace

const TlMessage* TopicPage::newest_message(const ForumTopicRecord& topic) const {
    const auto found = std::ranges::find(messages, topic.top_message, &TlMessage::id);
    return found != messages.end() ? &*found : nullptr;
}

int32_t TopicPage::newest_date(const ForumTopicRecord& topic) const {
    const TlMessage* message = newest_message(topic);
    return message ? static_cast<int32_t>(message->date) : topic.date;
}

ApiValue<TopicPage> api_messages_get_forum_topics(MtpConnection& connection, const RawInputPeer& forum,
                                                  std::string_view query, const TopicOffset& offset, int32_t limit) {
    limit = limit_or_max(limit, topic_page_max);
    TlWriter request{tl_id::messages_get_forum_topics};
    request.u32(tl_bit_if(!query.empty(), tl_flag::messages_get_forum_topics::q)).append(input_peer(forum));
    if (!query.empty())
        request.string(query);
    request.i32(offset.date).i32(offset.message_id).i32(offset.topic_id).i32(limit);

    const Expected expected{
        .ctor = tl_id::messages_forum_topics, .unreadable = API_ERR_UNEXPECTED, .error_form = ErrorForm::none};
    return read_answer(rpc_invoke(connection, request), expected, [&](TlObject& answer) {
        TopicPage page;
        page.total = answer.i32(TlField::count);
        page.topics = answer.list(TlField::topics, tl_decode_forum_topic, static_cast<size_t>(limit));
        page.messages = answer.list(TlField::messages, tl_decode_message, MtpConnection::history_max);
        cache_chats_users(connection, answer);
        return page;
    });
}

ApiValue<TopicPage> api_messages_get_forum_topics_first(MtpConnection& connection, const RawInputPeer& forum,
                                                        const TopicOffset& offset, int32_t limit) {
    return api_messages_get_forum_topics(connection, forum, {}, offset, limit);
}

ApiValue<int32_t> api_messages_create_forum_topic(MtpConnection& connection, const RawInputPeer& forum,
                                                  std::string_view title, int32_t icon_color, uint64_t icon_emoji_id) {
    const std::optional<uint64_t> random_id = cv_random_id();
    if (!random_id)
        return API_ERR_RANDOM;
    namespace bit = tl_flag::messages_create_forum_topic;
    TlWriter request{tl_id::messages_create_forum_topic};
    request.u32(bit::icon_color | tl_bit_if(icon_emoji_id != 0, bit::icon_emoji_id));
    request.append(input_peer(forum)).string(title).i32(icon_color);
    if (icon_emoji_id != 0)
        request.u64(icon_emoji_id);
    request.u64(*random_id);

    const RpcAnswer answer = rpc_invoke(connection, request);
    if (const ApiStatus status = answer.status(ErrorForm::name); !status.ok())
        return status;
    if (!rpc_is_updates_ctor(answer.ctor))
        return API_ERR_PARSE;
    const int32_t topic_id = find_created_topic(answer, *random_id);
    rpc_handle_updates(connection, answer.bytes);
    return {topic_id > 0 ? API_OK : API_ERR_PARSE, topic_id};
}

ApiStatus api_forum_topic_action(MtpConnection& connection, const RawInputPeer& forum, int32_t topic_id,
                                 ForumTopicAction action, int32_t value) {
    if (topic_id <= 0)
        return API_ERR_BAD_ARG;
    TlWriter topic;
    topic.append(input_peer(forum)).i32(topic_id);

    TlWriter request;
    switch (action) {
    case ForumTopicAction::pin:
        request.u32(tl_id::messages_update_pinned_forum_topic).append(topic).boolean(value != 0);
        return rpc_invoke_updates2(connection, request);
    case ForumTopicAction::close:
        request.u32(tl_id::messages_edit_forum_topic).u32(tl_flag::messages_edit_forum_topic::closed);
        return rpc_invoke_updates2(connection, request.append(topic).boolean(value != 0));
    case ForumTopicAction::mute:
        request.u32(tl_id::account_update_notify_settings).u32(tl_id::input_notify_forum_topic).append(topic);
        request.u32(tl_id::input_peer_notify_settings).u32(tl_flag::input_peer_notify_settings::mute_until).i32(value);
        return rpc_invoke_bool_bytes(connection, request);
    case ForumTopicAction::erase:
        request.u32(tl_id::messages_delete_topic_history).append(topic);
        return repeat_until_done(connection, request, deletion_requests_max, AffectedPts::ignore, API_ERR_UNEXPECTED);
    }
    return API_ERR_BAD_ARG;
}
