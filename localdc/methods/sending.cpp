// New messages: texts, media, albums and forwards, now or at a later time.

#include "localdc/methods/media.h"
#include "localdc/world/text.h"

namespace localdc {
namespace {

// Turns requests to send, forward or schedule into messages in the world. Handlers build Outgoing
// entries through new_message, which checks the right to write, copies the common flags and places
// the reply, and then hand the batch to send. There each message has its draft cleared and is
// either posted or stored in world.scheduled. A batch is complete before send starts, so a refusal
// while building it leaves none of its messages posted. The handlers for scheduled messages pick
// their ids through scheduled_ids, then list, send or drop them.
constexpr size_t max_album_size = 10;

/// A message and the random id under which its sender waits for it.
struct Outgoing {
    Message message;
    Json random_id;
};

// Returns quietly when the caller may write and refuses otherwise. A peer that is not a chat is
// taken as a user, and a block on either side stops the message.
void check_may_write(const Call& call, Id peer) {
    const Chat* chat = call.world.find_chat(peer);
    if (!chat) {
        if (call.me().blocked.contains(peer))
            refuse("YOU_BLOCKED_USER");
        if (call.world.users.at(peer).blocked.contains(call.user))
            refuse("USER_IS_BLOCKED");
        return;
    }
    if (chat->kind == ChatKind::channel)
        return call.require_right(*chat, "post_messages");
    const auto member = chat->members.find(call.user);
    if (member == chat->members.end()) {
        // Someone who is not a member may write only in a chat that has a linked chat and does not
        // ask people to join first. This lets readers of a channel comment in its discussion
        // group.
        if (!has(chat->full, "linked_chat_id") || has(chat->profile, "join_to_send"))
            refuse("CHAT_WRITE_FORBIDDEN", 403);
    } else if (member->second.admin_rights.is_null()
               && (has(member->second.banned_rights, "send_messages")
                   || has(chat->profile.value("default_banned_rights", Json()), "send_messages"))) {
        refuse("CHAT_WRITE_FORBIDDEN", 403);
    }
}

/// Places the message as a reply, in the thread of what it replies to.
void set_reply(const Call& call, Message& message, const Json& reply) {
    const int32_t replied_id = reply.value("reply_to_msg_id", 0);
    const Message* replied = call.world.find_message(call.user, message.to, replied_id);
    const Chat* chat = call.world.find_chat(message.to);
    const bool is_forum = chat && has(chat->profile, "forum");
    // A reply to an unknown message is sent as a plain message instead of being refused. In a
    // forum, naming the general topic is no reply either, and the message keeps thread 0.
    if (!replied || (is_forum && replied_id == general_topic))
        return;
    // The link holds the message's key, not the id that the caller sent.
    message.reply_to = replied->key;
    if (has(reply, "quote_text"))
        message.quote = {
            {"quote", true}, {"quote_text", reply["quote_text"]}, {"quote_offset", reply.value("quote_offset", 0)}};
    if (!chat || chat->kind != ChatKind::supergroup)
        return;
    message.thread = replied->thread;
    // A reply inherits the thread of its target. If that is 0, the target itself becomes the head:
    // in a plain supergroup, a reply to message 40 gets thread 40, and a reply to that reply stays
    // in 40. In a forum this happens only when 40 is a topic, so replies among general messages
    // keep thread 0.
    if (message.thread == 0 && (!is_forum || chat->topics.contains(replied_id)))
        message.thread = replied_id;
    // Naming the topic itself only chooses where the message goes, so the link is dropped while
    // the thread stays.
    if (chat->topics.contains(replied_id))
        message.reply_to = 0;
    const auto topic = chat->topics.find(message.thread);
    // This comes last because it needs the final thread. Only those who manage topics may write in
    // a closed one.
    if (topic != chat->topics.end() && has(topic->second, "closed") && !call.has_admin_right(*chat, "manage_topics"))
        refuse("TOPIC_CLOSED");
}

Message new_message(const Call& call, Id peer, Json content) {
    check_may_write(call, peer);
    Message message{.from = call.user, .to = peer, .content = std::move(content)};
    for (const char* flag : {"silent", "noforwards", "invert_media"}) {
        if (call.has(flag))
            message.content[flag] = true;
    }
    if (call.has("reply_to"))
        set_reply(call, message, call["reply_to"]);
    else if (call.has("top_msg_id"))
        set_reply(call, message, {{"reply_to_msg_id", call["top_msg_id"]}});
    return message;
}

void clear_draft(Call& call, const Message& message) {
    const auto dialog = call.me().dialogs.find(message.to);
    if (!call.has("clear_draft") || dialog == call.me().dialogs.end())
        return;
    const auto thread = dialog->second.threads.find(message.thread);
    // The draft of the thread is cleared if the dialog has an entry for that thread, and otherwise
    // the draft of the dialog itself. The reference makes the assignment below change the stored
    // draft.
    Json& draft = thread == dialog->second.threads.end() ? dialog->second.draft : thread->second.draft;
    if (draft.is_null())
        return;
    draft = nullptr;
    // The account's other devices learn that the draft is gone; the one that sent knows, in all its sessions.
    const Json cleared = make("updateDraftMessage",
                              {{"peer", call.world.peer(message.to)},
                               {"top_msg_id", thread != dialog->second.threads.end() ? Json(message.thread) : Json()},
                               {"draft", make("draftMessageEmpty")}});
    for (const auto& [key_id, login] : call.world.logins) {
        // Only logins on the account's home data centre are told, and the key that made this
        // request is left out.
        if (login.user == call.user && key_id != call.request.key_id && login.dc == call.me().home_dc)
            call.world.notify_key(key_id, cleared);
    }
}

int32_t schedule(Call& call, Message message) {
    const auto id = static_cast<int32_t>(++call.world.last_id);
    message.date = call.number("schedule_date");
    // The message must be stored before the notice below, because the view is given nothing but
    // its id.
    call.world.scheduled[id] = std::move(message);
    call.world.notify(call.user, make("updateNewScheduledMessage", {{"message", call.view().scheduled_message(id)}}));
    return id;
}

Json send(Call& call, std::vector<Outgoing> batch) {
    // Decided once, so a batch is never split between now and later. At time 1000, a schedule_date
    // of 1000 posts at once and 1001 schedules.
    const bool is_for_later = call.number("schedule_date") > call.world.now();
    std::vector<Event> receipts;
    for (auto& [message, random_id] : batch) {
        // This has to run before the message is moved away below, as it reads the peer and thread.
        clear_draft(call, message);
        const int32_t id = is_for_later ? schedule(call, std::move(message))
                                        : call.world.id_of(call.world.post(std::move(message)), call.user);
        // The receipt ties the sender's random id to the real one: the scheduled id, or the id
        // under which the caller sees the posted message.
        receipts.push_back({make("updateMessageID", {{"id", id}, {"random_id", random_id}})});
    }
    return call.updates(std::move(receipts));
}

Json send_message(Call& call) {
    if (call.text("message").empty())
        refuse("MESSAGE_EMPTY");
    const Id peer = call.peer();
    Message message = new_message(call, peer, content_from(call, call.request.body));
    if (call.has("reply_markup"))
        message.content["reply_markup"] = call["reply_markup"];
    const Json updates = send(call, {{std::move(message), call["random_id"]}});

    const Json& news = updates["updates"].back();
    // The short answer serves only a message posted now to another user. A scheduled message ends
    // in a different update, and chats and messages to oneself get the full updates.
    if (name_of(news) != "updateNewMessage" || call.world.find_chat(peer) || peer == call.user)
        return updates;
    const Json& sent = news["message"];
    return make("updateShortSentMessage", {{"out", true},
                                           {"id", sent["id"]},
                                           {"pts", news["pts"]},
                                           {"pts_count", news["pts_count"]},
                                           {"date", sent["date"]},
                                           {"entities", sent.value("entities", Json())}});
}

// The text, media and random id come from the given fields, which are the whole request or one
// album item. The flags and the reply come from the call, so all items of an album share them.
Outgoing media_message(Call& call, const Json& fields) {
    Message message = new_message(call, call.peer(), content_from(call, fields));
    attach_media(call, message, fields.at("media"));
    return {std::move(message), fields.at("random_id")};
}

Json send_media(Call& call) {
    return send(call, {media_message(call, call.request.body)});
}

Json send_album(Call& call) {
    // An album has 1 to 10 items. Emptiness is tested again to choose the error name.
    if (call["multi_media"].empty() || call["multi_media"].size() > max_album_size)
        refuse(call["multi_media"].empty() ? "MEDIA_EMPTY" : "MULTI_MEDIA_TOO_LONG");
    const Id album = ++call.world.last_id;
    std::vector<Outgoing> batch;
    for (const Json& item : call["multi_media"])
        batch.emplace_back(media_message(call, item)).message.content["grouped_id"] = album;
    return send(call, std::move(batch));
}

Json forward_header(const Call& call, const Message& original, Id source) {
    // Forwarding a forward keeps its header, so the first source stays named however often the
    // message is passed on.
    if (has(original.content, "fwd_from"))
        return original.content["fwd_from"];
    const Chat* chat = call.world.find_chat(source);
    const bool is_post = chat && chat->kind == ChatKind::channel;
    // A channel post is credited to the channel and carries its post id. Elsewhere the header
    // names the sender.
    Json header = make("messageFwdHeader",
                       {{"from_id", call.world.peer(is_post ? source : original.from)}, {"date", original.date}});
    if (is_post)
        header["channel_post"] = call.world.id_of(original, call.user);
    return header;
}

Message forwarded(const Call& call, const Message& original, Id source, Id target) {
    Json content = make("message");
    // Only these fields travel. Reply, reactions, votes and group id stay behind, and
    // forward_messages gives albums a new group id.
    for (const char* field : {"message", "entities", "media", "views", "invert_media"}) {
        if (has(original.content, field))
            content[field] = original.content[field];
    }
    Message copy = new_message(call, target, std::move(content));
    copy.quiz = original.quiz;
    // Without the author there is no header, and the source is not recorded for saved messages
    // either.
    if (call.has("drop_author"))
        return copy;
    Json& header = copy.content["fwd_from"] = forward_header(call, original, source);
    if (target == call.user) {
        copy.saved_from = source;
        header["saved_from_peer"] = call.world.peer(source);
        header["saved_from_msg_id"] = call.world.id_of(original, call.user);
    }
    return copy;
}

Json forward_messages(Call& call) {
    const Id source = call.peer("from_peer");
    const Id target = call.peer("to_peer");
    if (const Chat* chat = call.world.find_chat(source); chat && has(chat->profile, "noforwards"))
        refuse("CHAT_FORWARDS_RESTRICTED");
    if (call["id"].size() != call["random_id"].size())
        refuse("RANDOM_ID_INVALID");

    std::vector<Outgoing> batch;
    std::map<Id, Id> albums;
    for (size_t index = 0; index < call["id"].size(); ++index) {
        const Message* original = call.world.find_message(call.user, source, call["id"][index]);
        // Missing and service messages are skipped. The request fails only if nothing is left to
        // forward.
        if (!original || name_of(original->content) != "message")
            continue;
        Message copy = forwarded(call, *original, source, target);
        if (has(original->content, "grouped_id"))
            copy.content["grouped_id"] =
                albums.emplace(original->content["grouped_id"], ++call.world.last_id).first->second;
        batch.push_back({std::move(copy), call["random_id"][index]});
    }
    if (batch.empty())
        refuse("MESSAGE_ID_INVALID");
    return send(call, std::move(batch));
}

/// The caller's scheduled messages in the chat: those of the "id" argument, or all.
std::vector<int32_t> scheduled_ids(const Call& call) {
    const Id peer = call.peer();
    // The ids are collected first, so delete_scheduled_messages can erase from the map without
    // disturbing a walk over it.
    std::vector<int32_t> ids;
    for (const auto& [id, message] : call.world.scheduled) {
        const bool is_named = !call.has("id") || std::count(call["id"].begin(), call["id"].end(), Json(id)) != 0;
        // Ids of other senders or other chats are silently left out.
        if (is_named && message.from == call.user && message.to == peer)
            ids.push_back(id);
    }
    return ids;
}

Json get_scheduled_history(Call& call) {
    std::vector<int32_t> ids = scheduled_ids(call);
    // Latest date first, with the higher id first on equal dates: ids 3 and 8 at 500 and id 9 at
    // 400 come out as 8, 3, 9.
    std::ranges::sort(ids, std::greater(), [&](int32_t id) { return std::pair(call.world.scheduled.at(id).date, id); });
    Json answer = make("messages.messages");
    for (const int32_t id : ids)
        answer["messages"].push_back(call.view().scheduled_message(id));
    return call.view().with_peers(std::move(answer));
}

Json send_scheduled_messages(Call& call) {
    for (const int32_t id : scheduled_ids(call))
        call.world.send_scheduled(id);
    return call.updates();
}

Json delete_scheduled_messages(Call& call) {
    const std::vector<int32_t> ids = scheduled_ids(call);
    for (const int32_t id : ids)
        call.world.scheduled.erase(id);
    call.world.notify(
        call.user, make("updateDeleteScheduledMessages", {{"peer", call.world.peer(call.peer())}, {"messages", ids}}));
    return call.updates();
}

constexpr Method methods[] = {
    {"messages.sendMessage", send_message},
    {"messages.sendMedia", send_media},
    {"messages.sendMultiMedia", send_album},
    {"messages.forwardMessages", forward_messages},
    {"messages.getScheduledHistory", get_scheduled_history},
    {"messages.sendScheduledMessages", send_scheduled_messages},
    {"messages.deleteScheduledMessages", delete_scheduled_messages},
};

} // namespace

Methods sending_methods() {
    return methods;
}

} // namespace localdc
