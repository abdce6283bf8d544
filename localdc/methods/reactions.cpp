// Reactions and polls.

#include "localdc/methods/media.h"

namespace localdc {
namespace {

// Answers the requests about reactions and polls, from checking the arguments to changing the
// message and returning the updates. Changes to a message's reactions go through
// world.set_reactions, which is given the user's whole new list, so an empty array is how the
// moderation handlers take reactions away. The poll handlers share open_poll_of and find_answer,
// which work on the poll stored inside the message content, so edits through them change the
// message itself. A failed check ends the handler through refuse, and checks come before the
// change they guard.
constexpr int32_t catalogue_hash = 1;

constexpr std::pair<std::string_view, std::string_view> catalogue[] = {
    {"👍", "Thumbs Up"},
    {"👎", "Thumbs Down"},
    {"❤", "Red Heart"},
    {"🔥", "Fire"},
    {"🥰", "Smiling Face with Hearts"},
    {"👏", "Clapping Hands"},
    {"😁", "Beaming Face"},
    {"🤔", "Thinking Face"},
    {"🤯", "Exploding Head"},
    {"😱", "Screaming Face"},
    {"😢", "Crying Face"},
    {"🎉", "Party Popper"},
    {"🤩", "Star-Struck"},
    {"🙏", "Folded Hands"},
    {"👌", "OK Hand"},
    {"😍", "Heart Eyes"},
    {"💯", "Hundred Points"},
    {"🤣", "Rolling on the Floor Laughing"},
};

Json get_available_reactions(Call& call) {
    // The hash stands for the whole catalogue: a client that sends 1 back keeps the list it has.
    // An edit to the catalogue reaches such clients only if catalogue_hash changes too.
    if (call.number("hash") == catalogue_hash)
        return make("messages.availableReactionsNotModified");
    Json answer = make("messages.availableReactions", {{"hash", catalogue_hash}});
    for (const auto& [emoji, title] : catalogue)
        answer["reactions"].push_back(make("availableReaction", {{"reaction", emoji}, {"title", title}}));
    return answer;
}

Json send_reaction(Call& call) {
    Message& message = call.message("msg_id");
    // A request without "reaction" becomes an empty list, which passes the loop and clears the
    // caller's reactions.
    const Json reactions = call.has("reaction") ? call["reaction"] : Json::array();
    for (const Json& reaction : reactions) {
        const std::string emoji = reaction.value("emoticon", "");
        // A reaction with a document_id passes without a look at the catalogue. Any other must
        // match a catalogue emoji exactly, and one that has neither field is refused. The loop
        // ends before set_reactions, so one bad entry leaves the message as it was.
        if (!reaction.contains("document_id")
            && std::ranges::none_of(catalogue, [&](const auto& entry) { return entry.first == emoji; }))
            refuse("REACTION_INVALID");
    }
    call.world.set_reactions(message, call.user, reactions);
    return call.updates();
}

Json get_reactions_list(Call& call) {
    // This is a copy, so the filtering and reversing below do not touch the message.
    std::vector<Reaction> reactions = call.message("id").reactions;
    if (call.has("reaction"))
        std::erase_if(reactions, [&](const Reaction& reaction) { return reaction.reaction != call["reaction"]; });
    // Offsets count positions in this filtered and reversed list, so a client must repeat the same
    // "reaction" filter on every page.
    std::ranges::reverse(reactions);

    const size_t start = std::strtoul(call.text("offset").c_str(), nullptr, 10);
    // A page has at least one entry even for a limit of 0. With 5 reactions, offset "2" and limit
    // 2, end is 4, so entries 2 and 3 are sent with next_offset "4". The next page ends at 5 and
    // has no next_offset. A start past the end gives an empty page.
    const size_t end = std::min(reactions.size(), start + std::max(call.number("limit"), 1));
    Json answer = make("messages.messageReactionsList", {{"count", reactions.size()}});
    for (size_t index = start; index < end; ++index)
        answer["reactions"].push_back(call.view().peer_reaction(reactions[index]));
    if (end < reactions.size())
        answer["next_offset"] = std::to_string(end);
    return call.view().with_peers(std::move(answer));
}

/// The member whose reactions an administrator takes away; refused for anyone but a user of the service.
Id moderated_member(const Call& call, const Chat& chat) {
    call.require_right(chat, "delete_messages");
    const Id member = call.resolve(call["participant"]);
    // The participant may resolve to a chat, which is not found among the users and is refused
    // here.
    if (!call.world.users.contains(member))
        refuse("PARTICIPANT_ID_INVALID");
    return member;
}

bool has_reacted(const Message& message, Id member) {
    return std::ranges::any_of(message.reactions, [&](const Reaction& reaction) { return reaction.user == member; });
}

Json delete_participant_reaction(Call& call) {
    const Id member = moderated_member(call, call.chat());
    Message& message = call.message("msg_id");
    if (has_reacted(message, member))
        call.world.set_reactions(message, member, Json::array());
    return call.updates();
}

Json delete_participant_reactions(Call& call) {
    const Chat& chat = call.chat();
    const Id member = moderated_member(call, chat);
    for (const int32_t id : call.world.history(call.user, chat.id)) {
        Message* message = call.world.find_message(call.user, chat.id, id);
        // An id from the history may have no message to find, so the pointer is tested first.
        // Messages without a reaction of this member are left alone.
        if (message && has_reacted(*message, member))
            call.world.set_reactions(*message, member, Json::array());
    }
    return true;
}

/// The chat keeps the reports, as it keeps reports of spam.
Json report_reaction(Call& call) {
    Chat& chat = call.chat();
    const Id member = call.resolve(call["reaction_peer"]);
    const Message& message = call.message("id");
    if (!has_reacted(message, member))
        refuse("PEER_ID_INVALID");
    // The first report turns the missing entry into an array. Reports are appended as they come,
    // so the same one sent twice is kept twice.
    chat.settings["reaction_reports"].push_back({{"reaction_peer", member}, {"id", call["id"]}, {"by", call.user}});
    return true;
}

// Returns a reference into the message's own content, valid only while that content is not
// replaced.
Json& open_poll_of(Message& message) {
    if (name_of(message.content.value("media", Json())) != "messageMediaPoll")
        refuse("MESSAGE_POLL_MISSING");
    Json& poll = message.content["media"]["poll"];
    if (has(poll, "closed"))
        refuse("MESSAGE_POLL_CLOSED");
    return poll;
}

// The iterator points into poll["answers"] and must be used before that array changes.
Json::iterator find_answer(Json& poll, const std::string& option) {
    Json& answers = poll["answers"];
    const auto answer =
        std::find_if(answers.begin(), answers.end(), [&](const Json& one) { return one["option"] == option; });
    if (answer == answers.end())
        refuse("OPTION_INVALID");
    return answer;
}

Json send_vote(Call& call) {
    Message& message = call.message("msg_id");
    Json& poll = open_poll_of(message);
    const std::vector<std::string> options = call["options"];
    if (options.size() > 1 && !has(poll, "multiple_choice"))
        refuse("OPTIONS_TOO_MUCH");
    // A voter in a quiz, or in a poll with revoting disabled, cannot send an empty list to
    // withdraw the vote either, as this test does not look at the options.
    if (message.votes.contains(call.user) && (has(poll, "quiz") || has(poll, "revoting_disabled")))
        refuse("REVOTE_NOT_ALLOWED");
    // Called only for its refusal of an unknown option. All options are checked before the vote is
    // stored.
    for (const std::string& option : options)
        find_answer(poll, option);
    call.world.vote(message, call.user, options);
    return call.updates();
}

Json add_poll_answer(Call& call) {
    Message& message = call.message("msg_id");
    Json& poll = open_poll_of(message);
    if (!has(poll, "open_answers"))
        refuse("POLL_ANSWER_INVALID");
    Json answer = poll_answer_from(call["answer"], poll["answers"]);
    // delete_poll_answer compares this field with the caller to let people remove the answers they
    // added.
    answer["added_by"] = call.world.peer(call.user);
    answer["date"] = call.world.now();
    poll["answers"].push_back(std::move(answer));
    call.world.announce_poll(message);
    return call.updates();
}

Json delete_poll_answer(Call& call) {
    Message& message = call.message("msg_id");
    Json& poll = open_poll_of(message);
    const auto answer = find_answer(poll, call.text("option"));
    // An answer without "added_by" yields null, which equals no peer, so only the author of the
    // message can delete it.
    if (message.from != call.user && answer->value("added_by", Json()) != call.world.peer(call.user))
        refuse("MESSAGE_AUTHOR_REQUIRED", 403);
    poll["answers"].erase(answer);
    for (auto& [voter, options] : message.votes)
        std::erase(options, call.text("option"));
    // Voters left without options must go, or send_vote would still count them as having voted. If
    // "a" is deleted, a voter with {"a"} disappears and one with {"a", "b"} keeps {"b"}.
    std::erase_if(message.votes, [](const auto& vote) { return vote.second.empty(); });
    call.world.announce_poll(message);
    return call.updates();
}

constexpr Method methods[] = {
    {"messages.getAvailableReactions", get_available_reactions},
    {"messages.sendReaction", send_reaction},
    {"messages.getMessageReactionsList", get_reactions_list},
    {"messages.sendVote", send_vote},
    {"messages.addPollAnswer", add_poll_answer},
    {"messages.deletePollAnswer", delete_poll_answer},
    {"messages.deleteParticipantReaction", delete_participant_reaction},
    {"messages.deleteParticipantReactions", delete_participant_reactions},
    {"messages.reportReaction", report_reaction},
};

} // namespace

Methods reaction_methods() {
    return methods;
}

} // namespace localdc
