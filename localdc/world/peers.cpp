/*
 * Creates, finds and announces users and chats, and builds the peer objects that name them. A user
 * added without an id and a chat draw their ids from the same counter, so a bare id is resolved by
 * looking among the chats first; what is not found there is treated as a user. Membership changes
 * edit the chat, then the user's dialogs where the chat has a box, and end in notify, which takes
 * one user at a time.
 */
#include "localdc/world/text.h"
#include "localdc/world/world.h"

namespace localdc {
namespace {

constexpr int32_t online_period = 300;

Json all_admin_rights() {
    Json rights = make("chatAdminRights");
    for (const char* right : {"change_info", "post_messages", "edit_messages", "delete_messages", "ban_users",
                              "invite_users", "pin_messages", "add_admins", "manage_call", "other", "manage_topics"})
        rights[right] = true;
    return rights;
}

// Names the chat without saying what changed. Supergroups have a box too, so they are told of as
// channels.
Json change_of(const Chat& chat) {
    return chat.has_box() ? make("updateChannel", {{"channel_id", chat.id}})
                          : make("updateChat", {{"chat_id", chat.id}});
}

} // namespace

// Keeps ASCII digits only: "+1 (555) 01" becomes "155501", and text without digits becomes empty.
std::string digits_of(std::string_view phone) {
    std::string digits(phone);
    std::erase_if(digits, [](char letter) { return letter < '0' || letter > '9'; });
    return digits;
}

// An id of 0 takes the next free number. With an id already present the profile is replaced, while
// the record's dialogs, box and other fields stay.
User& World::add_user(Json profile, Id id) {
    if (id == 0)
        id = ++last_id;
    User& user = users[id];
    user.id = id;
    user.profile = std::move(profile);
    if (has(user.profile, "phone"))
        user.profile["phone"] = digits_of(user.profile["phone"].get<std::string>());
    if (!has(user.profile, "status") && !has(user.profile, "bot"))
        user.profile["status"] = make("userStatusRecently");
    return user;
}

Chat& World::add_chat(ChatKind kind, Id creator, std::string_view title, const std::vector<Id>& members, Json profile) {
    Chat& chat = chats[++last_id];
    chat.id = last_id;
    chat.kind = kind;
    chat.creator = creator;
    chat.profile = std::move(profile);
    chat.profile["title"] = title;
    chat.profile["date"] = now();
    // Sets only an end date, the largest a 32-bit field holds, and names no banned right.
    if (kind != ChatKind::channel && !has(chat.profile, "default_banned_rights"))
        chat.profile["default_banned_rights"] = make("chatBannedRights", {{"until_date", INT32_MAX}});
    if (has(chat.profile, "forum"))
        chat.topics[general_topic] = {{"title", "General"}, {"date", now()}, {"from_id", peer(creator)}};

    // Must come before the rights are set: indexing members first would create a blank entry, and
    // add_member would then return early, leaving the creator without inviter, date or dialog. The
    // creator may also be listed in members, as a repeat is ignored.
    add_member(chat, creator, creator);
    chat.members[creator].admin_rights = all_admin_rights();
    for (const Id member : members)
        add_member(chat, member, creator);
    // Sent last, so that the members are already in place when participants are looked up.
    send_action(creator, chat.id,
                chat.has_box()
                    ? make("messageActionChannelCreate", {{"title", title}})
                    : make("messageActionChatCreate", {{"title", title}, {"users", participants(creator, chat.id)}}));
    return chat;
}

void World::add_member(Chat& chat, Id user, Id inviter) {
    if (!chat.members.try_emplace(user, Member{.inviter = inviter, .date = now()}).second)
        return;
    if (chat.has_box()) {
        // Earlier messages count as read: joining at last_id 40 makes 41 the first unread one. A
        // basic group has no box, so nothing is set or told here.
        users.at(user).dialogs[chat.id].read_inbox = chat.box.last_id;
        notify(user, change_of(chat));
    }
}

// In a chat with a box the dialog and its pin go together, so no pin is left without a dialog. A
// basic group's dialog stays. The user is notified directly, since announce no longer reaches
// someone who has left the members.
void World::remove_member(Chat& chat, Id user) {
    chat.members.erase(user);
    if (chat.has_box()) {
        users.at(user).dialogs.erase(chat.id);
        std::erase(users.at(user).pinned, chat.id);
    }
    notify(user, change_of(chat));
}

void World::announce(const Chat& chat) {
    for (const auto& [id, member] : chat.members)
        notify(id, change_of(chat));
}

// Reaches the user, those who saved the user as a contact and those who have a dialog with the
// user.
void World::announce(const User& user, const Json& update) {
    for (const auto& [id, other] : users) {
        if (id == user.id || other.contacts.contains(user.id) || other.dialogs.contains(user.id))
            notify(id, update);
    }
}

// Stores the status before announcing it, so profile and update agree. Going online at 1000 gives
// an expiry of 1300.
void World::set_online(User& user, bool online) {
    user.profile["status"] = online ? make("userStatusOnline", {{"expires", now() + online_period}})
                                    : make("userStatusOffline", {{"was_online", now()}});
    announce(user, make("updateUserStatus", {{"user_id", user.id}, {"status", user.profile["status"]}}));
}

int32_t World::add_topic(Chat& forum, Id creator, std::string_view title, int32_t icon_color, Id icon) {
    Json topic = {{"title", title}, {"icon_color", icon_color}};
    if (icon != 0)
        topic["icon_emoji_id"] = icon;
    // The topic takes its id from the service message that creates it, so that message has to be
    // sent before the topic can be stored. Date and creator are added afterwards and stay out of
    // the action.
    const int32_t id = id_of(send_action(creator, forum.id, make("messageActionTopicCreate", topic)), creator);
    topic["date"] = now();
    topic["from_id"] = peer(creator);
    forum.topics[id] = std::move(topic);
    return id;
}

User* World::find_user_by_phone(std::string_view phone) {
    const std::string digits = digits_of(phone);
    for (auto& [id, user] : users) {
        // Users without a phone read as "", so an input without digits would match one of them but
        // for the empty check.
        if (!digits.empty() && user.profile.value("phone", "") == digits)
            return &user;
    }
    return nullptr;
}

// Users win over chats of the same name, and 0 means nobody has it. An empty name finds nothing,
// though records without a username read as empty.
Id World::find_username(std::string_view username) const {
    const std::string wanted = lower_case(username);
    const auto search = [&](const auto& records) -> Id {
        for (const auto& [id, record] : records) {
            if (!wanted.empty() && lower_case(record.profile.value("username", "")) == wanted)
                return id;
        }
        return 0;
    };
    const Id user = search(users);
    return user != 0 ? user : search(chats);
}

// Matches exactly, case included: a chat by title, otherwise a user by "First Last", or by the
// first name alone when there is no last name. Throws when nothing matches.
Id World::named(std::string_view name) const {
    for (const auto& [id, chat] : chats) {
        if (chat.profile.at("title") == name)
            return id;
    }
    for (const auto& [id, user] : users) {
        const std::string last_name = user.profile.value("last_name", "");
        if (user.profile.value("first_name", "") + (last_name.empty() ? "" : " ") + last_name == name)
            return id;
    }
    throw std::out_of_range("nobody is named " + std::string(name));
}

Chat* World::find_chat(Id id) {
    // as_const picks the const overload; without it this would call itself forever.
    return const_cast<Chat*>(std::as_const(*this).find_chat(id));
}

const Chat* World::find_chat(Id id) const {
    const auto chat = chats.find(id);
    return chat == chats.end() ? nullptr : &chat->second;
}

bool World::is_channel(Id peer) const {
    const Chat* chat = find_chat(peer);
    return chat && chat->has_box();
}

// An id that belongs to no chat becomes a peerUser, without a check that such a user exists.
Json World::peer(Id id) const {
    const Chat* chat = find_chat(id);
    Json result = make(!chat ? "peerUser" : chat->has_box() ? "peerChannel" : "peerChat");
    result[!chat ? "user_id" : chat->has_box() ? "channel_id" : "chat_id"] = id;
    return result;
}

Json World::input_peer(Id id) const {
    if (!find_chat(id))
        return make("inputPeerUser", input_user(id));
    return is_channel(id) ? make("inputPeerChannel", input_channel(id)) : make("inputPeerChat", {{"chat_id", id}});
}

Json World::input_user(Id id) const {
    return make("inputUser", {{"user_id", id}, {"access_hash", access_hash_of(id)}});
}

Json World::input_channel(Id id) const {
    return make("inputChannel", {{"channel_id", id}, {"access_hash", access_hash_of(id)}});
}

} // namespace localdc
