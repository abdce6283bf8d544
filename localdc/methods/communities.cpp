// Communities, which gather groups and channels. A community is kept in the settings of the account that made it,
// with the chats that belong to it; a chat that belongs to one names it in its record.

#include "localdc/accounts.h"
#include "localdc/methods/call.h"

namespace localdc {
namespace {

// Handles the requests that create a community, tie chats to it and list it. The handlers reach
// communities through the caller's own settings, so one account cannot name or list a community
// that another account made. A link has two halves: an entry in the community's `chats` and,
// unless the chat is of kind `group`, an id in the chat's profile. `link` writes them and
// `toggle_peer_link` can remove them; the chat is announced after that, so that the announcement
// follows the change.
constexpr int most_chats = 100;

// `emplace` adds the empty array only when the key is missing. The result refers to the stored
// list itself, so a change made through it reaches the account.
Json& communities_of(User& user) {
    return *user.settings.emplace("communities", Json::array()).first;
}

Json community_record(const Json& community, Id caller) {
    const Id id = community["id"];
    return make("community", {{"creator", community["creator"] == caller},
                              {"id", id},
                              {"access_hash", access_hash_of(id)},
                              {"title", community["title"]},
                              {"photo", make("chatPhotoEmpty")},
                              {"date", community["date"]}});
}

/// The community that an `InputChannel` names, among the caller's.
Json& named_community(const Call& call, const Json& input) {
    const Id id = input.value("channel_id", Id{0});
    // The expected hash is computed from the id, so a wrong pair is turned away before the list is
    // searched, with the same error as an unknown community.
    if (input.value("access_hash", int64_t{0}) != access_hash_of(id))
        refuse("CHANNEL_INVALID");
    for (Json& community : communities_of(call.me())) {
        if (community["id"] == id)
            return community;
    }
    refuse("CHANNEL_INVALID");
}

/// The chat whose community changes; only its administrators may move it.
Chat& linked_chat(const Call& call) {
    Chat* chat = call.world.find_chat(call.resolve(call["peer"]));
    if (!chat)
        refuse("PEER_ID_INVALID");
    call.require_right(*chat, "change_info");
    return *chat;
}

void link(Chat& chat, Json& community, bool visible) {
    if (chat.kind != ChatKind::group)
        chat.profile["linked_community_id"] = community["id"];
    Json& chats = community["chats"];
    // A chat that is already linked only has its visibility changed. This keeps one entry per peer
    // and leaves the limit to new chats: with 100 entries a new one is refused, while an old one
    // can still be hidden.
    for (Json& entry : chats) {
        if (entry["peer"] == chat.id) {
            entry["visible"] = visible;
            return;
        }
    }
    if (std::ssize(chats) >= most_chats)
        refuse("COMMUNITY_PEERS_TOO_MUCH");
    chats.push_back({{"peer", chat.id}, {"visible", visible}});
}

Json create(Call& call) {
    Chat& chat = linked_chat(call);
    if (call.text("title").empty())
        refuse("CHAT_TITLE_EMPTY");
    Json community = {{"id", ++call.world.last_id},  {"creator", call.user},     {"title", call.text("title")},
                      {"about", call.text("about")}, {"date", call.world.now()}, {"chats", Json::array()}};
    // This must come before the `push_back` below, which stores a copy: a chat linked later would
    // be in the local object only. The first chat is visible unless the request has `hidden`; in
    // `toggle_peer_link` a chat is hidden unless the request has `visible`.
    link(chat, community, !call.has("hidden"));
    communities_of(call.me()).push_back(community);
    call.world.announce(chat);
    return make("updates", {{"updates", Json::array()},
                            {"users", Json::array()},
                            {"chats", Json::array({community_record(community, call.user)})},
                            {"date", call.world.now()},
                            {"seq", 0}});
}

Json toggle_peer_link(Call& call) {
    Json& community = named_community(call, call["community"]);
    Chat& chat = linked_chat(call);
    if (call.has("deleted")) {
        std::erase_if(community["chats"].get_ref<Json::array_t&>(),
                      [&](const Json& entry) { return entry["peer"] == chat.id; });
        chat.profile.erase("linked_community_id");
    } else {
        link(chat, community, call.has("visible"));
    }
    call.world.announce(chat);
    return true;
}

Json joined_communities(Call& call) {
    Json chats = Json::array();
    for (const Json& community : communities_of(call.me()))
        chats.push_back(community_record(community, call.user));
    return make("messages.chats", {{"chats", chats}});
}

constexpr Method methods[] = {
    {"communities.create", create},
    {"communities.togglePeerLink", toggle_peer_link},
    {"communities.getJoinedCommunities", joined_communities},
};

} // namespace

Methods community_methods() {
    return methods;
}

} // namespace localdc
