#include "worker/peers/forum_tables.h"

#include "base/format.h"
#include "worker/peers/documents.h"
#include "worker/protocol/chat_row.h"

#include <algorithm>

namespace {

constexpr size_t most_preview_slots = 24;
constexpr size_t most_previewed_topics = 8;

struct ForumState {
    TopicTable topic_table;
    ForumPreviewSlots preview_slots;
};

thread_local ForumState state;

std::string preview_item(const TopicSummaryRow& row) {
    Flags<TopicPreviewFlag> flags = TopicPreviewFlag::present;
    flags.set(TopicPreviewFlag::unread, row.unread_count > 0);
    flags.set(TopicPreviewFlag::general, row.topic_id == general_topic_id);

    std::string item(1, static_cast<char>(flags.bits()));
    if (const PictureKey icon = worker_emoji_doc_handle(row.icon_emoji_id).value_or(0))
        return item + format_text("%ld,%lx:%s", row.topic_id, icon, row.title);
    return item + format_text("%ld:%s", row.topic_id, row.title);
}

} // namespace

ForumTopicRecord* TopicTable::find(int32_t topic_id) {
    const auto found =
        std::find_if(topics.begin(), topics.end(), [&](const auto& topic) { return topic.id == topic_id; });
    return found == topics.end() ? nullptr : &*found;
}

TopicTable& wk_topic_table() {
    return state.topic_table;
}

ForumTopicRecord* wk_topic_store(DialogIndex forum, const ForumTopicRecord& topic) {
    TopicTable& table = state.topic_table;
    if (forum == no_dialog || forum != table.forum)
        return nullptr;
    if (ForumTopicRecord* stored = table.find(topic.id))
        return &(*stored = topic);
    return table.topics.size() < TopicTable::most_topics ? &table.topics.emplace_back(topic) : nullptr;
}

ForumPreviewSlots& wk_forum_preview_slots() {
    return state.preview_slots;
}

ForumPreviewSlot* wk_forum_find_preview_slot(DialogIndex forum) {
    for (ForumPreviewSlot& slot : state.preview_slots) {
        if (slot.forum == forum)
            return &slot;
    }
    return nullptr;
}

ForumPreviewSlot* wk_forum_claim_preview_slot(DialogIndex forum) {
    if (ForumPreviewSlot* slot = wk_forum_find_preview_slot(forum))
        return slot;
    if (state.preview_slots.size() == most_preview_slots)
        return nullptr;
    ForumPreviewSlot& slot = state.preview_slots.emplace_back();
    slot.forum = forum;
    return &slot;
}

void worker_sort_rows_by_date(std::vector<TopicSummaryRow>& rows) {
    std::stable_sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) { return a.date > b.date; });
}

std::optional<TopicPreviews> wk_text_topic_previews(DialogIndex forum) {
    const ForumPreviewSlot* slot = wk_forum_find_preview_slot(forum);
    if (!slot || !slot->loaded)
        return std::nullopt;

    TopicPreviews previews;
    for (size_t i = 0; i < slot->rows.size(); ++i) {
        previews.unread_topics += slot->rows[i].unread_count > 0;
        if (i >= most_previewed_topics)
            continue;
        const std::string item = preview_item(slot->rows[i]);
        if (previews.text.size() + sizeof topic_preview_separator + item.size() > previews.text.capacity)
            continue;
        if (!previews.text.empty())
            previews.text += {&topic_preview_separator, 1};
        previews.text += item;
    }
    return previews;
}

void wk_forum_forget_tables() {
    state = {};
}
