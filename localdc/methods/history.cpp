// Reading messages: pages of history, look-ups by id, and searches.

#include "localdc/methods/call.h"
#include "localdc/world/text.h"

namespace localdc {
namespace {

constexpr int max_page_size = 100;
constexpr int32_t seconds_per_day = 24 * 3600;

constexpr std::pair<std::string_view, std::string_view> plain_media_kinds[] = {
    {"messageMediaPhoto", "Photos"}, {"messageMediaPoll", "Poll"}, {"messageMediaContact", "Contacts"},
    {"messageMediaGeo", "Geo"},      {"messageMediaVenue", "Geo"},
};

using Messages = std::vector<const Message*>;

/// What a message shows, in the words of the search filters.
std::string_view kind_of(const Message& message) {
    const Json media = message.content.value("media", Json());
    for (const auto& [name, kind] : plain_media_kinds) {
        if (name == name_of(media))
            return kind;
    }
    if (!has(media, "document"))
        return "";
    std::string_view kind = "Document";
    for (const Json& attribute : media["document"].value("attributes", Json::array())) {
        if (name_of(attribute) == "documentAttributeSticker")
            return "";
        if (name_of(attribute) == "documentAttributeAnimated")
            return "Gif";
        if (name_of(attribute) == "documentAttributeAudio")
            kind = has(attribute, "voice") ? "Voice" : "Music";
        if (name_of(attribute) == "documentAttributeVideo")
            kind = has(attribute, "round_message") ? "RoundVideo" : "Video";
    }
    return kind;
}

bool has_link(const Message& message) {
    return std::ranges::any_of(message.content.value("entities", Json::array()),
                               [](const Json& entity) { return name_of(entity).ends_with("Url"); });
}

bool passes_filter(const Call& call, const Message& message, const Json& filter) {
    const std::string_view wanted = name_of(filter).substr(std::string_view("inputMessagesFilter").size());
    if (wanted == "Empty")
        return true;
    if (wanted == "Url")
        return has_link(message);
    if (wanted == "Pinned")
        return has(message.content, "pinned");
    if (wanted == "MyMentions")
        return message.mentioned.contains(call.user);
    if (wanted == "PhoneCalls")
        return name_of(message.content.value("action", Json())) == "messageActionPhoneCall";
    const std::string_view kind = kind_of(message);
    if (wanted == "PhotoVideo")
        return kind == "Photos" || kind == "Video";
    if (wanted == "RoundVoice")
        return kind == "Voice" || kind == "RoundVideo";
    return kind == wanted;
}

/// The caller's messages in a chat, newest first.
Messages messages_of(const Call& call, Id peer, int32_t thread = 0) {
    const View view = call.view();
    const std::set<int32_t>& ids = call.world.history(call.user, peer);
    Messages found;
    for (auto id = ids.rbegin(); id != ids.rend(); ++id) {
        const Message& message = call.world.message_at(call.user, peer, *id);
        if (view.is_in_thread(message, thread))
            found.push_back(&message);
    }
    return found;
}

void keep_saved_from(const Call& call, Messages& found, Id source) {
    std::erase_if(found, [&](const Message* message) {
        return (message->saved_from != 0 ? message->saved_from : call.user) != source;
    });
}

/// Applies the arguments that the searches have in common.
void keep_matches(const Call& call, Messages& found, const std::string& query) {
    const Id sender = call.has("from_id") ? call.resolve(call["from_id"]) : 0;
    if (call.has("saved_peer_id"))
        keep_saved_from(call, found, call.resolve(call["saved_peer_id"]));
    std::erase_if(found, [&](const Message* message) {
        return (sender != 0 && message->from != sender) || message->date < call.number("min_date")
               || (call.number("max_date") != 0 && message->date > call.number("max_date"))
               || (call.has("filter") && !passes_filter(call, *message, call["filter"]))
               || (!query.empty() && !contains_ignoring_case(message->content.value("message", ""), query));
    });
}

Json listing(const Call& call, Id peer, Json messages, size_t total) {
    Json answer = make("messages.messages");
    if (call.world.is_channel(peer))
        answer = make("messages.channelMessages", {{"pts", call.world.box(peer).pts}, {"count", total}});
    else if (messages.size() < total)
        answer = make("messages.messagesSlice", {{"count", total}});

    if (const Chat* forum = call.world.find_chat(peer); forum && has(forum->profile, "forum")) {
        std::set<int32_t> topics;
        for (const Json& message : messages) {
            if (const Message* record = call.world.find_message(call.user, peer, message["id"]))
                topics.insert(call.view().thread_of(*record));
        }
        for (const int32_t topic : topics) {
            if (forum->topics.contains(topic))
                answer["topics"].push_back(call.view().topic(*forum, topic));
        }
    }
    answer["messages"] = std::move(messages);
    return call.view().with_peers(std::move(answer), {peer});
}

/// The page of `all` (newest first) that the offset and limit arguments choose.
Json page(const Call& call, Id peer, const Messages& all) {
    const auto id_of = [&](const Message* message) { return call.world.id_of(*message, call.user); };
    const int32_t offset_id = call.number("offset_id");
    const int32_t offset_date = call.number("offset_date");
    const auto older = std::ranges::find_if(all, [&](const Message* message) {
        return offset_id != 0 ? id_of(message) < offset_id : offset_date == 0 || message->date < offset_date;
    });
    const int64_t start = older - all.begin() + call.number("add_offset");
    const int64_t end = std::min<int64_t>(start + std::clamp(call.number("limit"), 0, max_page_size), std::ssize(all));

    Json messages = Json::array();
    for (int64_t index = std::max<int64_t>(start, 0); index < end; ++index) {
        const int32_t id = id_of(all[index]);
        if (id > call.number("min_id") && (call.number("max_id") == 0 || id < call.number("max_id")))
            messages.push_back(call.view().message(*all[index]));
    }
    return listing(call, peer, std::move(messages), all.size());
}

Json get_history(Call& call) {
    const Id peer = call.peer();
    return page(call, peer, messages_of(call, peer));
}

Json get_replies(Call& call) {
    const Chat& chat = call.chat();
    if (chat.kind != ChatKind::channel)
        return page(call, chat.id, messages_of(call, chat.id, call.number("msg_id")));
    const int32_t comments = call.message("msg_id").comments;
    if (comments == 0 || !has(chat.full, "linked_chat_id"))
        refuse("MSG_ID_INVALID");
    return page(call, chat.full["linked_chat_id"], messages_of(call, chat.full["linked_chat_id"], comments));
}

Json get_saved_history(Call& call) {
    Messages found = messages_of(call, call.user);
    keep_saved_from(call, found, call.resolve(call["peer"]));
    return page(call, call.user, found);
}

Json get_unread_mentions(Call& call) {
    const Id peer = call.peer();
    Messages found = messages_of(call, peer, call.number("top_msg_id"));
    std::erase_if(found, [&](const Message* message) { return !call.view().is_unread_mention(*message); });
    return page(call, peer, found);
}

Json get_messages(Call& call) {
    const Id owner = call.has("channel") ? call.chat().id : call.user;
    Json messages = Json::array();
    for (const Json& input : call["id"]) {
        const int32_t id = input.value("id", 0);
        if (name_of(input) == "inputMessageID" && call.world.box(owner).messages.contains(id))
            messages.push_back(call.view().message(call.world.message_at(call.user, owner, id)));
        else
            messages.push_back(make("messageEmpty", {{"id", id}}));
    }
    return listing(call, owner, std::move(messages), call["id"].size());
}

Json get_messages_views(Call& call) {
    const Id peer = call.peer();
    Json answer = make("messages.messageViews");
    for (const int32_t id : call["id"]) {
        Json counters = make("messageViews");
        Message* message = call.world.find_message(call.user, peer, id);
        if (message && has(message->content, "views")) {
            counters["views"] = message->content["views"] =
                message->content["views"].get<int>() + call.has("increment");
            counters["replies"] = call.view().message(*message).value("replies", Json());
        }
        answer["views"].push_back(std::move(counters));
    }
    return call.view().with_peers(std::move(answer));
}

Json search(Call& call) {
    Messages found;
    Id peer = call.user;
    if (name_of(call["peer"]) == "inputPeerEmpty") {
        for (const auto& [id, key] : call.me().box.messages)
            found.push_back(&call.world.messages.at(key));
        std::ranges::reverse(found);
    } else {
        peer = call.peer();
        found = messages_of(call, peer, call.number("top_msg_id"));
    }
    keep_matches(call, found, call.text("q"));
    return page(call, peer, found);
}

/// Searches several chats. A page's rate is the number of results that came before the next.
Json search_chats(const Call& call, const std::vector<Id>& peers, const std::string& query) {
    Messages found;
    for (const Id peer : peers)
        std::ranges::copy(messages_of(call, peer), std::back_inserter(found));
    keep_matches(call, found, query);
    std::ranges::sort(found, std::greater(),
                      [](const Message* message) { return std::pair(message->date, message->key); });

    const size_t start = std::max(call.number("offset_rate"), 0);
    const size_t end = std::min(found.size(), start + std::clamp(call.number("limit"), 0, max_page_size));
    Json answer = make("messages.messagesSlice", {{"count", found.size()}});
    for (size_t index = start; index < end; ++index)
        answer["messages"].push_back(call.view().message(*found[index]));
    if (end < found.size())
        answer["next_rate"] = end;
    return call.view().with_peers(std::move(answer));
}

Json search_global(Call& call) {
    if (call.text("q").empty() && name_of(call["filter"]) == "inputMessagesFilterEmpty")
        refuse("SEARCH_QUERY_EMPTY");
    std::vector<Id> peers;
    for (const auto& [peer, dialog] : call.me().dialogs)
        peers.push_back(peer);
    return search_chats(call, peers, call.text("q"));
}

Json search_posts(Call& call) {
    std::vector<Id> peers;
    for (const auto& [id, chat] : call.world.chats) {
        if (chat.kind == ChatKind::channel && has(chat.profile, "username"))
            peers.push_back(id);
    }
    return search_chats(call, peers, call.has("hashtag") ? "#" + call.text("hashtag") : call.text("query"));
}

Json get_search_counters(Call& call) {
    Messages found = messages_of(call, call.peer(), call.number("top_msg_id"));
    keep_matches(call, found, "");
    Json counters = Json::array();
    for (const Json& filter : call["filters"]) {
        const auto count =
            std::ranges::count_if(found, [&](const Message* message) { return passes_filter(call, *message, filter); });
        counters.push_back(make("messages.searchCounter", {{"filter", filter}, {"count", count}}));
    }
    return counters;
}

Json get_search_calendar(Call& call) {
    Messages found = messages_of(call, call.peer());
    keep_matches(call, found, "");
    Json answer = make("messages.searchResultsCalendar", {{"count", found.size()}});
    Json& periods = answer["periods"];
    for (const Message* message : found) {
        const int32_t id = call.world.id_of(*message, call.user);
        answer["min_date"] = message->date;
        answer["min_msg_id"] = id;
        if (call.number("offset_id") != 0 && id >= call.number("offset_id"))
            continue;
        const int32_t day = message->date - message->date % seconds_per_day;
        if (periods.empty() || periods.back()["date"] != day) {
            periods.push_back(make("searchResultsCalendarPeriod", {{"date", day}, {"max_msg_id", id}}));
            answer["messages"].push_back(call.view().message(*message));
        }
        periods.back()["min_msg_id"] = id;
        periods.back()["count"] = periods.back().value("count", 0) + 1;
    }
    return call.view().with_peers(std::move(answer));
}

constexpr Method methods[] = {
    {"messages.getHistory", get_history},
    {"messages.getReplies", get_replies},
    {"messages.getSavedHistory", get_saved_history},
    {"messages.getUnreadMentions", get_unread_mentions},
    {"messages.getMessages", get_messages},
    {"channels.getMessages", get_messages},
    {"messages.getMessagesViews", get_messages_views},
    {"messages.search", search},
    {"messages.searchGlobal", search_global},
    {"channels.searchPosts", search_posts},
    {"messages.getSearchCounters", get_search_counters},
    {"messages.getSearchResultsCalendar", get_search_calendar},
};

} // namespace

Methods history_methods() {
    return methods;
}

} // namespace localdc
