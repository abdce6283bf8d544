// What is done to messages that exist: editing, deleting, pinning and reading; and typing.

#include "localdc/methods/administration.h"
#include "localdc/methods/media.h"
#include "localdc/methods/translator.h"
#include "localdc/world/actors.h"

namespace localdc {
namespace {

bool is_poll(const Message& message) {
    return name_of(message.content.value("media", Json())) == "messageMediaPoll";
}

// Shared by sent and scheduled messages. Each part changes only when the call carries it, so an
// edit of the buttons alone leaves the text and media as they are.
void apply_edit(Call& call, Message& message) {
    // Media comes first, so that the check for an empty message below already sees it: one edit
    // may add a picture and clear the text.
    if (call.has("media"))
        attach_media(call, message, call["media"]);
    if (call.has("reply_markup"))
        message.content["reply_markup"] = call["reply_markup"];
    if (!call.has("message"))
        return;
    // An empty text is allowed as the caption of media, but not alone.
    if (call.text("message").empty() && !has(message.content, "media"))
        refuse("MESSAGE_EMPTY");
    const Json text = content_from(call, call.request.body);
    // update overwrites just the keys that `text` has. The old entities are erased first, or they
    // could remain over words that they do not belong to.
    message.content.erase("entities");
    message.content.update(text);
}

Json edit_scheduled_message(Call& call) {
    const auto found = call.world.scheduled.find(call.number("id"));
    // The id alone would find any user's scheduled message, so the sender and the peer must match
    // too. All three cases get the same refusal.
    if (found == call.world.scheduled.end() || found->second.from != call.user || found->second.to != call.peer())
        refuse("MESSAGE_ID_INVALID");
    apply_edit(call, found->second);
    // The date is present whenever this runs, since its presence is what made edit_message come
    // here. An edit therefore always sets the time anew.
    found->second.date = call.number("schedule_date");
    call.world.notify(call.user,
                      make("updateNewScheduledMessage", {{"message", call.view().scheduled_message(found->first)}}));
    return call.updates();
}

Json edit_message(Call& call) {
    // A schedule date means that the id counts among the scheduled messages, so this must come
    // before the lookup of a sent one.
    if (call.has("schedule_date"))
        return edit_scheduled_message(call);
    Message& message = call.message("id");
    const Chat* chat = call.world.find_chat(message.to);
    // Authors may edit their own messages. Somebody else's can be edited only in a broadcast
    // channel, by an administrator with the right for it; in a private chat `chat` is null and the
    // author alone remains.
    if (message.from != call.user
        && !(chat && chat->kind == ChatKind::channel && call.has_admin_right(*chat, "edit_messages")))
        refuse("MESSAGE_AUTHOR_REQUIRED", 403);
    // Service messages have another type name and cannot be edited.
    if (name_of(message.content) != "message")
        refuse("MESSAGE_ID_INVALID");

    // Sending a poll for a poll only sets whether it is closed. The question and answers in the
    // call are ignored, and neither an edit date nor a log entry is made.
    if (is_poll(message) && name_of(call["media"]) == "inputMediaPoll") {
        message.content["media"]["poll"]["closed"] = has(call["media"]["poll"], "closed");
        call.world.announce_poll(message);
        return call.updates();
    }
    // Both copies must be taken now, because apply_edit changes the message in place: one to
    // detect an edit without effect, the other, as the caller sees it, for the log.
    const Json before = message.content;
    const Json shown_before = call.view().message(message);
    apply_edit(call, message);
    if (message.content == before)
        refuse("MESSAGE_NOT_MODIFIED");
    // Set after the comparison above; set earlier, the date could make an unchanged message look
    // edited.
    message.content["edit_date"] = call.world.now();
    if (Chat* box = call.world.find_chat(message.to))
        log_action(call, *box, "EditMessage",
                   {{"prev_message", shown_before}, {"new_message", call.view().message(message)}});
    call.world.announce_edit(message);
    return call.updates();
}

// In a private chat either side may delete for both. In a group or channel it takes the author or
// an administrator with the right.
bool may_delete_for_everyone(const Call& call, const Message& message) {
    const Chat* chat = call.world.find_chat(message.to);
    return !chat || message.from == call.user || call.has_admin_right(*chat, "delete_messages");
}

/// Deletes from the caller's own box, and from the others' as far as asked and allowed.
void delete_from_own_box(Call& call, const std::vector<int32_t>& ids) {
    std::vector<int32_t> revoked;
    for (const int32_t id : ids) {
        // The box is asked first, so message_at is reached only for ids that the caller has. An id
        // that may not be deleted for everyone is left out without a refusal.
        if (call.has("revoke") && call.me().box.messages.contains(id)
            && may_delete_for_everyone(call, call.world.message_at(call.user, call.user, id)))
            revoked.push_back(id);
    }
    // Deletes for everyone first, then the whole list for the caller alone. Of three ids with two
    // allowed, two vanish for all and the third just from the caller's box. The second call also
    // gets ids that the first has already removed.
    call.world.delete_messages(call.user, call.user, revoked, true);
    call.world.delete_messages(call.user, call.user, ids, false);
}

Json delete_messages(Call& call) {
    delete_from_own_box(call, call["id"]);
    return call.affected(call.user);
}

Json delete_channel_messages(Call& call) {
    Chat& chat = call.chat();
    const Id channel = chat.id;
    // Checks the whole list before anything is deleted, so one forbidden message stops the call
    // with nothing changed. Ids that are not found are passed over.
    for (const int32_t id : call["id"]) {
        const Message* message = call.world.find_message(call.user, channel, id);
        if (message && !may_delete_for_everyone(call, *message))
            refuse("MESSAGE_DELETE_FORBIDDEN", 403);
    }
    // Logged ahead of the deletion, because log_deletion needs the messages themselves.
    for (const int32_t id : call["id"]) {
        if (const Message* message = call.world.find_message(call.user, channel, id))
            log_deletion(call.world, chat, call.user, *message);
    }
    call.world.delete_messages(call.user, channel, call["id"], true);
    return call.affected(channel);
}

Json delete_history(Call& call) {
    const Id peer = call.peer();
    if (call.world.is_channel(peer))
        refuse("PEER_ID_INVALID");
    std::vector<int32_t> ids;
    // Collects the ids before deleting. A max_id of 0 sets no bound; otherwise the bound is
    // inclusive, as are the dates, so a max_id of 10 takes message 10 too.
    for (const int32_t id : call.world.history(call.user, peer)) {
        const int32_t date = call.world.message_at(call.user, peer, id).date;
        if ((call.number("max_id") == 0 || id <= call.number("max_id")) && date >= call.number("min_date")
            && (!call.has("max_date") || date <= call.number("max_date")))
            ids.push_back(id);
    }
    delete_from_own_box(call, ids);
    // The chat leaves the list only when no message remains, which a date range or max_id can
    // prevent, and when the caller did not ask just to clear it. Its pin goes with it, so that the
    // pinned list does not name a dialog that is gone.
    if (!call.has("just_clear") && call.world.history(call.user, peer).empty()) {
        call.me().dialogs.erase(peer);
        std::erase(call.me().pinned, peer);
    }
    return call.affected(peer, "messages.affectedHistory");
}

/// Every call in the caller's private chats; the service answers in one go, so the offset is always 0.
Json delete_phone_call_history(Call& call) {
    std::vector<int32_t> ids;
    // The box maps the caller's message numbers to keys in the world's messages. Ordinary messages
    // have no action, and the null default stands in for it.
    for (const auto& [id, key] : call.me().box.messages) {
        if (name_of(call.world.messages.at(key).content.value("action", Json())) == "messageActionPhoneCall")
            ids.push_back(id);
    }
    delete_from_own_box(call, ids);
    Json answer = call.affected(call.user, "messages.affectedFoundMessages");
    answer["offset"] = 0;
    answer["messages"] = ids;
    return answer;
}

Json delete_participant_history(Call& call) {
    const Chat& channel = call.chat();
    call.require_right(channel, "delete_messages");
    const Id participant = call.resolve(call["participant"]);
    std::vector<int32_t> ids;
    // The ids are gathered first, since deleting inside the loop would change the box that it
    // walks through.
    for (const auto& [id, key] : channel.box.messages) {
        if (call.world.messages.at(key).from == participant)
            ids.push_back(id);
    }
    call.world.delete_messages(call.user, channel.id, ids, true);
    return call.affected(channel.id, "messages.affectedHistory");
}

// In a private chat there is no chat record and no right to check, so either side may pin.
// Broadcast channels tie pinning to the right to edit, other chats to a right of its own.
void check_may_pin(const Call& call, Id peer) {
    if (const Chat* chat = call.world.find_chat(peer))
        call.require_right(*chat, chat->kind == ChatKind::channel ? "edit_messages" : "pin_messages");
}

Json update_pinned_message(Call& call) {
    const Id peer = call.peer();
    check_may_pin(call, peer);
    Message& message = call.message("id");
    call.world.set_pinned(message, !call.has("unpin"));
    if (Chat* box = call.world.find_chat(peer))
        log_action(call, *box, "UpdatePinned", {{"message", call.view().message(message)}});
    // The notice about a pin is posted only when something was pinned, for both sides, and outside
    // the caller's chat with themselves. Unpinning goes without one.
    if (!call.has("unpin") && !call.has("pm_oneside") && peer != call.user) {
        const Json content =
            make("messageService", {{"action", make("messageActionPinMessage")}, {"silent", call.has("silent")}});
        // Replies to the pinned message and takes over its thread, so the notice appears in the
        // same topic.
        call.world.post(
            {.from = call.user, .to = peer, .content = content, .reply_to = message.key, .thread = message.thread});
    }
    return call.updates();
}

Json unpin_all_messages(Call& call) {
    const Id peer = call.peer();
    check_may_pin(call, peer);
    for (const int32_t id : call.world.history(call.user, peer)) {
        // Dereferenced without a check because the id comes from this very history.
        Message& message = *call.world.find_message(call.user, peer, id);
        if (has(message.content, "pinned") && call.view().is_in_thread(message, call.number("top_msg_id")))
            call.world.set_pinned(message, false);
    }
    return call.affected(peer, "messages.affectedHistory");
}

Json read_history(Call& call) {
    const Id peer = call.peer();
    // Channels are read through read_channel_history, which answers with a plain true.
    if (call.world.is_channel(peer))
        refuse("PEER_ID_INVALID");
    call.world.read_history(call.user, peer, call.number("max_id"));
    return call.affected(peer);
}

Json read_channel_history(Call& call) {
    call.world.read_history(call.user, call.chat().id, call.number("max_id"));
    return true;
}

Json read_message_contents(Call& call) {
    for (const int32_t id : call["id"]) {
        const auto entry = call.me().box.messages.find(id);
        if (entry == call.me().box.messages.end())
            continue;
        Message& message = call.world.messages.at(entry->second);
        // The erase tells whether the content was still unopened for the caller. If it was not,
        // nobody is told a second time.
        if (message.unopened.erase(call.user) == 0)
            continue;
        // In a group only the reader's own clients hear of it; in a private chat the sender does
        // too. Each gets the number that the message has in their own box, hence ids.at(user).
        for (const Id user :
             call.world.find_chat(message.to) ? std::vector{call.user} : std::vector{call.user, message.from})
            call.world.publish(user,
                               make("updateReadMessagesContents", {{"messages", Json::array({message.ids.at(user)})}}));
    }
    return call.affected(call.user);
}

Json read_channel_message_contents(Call& call) {
    const Id channel = call.chat().id;
    for (const int32_t id : call["id"]) {
        if (Message* message = call.world.find_message(call.user, channel, id))
            message->unopened.erase(call.user);
    }
    // Goes to the caller alone and repeats the ids as they were sent, including those that were
    // not found.
    call.world.notify(call.user,
                      make("updateChannelReadMessagesContents", {{"channel_id", channel}, {"messages", call["id"]}}));
    return true;
}

/// Everyone else who has read the message. When they did is not kept, so the message's date stands in.
Json readers_of(const Call& call, const Message& message) {
    Json readers = Json::array();
    for (const Id user : call.world.participants(message.from, message.to)) {
        // The same message can have a different number for each user, so it is looked up for the
        // reader in question; 0 means that the user does not have it. With read_inbox at 40,
        // message 38 counts as read and 41 does not.
        const int32_t id = call.world.id_of(message, user);
        if (user != message.from && id != 0
            && View(call.world, user).bookmark(call.world.peer_of(message, user)).read_inbox >= id)
            readers.push_back(make("readParticipantDate", {{"user_id", user}, {"date", message.date}}));
    }
    return readers;
}

// get_outbox_read_date calls this with its own call, so both methods read the message from
// `msg_id`.
Json get_read_participants(Call& call) {
    return readers_of(call, call.message("msg_id"));
}

bool hides_read_times(const User& user) {
    return user.settings.value("global_privacy", Json::object()).value("hide_read_marks", false);
}

/// A read time is shown to nobody who hides their own, and of nobody who hides theirs.
Json get_outbox_read_date(Call& call) {
    // The caller's own setting is checked before the partner's, so somebody who hides their read
    // times gets the same answer whatever the partner chose.
    if (hides_read_times(call.me()))
        refuse("YOUR_PRIVACY_RESTRICTED", 403);
    const auto partner = call.world.users.find(call.peer());
    if (partner != call.world.users.end() && hides_read_times(partner->second))
        refuse("USER_PRIVACY_RESTRICTED", 403);
    const Json readers = get_read_participants(call);
    if (readers.empty())
        refuse("MESSAGE_NOT_READ_YET");
    // A private chat has one other participant, so the first reader is the partner.
    return make("outboxReadDate", {{"date", readers[0]["date"]}});
}

Json set_typing(Call& call) {
    call.world.set_typing(call.user, call.peer(), call["action"], call.number("top_msg_id"));
    return true;
}

Json get_bot_callback_answer(Call& call) {
    Message& message = call.message("msg_id");
    // The sender of the message must be a user that behaves as a bot; for anybody else the button
    // gets the answer of a bot that stays silent.
    const auto bot = call.world.users.find(message.from);
    if (bot == call.world.users.end() || bot->second.behaviour != Behaviour::bot)
        refuse("BOT_RESPONSE_TIMEOUT");
    // The edit follows as a push, as it does when a real bot makes it.
    call.world.later(
        {}, [&world = call.world, &message, data = call.text("data")] { weather_bot_press(world, message, data); });
    return make("messages.botCallbackAnswer", {{"message", "Forecast updated"}});
}

/// Word by word from a small table, with the styles of the original over the same words.
Json translate_text(Call& call) {
    // The results stand in the order of the input, texts from the call first and then messages, so
    // the client can match them by position.
    Json answer = make("messages.translateResult", {{"result", Json::array()}});
    const std::string to_language = call.text("to_lang");
    for (const Json& text : call["text"])
        answer["result"].push_back(translate_with_entities(text, to_language));
    // One message that cannot be found refuses the whole call, and the translations made so far
    // are dropped.
    for (const Json& id : call["id"]) {
        const Message* message = call.world.find_message(call.user, call.peer(), id);
        if (!message)
            refuse("MSG_ID_INVALID");
        // Puts the message in the shape that the call's own texts have, so both go through the
        // same translation.
        const Json original =
            make("textWithEntities", {{"text", message->content.value("message", "")},
                                      {"entities", message->content.value("entities", Json::array())}});
        answer["result"].push_back(translate_with_entities(original, to_language));
    }
    return answer;
}

Json toggle_peer_translations(Call& call) {
    // The setting lives in the dialog. For a peer without one nothing is stored, and the answer is
    // still true.
    if (const auto dialog = call.me().dialogs.find(call.peer()); dialog != call.me().dialogs.end())
        dialog->second.translations_disabled = call.has("disabled");
    return true;
}

// message_methods hands out this table, so a new handler needs an entry here beside its
// definition.
constexpr Method methods[] = {
    {"messages.translateText", translate_text},
    {"messages.togglePeerTranslations", toggle_peer_translations},
    {"messages.editMessage", edit_message},
    {"messages.deleteMessages", delete_messages},
    {"channels.deleteMessages", delete_channel_messages},
    {"messages.deleteHistory", delete_history},
    {"messages.deletePhoneCallHistory", delete_phone_call_history},
    {"channels.deleteParticipantHistory", delete_participant_history},
    {"messages.updatePinnedMessage", update_pinned_message},
    {"messages.unpinAllMessages", unpin_all_messages},
    {"messages.readHistory", read_history},
    {"channels.readHistory", read_channel_history},
    {"messages.readMessageContents", read_message_contents},
    {"channels.readMessageContents", read_channel_message_contents},
    {"messages.getMessageReadParticipants", get_read_participants},
    {"messages.getOutboxReadDate", get_outbox_read_date},
    {"messages.setTyping", set_typing},
    {"messages.getBotCallbackAnswer", get_bot_callback_answer},
};

} // namespace

Methods message_methods() {
    return methods;
}

} // namespace localdc
