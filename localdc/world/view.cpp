/*
 * Turns stored records into the JSON objects that one viewer receives, so the same message, chat
 * or poll can look different to two users. Stored content is copied, then fields that depend on
 * the viewer, such as ids, read marks, rights and own votes, are worked out afresh; the world
 * itself is not changed. A message gathers its reply header, comment summary, reactions and poll
 * results from helpers, while topics and unread counts share one rule for which thread a message
 * is in. Events are rendered first and then go through with_peers, which appends the users and
 * chats that the finished container names.
 */
#include "localdc/world/view.h"

#include "localdc/codec/schema.h"

namespace localdc {
namespace {

// Caps both the recent repliers of a thread and the recent reactions of a message.
constexpr size_t max_recent_peers = 3;

/// Collects the numbers in fields that may name a peer.
void collect_ids(const Json& value, std::string_view field, std::set<Id>& ids) {
    if (value.is_object()) {
        for (auto entry = value.begin(); entry != value.end(); ++entry)
            collect_ids(*entry, entry.key(), ids);
    } else if (value.is_array()) {
        // Elements inherit the name of their array, which is how the bare numbers in "users" are
        // recognised.
        for (const Json& element : value)
            collect_ids(element, field, ids);
    } else if (value.is_number_integer() && !field.ends_with("msg_id") && !field.ends_with("max_id")
               && (field.ends_with("_id") || field.ends_with("_by") || field == "users")) {
        ids.insert(value.get<Id>());
    }
}

} // namespace

// The photo must be a known file, as at() throws otherwise. Callers test for 0, meaning no photo,
// first.
Json View::profile_photo(std::string_view constructor, Id photo) const {
    return make(constructor, {{"photo_id", photo}, {"dc_id", m_world.files.at(photo).object.at("dc_id")}});
}

Json View::user(Id id) const {
    const User& user = m_world.users.at(id);
    Json result = make("user", user.profile);
    result["id"] = id;
    result["access_hash"] = access_hash_of(id);
    if (user.photo != 0)
        result["photo"] = profile_photo("userProfilePhoto", user.photo);
    // A status without "expires" falls back to INT32_MAX and is left alone. With expires 100 and a
    // clock at 130, the user becomes offline, last seen at 100.
    if (has(result, "status") && result["status"].value("expires", INT32_MAX) < m_world.now())
        result["status"] = make("userStatusOffline", {{"was_online", result["status"]["expires"]}});

    if (id == m_me.id) {
        result["self"] = true;
    } else if (const auto contact = m_me.contacts.find(id); contact != m_me.contacts.end()) {
        // A contact may be one-sided: mutual_contact needs the other user to list the viewer as
        // well.
        result["contact"] = true;
        result["mutual_contact"] = user.contacts.contains(m_me.id);
        // Merged last, so that fields the viewer saved for this contact win over those of the
        // user's own profile. An entry that is not an object sets just the flags above.
        if (contact->second.is_object())
            result.update(contact->second);
    } else {
        // Neither self nor a contact: the phone number is withheld.
        result.erase("phone");
    }
    return result;
}

Json View::chat(Id id) const {
    const Chat& chat = m_world.chats.at(id);
    Json result = make(chat.has_box() ? "channel" : "chat", chat.profile);
    result["id"] = id;
    result["photo"] = chat.photo != 0 ? profile_photo("chatPhoto", chat.photo) : make("chatPhotoEmpty");
    result["creator"] = chat.creator == m_me.id;
    // A count in the profile takes precedence, so a chat can claim more participants than it has
    // member records.
    if (!result.contains("participants_count"))
        result["participants_count"] = chat.members.size();
    if (chat.has_box()) {
        result["access_hash"] = access_hash_of(id);
        result[chat.kind == ChatKind::channel ? "broadcast" : "megagroup"] = true;
        result["has_link"] = has(chat.full, "linked_chat_id");
    }

    const auto member = chat.members.find(m_me.id);
    // Someone outside the chat gets no rights fields, as there is no member record to take them
    // from.
    if (member == chat.members.end()) {
        result["left"] = true;
        return result;
    }
    result["admin_rights"] = member->second.admin_rights;
    if (chat.has_box())
        result["banned_rights"] = member->second.banned_rights;
    return result;
}

// Starts from the stored content and adds what depends on the viewer. The id is looked up for this
// viewer, because in private chats the two sides may know one message by different ids.
Json View::message(const Message& message) const {
    const Chat* chat = m_world.find_chat(message.to);
    const bool is_mine = message.from == m_me.id;
    const bool is_saved = is_mine && message.to == m_me.id;
    const int32_t id = m_world.id_of(message, m_me.id);

    Json result = message.content;
    result["id"] = id;
    result["date"] = message.date;
    // In a private chat this is the other person: the recipient for the sender, and the sender for
    // the recipient.
    result["peer_id"] = m_world.peer(m_world.peer_of(message, m_me.id));
    // A message saved from elsewhere is from the viewer to the viewer, yet is not marked as
    // outgoing; a note they wrote to themselves is.
    if (is_mine && !(is_saved && message.saved_from != 0))
        result["out"] = true;
    // Channel posts name no author. An incoming private message gets no from_id either, since
    // peer_id already names its sender.
    if (chat && chat->kind == ChatKind::channel)
        result["post"] = true;
    else if (chat || is_mine)
        result["from_id"] = m_world.peer(message.from);
    if (is_saved)
        result["saved_peer_id"] = m_world.peer(message.saved_from != 0 ? message.saved_from : m_me.id);
    if (message.mentioned.contains(m_me.id))
        result["mentioned"] = true;
    // In a group each member has their own unopened mark. In a private chat one mark serves both
    // sides, so the sender too sees the media as unread until the recipient opens it.
    if (message.unopened.contains(m_me.id) || (!chat && !message.unopened.empty()))
        result["media_unread"] = true;
    if (message.reply_to != 0 || message.thread != 0)
        result["reply_to"] = reply_header(message);
    if (!message.reactions.empty())
        result["reactions"] = reactions(message);
    // The stored media is replaced, because the results shown depend on whether this viewer has
    // voted.
    if (has(result, "media") && name_of(result["media"]) == "messageMediaPoll")
        result["media"] = poll(message);
    if (message.comments != 0 && has(chat->full, "linked_chat_id"))
        result["replies"] = replies(chat->full["linked_chat_id"], message.comments);
    else if (chat && m_world.is_channel(message.from) && message.from != chat->id)
        result["replies"] = make("messageReplies", {{"replies", thread_ids(chat->id, id).size()}}); // a post's copy
    return result;
}

Json View::scheduled_message(int32_t scheduled_id) const {
    // The message is rendered like a posted one, then its id is replaced by the scheduled id,
    // which is the key it is stored under.
    Json result = message(m_world.scheduled.at(scheduled_id));
    result["id"] = scheduled_id;
    return result;
}

// Without an explicit reply, the message answers the root of its thread. In thread 50, a reply to
// message 57 gives reply_to_msg_id 57 and reply_to_top_id 50; a message that replies to nothing
// gives 50 alone, as the top id would merely repeat it.
Json View::reply_header(const Message& message) const {
    Json header = make("messageReplyHeader", message.quote);
    const int32_t replied =
        message.reply_to != 0 ? m_world.id_of(m_world.messages.at(message.reply_to), m_me.id) : message.thread;
    header["reply_to_msg_id"] = replied;
    if (message.thread != 0 && message.thread != replied)
        header["reply_to_top_id"] = message.thread;
    if (message.thread != 0 && m_world.chats.at(message.to).topics.contains(message.thread))
        header["forum_topic"] = true;
    return header;
}

Json View::replies(Id group, int32_t thread) const {
    // In a group without topics the thread's root has thread 0 itself, so it is not among these
    // ids and the count covers the answers alone.
    const std::vector<int32_t> ids = thread_ids(group, thread);
    Json result = make(
        "messageReplies",
        {{"comments", true}, {"replies", ids.size()}, {"replies_pts", m_world.box(group).pts}, {"channel_id", group}});
    if (ids.empty())
        return result;
    result["max_id"] = ids.back();
    std::set<Id> seen;
    // Walks from newest to oldest and takes each author once. If the latest authors are A, A, B,
    // C, D, the list is A, B, C.
    for (auto id = ids.rbegin(); id != ids.rend() && seen.size() < max_recent_peers; ++id) {
        const Id from = m_world.message_at(m_me.id, group, *id).from;
        if (seen.insert(from).second)
            result["recent_repliers"].push_back(m_world.peer(from));
    }
    return result;
}

// Groups the reactions by kind in a single pass. Who reacted is listed in groups, but not in
// broadcast channels; can_see_list is also false in private chats, though recent reactions are
// still given there.
Json View::reactions(const Message& message) const {
    const Chat* chat = m_world.find_chat(message.to);
    const bool is_anonymous = chat && chat->kind == ChatKind::channel;
    Json result = make("messageReactions", {{"can_see_list", chat && !is_anonymous}});
    std::vector<Json> counts;
    int own_count = 0;
    for (const Reaction& reaction : message.reactions) {
        auto count =
            std::ranges::find_if(counts, [&](const Json& one) { return one["reaction"] == reaction.reaction; });
        // insert() may move the vector's storage, so the iterator must be taken from its result.
        if (count == counts.end())
            count = counts.insert(count, make("reactionCount", {{"reaction", reaction.reaction}}));
        (*count)["count"] = count->value("count", 0) + 1;
        // Numbers the viewer's own reactions 0, 1, 2 in stored order, across the different kinds.
        if (reaction.user == m_me.id)
            (*count)["chosen_order"] = own_count++;
        if (!is_anonymous && result["recent_reactions"].size() < max_recent_peers)
            result["recent_reactions"].push_back(peer_reaction(reaction));
    }
    // Largest count first. The stable sort keeps kinds with equal counts in the order in which
    // they first appeared.
    std::ranges::stable_sort(counts, std::greater(), [](const Json& one) { return one.value("count", 0); });
    result["results"] = counts;
    return result;
}

Json View::peer_reaction(const Reaction& reaction) const {
    return make("messagePeerReaction", {{"my", reaction.user == m_me.id},
                                        {"peer_id", m_world.peer(reaction.user)},
                                        {"date", reaction.date},
                                        {"reaction", reaction.reaction}});
}

Json View::poll(const Message& message) const {
    Json media = message.content.at("media");
    media["poll"]["creator"] = message.from == m_me.id;
    // This counts people, not choices: one voter who picked two answers adds 1 here but 1 to each
    // of those answers below.
    Json& results = media["results"] = make("pollResults", {{"total_voters", message.votes.size()}});
    // Until the viewer votes or the poll is closed, they learn the number of voters and nothing
    // about the answers.
    if (!message.votes.contains(m_me.id) && !has(media["poll"], "closed"))
        return media;

    // A poll that is no quiz gets an empty object, so the lookups below yield their defaults and
    // no answer is marked correct.
    const Json quiz = message.quiz.is_null() ? Json::object() : message.quiz;
    const Json correct = quiz.value("correct", Json::array());
    // A poll that shows who voted names up to three voters of each answer, and of the whole poll.
    constexpr size_t most_named = 3;
    const bool names_voters = has(media["poll"], "public_voters");
    for (const Json& answer : media["poll"]["answers"]) {
        const std::string option = answer.value("option", "");
        // Starts from zero so that answers nobody chose are listed as well.
        Json voters = make("pollAnswerVoters", {{"option", option}, {"voters", 0}, {"recent_voters", Json::array()}});
        voters["correct"] = std::count(correct.begin(), correct.end(), Json(option)) != 0;
        for (const auto& [voter, options] : message.votes) {
            if (std::ranges::count(options, option) == 0)
                continue;
            voters["voters"] = voters["voters"].get<int>() + 1;
            if (names_voters && voters["recent_voters"].size() < most_named)
                voters["recent_voters"].push_back(m_world.peer(voter));
            if (voter == m_me.id)
                voters["chosen"] = true;
        }
        results["results"].push_back(std::move(voters));
    }
    if (names_voters) {
        for (const auto& [voter, options] : message.votes) {
            if (results["recent_voters"].size() >= most_named)
                break;
            results["recent_voters"].push_back(m_world.peer(voter));
        }
    }
    results["solution"] = quiz.value("solution", Json());
    results["solution_entities"] = quiz.value("solution_entities", Json());
    return media;
}

// Returns a reference, so a missing dialog or thread needs an object that outlives the call: one
// shared default bookmark. Thread 0 stands for the chat as a whole.
const Bookmark& View::bookmark(Id peer, int32_t thread) const {
    static const Bookmark untouched;
    const auto dialog = m_me.dialogs.find(peer);
    if (dialog == m_me.dialogs.end())
        return untouched;
    if (thread == 0)
        return dialog->second;
    const auto found = dialog->second.threads.find(thread);
    return found == dialog->second.threads.end() ? untouched : found->second;
}

// In a forum, a message without a thread either opened a topic, whose id is then its own, or
// belongs to the general one. With topics 1 and 40, message 40 is in topic 40 and message 41 in
// topic 1.
int32_t View::thread_of(const Message& message) const {
    const Chat* chat = m_world.find_chat(message.to);
    if (message.thread != 0 || !chat || chat->topics.empty())
        return message.thread;
    const int32_t id = m_world.id_of(message, m_me.id);
    return chat->topics.contains(id) ? id : general_topic;
}

bool View::is_in_thread(const Message& message, int32_t thread) const {
    return thread == 0 || thread_of(message) == thread;
}

std::vector<int32_t> View::thread_ids(Id channel, int32_t thread) const {
    std::vector<int32_t> ids;
    // The history is an ordered set, so the ids come out ascending; replies() and topic() rely on
    // that when they take the last one as the newest.
    for (const int32_t id : m_world.history(m_me.id, channel)) {
        if (is_in_thread(m_world.message_at(m_me.id, channel, id), thread))
            ids.push_back(id);
    }
    return ids;
}

int View::unread_count(Id peer, int32_t thread) const {
    const std::set<int32_t>& ids = m_world.history(m_me.id, peer);
    // A message counts when it lies beyond both the chat's read mark and that of its own thread.
    // With the chat read to 10 and topic 5 read to 14, messages 11 to 16 of that topic from others
    // give 2. Own messages never count.
    return static_cast<int>(std::count_if(ids.upper_bound(bookmark(peer).read_inbox), ids.end(), [&](int32_t id) {
        const Message& message = m_world.message_at(m_me.id, peer, id);
        return message.from != m_me.id && is_in_thread(message, thread)
               && id > bookmark(peer, thread_of(message)).read_inbox;
    }));
}

bool View::is_unread_mention(const Message& message) const {
    return message.mentioned.contains(m_me.id) && message.unopened.contains(m_me.id);
}

int View::unread_mention_count(Id peer, int32_t thread) const {
    if (!m_world.find_chat(peer))
        return 0;
    // Scans the whole history rather than starting at the read mark, since a mention can stay
    // unopened after the chat was read past it.
    return static_cast<int>(std::ranges::count_if(m_world.history(m_me.id, peer), [&](int32_t id) {
        const Message& message = m_world.message_at(m_me.id, peer, id);
        return is_unread_mention(message) && is_in_thread(message, thread);
    }));
}

Json View::dialog(Id peer) const {
    const std::set<int32_t>& ids = m_world.history(m_me.id, peer);
    const Bookmark& place = bookmark(peer);
    const int32_t top = ids.empty() ? 0 : *ids.rbegin();
    Json result = make("dialog", {{"peer", m_world.peer(peer)},
                                  {"pinned", std::ranges::count(m_me.pinned, peer) != 0},
                                  {"top_message", top},
                                  {"read_inbox_max_id", place.read_inbox},
                                  {"read_outbox_max_id", peer == m_me.id ? top : place.read_outbox},
                                  {"notify_settings", place.notify_settings},
                                  {"draft", place.draft}});
    if (m_world.is_channel(peer))
        result["pts"] = m_world.box(peer).pts;
    const Chat* chat = m_world.find_chat(peer);
    const Json periods = m_me.settings.value("history_ttl_of", Json::object());
    // A chat keeps its own period, whereas for a private chat it comes from the viewer's settings,
    // keyed by the peer's id as a string. Zero means no period and the field is left out.
    if (const int32_t ttl = chat ? chat->settings.value("ttl_period", 0) : periods.value(std::to_string(peer), 0))
        result["ttl_period"] = ttl;
    // Counts and flags are added when the viewer has a dialog record, not merely because messages
    // exist.
    if (const auto dialog = m_me.dialogs.find(peer); dialog != m_me.dialogs.end()) {
        result["unread_count"] = unread_count(peer);
        result["view_forum_as_messages"] = dialog->second.view_forum_as_messages;
        result["unread_mentions_count"] = unread_mention_count(peer);
        result["unread_mark"] = dialog->second.unread_mark;
        if (dialog->second.folder != 0)
            result["folder_id"] = dialog->second.folder;
    }
    return result;
}

Json View::topic(const Chat& forum, int32_t id) const {
    const std::vector<int32_t> ids = thread_ids(forum.id, id);
    const Bookmark& place = bookmark(forum.id, id);
    Json result = make("forumTopic", forum.topics.at(id));
    // Replaces stored fields of the same name. The inbox mark is the further of the topic's and
    // the chat's, in line with unread_count, and an empty topic points to its own id as the top
    // message.
    result.update({{"id", id},
                   {"my", result["from_id"] == m_world.peer(m_me.id)},
                   {"peer", m_world.peer(forum.id)},
                   {"top_message", ids.empty() ? id : ids.back()},
                   {"read_inbox_max_id", std::max(place.read_inbox, bookmark(forum.id).read_inbox)},
                   {"read_outbox_max_id", bookmark(forum.id).read_outbox},
                   {"unread_count", unread_count(forum.id, id)},
                   {"unread_mentions_count", unread_mention_count(forum.id, id)},
                   {"notify_settings", place.notify_settings},
                   {"draft", place.draft}});
    return result;
}

Json View::state() const {
    // This pts belongs to the viewer's own box; a channel's is reported by dialog().
    return make("updates.state",
                {{"pts", m_me.box.pts}, {"qts", m_me.qts}, {"date", m_world.now()}, {"seq", m_me.seq}});
}

Json View::update(const Event& event) const {
    Json result = event.update;
    // An event stores a message key, so the message is rendered as it is now and with this
    // viewer's ids. Deleted messages stay in the map, which keeps at() from throwing for them.
    if (event.message != 0)
        result["message"] = message(m_world.messages.at(event.message));
    return result;
}

Json View::updates(const std::vector<Event>& events, int32_t seq) const {
    Json list = Json::array();
    for (const Event& event : events)
        list.push_back(update(event));
    return with_peers(make("updates", {{"updates", std::move(list)}, {"date", m_world.now()}, {"seq", seq}}));
}

// Scans before appending, so peers named inside the added users and chats are not followed. The
// set keeps each peer to one entry, and chats are skipped when the answer's constructor has no
// field for them. That constructor must be in the schema.
Json View::with_peers(Json answer, std::set<Id> also) const {
    collect_ids(answer, "", also);
    const bool takes_chats = service_schema().find(name_of(answer))->find_field("chats") != nullptr;
    for (const Id id : also) {
        if (m_world.users.contains(id))
            answer["users"].push_back(user(id));
        else if (takes_chats && m_world.chats.contains(id))
            answer["chats"].push_back(chat(id));
    }
    return answer;
}

} // namespace localdc
