#pragma once

// Loading a forum's topics: all of the shown forum's, and the newest few of each forum in the chat list.

#include "worker/protocol/keys.h"

enum class TopicPaging { first_page, next_page };

/// Makes the forum the shown one, and posts a page of its topics and WEVT_TOPICS_DONE.
void wk_forum_get_topics(DialogIndex forum, TopicPaging paging);

/// Takes note that a topic has been read up to a message, and posts what that changes.
void wk_forum_topic_changed(DialogIndex forum, int32_t topic_id, int32_t read_max_id);
