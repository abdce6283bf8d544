// Forum topics and the comments under channel posts.

#include "localdc/methods/call.h"
#include "localdc/world/text.h"

namespace localdc {
namespace {

// Handles the topics of a forum and the threads of comments in discussion groups. Topic handlers
// start at forum_of, which refuses a chat that is not a forum, and those that change an existing
// topic go on through own_topic, which checks its creator or the right to manage topics. Both
// return references into the world, so assignments through them change the stored state. A message
// belongs to a topic by its thread number, which equals the topic's id except in the general
// topic, where it is 0. Reading positions are kept per thread in the account's dialog.
Chat& forum_of(const Call& call) {
    Chat& chat = call.chat();
    if (!has(chat.profile, "forum"))
        refuse("CHANNEL_FORUM_MISSING");
    return chat;
}

/// A topic that the caller may change.
Json& own_topic(const Call& call, Chat& forum, int32_t id) {
    const auto topic = forum.topics.find(id);
    if (topic == forum.topics.end())
        refuse("TOPIC_ID_INVALID");
    // The creator may change a topic without being an administrator.
    if (topic->second["from_id"] != call.world.peer(call.user) && !call.has_admin_right(forum, "manage_topics"))
        refuse("CHAT_ADMIN_REQUIRED");
    return topic->second;
}

Json get_forum_topics(Call& call) {
    const Chat& forum = forum_of(call);
    const View view = call.view();
    std::vector<Json> topics;
    for (const auto& [id, topic] : forum.topics) {
        if (contains_ignoring_case(topic.value("title", ""), call.text("q")))
            topics.push_back(view.topic(forum, id));
    }
    // Pinned topics come first, then those with the higher top message. A pinned topic with top
    // message 10 stands before an unpinned one with 90.
    std::ranges::sort(topics, std::greater(),
                      [](const Json& topic) { return std::pair(has(topic, "pinned"), topic.value("top_message", 0)); });

    // The count covers all topics that match the query, not just this page.
    Json answer = make("messages.forumTopics", {{"count", topics.size()}, {"pts", forum.box.pts}});
    auto topic = std::ranges::find_if(topics, [&](const Json& one) { return one["id"] == call["offset_topic"]; });
    // The page starts after the offset topic. If that topic is absent or filtered out, it starts
    // at the beginning.
    topic = topic == topics.end() ? topics.begin() : topic + 1;
    for (int left = call.number("limit"); topic != topics.end() && left > 0; ++topic, --left) {
        // This must read the topic before it is moved into the answer below. A topic whose top
        // message cannot be found is still listed.
        if (const Message* top = call.world.find_message(call.user, forum.id, (*topic)["top_message"]))
            answer["messages"].push_back(view.message(*top));
        answer["topics"].push_back(std::move(*topic));
    }
    return view.with_peers(std::move(answer), {forum.id});
}

Json create_forum_topic(Call& call) {
    Chat& forum = forum_of(call);
    call.require_right(forum, "manage_topics");
    if (call.text("title").empty())
        refuse("TOPIC_TITLE_EMPTY");
    const int32_t id = call.world.add_topic(forum, call.user, call.text("title"), call.number("icon_color"),
                                            call.request.body.value("icon_emoji_id", Id{0}));
    // The topic's id is also sent as a message id, under the random id the client waits for.
    return call.updates({{make("updateMessageID", {{"id", id}, {"random_id", call["random_id"]}})}});
}

Json edit_forum_topic(Call& call) {
    Chat& forum = forum_of(call);
    const int32_t id = call.number("topic_id");
    Json& topic = own_topic(call, forum, id);
    // A copy to compare with, because topic is a reference and changes in the loop.
    const Json before = topic;
    Json action = make("messageActionTopicEdit");
    for (const char* field : {"title", "icon_emoji_id", "closed", "hidden"}) {
        // Only null counts as not given. A false value is applied, which is how a closed topic is
        // opened again.
        if (!call[field].is_null())
            topic[field] = action[field] = call[field];
    }
    // Sending the title "News" to a topic already called "News" ends here, before any service
    // message is posted.
    if (topic == before)
        refuse("TOPIC_NOT_MODIFIED");
    call.world.post({.from = call.user,
                     .to = forum.id,
                     .content = make("messageService", {{"action", action}}),
                     .thread = id == general_topic ? 0 : id});
    return call.updates();
}

Json update_pinned_forum_topic(Call& call) {
    Chat& forum = forum_of(call);
    own_topic(call, forum, call.number("topic_id"))["pinned"] = call["pinned"];
    // The pin belongs to the forum, not to one account, so every member is told.
    for (const auto& [user, member] : forum.members)
        call.world.notify(user, make("updatePinnedForumTopic", {{"pinned", call["pinned"]},
                                                                {"peer", call.world.peer(forum.id)},
                                                                {"topic_id", call["topic_id"]}}));
    return call.updates();
}

Json delete_topic_history(Call& call) {
    Chat& forum = forum_of(call);
    const int32_t id = call.number("top_msg_id");
    // Called for its checks alone: the topic must exist and the caller must be allowed to change
    // it.
    own_topic(call, forum, id);
    if (id == general_topic)
        refuse("TOPIC_ID_INVALID");
    call.world.delete_messages(call.user, forum.id, call.view().thread_ids(forum.id, id), true);
    forum.topics.erase(id);
    return call.affected(forum.id, "messages.affectedHistory");
}

Json toggle_view_forum_as_messages(Call& call) {
    const Id forum = forum_of(call).id;
    // The choice is kept in the dialog. Without one, nothing is stored, but the update is still
    // sent.
    if (const auto dialog = call.me().dialogs.find(forum); dialog != call.me().dialogs.end())
        dialog->second.view_forum_as_messages = call["enabled"];
    call.world.notify(call.user,
                      make("updateChannelViewForumAsMessages", {{"channel_id", forum}, {"enabled", call["enabled"]}}));
    return call.updates();
}

Json get_discussion_message(Call& call) {
    const Chat& chat = call.chat();
    Id group = chat.id;
    int32_t thread = call.number("msg_id");
    // In a channel, msg_id names a post, and its comments are a thread in the linked group, so
    // both the chat and the id are exchanged. In a group, msg_id is already the head of the
    // thread.
    if (chat.kind == ChatKind::channel) {
        group = chat.full.value("linked_chat_id", chat.id);
        thread = call.message("msg_id").comments;
    }
    const Message* head = call.world.find_message(call.user, group, thread);
    if (!head)
        refuse("MSG_ID_INVALID");
    const View view = call.view();
    const std::vector<int32_t> ids = view.thread_ids(group, thread);
    return view.with_peers(
        make("messages.discussionMessage", {{"messages", Json::array({view.message(*head)})},
                                            {"max_id", ids.empty() ? Json() : Json(ids.back())},
                                            {"read_inbox_max_id", view.bookmark(group, thread).read_inbox},
                                            {"read_outbox_max_id", view.bookmark(group).read_outbox},
                                            {"unread_count", view.unread_count(group, thread)}}));
}

Json read_discussion(Call& call) {
    const Id group = call.chat().id;
    const auto dialog = call.me().dialogs.find(group);
    if (dialog == call.me().dialogs.end())
        return true;
    // The first reading of a thread creates its entry in the dialog.
    int32_t& read = dialog->second.threads[call.number("msg_id")].read_inbox;
    // The position only moves forward. With 50 stored, a request for 30 leaves 50, and the update
    // reports 50 too.
    read = std::max(read, call.number("read_max_id"));
    call.world.notify(call.user, make("updateReadChannelDiscussionInbox",
                                      {{"channel_id", group}, {"top_msg_id", call["msg_id"]}, {"read_max_id", read}}));
    return true;
}

constexpr Method methods[] = {
    {"messages.getForumTopics", get_forum_topics},
    {"messages.createForumTopic", create_forum_topic},
    {"messages.editForumTopic", edit_forum_topic},
    {"messages.updatePinnedForumTopic", update_pinned_forum_topic},
    {"messages.deleteTopicHistory", delete_topic_history},
    {"channels.toggleViewForumAsMessages", toggle_view_forum_as_messages},
    {"messages.getDiscussionMessage", get_discussion_message},
    {"messages.readDiscussion", read_discussion},
};

} // namespace

Methods thread_methods() {
    return methods;
}

} // namespace localdc
