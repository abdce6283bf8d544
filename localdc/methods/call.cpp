/*
 * Turns the arguments of a request into objects of the world, and refuses the call when an
 * argument does not fit. An input object goes through resolve(), which proves that the caller may
 * name it; peer() adds the test that the caller may read that chat, and chat() and message() build
 * on peer(). A method then changes the world, which collects deliveries in its outbox. updates()
 * and affected() read that outbox to form the answer, so they must come after the changes.
 */
#include "localdc/methods/call.h"

namespace localdc {
namespace {

// An unknown id and a wrong hash end alike, in a Violation instead of a plain refusal. The hash is
// not looked at when the id does not exist.
void check_access_hash(const Json& input, Id id, bool exists, std::string_view error) {
    if (!exists || input.at("access_hash") != access_hash_of(id))
        throw Violation{{400, std::string(error)}, "wrong id or access hash in " + describe(input)};
}

} // namespace

void refuse(std::string_view message, int code) {
    throw RpcError{code, std::string(message)};
}

// The shared null outlives the call, so the returned reference stays valid for an absent field
// too. Looking up with find() leaves the request as it is.
const Json& Call::operator[](std::string_view field) const {
    static const Json absent;
    const auto value = request.body.find(field);
    return value == request.body.end() ? absent : *value;
}

int32_t Call::number(std::string_view field) const {
    return has(field) ? (*this)[field].get<int32_t>() : 0;
}

std::string Call::text(std::string_view field) const {
    return has(field) ? (*this)[field].get<std::string>() : std::string();
}

// Wrapper objects are unwrapped by recursion, so a dialog peer around an inputPeerSelf still gives
// the caller.
Id Call::resolve(const Json& input) const {
    const std::string_view name = name_of(input);
    if (name.ends_with("Self"))
        return user;
    if (name == "inputDialogPeer" || name == "inputNotifyPeer" || name == "inputNotifyForumTopic")
        return resolve(input.at("peer"));

    // With none of the three fields the id is 0, and the input falls through to the last branch,
    // which looks for a basic group.
    const bool is_user = input.contains("user_id");
    const Id id = input.value(is_user ? "user_id" : input.contains("chat_id") ? "chat_id" : "channel_id", Id{0});
    // Such an input carries no access hash. A message that the caller can find in the named chat
    // vouches for the id instead, and only the existence of the user or channel is left to test.
    if (name.ends_with("FromMessage")) {
        if (!world.find_message(user, resolve(input.at("peer")), input.at("msg_id")))
            refuse("MSG_ID_INVALID");
        if (is_user ? !world.users.contains(id) : !world.is_channel(id))
            refuse("PEER_ID_INVALID");
    } else if (is_user) {
        check_access_hash(input, id, world.users.contains(id), "PEER_ID_INVALID");
    } else if (input.contains("channel_id")) {
        // Basic groups have no access hash, so the next branch tests only that the id is a chat
        // and not a channel.
        check_access_hash(input, id, world.is_channel(id), "CHANNEL_INVALID");
    } else if (!world.find_chat(id) || world.is_channel(id)) {
        refuse("PEER_ID_INVALID");
    }
    return id;
}

// Users and chats that the caller is a member of pass at once. An outsider gets into a basic group
// only with a dialog left from it, and into a chat with its own box only if that has a username or
// is a linked discussion group.
Id Call::peer(std::string_view field) const {
    const Id id = resolve((*this)[field]);
    const Chat* chat = world.find_chat(id);
    if (!chat || chat->members.contains(user))
        return id;
    if (!chat->has_box() && !me().dialogs.contains(id))
        refuse("CHAT_ID_INVALID");
    // The qualified name is needed: inside the class, has() means the member that looks at the
    // request.
    const bool is_discussion = chat->kind == ChatKind::supergroup && localdc::has(chat->full, "linked_chat_id");
    if (chat->has_box() && !is_discussion && !localdc::has(chat->profile, "username"))
        refuse("CHANNEL_PRIVATE");
    return id;
}

User& Call::other_user(std::string_view field) const {
    const auto found = world.users.find(resolve((*this)[field]));
    if (found == world.users.end())
        refuse("USER_ID_INVALID");
    return found->second;
}

// A "chat_id" is a bare number, so it bypasses resolve() and must pass the tests for a basic group
// here. Otherwise "channel" goes before "peer", and a peer that is a user is refused.
Chat& Call::chat() const {
    if (has("chat_id")) {
        Chat* group = world.find_chat((*this)["chat_id"]);
        if (!group || group->has_box() || (!group->members.contains(user) && !me().dialogs.contains(group->id)))
            refuse("CHAT_ID_INVALID");
        return *group;
    }
    Chat* chat = world.find_chat(peer(has("channel") ? "channel" : "peer"));
    if (!chat)
        refuse("PEER_ID_INVALID");
    return *chat;
}

Message& Call::message(std::string_view field) const {
    Message* message = world.find_message(user, peer(), number(field));
    if (!message)
        refuse("MESSAGE_ID_INVALID");
    return *message;
}

File& Call::file(const Json& input) const {
    if (!input.contains("id"))
        refuse("MEDIA_EMPTY");
    const Id id = input["id"];
    check_access_hash(input, id, world.files.contains(id), "FILE_ID_INVALID");
    // at() cannot fail here, since the check above has refused ids that are not in the table.
    File& file = world.files.at(id);
    if (input.at("file_reference") != file.object.at("file_reference"))
        refuse("FILE_REFERENCE_EXPIRED");
    return file;
}

// Being the creator is not enough: one who has left the chat is no longer among the members and
// has no right.
bool Call::has_admin_right(const Chat& chat, std::string_view right) const {
    const auto member = chat.members.find(user);
    return member != chat.members.end() && (chat.creator == user || localdc::has(member->second.admin_rights, right));
}

// An administrator passes first. Another member passes only outside channels, for one of the four
// rights below, when neither the chat's default bans nor the member's own name it. So a plain
// member of a supergroup may have "pin_messages" but never "ban_users".
void Call::require_right(const Chat& chat, std::string_view right) const {
    if (has_admin_right(chat, right))
        return;
    const auto member = chat.members.find(user);
    const bool is_members_right =
        right == "change_info" || right == "invite_users" || right == "pin_messages" || right == "manage_topics";
    if (member == chat.members.end() || chat.kind == ChatKind::channel || !is_members_right
        || localdc::has(chat.profile.value("default_banned_rights", Json()), right)
        || localdc::has(member->second.banned_rights, right))
        refuse("CHAT_ADMIN_REQUIRED");
}

bool Call::has_disabled_translations(Id peer) const {
    const auto dialog = me().dialogs.find(peer);
    return dialog != me().dialogs.end() && dialog->second.translations_disabled;
}

// For example "ab_cd" has 5 characters and passes, while "abcd_" is refused for its last one. The
// name that the owner already holds counts as free; an owner of 0 matches no holder.
bool Call::is_username_free(Id owner) const {
    constexpr size_t min_length = 5;
    constexpr size_t max_length = 32;
    const std::string name = text("username");
    if (name.size() < min_length || name.size() > max_length || !std::isalpha(name.front()) || name.ends_with('_')
        || !std::ranges::all_of(name, [](unsigned char letter) { return std::isalnum(letter) || letter == '_'; }))
        refuse("USERNAME_INVALID");
    const Id holder = world.find_username(name);
    return holder == 0 || holder == owner;
}

void Call::take_username(Id owner, Json& profile) const {
    const std::string name = text("username");
    // This must come before the test for a free name, which would call an empty name malformed.
    // Removing a username that is not there ends here too.
    if (name == profile.value("username", ""))
        refuse("USERNAME_NOT_MODIFIED");
    if (name.empty())
        profile.erase("username");
    else if (is_username_free(owner))
        profile["username"] = name;
    else
        refuse("USERNAME_OCCUPIED");
}

Json Call::updates(std::vector<Event> first) const {
    std::vector<Event> changes;
    for (const Delivery& delivery : world.outbox) {
        if (delivery.user == user)
            changes.push_back(delivery.event);
    }
    // What the answer brings of its own, such as receipts or a listing, changes nothing and takes no number.
    const int32_t seq = any_sequenced(changes) ? world.seq_for(user, true) : 0;
    first.insert(first.end(), changes.begin(), changes.end());
    return view().updates(first, seq);
}

// Deliveries of 2 and 1 give a count of 3; an update without "pts_count" adds nothing. The pts is
// read after the changes, so it is the box's present state.
Json Call::affected(Id peer, std::string_view constructor) const {
    int32_t count = 0;
    for (const Delivery& delivery : world.outbox) {
        if (delivery.user == user)
            count += delivery.event.update.value("pts_count", 0);
    }
    return make(constructor, {{"pts", world.box(world.box_owner(user, peer)).pts}, {"pts_count", count}});
}

} // namespace localdc
