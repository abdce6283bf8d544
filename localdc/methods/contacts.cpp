// Other people: look-ups, the contact list, blocking and the search by name.

#include "localdc/methods/call.h"
#include "localdc/seed/seed.h"
#include "localdc/world/text.h"

namespace localdc {
namespace {

// Answers requests about other accounts as the caller sees them. Handlers turn the peers of a
// request into ids, then read or change the caller's own `contacts`, `blocked` and `settings`. A
// contact is one-sided: it is stored with the account that saved it, and whether it is mutual is
// worked out on reading. Answers that mention peers by id are mostly passed through `with_peers`
// as the last step, once their lists are complete.
Json get_users(Call& call) {
    Json users = Json::array();
    for (const Json& input : call["id"]) {
        // Without a hash a client may still ask for a user whom it has only seen named.
        const bool is_bare = name_of(input) == "inputUser" && input["access_hash"] == 0;
        const Id id = is_bare ? input["user_id"].get<Id>() : call.resolve(input);
        // An id without a user is left out rather than refused, so the answer can be shorter than
        // the request.
        if (call.world.users.contains(id))
            users.push_back(call.view().user(id));
    }
    return users;
}

Json common_chats(const Call& call, Id other) {
    Json chats = Json::array();
    for (const auto& [id, chat] : call.world.chats) {
        // Channels do not count as common, and asking about oneself gives an empty list instead of
        // the caller's own groups.
        if (other != call.user && chat.kind != ChatKind::channel && chat.members.contains(call.user)
            && chat.members.contains(other))
            chats.push_back(call.view().chat(id));
    }
    return chats;
}

Json get_full_user(Call& call) {
    const User& user = call.other_user("id");
    Json full = make("userFull", user.full);
    full["translations_disabled"] = call.has_disabled_translations(user.id);
    // These fields depend on who asks, so they are laid over the copy of the stored `full` object
    // and replace fields of the same name there. The count comes from the function that also
    // answers `get_common_chats`, so the two agree.
    full.update({{"id", user.id},
                 {"blocked", call.me().blocked.contains(user.id)},
                 {"can_pin_message", true},
                 {"has_scheduled", call.world.has_scheduled(call.user, user.id)},
                 {"notify_settings", call.view().bookmark(user.id).notify_settings},
                 {"common_chats_count", common_chats(call, user.id).size()}});
    // A photo id of 0 means that the user has none; `at` throws for another id that is not among
    // the files.
    if (user.photo != 0)
        full["profile_photo"] = call.world.files.at(user.photo).object;
    return call.view().with_peers(make("users.userFull", {{"full_user", full}}), {user.id});
}

Json get_common_chats(Call& call) {
    return make("messages.chats", {{"chats", common_chats(call, call.other_user("user_id").id)}});
}

Json get_bot_recommendations(Call& call) {
    const Id bot = call.other_user("bot").id;
    Json answer = make("users.users");
    for (const auto& [id, user] : call.world.users) {
        // The bot that was asked about is left out of its own recommendations, and so is the
        // payments bot.
        if (id != bot && has(user.profile, "bot") && user.profile.value("username", "") != payments_bot_username)
            answer["users"].push_back(call.view().user(id));
    }
    return answer;
}

Json get_contacts(Call& call) {
    Json answer = make("contacts.contacts", {{"saved_count", call.me().contacts.size()}});
    // A contact is mutual when the other account has the caller in its own map. `at` relies on
    // each saved contact being a user of this world.
    for (const auto& [id, names] : call.me().contacts)
        answer["contacts"].push_back(
            make("contact", {{"user_id", id}, {"mutual", call.world.users.at(id).contacts.contains(call.user)}}));
    return call.view().with_peers(std::move(answer));
}

Json get_statuses(Call& call) {
    Json statuses = Json::array();
    for (const auto& [id, names] : call.me().contacts)
        statuses.push_back(
            make("contactStatus", {{"user_id", id}, {"status", call.view().user(id).value("status", Json())}}));
    return statuses;
}

// `fields` must hold both `first_name` and `last_name`, since reading a missing key of a constant
// object is undefined. The names replace those saved before, and an empty last name is stored as
// null.
void save_contact(Call& call, Id user, const Json& fields) {
    if (fields["first_name"] == "")
        refuse("CONTACT_NAME_EMPTY");
    call.me().contacts[user] = {{"first_name", fields["first_name"]},
                                {"last_name", fields["last_name"] == "" ? Json() : fields["last_name"]}};
}

void announce_contact(Call& call, Id user) {
    call.world.notify(call.user, make("updatePeerSettings", {{"peer", call.world.peer(user)}}));
}

Json import_contacts(Call& call) {
    Json answer = make("contacts.importedContacts");
    for (const Json& contact : call["contacts"]) {
        // A phone number that belongs to no user is passed over. For the others `client_id` is
        // handed back, which lets the client match each result to the entry it sent.
        if (const User* user = call.world.find_user_by_phone(contact["phone"].get<std::string>())) {
            save_contact(call, user->id, contact);
            answer["imported"].push_back(
                make("importedContact", {{"user_id", user->id}, {"client_id", contact["client_id"]}}));
        }
    }
    return call.view().with_peers(std::move(answer));
}

Json add_contact(Call& call) {
    const Id user = call.other_user("id").id;
    save_contact(call, user, call.request.body);
    announce_contact(call, user);
    return call.updates();
}

Json delete_contacts(Call& call) {
    for (const Json& input : call["id"]) {
        const Id user = call.resolve(input);
        call.me().contacts.erase(user);
        announce_contact(call, user);
    }
    return call.updates();
}

Json set_blocked(Call& call) {
    const Id peer = call.resolve(call["id"]);
    const bool blocked = call.request.method() == "contacts.block";
    // `emplace` leaves an existing entry alone, so blocking a peer twice keeps the date of the
    // first time.
    if (blocked)
        call.me().blocked.emplace(peer, call.world.now());
    else
        call.me().blocked.erase(peer);
    call.world.notify(call.user, make("updatePeerBlocked", {{"blocked", blocked}, {"peer_id", call.world.peer(peer)}}));
    return true;
}

Json get_blocked(Call& call) {
    const auto& blocked = call.me().blocked;
    Json page = Json::array();
    int index = 0;
    for (const auto& [peer, date] : blocked) {
        // The index must be advanced for each entry, so it stands first in the condition, where it
        // is not skipped. With offset 1 and limit 2, five blocked peers give those at indexes 1
        // and 2.
        if (index++ >= call.number("offset") && std::ssize(page) < call.number("limit"))
            page.push_back(make("peerBlocked", {{"peer_id", call.world.peer(peer)}, {"date", date}}));
    }
    // A page that holds the whole list is sent as complete; a shorter one is a slice that also
    // tells the total.
    Json answer = page.size() == blocked.size() ? make("contacts.blocked")
                                                : make("contacts.blockedSlice", {{"count", blocked.size()}});
    answer["blocked"] = std::move(page);
    return call.view().with_peers(std::move(answer));
}

// Each field is tested alone, so the query "Ann Lee" does not find a user with the first name
// "Ann" and the last name "Lee". Testing for the field first lets users and chats share this
// function.
bool is_named(const Json& peer, std::string_view query) {
    for (const char* field : {"first_name", "last_name", "title", "username"}) {
        if (has(peer, field) && contains_ignoring_case(peer[field].get<std::string>(), query))
            return true;
    }
    return false;
}

Json search(Call& call) {
    std::string query = call.text("q");
    // One leading "@" is dropped before the check for an empty query, so a lone "@" is refused
    // too.
    if (query.starts_with('@'))
        query.erase(0, 1);
    if (query.empty())
        refuse("SEARCH_QUERY_EMPTY");
    Json answer = make("contacts.found");
    const auto consider = [&](Id id, const Json& peer) {
        // A peer is the caller's when it has a dialog or is a contact. Others are found only if
        // they have a username, and the limit applies to each of the two lists separately.
        const bool is_mine = call.me().dialogs.contains(id) || call.me().contacts.contains(id);
        Json& list = answer[is_mine ? "my_results" : "results"];
        if ((is_mine || has(peer, "username")) && std::ssize(list) < call.number("limit") && is_named(peer, query))
            list.push_back(call.world.peer(id));
    };
    for (const auto& [id, user] : call.world.users)
        consider(id, call.view().user(id));
    for (const auto& [id, chat] : call.world.chats)
        consider(id, chat.profile);
    return call.view().with_peers(std::move(answer));
}

Json resolve_username(Call& call) {
    const Id peer = call.world.find_username(call.text("username"));
    if (peer == 0)
        refuse("USERNAME_NOT_OCCUPIED");
    return call.view().with_peers(make("contacts.resolvedPeer", {{"peer", call.world.peer(peer)}}));
}

Json get_top_peers(Call& call) {
    if (has(call.me().settings, "top_peers_disabled"))
        return make("contacts.topPeersDisabled");
    // Sorted by the number of messages in the history, greatest first. A multimap is needed
    // because two peers may have equally many.
    std::multimap<size_t, Id, std::greater<>> by_messages;
    for (const auto& [peer, dialog] : call.me().dialogs) {
        // The order of these tests matters: a chat has to be ruled out before `users.at`, which
        // throws for an id that is not a user's.
        if (peer != call.user && !call.world.find_chat(peer) && !has(call.world.users.at(peer).profile, "bot"))
            by_messages.emplace(call.world.history(call.user, peer).size(), peer);
    }
    Json category = make("topPeerCategoryPeers",
                         {{"category", make("topPeerCategoryCorrespondents")}, {"count", by_messages.size()}});
    // Only the list is cut at the limit; `count` above keeps the number of peers that qualified.
    for (const auto& [count, peer] : by_messages) {
        if (std::ssize(category["peers"]) < call.number("limit"))
            category["peers"].push_back(make("topPeer", {{"peer", call.world.peer(peer)}, {"rating", count}}));
    }
    return call.view().with_peers(make("contacts.topPeers", {{"categories", Json::array({category})}}));
}

Json toggle_top_peers(Call& call) {
    // The request says whether to enable, while the setting says whether it is disabled, hence the
    // negation.
    call.me().settings["top_peers_disabled"] = !call.has("enabled");
    return true;
}

// `contacts.block` and `contacts.unblock` share a handler that looks at the method's name and
// takes a name other than `contacts.block` as unblocking.
constexpr Method methods[] = {
    {"users.getUsers", get_users},
    {"users.getFullUser", get_full_user},
    {"messages.getCommonChats", get_common_chats},
    {"bots.getBotRecommendations", get_bot_recommendations},
    {"contacts.getContacts", get_contacts},
    {"contacts.getStatuses", get_statuses},
    {"contacts.importContacts", import_contacts},
    {"contacts.addContact", add_contact},
    {"contacts.deleteContacts", delete_contacts},
    {"contacts.block", set_blocked},
    {"contacts.unblock", set_blocked},
    {"contacts.getBlocked", get_blocked},
    {"contacts.search", search},
    {"contacts.resolveUsername", resolve_username},
    {"contacts.getTopPeers", get_top_peers},
    {"contacts.toggleTopPeers", toggle_top_peers},
};

} // namespace

Methods contact_methods() {
    return methods;
}

} // namespace localdc
