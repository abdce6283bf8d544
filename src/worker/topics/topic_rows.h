#pragma once

// Topics and threads as rows of the GUI.

#include "worker/protocol/chat_row.h"
#include "worker/protocol/topics.h"

struct ForumTopicRecord;
struct TlMessage;

/// Null unless the forum is the shown one and the topic has been loaded.
ForumTopicRecord* wk_forum_find_topic(DialogIndex forum, int32_t topic_id);

/// The row of a valid forum with the topic's fields laid over it.
std::unique_ptr<ChatListRow> wk_forum_topic_row(DialogIndex forum, const ForumTopicRecord& topic,
                                                const TlMessage* newest);

void wk_forum_post_topic(DialogIndex forum, const ForumTopicRecord& topic, TopicRowCause cause,
                         const TlMessage* newest = nullptr);

/// Makes `row` that of a sub-row opened as a chat, and posts WEVT_OPEN_THREAD. Message 0 is the usual position. The
/// parent's draft is not the thread's: the row keeps only the draft of the `topic` given.
void wk_chat_post_thread(DialogIndex sub_row, std::unique_ptr<ChatListRow> row, int32_t shown_message,
                         const ForumTopicRecord* topic = nullptr);
void wk_chat_post_thread_failure(DialogIndex parent, std::string_view error = {});
