#pragma once

// What the worker keeps about forums: all topics of the one that is shown, and the newest few of those in the list.

#include "base/fixed_text.h"
#include "tl/dialog.h"
#include "worker/protocol/keys.h"

#include <deque>

struct TopicTable {
    static constexpr size_t most_topics = 256;

    DialogIndex forum = no_dialog;
    std::deque<ForumTopicRecord> topics;

    ForumTopicRecord* find(int32_t topic_id);
};

TopicTable& wk_topic_table();

/// The stored copy; null when the topic is not of the shown forum or the table is full.
ForumTopicRecord* wk_topic_store(DialogIndex forum, const ForumTopicRecord& topic);

struct TopicSummaryRow {
    int32_t topic_id = 0;
    int32_t top_message_id = 0;
    int32_t date = 0; ///< Of the newest message.
    int32_t read_inbox_max_id = 0;
    int32_t unread_count = 0;
    uint64_t icon_emoji_id = 0;
    FixedText<40> title;
};

struct ForumPreviewSlot {
    static constexpr size_t most_rows = 20;

    DialogIndex forum = no_dialog;
    bool loaded = false;
    bool refresh_pending = true;
    std::vector<TopicSummaryRow> rows; ///< Newest first.
};

/// Slots keep their addresses.
using ForumPreviewSlots = std::deque<ForumPreviewSlot>;

ForumPreviewSlots& wk_forum_preview_slots();
ForumPreviewSlot* wk_forum_find_preview_slot(DialogIndex forum);

/// The forum's slot, or a new one that waits for its refresh; null when all are taken.
ForumPreviewSlot* wk_forum_claim_preview_slot(DialogIndex forum);

/// Newest first; rows of one date keep their order.
void worker_sort_rows_by_date(std::vector<TopicSummaryRow>& rows);

struct TopicPreviews {
    FixedText<128> text; ///< In the form of `ChatListRow::topic_previews`.
    int32_t unread_topics = 0;
};

/// Nothing until the forum's slot is loaded.
std::optional<TopicPreviews> wk_text_topic_previews(DialogIndex forum);

/// Called when the dialog table is emptied.
void wk_forum_forget_tables();
