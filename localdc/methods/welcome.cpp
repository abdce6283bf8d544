// The messages with which a group greets those who join, kept in the chat's settings under "welcome".

#include "localdc/methods/call.h"
#include "localdc/methods/media.h"
#include "localdc/world/view.h"

namespace localdc {
namespace {

constexpr size_t most_welcome_messages = 5;

// The creator passes without any right, and anyone else needs just one of the two. Reading the
// messages goes through this check as well as changing them.
Chat& welcome_chat(Call& call) {
    Chat& chat = call.chat();
    if (chat.creator != call.user && !call.has_admin_right(chat, "manage_welcome_messages")
        && !call.has_admin_right(chat, "change_info"))
        refuse("CHAT_ADMIN_REQUIRED", 403);
    return chat;
}

// The reference points into the chat's own settings, so what callers do to it is stored at once. A
// missing or non-array entry is first turned into an empty list.
Json& messages_of(Chat& chat) {
    Json& messages = chat.settings["welcome"];
    if (!messages.is_array())
        messages = Json::array();
    return messages;
}

// With no messages left the flag is taken out, not set to false.
void mark_welcome(Chat& chat) {
    if (messages_of(chat).empty())
        chat.full.erase("has_welcome_messages");
    else
        chat.full["has_welcome_messages"] = true;
}

Json& find_message(Chat& chat, int32_t id) {
    for (Json& message : messages_of(chat)) {
        if (message["id"] == id)
            return message;
    }
    refuse("MESSAGE_ID_INVALID");
}

// Ends each change to the list. The flag is brought up to date first, so that the chat is
// announced with it already matching the list.
Json sent(Call& call, Chat& chat) {
    mark_welcome(chat);
    call.world.announce(chat);
    return call.updates();
}

Json get_welcome_messages(Call& call) {
    Chat& chat = welcome_chat(call);
    return make("ephemeral.welcomeMessages", {{"hash", 0}, {"messages", messages_of(chat)}});
}

Json send_welcome_message(Call& call) {
    if (!call.has("welcome") || !call.has("peer"))
        refuse("INPUT_REQUEST_INVALID");
    Chat& chat = welcome_chat(call);
    Json& messages = messages_of(chat);
    if (messages.size() >= most_welcome_messages)
        refuse("WELCOME_MESSAGES_TOO_MUCH");
    if (call.text("message").empty() && !call.has("media"))
        refuse("MESSAGE_EMPTY");
    // Ids come from a counter of their own, not from the list's size: after 1 and 2 are sent and 1
    // is deleted, the next is 3, so an id never names two messages.
    const int32_t id = chat.settings.value("welcome_next_id", 1);
    chat.settings["welcome_next_id"] = id + 1;
    Json message = make("ephemeralMessage", {{"welcome_template", true},
                                             {"out", true},
                                             {"id", id},
                                             {"from_id", make("peerUser", {{"user_id", call.user}})},
                                             {"receiver_id", 0},
                                             {"date", call.world.now()},
                                             {"message", call["message"]}});
    if (call.has("entities"))
        message["entities"] = call["entities"];
    if (call.has("media")) {
        // attach_media works on a Message, so a temporary one takes the media, and only that field
        // is copied out of it.
        Message carrier{.content = Json::object()};
        attach_media(call, carrier, call["media"]);
        message["media"] = carrier.content["media"];
    }
    messages.push_back(std::move(message));
    return sent(call, chat);
}

// Text that is not sent stays as it was, but entities that are not sent are removed.
Json edit_welcome_message(Call& call) {
    if (!call.has("welcome") || !call.has("peer"))
        refuse("INPUT_REQUEST_INVALID");
    Chat& chat = welcome_chat(call);
    Json& message = find_message(chat, call.number("id"));
    if (call.has("message"))
        message["message"] = call["message"];
    if (call.has("entities"))
        message["entities"] = call["entities"];
    else
        message.erase("entities");
    return sent(call, chat);
}

Json delete_welcome_message(Call& call) {
    Chat& chat = welcome_chat(call);
    // Called only for its refusal: the removal below would pass over an unknown id without a word.
    find_message(chat, call.number("id"));
    Json& messages = messages_of(chat);
    messages.erase(std::remove_if(messages.begin(), messages.end(),
                                  [&](const Json& message) { return message["id"] == call.number("id"); }),
                   messages.end());
    sent(call, chat);
    return true;
}

Json delete_all_welcome_messages(Call& call) {
    Chat& chat = welcome_chat(call);
    // The id counter is left as it is, so later messages do not take up the old ids again.
    messages_of(chat) = Json::array();
    sent(call, chat);
    return true;
}

constexpr Method methods[] = {
    {"ephemeral.getWelcomeMessages", get_welcome_messages},
    {"ephemeral.sendMessage", send_welcome_message},
    {"ephemeral.editMessage", edit_welcome_message},
    {"ephemeral.deleteWelcomeMessage", delete_welcome_message},
    {"ephemeral.deleteAllWelcomeMessages", delete_all_welcome_messages},
};

} // namespace

Methods welcome_methods() {
    return methods;
}

} // namespace localdc
