/*
 * Holds the one search in a function-local static, built on the first call.
 */
#include "gui/session/topic_search.h"

TopicSearch& gui_topic_search() {
    static TopicSearch search;
    return search;
}
