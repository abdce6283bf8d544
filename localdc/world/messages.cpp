/*
 * Stores messages and tells users what happens to them. A message exists once in messages under
 * its key; boxes map their own numbers to that key, a shared box for a channel and one per user
 * otherwise, and Message::ids holds the number each box gave. New messages enter through post,
 * which completes the draft, files it, copies channel posts to a linked discussion and lets actors
 * answer. Later changes alter the one message and then go out through publish or notify. The quiet
 * flag silences actors and the notices of reactions and polls.
 */
#include "localdc/world/actors.h"
#include "localdc/world/text.h"
#include "localdc/world/view.h"

namespace localdc {

Box& World::box(Id owner) {
    // The cast only removes the const that as_const added; the box belongs to a World that is not
    // const.
    return const_cast<Box&>(std::as_const(*this).box(owner));
}

const Box& World::box(Id owner) const {
    // A chat's id is tried first, then a user's; an id of neither makes users.at throw.
    const Chat* chat = find_chat(owner);
    return chat ? chat->box : users.at(owner).box;
}

const std::set<int32_t>& World::history(Id user, Id peer) const {
    // Callers hold the result by reference, so a missing history needs an empty set that outlives
    // the call. Looking one up adds no entry.
    static const std::set<int32_t> none;
    const auto& histories = box(box_owner(user, peer)).histories;
    const auto found = histories.find(peer);
    return found == histories.end() ? none : found->second;
}

Message* World::find_message(Id user, Id peer, int32_t id) {
    // The history with this peer is checked first, since message_at throws for an unknown id and
    // would also accept a number that belongs to the user's chat with somebody else.
    return history(user, peer).contains(id) ? &const_cast<Message&>(message_at(user, peer, id)) : nullptr;
}

const Message& World::message_at(Id user, Id peer, int32_t id) const {
    // The box turns the user's number into a key, and the key finds the message.
    return messages.at(box(box_owner(user, peer)).messages.at(id));
}

int32_t World::id_of(const Message& message, Id user) const {
    const auto id = message.ids.find(box_owner(user, message.to));
    // 0 stands for no number in the user's box; set_reactions passes over such viewers.
    return id == message.ids.end() ? 0 : id->second;
}

std::vector<Id> World::participants(Id user, Id peer) const {
    const Chat* chat = find_chat(peer);
    // In a chat with oneself the list has one entry; naming the user twice would file the message
    // twice.
    if (!chat)
        return user == peer ? std::vector{user} : std::vector{user, peer};
    std::vector<Id> ids;
    for (const auto& [id, member] : chat->members)
        ids.push_back(id);
    return ids;
}

Message& World::post(Message draft) {
    // delete_messages takes nothing out of this map, so size + 1 is a key not yet used: after 41
    // messages the next is 42.
    draft.key = std::ssize(messages) + 1;
    Message& message = messages.emplace(draft.key, std::move(draft)).first->second;
    if (message.date == 0)
        message.date = now();
    const Chat* chat = find_chat(message.to);
    const bool is_post = chat && chat->kind == ChatKind::channel && name_of(message.content) == "message";
    if (is_post && !has(message.content, "views"))
        message.content["views"] = 1;
    // Comes before the voice check, because note_mentions assigns unopened and would wipe what is
    // inserted there.
    if (chat && chat->kind != ChatKind::channel)
        note_mentions(message);

    const std::vector<Id> audience = participants(message.from, message.to);
    if (has(message.content, "media") && has(message.content["media"], "voice"))
        message.unopened.insert(audience.begin(), audience.end());
    message.unopened.erase(message.from);

    // A channel message gets one number in the channel's box; a group message gets one per member,
    // counted by that member's box.
    for (const Id owner : is_channel(message.to) ? std::vector{message.to} : audience)
        file_message(message, owner);
    // Needs the number file_message has just given, as the copy refers back to it.
    if (is_post && has(chat->full, "linked_chat_id"))
        copy_to_discussion(message);
    if (!quiet)
        let_actors_answer(*this, message);
    return message;
}

void World::file_message(Message& message, Id owner) {
    Box& target = box(owner);
    const bool in_channel = is_channel(owner);
    const Id peer = in_channel ? owner : peer_of(message, owner);
    // Numbers run per box, so one private message can be 12 for its sender and 40 for its
    // receiver.
    const int32_t id = ++target.last_id;
    message.ids[owner] = id;
    target.messages[id] = message.key;
    target.histories[peer].insert(id);
    // Opens a dialog on the first message; try_emplace leaves an existing one, with its read
    // marks, untouched.
    if (!in_channel)
        users.at(owner).dialogs.try_emplace(peer);
    publish(owner, make(in_channel ? "updateNewChannelMessage" : "updateNewMessage"), message.key);
    // One who comments in a channel's discussion without having joined it learns of the message all the same.
    const Chat* chat = in_channel ? find_chat(owner) : nullptr;
    // users.contains leaves out copied posts, whose sender is the channel itself.
    if (chat && users.contains(message.from) && !chat->members.contains(message.from))
        notify(message.from, make("updateNewChannelMessage", {{"pts", target.pts}, {"pts_count", 1}}), message.key);
}

void World::note_mentions(Message& message) const {
    const std::string text = message.content.value("message", "");
    // reply_to is a key into messages, not a number of some box; a reply counts as a mention of
    // the author it answers.
    if (message.reply_to != 0 && name_of(message.content) == "message")
        message.mentioned.insert(messages.at(message.reply_to).from);
    for (const Json& entity : message.content.value("entities", Json::array())) {
        if (name_of(entity) == "messageEntityMentionName")
            message.mentioned.insert(entity.at("user_id").get<Id>());
    }
    if (text.find('@') != std::string::npos) {
        for (const Id member : participants(message.from, message.to)) {
            const std::string username = users.at(member).profile.value("username", "");
            if (!username.empty() && contains_ignoring_case(text, "@" + username))
                message.mentioned.insert(member);
        }
    }
    // Comes after replies, entities and usernames have been gathered, so answering or naming
    // oneself leaves no mention.
    message.mentioned.erase(message.from);
    message.unopened = message.mentioned;
}

void World::copy_to_discussion(Message& original) {
    const int32_t id = original.ids.at(original.to);
    // The copy is a message with its own key and content, so a later change to the original's
    // content does not alter it.
    Message copy{.from = original.to,
                 .to = chats.at(original.to).full.at("linked_chat_id"),
                 .content = original.content,
                 .date = original.date};
    copy.content["fwd_from"] = make("messageFwdHeader", {{"from_id", peer(original.to)},
                                                         {"date", original.date},
                                                         {"channel_post", id},
                                                         {"saved_from_peer", peer(original.to)},
                                                         {"saved_from_msg_id", id}});
    // A discussion that is a channel has a single box, so the first id is the copy's number there.
    original.comments = post(std::move(copy)).ids.begin()->second;
}

Message& World::send_text(Id from, Id to, std::string_view text) {
    return post({.from = from, .to = to, .content = text_content(text)});
}

Message& World::send_media(Id from, Id to, Json media, std::string_view caption) {
    Json content = text_content(caption);
    content["media"] = std::move(media);
    return post({.from = from, .to = to, .content = std::move(content)});
}

Message& World::send_action(Id from, Id to, Json action) {
    // The name messageService keeps post from treating it as a channel post and let_actors_answer
    // from replying to it.
    return post({.from = from, .to = to, .content = make("messageService", {{"action", std::move(action)}})});
}

void World::announce_edit(const Message& message) {
    for (const auto& [owner, id] : message.ids) {
        // delete_messages removes box entries but leaves message.ids as it is, so an owner whose
        // copy is deleted must be passed over here.
        if (box(owner).messages.contains(id))
            publish(owner, make(is_channel(owner) ? "updateEditChannelMessage" : "updateEditMessage"), message.key);
    }
}

int World::delete_messages(Id user, Id peer, const std::vector<int32_t>& ids, bool for_everyone) {
    // ids are numbers in this box. For a channel it is the shared one, so a deletion there holds
    // for everybody, whatever for_everyone says.
    const Id own_box = box_owner(user, peer);
    std::map<Id, std::vector<int32_t>> deleted;
    for (const int32_t own_id : ids) {
        // A number that is unknown or listed twice is passed over; the first pass has already
        // erased it.
        const auto entry = box(own_box).messages.find(own_id);
        if (entry == box(own_box).messages.end())
            continue;
        const Message& message = messages.at(entry->second);
        for (const auto& [owner, id] : message.ids) {
            // erase returns 0 for a copy its owner deleted earlier; that owner gets no update for
            // it.
            if ((owner != own_box && !for_everyone) || box(owner).messages.erase(id) == 0)
                continue;
            box(owner).histories[is_channel(owner) ? owner : peer_of(message, owner)].erase(id);
            deleted[owner].push_back(id);
        }
    }
    // Each owner gets one update with their own numbers and passes their count to publish:
    // deleting 12, 13 and 15 makes it 3.
    for (const auto& [owner, gone] : deleted) {
        Json update = is_channel(owner) ? make("updateDeleteChannelMessages", {{"channel_id", owner}})
                                        : make("updateDeleteMessages");
        update["messages"] = gone;
        publish(owner, std::move(update), 0, static_cast<int32_t>(gone.size()));
    }
    // If nothing was deleted, the lookup yields an empty list and the result is 0.
    return static_cast<int>(deleted[own_box].size());
}

void World::set_pinned(Message& message, bool pinned) {
    // The content is shared by all copies, so a pin holds for everyone who has the message; only
    // the numbers sent out differ by owner.
    message.content["pinned"] = pinned;
    for (const auto& [owner, id] : message.ids) {
        Json update = is_channel(owner) ? make("updatePinnedChannelMessages", {{"channel_id", owner}})
                                        : make("updatePinnedMessages", {{"peer", peer(peer_of(message, owner))}});
        update["pinned"] = pinned;
        update["messages"] = Json::array({id});
        publish(owner, std::move(update));
    }
}

void World::read_history(Id user, Id peer_id, int32_t max_id) {
    const std::set<int32_t>& ids = history(user, peer_id);
    const auto found = users.at(user).dialogs.find(peer_id);
    if (ids.empty() || found == users.at(user).dialogs.end())
        return;
    Dialog& dialog = found->second;
    dialog.unread_mark = false;
    // With 40 as the newest, 0 and 99 both become 40, and 35 stays 35. The mark only moves
    // forward, so a request at or below read_inbox ends here, though it has cleared unread_mark.
    max_id = max_id <= 0 ? *ids.rbegin() : std::min(max_id, *ids.rbegin());
    if (max_id <= dialog.read_inbox)
        return;
    // Moves the mark before View counts what is still unread, and keeps the old one, since
    // note_read_by needs the range between the two.
    const int32_t previous = std::exchange(dialog.read_inbox, max_id);

    Json update = {{"max_id", max_id}, {"still_unread_count", View(*this, user).unread_count(peer_id)}};
    if (dialog.folder != 0)
        update["folder_id"] = dialog.folder;
    if (is_channel(peer_id)) {
        update["channel_id"] = peer_id;
        update["pts"] = box(peer_id).pts;
        // A channel's update is kept in the dialog with its date as well as notified; the one for
        // other chats goes through publish instead.
        dialog.channel_read = make("updateReadChannelInbox", std::move(update));
        dialog.channel_read_date = now();
        notify(user, dialog.channel_read);
    } else {
        update["peer"] = peer(peer_id);
        publish(user, make("updateReadHistoryInbox", std::move(update)));
    }
    note_read_by(user, peer_id, previous, max_id);
}

void World::note_read_by(Id reader, Id peer_id, int32_t after_id, int32_t max_id) {
    const std::set<int32_t>& ids = history(reader, peer_id);
    std::map<Id, const Message*> newest_by_sender;
    // Covers the numbers above after_id up to and including max_id in rising order, so a sender's
    // later message overwrites an earlier one. With 10 read before and 13 now, 11 and 12 from one
    // sender and 13 from another leave 12 and 13.
    for (auto id = ids.upper_bound(after_id); id != ids.end() && *id <= max_id; ++id) {
        const Message& message = message_at(reader, peer_id, *id);
        if (message.from != reader && users.contains(message.from))
            newest_by_sender[message.from] = &message;
    }
    for (const auto& [sender, message] : newest_by_sender) {
        // The receipt needs the sender's own number, which can differ from the reader's outside
        // channels. read_outbox moves forward only, so in a group the first member to read that
        // far triggers the update and later ones do not.
        const int32_t id = id_of(*message, sender);
        const auto dialog = users.at(sender).dialogs.find(message->to);
        if (dialog == users.at(sender).dialogs.end() || dialog->second.read_outbox >= id)
            continue;
        dialog->second.read_outbox = id;
        if (is_channel(peer_id))
            notify(sender, make("updateReadChannelOutbox", {{"channel_id", peer_id}, {"max_id", id}}));
        else
            publish(sender, make("updateReadHistoryOutbox", {{"peer", peer(message->to)}, {"max_id", id}}));
    }
}

void World::set_typing(Id user, Id peer_id, const Json& action, int32_t thread) {
    Json update = make("updateUserTyping", {{"user_id", user}});
    // Each kind of chat needs an update of its own shape. update may be replaced as a whole here,
    // so action is set only after this choice.
    if (is_channel(peer_id)) {
        update = make("updateChannelUserTyping", {{"channel_id", peer_id}, {"from_id", peer(user)}});
        if (thread != 0)
            update["top_msg_id"] = thread;
    } else if (find_chat(peer_id)) {
        update = make("updateChatUserTyping", {{"chat_id", peer_id}, {"from_id", peer(user)}});
    }
    update["action"] = action;
    for (const Id other : participants(user, peer_id)) {
        if (other != user)
            notify(other, update);
    }
}

void World::set_reactions(Message& message, Id user, const Json& reactions) {
    // The new list replaces this user's earlier reactions, so an empty one takes them back. It is
    // stored even while quiet; only the notices are left out.
    std::erase_if(message.reactions, [&](const Reaction& reaction) { return reaction.user == user; });
    for (const Json& reaction : reactions)
        message.reactions.push_back({user, reaction, now()});
    if (quiet)
        return;
    for (const Id viewer : participants(message.from, message.to)) {
        // A member without a number for the message, such as one who joined a group after it was
        // posted, has nothing to update.
        if (const int32_t id = id_of(message, viewer)) {
            notify(viewer, make("updateMessageReactions", {{"peer", peer(peer_of(message, viewer))},
                                                           {"msg_id", id},
                                                           {"reactions", View(*this, viewer).reactions(message)}}));
        }
    }
}

void World::vote(Message& message, Id user, std::vector<std::string> options) {
    // An empty choice withdraws the vote; any other replaces the user's earlier one.
    if (options.empty())
        message.votes.erase(user);
    else
        message.votes[user] = std::move(options);
    announce_poll(message);
}

void World::announce_poll(const Message& message) {
    if (quiet)
        return;
    for (const Id viewer : participants(message.from, message.to)) {
        // Built anew for each viewer, since View shows the poll as that user sees it.
        const Json media = View(*this, viewer).poll(message);
        notify(viewer, make("updateMessagePoll", {{"peer", peer(peer_of(message, viewer))},
                                                  {"msg_id", id_of(message, viewer)},
                                                  {"poll_id", media.at("poll").value("id", Id{0})},
                                                  {"poll", media.at("poll")},
                                                  {"results", media.at("results")}}));
    }
}

} // namespace localdc
