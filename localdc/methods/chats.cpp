// Groups and channels: what is known about them, making them, their names and pictures, joining and leaving.

#include "localdc/methods/administration.h"
#include "localdc/methods/media.h"
#include "localdc/world/text.h"

#include <algorithm>

namespace localdc {
namespace {

// A client that asks for more gets a page of this size, not an error.
constexpr int max_participants_page = 200;

// An empty rank becomes null, not an empty string.
Json rank_of(const Member& member) {
    return member.rank.empty() ? Json() : Json(member.rank);
}

// The creator is tested first, so one who also has admin rights is still shown as the creator,
// without inviter or date.
Json group_participant(const Chat& group, Id user, const Member& member) {
    if (user == group.creator)
        return make("chatParticipantCreator", {{"user_id", user}, {"rank", rank_of(member)}});
    return make(member.admin_rights.is_null() ? "chatParticipant" : "chatParticipantAdmin",
                {{"user_id", user}, {"inviter_id", member.inviter}, {"date", member.date}, {"rank", rank_of(member)}});
}

// The order of the tests decides between overlapping states: the creator comes first, then a
// restricted member, then an administrator. The "banned" object here is for one who is still in
// the chat; channel_participant() marks those who were removed with "left".
Json member_participant(const Call& call, const Chat& channel, Id user, const Member& member) {
    const Json rank = rank_of(member);
    if (user == channel.creator)
        return make("channelParticipantCreator",
                    {{"user_id", user}, {"admin_rights", member.admin_rights}, {"rank", rank}});
    if (!member.banned_rights.is_null())
        return make("channelParticipantBanned", {{"peer", call.world.peer(user)},
                                                 {"kicked_by", channel.creator},
                                                 {"date", member.date},
                                                 {"banned_rights", member.banned_rights}});

    Json fields = {{"user_id", user}, {"date", member.date}, {"rank", rank}};
    // Who brought a member in is told only to that member.
    if (user == call.user)
        fields["inviter_id"] = member.inviter;
    if (member.admin_rights.is_null())
        return make(user == call.user ? "channelParticipantSelf" : "channelParticipant", std::move(fields));
    fields.update({{"can_edit", call.user == channel.creator},
                   {"promoted_by", channel.creator},
                   {"admin_rights", member.admin_rights}});
    return make("channelParticipantAdmin", std::move(fields));
}

// The status is taken from the caller's view of each member, not from the stored account.
int online_count(const Call& call, const Chat& chat) {
    return static_cast<int>(std::ranges::count_if(chat.members, [&](const auto& member) {
        return name_of(call.view().user(member.first).value("status", Json())) == "userStatusOnline";
    }));
}

/// The fields that `chatFull` and `channelFull` share.
Json full_chat(const Call& call, const Chat& chat) {
    // The chat's stored fields come first and the computed ones are laid over them, so an update
    // below wins over a stored value of the same name.
    Json full = make(chat.has_box() ? "channelFull" : "chatFull", chat.full);
    full["translations_disabled"] = call.has_disabled_translations(chat.id);
    // Unlike update(), emplace() keeps a value that is already there, so this is only the default
    // for a chat that has set no reactions of its own.
    full.emplace("available_reactions", make("chatReactionsAll"));
    full.update({{"id", chat.id},
                 {"can_set_username", chat.creator == call.user},
                 {"has_scheduled", call.world.has_scheduled(call.user, chat.id)},
                 {"notify_settings", call.view().bookmark(chat.id).notify_settings}});
    if (chat.photo != 0)
        full["chat_photo"] = call.world.files.at(chat.photo).object;
    // Join requests are shown only to administrators who may invite. This asks for the admin right
    // itself, so the general permission of members to invite is not enough.
    if (call.has_admin_right(chat, "invite_users")) {
        Json requesters = Json::array();
        for (const Json& entry : chat.settings.value("importers", Json::array())) {
            if (has(entry["importer"], "requested"))
                requesters.push_back(entry["importer"]["user_id"]);
        }
        if (!requesters.empty())
            full.update({{"requests_pending", requesters.size()}, {"recent_requesters", requesters}});
    }
    // The list is made by the first push, so a chat without such members gets no "bot_info" from
    // here.
    for (const auto& [id, member] : chat.members) {
        if (const Json& about_user = call.world.users.at(id).full; has(about_user, "bot_info"))
            full["bot_info"].push_back(about_user["bot_info"]);
    }
    // A later match replaces an earlier one: with messages 3 and 7 pinned, in that order in the
    // history, the answer names 7.
    for (const int32_t id : call.world.history(call.user, chat.id)) {
        if (has(call.world.message_at(call.user, chat.id, id).content, "pinned"))
            full["pinned_msg_id"] = id;
    }
    return full;
}

// Call::chat() also lets in one who has left but kept the dialog. Such a caller gets the rest of
// the group's data, with the member list replaced by the forbidden form.
Json get_full_group(Call& call) {
    const Chat& group = call.chat();
    Json participants = make("chatParticipants", {{"chat_id", group.id}});
    for (const auto& [user, member] : group.members)
        participants["participants"].push_back(group_participant(group, user, member));
    Json full = full_chat(call, group);
    full["participants"] =
        group.members.contains(call.user) ? participants : make("chatParticipantsForbidden", {{"chat_id", group.id}});
    return call.view().with_peers(make("messages.chatFull", {{"full_chat", full}}), {group.id});
}

Json get_full_channel(Call& call) {
    const Chat& channel = call.chat();
    const View view = call.view();
    // The "other" right stands for being an administrator at all. It opens the member list of a
    // broadcast channel and the counts below; a supergroup shows its list to anyone who can read
    // it.
    const bool is_admin = call.has_admin_right(channel, "other");
    Json full = full_chat(call, channel);
    // has_admin_right() is used instead of require_right(), because the latter refuses the whole
    // call and would also accept a plain member's "change_info".
    const bool sticker_sets = channel.kind == ChatKind::supergroup && call.has_admin_right(channel, "change_info");
    full.update({{"can_view_participants", is_admin || channel.kind == ChatKind::supergroup},
                 {"can_set_stickers", sticker_sets},
                 {"participants_count", view.chat(channel.id)["participants_count"]},
                 {"online_count", online_count(call, channel)},
                 {"read_inbox_max_id", view.bookmark(channel.id).read_inbox},
                 {"read_outbox_max_id", view.bookmark(channel.id).read_outbox},
                 {"unread_count", view.dialog(channel.id).value("unread_count", 0)},
                 {"pts", channel.box.pts}});
    if (is_admin) {
        full["admins_count"] = std::ranges::count_if(
            channel.members, [](const auto& member) { return !member.second.admin_rights.is_null(); });
        // The two counts do not overlap in meaning: "kicked" are those who were removed, "banned"
        // are members still inside with restrictions.
        full["kicked_count"] = removed_users(channel).size();
        full["banned_count"] = std::ranges::count_if(
            channel.members, [](const auto& member) { return !member.second.banned_rights.is_null(); });
    }
    return view.with_peers(make("messages.chatFull", {{"full_chat", full}}), {channel.id});
}

// resolve() is enough here, without the reading test of peer(): a channel may be asked for by one
// who is not in it, and the view decides how it looks to the caller.
Json get_channels(Call& call) {
    Json answer = make("messages.chats");
    for (const Json& input : call["id"])
        answer["chats"].push_back(call.view().chat(call.resolve(input)));
    return answer;
}

Json get_onlines(Call& call) {
    return make("chatOnlines", {{"onlines", online_count(call, call.chat())}});
}

// The text search applies to whichever filter is given, before the filter's own condition. The
// names are joined with spaces, so "ann sm" finds Ann Smith.
bool passes_filter(const Call& call, Id user, const Member& member) {
    const Json& profile = call.world.users.at(user).profile;
    const std::string names =
        profile.value("first_name", "") + " " + profile.value("last_name", "") + " " + profile.value("username", "");
    if (!contains_ignoring_case(names, call["filter"].value("q", "")))
        return false;
    const std::string_view filter = name_of(call["filter"]);
    if (filter == "channelParticipantsAdmins")
        return !member.admin_rights.is_null();
    if (filter == "channelParticipantsBanned")
        return !member.banned_rights.is_null();
    if (filter == "channelParticipantsBots")
        return has(profile, "bot");
    if (filter == "channelParticipantsContacts")
        return call.me().contacts.contains(user);
    // Filters not named above let everyone through who matches the text. That includes the one for
    // removed users, whose list get_participants() has already narrowed.
    return true;
}

Json get_participants(Call& call) {
    const Chat& channel = call.chat();
    // Subscribers of a broadcast channel may not list each other, whereas a supergroup's list is
    // open to its readers.
    if (channel.kind == ChatKind::channel)
        call.require_right(channel, "other");
    // An absent limit is 0, which gives an empty page with the full count.
    const int limit = std::min(call.number("limit"), max_participants_page);
    Json page = Json::array();
    int count = 0;
    // Removed users are no longer members, so they get empty Member entries just to share the loop
    // below. Only the ids matter: channel_participant() looks up the real rights again.
    std::map<Id, Member> removed;
    for (const auto& [user, rights] : removed_users(channel))
        removed.try_emplace(user);
    for (const auto& [user, member] :
         name_of(call["filter"]) == "channelParticipantsKicked" ? removed : channel.members) {
        // The count must go up before the size of the page is tested, so that it covers all
        // matches and not just the page. With offset 2, limit 2 and five matches, the third and
        // fourth are taken and the count is 5.
        if (passes_filter(call, user, member) && count++ >= call.number("offset") && std::ssize(page) < limit)
            page.push_back(channel_participant(call, channel, user));
    }
    return call.view().with_peers(make("channels.channelParticipants", {{"count", count}, {"participants", page}}));
}

Json get_participant(Call& call) {
    const Chat& channel = call.chat();
    const Id user = call.resolve(call["participant"]);
    // One who was removed stays known to the chat as banned.
    if (!channel.members.contains(user) && !removed_users(channel).contains(user))
        refuse("USER_NOT_PARTICIPANT");
    const Json participant = channel_participant(call, channel, user);
    return call.view().with_peers(make("channels.channelParticipant", {{"participant", participant}}));
}

// Creating a chat and renaming one share this rule. It refuses by throwing, so it has to run
// before anything is changed.
std::string checked_title(const Call& call) {
    if (call.text("title").empty())
        refuse("CHAT_TITLE_EMPTY");
    return call.text("title");
}

// The order of the argument is kept, and so are duplicates. One bad input refuses the whole call.
std::vector<Id> users_of(const Call& call) {
    std::vector<Id> users;
    for (const Json& input : call["users"])
        users.push_back(call.resolve(input));
    return users;
}

/// Takes those who let nobody add them to chats out of `users`, and gives them as `missingInvitee` objects.
Json take_unwilling(const Call& call, std::vector<Id>& users) {
    Json missing = Json::array();
    // The predicate runs exactly once for each element, which is what lets it collect the missing
    // ones while it filters.
    std::erase_if(users, [&](Id user) {
        const bool refuses = has(call.world.users.at(user).settings, "refuses_invitations");
        if (refuses)
            missing.push_back(make("missingInvitee", {{"user_id", user}}));
        return refuses;
    });
    return missing;
}

// This reads the outbox, so it belongs after the members were added and announced.
Json invited(const Call& call, const Json& missing) {
    return make("messages.invitedUsers", {{"updates", call.updates()}, {"missing_invitees", missing}});
}

/// An account that the service has restricted creates nothing.
void refuse_restricted(const Call& call) {
    if (has(call.me().settings, "restricted"))
        refuse("USER_RESTRICTED");
}

/// An account that is limited for spam may add only its mutual contacts.
void refuse_flood(const Call& call, const std::vector<Id>& users) {
    if (!has(call.me().settings, "spam_limited"))
        return;
    for (const Id user : users) {
        // Both sides must have the other as a contact; one stranger in the list refuses the whole
        // call.
        if (!call.me().contacts.contains(user) || !call.world.users.at(user).contacts.contains(call.user))
            refuse("PEER_FLOOD");
    }
}

Json create_group(Call& call) {
    refuse_restricted(call);
    std::vector<Id> users = users_of(call);
    // Emptiness is tested before the unwilling are taken out. If all those named refuse
    // invitations, the group is still made, with nobody invited, and the answer lists them as
    // missing.
    if (users.empty())
        refuse("USERS_TOO_FEW");
    refuse_flood(call, users);
    const Json missing = take_unwilling(call, users);
    // The title is checked while the arguments are evaluated, before add_chat() runs, so an empty
    // title leaves no chat behind.
    call.world.add_chat(ChatKind::group, call.user, checked_title(call), users);
    return invited(call, missing);
}

Json create_channel(Call& call) {
    refuse_restricted(call);
    // The limit counts present memberships, so it is tested before the new channel adds one.
    refuse_beyond_channel_limit(call);
    // Whatever is not asked for as a broadcast becomes a supergroup.
    const ChatKind kind = call.has("broadcast") ? ChatKind::channel : ChatKind::supergroup;
    Chat& channel = call.world.add_chat(kind, call.user, checked_title(call), {}, {{"forum", call.has("forum")}});
    channel.full["about"] = call["about"];
    return call.updates();
}

// Those already in the chat are dropped silently, and the call is refused only when nobody is
// left. Of users 5 and 7 with 5 already a member, only 7 is added, logged and named in the
// message.
void add_members(Call& call, Chat& chat, std::vector<Id> users) {
    std::erase_if(users, [&](Id user) { return chat.members.contains(user); });
    if (users.empty())
        refuse("USER_ALREADY_PARTICIPANT");
    for (const Id user : users) {
        // The member must be added before the log entry is made: channel_participant() reads the
        // new entry, and would otherwise describe the user as having left.
        call.world.add_member(chat, user, call.user);
        if (user == call.user)
            log_action(call, chat, "ParticipantJoin");
        else
            log_action(call, chat, "ParticipantInvite", {{"participant", channel_participant(call, chat, user)}});
    }
    // In a broadcast channel, subscribers come without a service message.
    if (chat.kind != ChatKind::channel)
        call.world.send_action(call.user, chat.id, make("messageActionChatAddUser", {{"users", users}}));
}

Json invite_users(Call& call) {
    Chat& chat = call.chat();
    call.require_right(chat, "invite_users");
    // The same function serves the call with a list of "users" and the one with a single
    // "user_id".
    std::vector<Id> users = call.has("users") ? users_of(call) : std::vector{call.other_user("user_id").id};
    // A channel's bots are its administrators: it takes none as a subscriber.
    if (chat.kind == ChatKind::channel && std::ranges::any_of(users, [&](Id user) {
            return !chat.members.contains(user) && has(call.world.users.at(user).profile, "bot");
        }))
        refuse("USER_BOT");
    const Json missing = take_unwilling(call, users);
    // With everyone unwilling, add_members() would see an empty list and answer that the users are
    // already members. Skipping it gives the list of missing invitees instead.
    if (!users.empty())
        add_members(call, chat, users);
    return invited(call, missing);
}

// No right is needed, since Call::chat() has already limited the call to chats that the caller can
// read. One who was removed cannot come back this way, not even into a public chat.
Json join_channel(Call& call) {
    if (removed_users(call.chat()).contains(call.user))
        refuse("CHANNEL_PRIVATE");
    refuse_beyond_channel_limit(call);
    add_members(call, call.chat(), {call.user});
    return call.updates();
}

Json remove_member(Call& call) {
    Chat& chat = call.chat();
    // Without "user_id" the caller is the one to go, so leaving and removing share this path. Only
    // removing somebody else needs the right to ban.
    const Id user = call.has("user_id") ? call.other_user("user_id").id : call.user;
    if (user != call.user)
        call.require_right(chat, "ban_users");
    if (!chat.members.contains(user))
        refuse("USER_NOT_PARTICIPANT");
    // The message is sent while the user is still a member; remove_member() must stay after it.
    if (chat.kind != ChatKind::channel)
        call.world.send_action(call.user, chat.id, make("messageActionChatDeleteUser", {{"user_id", user}}));
    call.world.remove_member(chat, user);
    return call.updates();
}

// The chat itself stays in the world, only emptied. Without username and link to another chat,
// Call::peer() answers CHANNEL_PRIVATE to everyone who is no longer a member.
Json delete_channel(Call& call) {
    Chat& channel = call.chat();
    if (channel.creator != call.user)
        refuse("CHAT_ADMIN_REQUIRED");
    channel.profile.erase("username");
    channel.full.erase("linked_chat_id");
    // The ids come from participants() and not from a loop over channel.members, which the
    // removals change.
    for (const Id user : call.world.participants(call.user, channel.id))
        call.world.remove_member(channel, user);
    return call.updates();
}

// In groups and supergroups this lets plain members through until "change_info" is banned for
// them; in a broadcast channel it takes an administrator.
Chat& editable_chat(const Call& call) {
    Chat& chat = call.chat();
    call.require_right(chat, "change_info");
    return chat;
}

Json edit_title(Call& call) {
    Chat& chat = editable_chat(call);
    if (chat.profile["title"] == checked_title(call))
        refuse("CHAT_NOT_MODIFIED");
    // The log entry reads the old title from the profile, so it has to be made before the new one
    // is stored.
    log_action(call, chat, "ChangeTitle", {{"prev_value", chat.profile["title"]}, {"new_value", call["title"]}});
    chat.profile["title"] = call["title"];
    call.world.send_action(call.user, chat.id, make("messageActionChatEditTitle", {{"title", call["title"]}}));
    return call.updates();
}

Json edit_about(Call& call) {
    Chat& chat = editable_chat(call);
    // Reading both sides with an empty default makes an absent text equal to an empty one, so
    // clearing a description that was never set is refused.
    if (chat.full.value("about", "") == call.text("about"))
        refuse("CHAT_ABOUT_NOT_MODIFIED");
    log_action(call, chat, "ChangeAbout", {{"prev_value", chat.full.value("about", "")}, {"new_value", call["about"]}});
    chat.full["about"] = call["about"];
    return true;
}

Json edit_photo(Call& call) {
    Chat& chat = editable_chat(call);
    const Json& input = call["photo"];
    // An input with neither a file nor an id leaves 0, which stands for no picture and so deletes
    // the present one.
    Id photo = 0;
    if (has(input, "file"))
        photo = photo_from_upload(call, input["file"]);
    else if (has(input, "id"))
        photo = call.file(input["id"]).object["id"];
    // Storing before the comparison does no harm: when the call is refused, the value written is
    // the one that was there.
    const Id before = std::exchange(chat.photo, photo);
    if (before == photo)
        refuse("CHAT_NOT_MODIFIED");
    // Id 0 has no file, so a picture set for the first time is logged with photoEmpty as the
    // previous one.
    const auto photo_object = [&](Id id) {
        return call.world.files.contains(id) ? call.world.files.at(id).object : make("photoEmpty", {{"id", id}});
    };
    log_action(call, chat, "ChangePhoto", {{"prev_photo", photo_object(before)}, {"new_photo", photo_object(photo)}});
    call.world.send_action(call.user, chat.id,
                           photo == 0
                               ? make("messageActionChatDeletePhoto")
                               : make("messageActionChatEditPhoto", {{"photo", call.world.files.at(photo).object}}));
    return call.updates();
}

/// How many chats one account may make public: "public_link_limit" of its full user, else the service's usual 10.
constexpr int default_public_link_limit = 10;

// A chat that is already public may change its name even at the limit, because the number of
// public chats stays the same. With a limit of 10, the tenth chat can still be made public and the
// eleventh is refused.
void refuse_beyond_public_limit(const Call& call, Id chat) {
    if (chat != 0 && call.world.chats.contains(chat) && has(call.world.chats.at(chat).profile, "username"))
        return;
    const int limit = call.me().full.value("public_link_limit", default_public_link_limit);
    const auto is_own_public = [&](const auto& entry) {
        return entry.second.creator == call.user && has(entry.second.profile, "username");
    };
    if (std::ranges::count_if(call.world.chats, is_own_public) >= limit)
        refuse("CHANNELS_ADMIN_PUBLIC_TOO_MUCH");
}

Json check_username(Call& call) {
    // An empty channel input means that the chat does not exist yet. Its id of 0 skips the
    // exception for public chats, so the limit is applied in full.
    const Id chat = name_of(call["channel"]) == "inputChannelEmpty" ? 0 : call.chat().id;
    refuse_beyond_public_limit(call, chat);
    return call.is_username_free(chat);
}

Json update_username(Call& call) {
    Chat& channel = call.chat();
    if (channel.creator != call.user)
        refuse("CHAT_ADMIN_REQUIRED");
    const std::string before = channel.profile.value("username", "");
    // Giving up a username is never held back by the limit.
    if (!call.text("username").empty())
        refuse_beyond_public_limit(call, channel.id);
    // This refuses by throwing, so a name that was not taken is neither logged nor announced.
    call.take_username(channel.id, channel.profile);
    log_action(call, channel, "ChangeUsername", {{"prev_value", before}, {"new_value", call["username"]}});
    call.world.announce(channel);
    return true;
}

// A channel's further usernames are "usernames" of its profile, `username` objects in their shown order; the main
// one, "username", is the editable entry among them.

constexpr size_t most_active_usernames = 10;

// Gives a reference into the profile, so callers edit the stored list in place. A missing list is
// created as an empty one, which makes every search in it simply find nothing.
Json& usernames_of(Chat& channel) {
    Json& usernames = channel.profile["usernames"];
    if (!usernames.is_array())
        usernames = Json::array();
    return usernames;
}

Json toggle_username(Call& call) {
    Chat& channel = editable_chat(call);
    Json& usernames = usernames_of(channel);
    const auto named = [&](const Json& entry) { return entry.value("username", "") == call.text("username"); };
    const auto found = std::ranges::find_if(usernames, named);
    if (found == usernames.end())
        refuse("USERNAME_INVALID");
    const bool active = call["active"];
    // An entry in use has the "active" flag and one out of use lacks it, so asking for the state
    // it already has is refused.
    if (has(*found, "active") == active)
        refuse("USERNAME_NOT_MODIFIED");
    const auto is_active = [](const Json& entry) { return has(entry, "active"); };
    // Only switching on is limited: with ten in use an eleventh is refused, while switching off
    // always gets past this test.
    if (active && static_cast<size_t>(std::ranges::count_if(usernames, is_active)) >= most_active_usernames)
        refuse("USERNAMES_ACTIVE_TOO_MUCH");
    if (active)
        (*found)["active"] = true;
    else
        found->erase("active");
    call.world.announce(channel);
    return true;
}

// The order names usernames in use; entries it leaves out follow in their former order. With a, b
// and an unused c, the order b, a gives b, a, c. The new list is built aside, so a bad name
// refuses the call with the stored one unchanged.
Json reorder_usernames(Call& call) {
    Chat& channel = editable_chat(call);
    Json& usernames = usernames_of(channel);
    Json ordered = Json::array();
    for (const Json& name : call["order"]) {
        const auto found =
            std::ranges::find_if(usernames, [&](const Json& entry) { return entry["username"] == name; });
        if (found == usernames.end() || !has(*found, "active"))
            refuse("USERNAME_NOT_OCCUPIED");
        ordered.push_back(*found);
    }
    for (const Json& entry : usernames) {
        if (std::ranges::find(ordered, entry) == ordered.end())
            ordered.push_back(entry);
    }
    if (ordered == usernames)
        refuse("USERNAME_NOT_MODIFIED");
    usernames = std::move(ordered);
    call.world.announce(channel);
    return true;
}

/// Every username but the editable one goes out of use.
Json deactivate_usernames(Call& call) {
    Chat& channel = editable_chat(call);
    for (Json& entry : usernames_of(channel)) {
        // Erasing an absent flag does nothing, so a second call succeeds as well.
        if (!has(entry, "editable"))
            entry.erase("active");
    }
    call.world.announce(channel);
    return true;
}

// Calls for groups and for channels can share a function because Call::chat() takes the chat from
// whichever argument is present. No entry names an access level, so all of them need a login on
// the account's own data centre.
constexpr Method methods[] = {
    {"messages.getFullChat", get_full_group},
    {"channels.getFullChannel", get_full_channel},
    {"channels.getChannels", get_channels},
    {"messages.getOnlines", get_onlines},
    {"channels.getParticipants", get_participants},
    {"channels.getParticipant", get_participant},
    {"messages.createChat", create_group},
    {"channels.createChannel", create_channel},
    {"messages.addChatUser", invite_users},
    {"channels.inviteToChannel", invite_users},
    {"channels.joinChannel", join_channel},
    {"messages.deleteChatUser", remove_member},
    {"channels.leaveChannel", remove_member},
    {"channels.deleteChannel", delete_channel},
    {"messages.editChatTitle", edit_title},
    {"channels.editTitle", edit_title},
    {"messages.editChatAbout", edit_about},
    {"messages.editChatPhoto", edit_photo},
    {"channels.editPhoto", edit_photo},
    {"channels.checkUsername", check_username},
    {"channels.updateUsername", update_username},
    {"channels.deactivateAllUsernames", deactivate_usernames},
    {"channels.toggleUsername", toggle_username},
    {"channels.reorderUsernames", reorder_usernames},
};

} // namespace

// Supergroups count as well as broadcast channels, and only basic groups do not. An account with a
// limit of 500 that is in 500 of them is refused, so callers test this before they add the
// membership.
void refuse_beyond_channel_limit(const Call& call) {
    constexpr int default_channel_limit = 500;
    const int limit = call.me().full.value("channel_limit", default_channel_limit);
    const auto is_in = [&](const auto& entry) {
        return entry.second.kind != ChatKind::group && entry.second.members.contains(call.user);
    };
    if (std::ranges::count_if(call.world.chats, is_in) >= limit)
        refuse("CHANNELS_TOO_MUCH");
}

// Membership is looked up first, then the list of removed users; one found in neither is described
// as having left. "left" tells a removed user from a restricted one who is still inside.
Json channel_participant(const Call& call, const Chat& channel, Id user) {
    if (const auto member = channel.members.find(user); member != channel.members.end())
        return member_participant(call, channel, user, member->second);
    const std::map<Id, Json> removed = removed_users(channel);
    if (!removed.contains(user))
        return make("channelParticipantLeft", {{"peer", call.world.peer(user)}});
    return make("channelParticipantBanned", {{"left", true},
                                             {"peer", call.world.peer(user)},
                                             {"kicked_by", channel.creator},
                                             {"banned_rights", removed.at(user)}});
}

// The user who joins is the sender of the message, and the inviter is only named in it. Neither
// earlier removal nor the channel limit is tested here, so that is up to the caller.
void admit(const Call& call, Chat& chat, Id user, Id inviter) {
    call.world.add_member(chat, user, inviter);
    if (chat.kind != ChatKind::channel)
        call.world.send_action(user, chat.id, make("messageActionChatJoinedByLink", {{"inviter_id", inviter}}));
}

Methods chat_methods() {
    return methods;
}

} // namespace localdc
