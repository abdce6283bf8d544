// Invite links, and the people who join or ask to join through them. A chat keeps its `chatInviteExported` objects
// and its `chatInviteImporter` objects, each with the link it came by, in its settings.

#include "localdc/methods/administration.h"
#include "localdc/world/text.h"

namespace localdc {
namespace {

// export_invite puts this before a new link's ending, and usable_invite puts it before the hash
// that a client sends. Both must use the same prefix, or no hash would find its link.
constexpr std::string_view link_prefix = "https://t.me/+";

// Gives the named list for changing in place. emplace leaves a list that is already there alone
// and stores an empty one on first use, so callers need no check for a missing list.
Json& list_in(Chat& chat, const char* name) {
    return *chat.settings.emplace(name, Json::array()).first;
}

// The administrators' methods reach the chat through here, so the right is checked before they
// read or change a list. check_invite and import_invite go through usable_invite instead, as
// somebody who is joining has no rights in the chat yet.
Chat& managed_chat(const Call& call) {
    Chat& chat = call.chat();
    call.require_right(chat, "invite_users");
    return chat;
}

// The pointer leads into the stored list, so changes made through it are kept. It holds until a
// link is inserted into that list or erased from it.
Json* find_link(Chat& chat, std::string_view link) {
    for (Json& invite : list_in(chat, "invites")) {
        if (invite.value("link", "") == link)
            return &invite;
    }
    return nullptr;
}

template <typename Predicate>
void erase_from(Json& list, Predicate is_unwanted) {
    std::erase_if(list.get_ref<Json::array_t&>(), is_unwanted);
}

// Copies just the terms that the call carries, so an edit leaves the others as they were. Revoking
// is not a term; edit_invite handles it.
void apply_terms(const Call& call, Json& invite) {
    for (const char* term : {"expire_date", "usage_limit", "request_needed", "title"}) {
        if (!call[term].is_null())
            invite[term] = call[term];
    }
}

bool is_own_permanent_link(const Call& call, const Json& invite) {
    return invite["admin_id"] == call.user && has(invite, "permanent") && !has(invite, "revoked");
}

/// An administrator's first link without any terms is the permanent one.
Json export_invite(Call& call) {
    Json& invites = list_in(managed_chat(call), "invites");
    bool has_permanent = false;
    for (Json& other : invites) {
        if (is_own_permanent_link(call, other) && call.has("legacy_revoke_permanent"))
            other["revoked"] = true;
        // Asked again after the revocation above: a link revoked a moment ago no longer counts, so
        // the new one can become the permanent link in its place.
        has_permanent = has_permanent || is_own_permanent_link(call, other);
    }
    // Kept unchanged beside `invite` to show below whether the call brought any terms.
    const Json plain = make("chatInviteExported",
                            {{"link", std::string(link_prefix) + "invite" + std::to_string(++call.world.last_id)},
                             {"admin_id", call.user},
                             {"date", call.world.now()}});
    Json invite = plain;
    apply_terms(call, invite);
    // The right side is evaluated before the key is added on the left, so the comparison sees the
    // terms alone. A call with a title makes `invite` differ from `plain`, and the link is then
    // not permanent.
    invite["permanent"] = !has_permanent && invite == plain;
    // New links go to the front, which makes the pages of get_invites run from newest to oldest.
    invites.insert(invites.begin(), invite);
    return invite;
}

// Counts the links that match the administrator and the revoked state, and fills the page with
// those after the offset link. The count therefore covers matches outside the page too.
Json get_invites(Call& call) {
    Json page = Json::array();
    int count = 0;
    bool reached = !call.has("offset_link");
    for (const Json& invite : list_in(managed_chat(call), "invites")) {
        if (invite["admin_id"] != call.resolve(call["admin_id"]) || has(invite, "revoked") != call.has("revoked"))
            continue;
        ++count;
        if (reached && std::ssize(page) < call.number("limit"))
            page.push_back(invite);
        // Set after the push, so that the offset link is not repeated on the next page. With links
        // C, B, A, offset C and limit 2, the page is B, A and the count is 3.
        reached = reached || invite["link"] == call["offset_link"];
    }
    return call.view().with_peers(make("messages.exportedChatInvites", {{"count", count}, {"invites", page}}));
}

// For methods that need an existing link. The dereference relies on refuse not returning.
Json& link_argument(const Call& call, Chat& chat) {
    Json* invite = find_link(chat, call.text("link"));
    if (!invite)
        refuse("INVITE_HASH_EXPIRED");
    return *invite;
}

Json edit_invite(Call& call) {
    Chat& chat = managed_chat(call);
    Json& invite = link_argument(call, chat);
    // A copy, because `invite` refers to the stored link and apply_terms changes it in place; the
    // log needs both states.
    const Json before = invite;
    apply_terms(call, invite);
    // Revoking marks the link and leaves it in the list, where get_invites can still show it until
    // it is deleted.
    if (call.has("revoked")) {
        invite["revoked"] = true;
        log_action(call, chat, "ExportedInviteRevoke", {{"invite", invite}});
    } else {
        log_action(call, chat, "ExportedInviteEdit", {{"prev_invite", before}, {"new_invite", invite}});
    }
    return call.view().with_peers(make("messages.exportedChatInvite", {{"invite", invite}}));
}

Json delete_invite(Call& call) {
    Chat& chat = managed_chat(call);
    // Logged before the erasure, while the link can still be read. link_argument also refuses an
    // unknown link here, so nothing is logged for one.
    log_action(call, chat, "ExportedInviteDelete", {{"invite", link_argument(call, chat)}});
    erase_from(list_in(chat, "invites"), [&](const Json& invite) { return invite["link"] == call["link"]; });
    return true;
}

Json delete_revoked_invites(Call& call) {
    const Id admin = call.resolve(call["admin_id"]);
    erase_from(list_in(managed_chat(call), "invites"),
               [&](const Json& invite) { return invite["admin_id"] == admin && has(invite, "revoked"); });
    return true;
}

// Groups the chat's links by their administrator. The map holds one record for each and puts the
// answer in order of user id.
Json get_admins_with_invites(Call& call) {
    std::map<Id, Json> admins;
    for (const Json& invite : list_in(managed_chat(call), "invites")) {
        // try_emplace keeps a record that is already there, so the counts go on from the earlier
        // links.
        Json& admin = admins
                          .try_emplace(invite["admin_id"].get<Id>(),
                                       make("chatAdminWithInvites", {{"admin_id", invite["admin_id"]}}))
                          .first->second;
        // Each link counts on one side only: two live links and a revoked one give an
        // invites_count of 2 and a revoked_invites_count of 1.
        const char* counter = has(invite, "revoked") ? "revoked_invites_count" : "invites_count";
        admin[counter] = admin.value(counter, 0) + 1;
    }
    Json answer = make("messages.chatAdminsWithInvites");
    for (const auto& [id, admin] : admins)
        answer["admins"].push_back(admin);
    return call.view().with_peers(answer);
}

/// Whether the user's name or username holds `query`; every user matches an empty one.
bool named_like(const Call& call, Id user, std::string_view query) {
    // Comes before the lookup, so an empty query also matches a user whom the world does not know.
    if (query.empty())
        return true;
    const auto known = call.world.users.find(user);
    if (known == call.world.users.end())
        return false;
    const Json& profile = known->second.profile;
    // Joined with spaces, so a query may run across the first and last name, as "ann lee" does for
    // Ann Lee.
    const std::string names =
        profile.value("first_name", "") + " " + profile.value("last_name", "") + " " + profile.value("username", "");
    return contains_ignoring_case(names, query);
}

// Pages like get_invites, but the offset is a user. Without a link in the call, the importers of
// all the chat's links are considered.
Json get_importers(Call& call) {
    Json page = Json::array();
    int count = 0;
    // An offset without a user id means the first page. `reached` is then true from the start, and
    // the || below never reads the missing id.
    bool reached = !has(call["offset_user"], "user_id");
    for (const Json& entry : list_in(managed_chat(call), "importers")) {
        const Json& importer = entry["importer"];
        if (has(importer, "requested") != call.has("requested") || (call.has("link") && entry["link"] != call["link"])
            || !named_like(call, importer["user_id"], call.text("q")))
            continue;
        ++count;
        if (reached && std::ssize(page) < call.number("limit"))
            page.push_back(importer);
        reached = reached || importer["user_id"] == call["offset_user"]["user_id"];
    }
    return call.view().with_peers(make("messages.chatInviteImporters", {{"count", count}, {"importers", page}}));
}

// A counter that is not there yet starts from 0. A negative amount takes back, as withdraw_request
// does.
void add_to(Json& record, const char* counter, int amount) {
    record[counter] = record.value(counter, 0) + amount;
}

// Records a join or a request, newest first, and counts it on the link. The two have separate
// counters, so a pending request does not use up the usage_limit; approval calls this again with
// `requested` false, and that raises the usage.
void note_importer(const Call& call, Chat& chat, Json& invite, Id user, bool requested) {
    Json& importers = list_in(chat, "importers");
    const Json importer =
        make("chatInviteImporter", {{"user_id", user}, {"date", call.world.now()}, {"requested", requested}});
    importers.insert(importers.begin(), Json{{"link", invite["link"]}, {"importer", importer}});
    add_to(invite, requested ? "requested" : "usage", 1);
}

/// Takes the user's request off the list, and gives the link that it came by; empty when there was none.
std::string withdraw_request(Chat& chat, Id user) {
    std::string link;
    // The predicate also notes the link of the entry that it condemns, since the entry is gone
    // afterwards. Entries of people who have joined stay as the record of who came by which link.
    erase_from(list_in(chat, "importers"), [&](const Json& entry) {
        const bool matches = entry["importer"]["user_id"] == user && has(entry["importer"], "requested");
        if (matches)
            link = entry["link"];
        return matches;
    });
    // With no request the link is empty and matches none, as export_invite gives each invite a
    // link; no counter is then lowered.
    if (Json* invite = find_link(chat, link))
        add_to(*invite, "requested", -1);
    return link;
}

Json hide_join_request(Call& call) {
    Chat& chat = managed_chat(call);
    const Id user = call.other_user("user_id").id;
    // The request leaves the list whether it is approved or dismissed. The pointer is null when
    // the user had no request or when its link is no longer in the chat.
    Json* invite = find_link(chat, withdraw_request(chat, user));
    if (!invite)
        refuse("HIDE_REQUESTER_MISSING");
    if (call.has("approved")) {
        // The join is recorded under the link that the request came by, so approval counts as a
        // use of that link.
        note_importer(call, chat, *invite, user, false);
        admit(call, chat, user, call.user);
    }
    return call.updates();
}

// Finds the chat by the hash alone, going through every chat, and refuses a link that the caller
// may not use. The pair holds references, so callers change the stored chat and link through it.
std::pair<Chat&, Json&> usable_invite(const Call& call) {
    for (auto& [id, chat] : call.world.chats) {
        Json* invite = find_link(chat, std::string(link_prefix) + call.text("hash"));
        if (!invite)
            continue;
        // Zero stands for no expiry and no limit. With a usage_limit of 5, a usage of 4 still
        // passes and 5 is refused; a link still works in the second at which it expires.
        const int32_t expiry = invite->value("expire_date", 0);
        const int limit = invite->value("usage_limit", 0);
        if (has(*invite, "revoked") || (expiry != 0 && expiry < call.world.now())
            || (limit != 0 && invite->value("usage", 0) >= limit) || removed_users(chat).contains(call.user))
            refuse("INVITE_HASH_EXPIRED");
        return {chat, *invite};
    }
    refuse("INVITE_HASH_INVALID");
}

Json check_invite(Call& call) {
    const auto [chat, invite] = usable_invite(call);
    if (chat.members.contains(call.user))
        return make("chatInviteAlready", {{"chat", call.view().chat(chat.id)}});
    // A preview for somebody outside the chat; nothing is recorded. A photo id of 0 means that the
    // chat has none.
    return make("chatInvite", {{"channel", chat.has_box()},
                               {"broadcast", chat.kind == ChatKind::channel},
                               {"megagroup", chat.kind == ChatKind::supergroup},
                               {"request_needed", has(invite, "request_needed")},
                               {"title", chat.profile["title"]},
                               {"about", chat.full.value("about", "")},
                               {"photo", chat.photo != 0 ? call.world.files.at(chat.photo).object : make("photoEmpty")},
                               {"participants_count", chat.members.size()}});
}

// The refusals for members, full chats and the caller's own channel limit come before anything is
// recorded, so they leave the lists and counters untouched.
Json import_invite(Call& call) {
    const auto [chat, invite] = usable_invite(call);
    if (chat.members.contains(call.user))
        refuse("USER_ALREADY_PARTICIPANT");
    if (chat.kind != ChatKind::group)
        refuse_beyond_channel_limit(call);
    constexpr int basic_group_limit = 200;
    constexpr int supergroup_limit = 200'000;
    // A `member_limit` kept with the chat replaces the default for its kind. Under the default, a
    // basic group with 199 members takes one more and one with 200 refuses; broadcast channels are
    // exempt below.
    const int member_limit =
        chat.full.value("member_limit", chat.kind == ChatKind::group ? basic_group_limit : supergroup_limit);
    if (chat.kind != ChatKind::channel && std::ssize(chat.members) >= member_limit)
        refuse("USERS_TOO_MUCH");
    const bool needs_approval = has(invite, "request_needed");
    // Clears an earlier request first, so that asking twice leaves one entry and one count, and
    // joining by another link leaves no request pending.
    withdraw_request(chat, call.user);
    note_importer(call, chat, invite, call.user, needs_approval);
    // This refusal is how a successful request is answered, so it must come after note_importer
    // has stored the request and before admit.
    if (needs_approval)
        refuse("INVITE_REQUEST_SENT");
    admit(call, chat, call.user, invite["admin_id"]);
    log_action(call, chat, "ParticipantJoinByInvite", {{"invite", invite}});
    return call.updates();
}

constexpr Method methods[] = {
    {"messages.exportChatInvite", export_invite},
    {"messages.getExportedChatInvites", get_invites},
    {"messages.editExportedChatInvite", edit_invite},
    {"messages.deleteExportedChatInvite", delete_invite},
    {"messages.deleteRevokedExportedChatInvites", delete_revoked_invites},
    {"messages.getAdminsWithInvites", get_admins_with_invites},
    {"messages.getChatInviteImporters", get_importers},
    {"messages.hideChatJoinRequest", hide_join_request},
    {"messages.checkChatInvite", check_invite},
    {"messages.importChatInvite", import_invite},
};

} // namespace

Methods invite_methods() {
    return methods;
}

} // namespace localdc
