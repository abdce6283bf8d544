#pragma once

// The topics of a forum. A topic's id is that of the service message which created it.

#include "mtproto/input_peer.h"
#include "mtproto/result.h"
#include "tl/dialog.h"
#include "tl/message_record.h"

struct MtpConnection;

inline constexpr int32_t topic_page_max = 32;

/// Names the last topic of the previous page; all zero for the first page.
struct TopicOffset {
    int32_t date = 0;
    int32_t message_id = 0;
    int32_t topic_id = 0;
};

struct TopicPage {
    std::vector<ForumTopicRecord> topics;
    std::vector<TlMessage> messages;
    int32_t total = 0;

    /// Null when the answer lacks it.
    const TlMessage* newest_message(const ForumTopicRecord& topic) const;
    /// The date of that message, else of the topic's creation.
    int32_t newest_date(const ForumTopicRecord& topic) const;
};

/// Those whose title matches `query`, or all. A limit outside 1 to 32 is 32.
ApiValue<TopicPage> api_messages_get_forum_topics(MtpConnection& connection, const RawInputPeer& forum,
                                                  std::string_view query, const TopicOffset& offset, int32_t limit);
ApiValue<TopicPage> api_messages_get_forum_topics_first(MtpConnection& connection, const RawInputPeer& forum,
                                                        const TopicOffset& offset, int32_t limit);

/// Gives the new topic's id. An emoji id of zero is no emoji.
ApiValue<int32_t> api_messages_create_forum_topic(MtpConnection& connection, const RawInputPeer& forum,
                                                  std::string_view title, int32_t icon_color, uint64_t icon_emoji_id);

enum class ForumTopicAction { pin = 1, close = 2, mute = 3, erase = 4 };

/// `value` switches pinning and closing on or off, and is the date until which to mute. Erasing a long topic may end
/// with `API_ERR_UNFINISHED`.
ApiStatus api_forum_topic_action(MtpConnection& connection, const RawInputPeer& forum, int32_t topic_id,
                                 ForumTopicAction action, int32_t value);
