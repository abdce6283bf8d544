// What administrators do to a chat: its switches, the rights of its members, and the log of it all.

#include "localdc/methods/administration.h"

#include "localdc/world/text.h"
#include "localdc/world/view.h"

namespace localdc {
namespace {

/// Whether a `chatAdminRights` or `chatBannedRights` has any flag set.
bool has_any_right(const Json& rights) {
    // Counts a field only if it holds the boolean true, so strings and numbers in the same object
    // never pass for a right. The editing methods below use this to store null in place of rights
    // that have no flag set.
    return std::ranges::any_of(rights, [](const Json& field) { return field == true; });
}

// Handlers call this first, so a caller without the right is refused before anything has changed.
// The result refers to the chat in the world itself, so what is written through it stays.
Chat& chat_with_right(const Call& call, std::string_view right) {
    Chat& chat = call.chat();
    if (!call.has_admin_right(chat, right))
        refuse("CHAT_ADMIN_REQUIRED");
    return chat;
}

// Call this after the last change to the chat and after logging it, because the announcement goes
// out at this point.
Json announced(const Call& call, const Chat& chat) {
    call.world.announce(chat);
    return call.updates();
}

/// A switch of a chat's `profile` or `full` record, and the action that it is logged as, if any.
struct Switch {
    std::string_view method;
    // A pointer to a member of Chat, which lets `set_switch` write to either record without a
    // branch.
    Json Chat::*record;
    const char* field;
    // Left empty for a switch that changes without an entry in the admin log.
    std::string_view action = {};
};

// A method that is routed to `toggle` needs a row here under the same name, because `toggle`
// dereferences the result of its search without checking for the end.
constexpr Switch switches[] = {
    {"channels.togglePreHistoryHidden", &Chat::full, "hidden_prehistory", "TogglePreHistoryHidden"},
    {"channels.toggleParticipantsHidden", &Chat::full, "participants_hidden"},
    {"channels.toggleAntiSpam", &Chat::full, "antispam", "ToggleAntiSpam"},
    {"channels.toggleAutotranslation", &Chat::profile, "autotranslation", "ToggleAutotranslation"},
    {"channels.toggleJoinToSend", &Chat::profile, "join_to_send"},
    {"channels.toggleJoinRequest", &Chat::profile, "join_request"},
    {"messages.toggleNoForwards", &Chat::profile, "noforwards", "ToggleNoForwards"},
};

// Tells whether the switch changed. When it already stands as asked, nothing is written or logged;
// the caller decides whether that is an error.
bool set_switch(const Call& call, Chat& chat, const Switch& setting, bool on) {
    Json& record = chat.*setting.record;
    if (has(record, setting.field) == on)
        return false;
    record[setting.field] = on;
    if (!setting.action.empty())
        log_action(call, chat, setting.action, {{"new_value", on}});
    return true;
}

// Finds the row by the name of the method being called. Asking for the state that the chat already
// has is refused, so neither a log entry nor an announcement results from it.
Json toggle(Call& call) {
    Chat& chat = chat_with_right(call, "change_info");
    const Switch& setting = *std::ranges::find(switches, call.request.method(), &Switch::method);
    if (!set_switch(call, chat, setting, call.has("enabled")))
        refuse("CHAT_NOT_MODIFIED");
    return announced(call, chat);
}

/// With "apply_to_invites" the chat's links that are still usable ask for approval as the chat now does.
Json toggle_join_request(Call& call) {
    // Goes first: if the switch does not change, this refuses and the invite links stay untouched.
    Json answer = toggle(call);
    if (call.has("apply_to_invites")) {
        Chat& chat = chat_with_right(call, "change_info");
        const bool on = call.has("enabled");
        // A chat without links yields null here, and the loop then has nothing to visit.
        for (Json& invite : chat.settings["invites"]) {
            // Revoked links keep the setting they had when they were revoked.
            if (invite.value("revoked", false))
                continue;
            // The flag is present only while approval is needed; it is erased rather than set to
            // false.
            if (on)
                invite["request_needed"] = true;
            else
                invite.erase("request_needed");
        }
    }
    return answer;
}

Json toggle_signatures(Call& call) {
    Chat& chat = chat_with_right(call, "change_info");
    // The result is ignored, unlike in `toggle`, so a request that changes neither switch still
    // succeeds. If signatures are already on and only profiles are new, the log gets one event,
    // "ToggleSignatureProfiles". The method name stays empty because these rows are never searched
    // for.
    set_switch(call, chat, {{}, &Chat::profile, "signatures", "ToggleSignatures"}, call.has("signatures_enabled"));
    set_switch(call, chat, {{}, &Chat::profile, "signature_profiles", "ToggleSignatureProfiles"},
               call.has("profiles_enabled"));
    return announced(call, chat);
}

Json toggle_forum(Call& call) {
    Chat& chat = chat_with_right(call, "change_info");
    set_switch(call, chat, {{}, &Chat::profile, "forum", "ToggleForum"}, call.has("enabled"));
    // Written on every call, outside `set_switch`, so the tabs can change while the forum switch
    // stays as it is, and that change is not logged.
    chat.profile["forum_tabs"] = call.has("tabs");
    // The general topic is made when the forum is first turned on. Turning the forum off leaves
    // the topics in place, so a later switch back on finds this one and does not overwrite it.
    if (call.has("enabled") && !chat.topics.contains(general_topic))
        chat.topics[general_topic] = {
            {"title", "General"}, {"date", call.world.now()}, {"from_id", call.world.peer(chat.creator)}};
    return announced(call, chat);
}

/// Stores a value, and logs what it was before.
Json change_value(const Call& call, Json Chat::*record, const char* field, const Json& value, const Json& unset,
                  std::string_view action) {
    // The common path of settings that hold a value: check the right, compare, store, log,
    // announce. For slow mode with nothing stored, asking for 0 seconds is refused as no change,
    // while 30 is stored and logged as a change from 0 to 30.
    Chat& chat = chat_with_right(call, "change_info");
    // A copy, because the log needs the old value after the field is overwritten. `unset` stands
    // in for a missing field both in the comparison and in the log.
    const Json before = (chat.*record).value(field, unset);
    if (before == value)
        refuse("CHAT_NOT_MODIFIED");
    (chat.*record)[field] = value;
    log_action(call, chat, action, {{"prev_value", before}, {"new_value", value}});
    return announced(call, chat);
}

Json set_slow_mode(Call& call) {
    return change_value(call, &Chat::full, "slowmode_seconds", call["seconds"], 0, "ToggleSlowMode");
}

Json set_reactions(Call& call) {
    Chat& chat = chat_with_right(call, "change_info");
    // The limit and paid reactions are changes of their own: only when none of the three changes is it no change.
    bool changed = false;
    // A missing limit counts as 0, so asking for 0 when none is stored is no change.
    if (call.has("reactions_limit") && chat.full.value("reactions_limit", 0) != call["reactions_limit"].get<int>()) {
        chat.full["reactions_limit"] = call["reactions_limit"];
        changed = true;
    }
    // Without this argument the chat's paid reactions stay as they are.
    if (call.has("paid_enabled")) {
        const bool paid = call["paid_enabled"].get<bool>();
        // Compared before the field is written below, and joined with the earlier result so that a
        // new limit is not forgotten when paid reactions stay the same.
        changed = changed || chat.full.value("paid_reactions_available", false) != paid;
        if (paid)
            chat.full["paid_reactions_available"] = true;
        else
            chat.full.erase("paid_reactions_available");
    }
    // Here the list is the same but the limit or paid reactions are new. `change_value` would
    // refuse an equal list, so the answer is given without it, and nothing is logged.
    if (changed && chat.full.value("available_reactions", make("chatReactionsAll")) == call["available_reactions"])
        return announced(call, chat);
    // Reached when the list differs, or when nothing at all has changed; in the second case this
    // call makes the refusal.
    return change_value(call, &Chat::full, "available_reactions", call["available_reactions"], make("chatReactionsAll"),
                        "ChangeAvailableReactions");
}

Json set_color(Call& call) {
    // Colour and background emoji form one value, so changing either of them alone counts as a
    // change.
    const Json color =
        make("peerColor", {{"color", call["color"]}, {"background_emoji_id", call["background_emoji_id"]}});
    // The field and the logged action must be chosen by the same flag, or the log would name the
    // wrong colour.
    const bool for_profile = call.has("for_profile");
    return change_value(call, &Chat::profile, for_profile ? "profile_color" : "color", color, make("peerColor"),
                        for_profile ? "ChangeProfilePeerColor" : "ChangePeerColor");
}

Json set_emoji_status(Call& call) {
    // Taking the status away stores the empty constructor; the field is not erased.
    return change_value(call, &Chat::profile, "emoji_status", call["emoji_status"], make("emojiStatusEmpty"),
                        "ChangeEmojiStatus");
}

Json set_boosts_to_unblock(Call& call) {
    // Needs the right to ban rather than the right to change the chat's information. The number is
    // stored without a log entry or an announcement.
    chat_with_right(call, "ban_users").full["boosts_unrestrict"] = call["boosts"];
    return call.updates();
}

Json set_message_price(Call& call) {
    Chat& chat = chat_with_right(call, "change_info");
    chat.profile["broadcast_messages_allowed"] = call.has("broadcast_messages_allowed");
    // A negative price is stored as 0, so -5 becomes 0 and 50 stays 50. Nothing is compared with
    // the old price, so repeating a request announces the chat again.
    chat.profile["send_paid_messages_stars"] = std::max(call.number("send_paid_messages_stars"), 0);
    return announced(call, chat);
}

Json convert_to_gigagroup(Call& call) {
    Chat& chat = chat_with_right(call, "change_info");
    // Only the flag in the profile changes; `kind` stays what it was, and a repeated call is not
    // refused.
    chat.profile["gigagroup"] = true;
    return announced(call, chat);
}

Json set_sticker_set(Call& call) {
    Chat& chat = chat_with_right(call, "change_info");
    // One handler serves both methods; the name of the method picks the field and, further down,
    // the logged action.
    const bool is_emoji = call.request.method() == "channels.setEmojiStickers";
    const char* field = is_emoji ? "emojiset" : "stickerset";
    // Taken before the field is overwritten or erased. Only the id and access hash go into the
    // log, not the stored description of the set.
    const Json previous = has(chat.full, field)
                              ? make("inputStickerSetID",
                                     {{"id", chat.full[field]["id"]}, {"access_hash", chat.full[field]["access_hash"]}})
                              : make("inputStickerSetEmpty");
    // An empty choice takes the set away.
    const auto set = call.world.sticker_sets.find(call["stickerset"].value("id", Id{}));
    // A known set must come with its own access hash; a mismatch is refused while the chat is
    // still unchanged.
    if (set != call.world.sticker_sets.end() && set->second.set["access_hash"] != call["stickerset"]["access_hash"])
        refuse("STICKERSET_INVALID");
    // The chat gets a copy of the set's description, so later changes to the set in the world do
    // not show up here.
    if (set != call.world.sticker_sets.end())
        chat.full[field] = set->second.set;
    else
        chat.full.erase(field);
    log_action(call, chat, is_emoji ? "ChangeEmojiStickerSet" : "ChangeStickerSet",
               {{"prev_stickerset", previous}, {"new_stickerset", call["stickerset"]}});
    return true;
}

Json set_discussion_group(Call& call) {
    // Holds the broadcast first and the group second, leaving out a side given as
    // `inputChannelEmpty`. Its size therefore tells the steps below whether to link or only to
    // unlink.
    std::vector<Chat*> sides;
    for (const char* side : {"broadcast", "group"}) {
        if (name_of(call[side]) != "inputChannelEmpty")
            sides.push_back(&call.world.chats.at(call.resolve(call[side])));
    }
    // All sides are checked before the first one changes, so a refusal over the second cannot
    // leave the first unlinked.
    for (const Chat* side : sides)
        call.require_right(*side, "other");
    // A link is stored in both chats, so it has to be removed from both. If A was linked to G and
    // B to H, then linking A to H clears all four fields first, and neither G nor B keeps pointing
    // at a chat that has moved on.
    for (Chat* side : sides) {
        if (Chat* former = call.world.find_chat(side->full.value("linked_chat_id", Id{})))
            former->full.erase("linked_chat_id");
        side->full.erase("linked_chat_id");
        call.world.announce(*side);
    }
    // With one side given, the work ends with the unlinking above; that is how a link is taken
    // away.
    if (sides.size() == 2) {
        sides[0]->full["linked_chat_id"] = sides[1]->id;
        sides[1]->full["linked_chat_id"] = sides[0]->id;
    }
    return true;
}

Json migrate_group(Call& call) {
    Chat& group = call.chat();
    // Migration is for the creator alone; admin rights, however wide, are not enough.
    if (group.creator != call.user)
        refuse("CHAT_ADMIN_REQUIRED");
    // The profile is handed over before the old group is marked as deactivated below. In the other
    // order the supergroup would start out with that mark too.
    Chat& supergroup = call.world.add_chat(ChatKind::supergroup, call.user, group.profile.value("title", ""),
                                           call.world.participants(call.user, group.id), group.profile);
    // Copies whole member records, so admin rights, restrictions and ranks carry over.
    supergroup.members = group.members;
    supergroup.photo = group.photo;
    supergroup.full["about"] = group.full.value("about", "");
    // The old group stays in the world, marked and pointing to its successor.
    group.profile.update({{"deactivated", true}, {"migrated_to", call.world.input_channel(supergroup.id)}});
    call.world.send_action(call.user, group.id, make("messageActionChatMigrateTo", {{"channel_id", supergroup.id}}));
    return call.updates();
}

Json set_default_rights(Call& call) {
    Chat& chat = chat_with_right(call, "ban_users");
    // Stores first and compares afterwards. A refusal does no harm, since the value just written
    // then equals the old one.
    const Json before = std::exchange(chat.profile["default_banned_rights"], call["banned_rights"]);
    if (before == call["banned_rights"])
        refuse("CHAT_NOT_MODIFIED");
    // Before the first change there is no stored value and `before` is null; the log then shows
    // rights without flags.
    log_action(call, chat, "DefaultBannedRights",
               {{"prev_banned_rights", before.is_null() ? make("chatBannedRights") : before},
                {"new_banned_rights", call["banned_rights"]}});
    return announced(call, chat);
}

// Refers to the stored record, so callers can assign to its fields directly. Someone who is not in
// the chat is refused, and no record is made.
Member& member_of(Chat& chat, Id user) {
    if (!chat.members.contains(user))
        refuse("USER_NOT_PARTICIPANT");
    return chat.members.at(user);
}

// Call this after the change, with `before` taken ahead of it, since the new state is read here.
// The admin log's filter tells a ban from its end, and a promotion from a demotion, by comparing
// these two.
Json log_role_change(const Call& call, Chat& channel, std::string_view action, Id user, const Json& before) {
    log_action(call, channel, action,
               {{"prev_participant", before}, {"new_participant", channel_participant(call, channel, user)}});
    return announced(call, channel);
}

Json edit_group_admin(Call& call) {
    Chat& group = chat_with_right(call, "add_admins");
    // A new administrator gets a copy of the caller's own rights, and later changes to one do not
    // affect the other. Null means that the member is no administrator.
    member_of(group, call.other_user("user_id").id).admin_rights =
        call.has("is_admin") ? group.members.at(call.user).admin_rights : Json();
    call.world.announce(group);
    return true;
}

Json edit_admin(Call& call) {
    Chat& channel = chat_with_right(call, "add_admins");
    const Id user = call.other_user("user_id").id;
    // Must precede `add_member`, or the log would show as a member someone who was a stranger
    // until now.
    const Json before = channel_participant(call, channel, user);
    // Lets the caller appoint someone who is not in the channel yet; the lookup on the next line
    // relies on the member record being there.
    call.world.add_member(channel, user, call.user);
    Member& member = channel.members.at(user);
    // Rights without a set flag are a demotion and are stored as null.
    member.admin_rights = has_any_right(call["admin_rights"]) ? call["admin_rights"] : Json();
    // Admin rights and restrictions are not kept together: this clears the restrictions, and
    // `edit_banned` clears the admin rights.
    member.banned_rights = nullptr;
    member.rank = call.text("rank");
    return log_role_change(call, channel, "ParticipantToggleAdmin", user, before);
}

Json edit_banned(Call& call) {
    Chat& channel = chat_with_right(call, "ban_users");
    const Id user = call.resolve(call["participant"]);
    if (!call.world.users.contains(user))
        refuse("PARTICIPANT_ID_INVALID");
    // The creator cannot be restricted or removed by anyone, including themselves.
    if (user == channel.creator)
        refuse("USER_ADMIN_INVALID");
    const Json before = channel_participant(call, channel, user);
    const Json& rights = call["banned_rights"];
    // This is a copy; the changes to it count only once it is written back to the settings below.
    std::map<Id, Json> removed = removed_users(channel);
    // The user is taken off first and put back only if the new rights forbid viewing. Other rights
    // therefore lift an earlier removal, but do not bring the user back in.
    removed.erase(user);
    // A ban on viewing messages means removal: the member record goes, and the rights are kept in
    // the list instead.
    if (has(rights, "view_messages")) {
        removed[user] = rights;
        call.world.remove_member(channel, user);
    } else if (const auto member = channel.members.find(user); member != channel.members.end()) {
        // Lighter restrictions apply only to someone who is a member now. Rights without a set
        // flag end the restrictions and are stored as null.
        member->second.banned_rights = has_any_right(rights) ? rights : Json();
        member->second.admin_rights = nullptr;
    }
    channel.settings["removed"] = removed;
    return log_role_change(call, channel, "ParticipantToggleBan", user, before);
}

Json edit_rank(Call& call) {
    Chat& chat = call.chat();
    const Id user = call.resolve(call["participant"]);
    // Members may change their own rank without any right; changing someone else's needs
    // "manage_ranks".
    if (user != call.user)
        call.require_right(chat, "manage_ranks");
    // Swaps in the new rank and keeps the old one for the log. An unchanged rank is not refused,
    // so it is logged as well.
    const std::string before = std::exchange(member_of(chat, user).rank, call.text("rank"));
    log_action(call, chat, "ParticipantEditRank",
               {{"user_id", user}, {"prev_rank", before}, {"new_rank", call["rank"]}});
    return announced(call, chat);
}

// Lists chats that the caller created and is still in; having admin rights in someone else's chat
// is not enough. The predicate narrows them further.
template <typename Predicate>
Json own_chats(const Call& call, Predicate is_wanted) {
    Json answer = make("messages.chats");
    for (const auto& [id, chat] : call.world.chats) {
        if (chat.creator == call.user && chat.members.contains(call.user) && is_wanted(chat))
            answer["chats"].push_back(call.view().chat(id));
    }
    return answer;
}

Json get_public_channels(Call& call) {
    return own_chats(call, [&](const Chat& chat) {
        // Groups with a username are listed too, unless "for_personal" asks for channels alone.
        return has(chat.profile, "username") && (!call.has("for_personal") || chat.kind == ChatKind::channel);
    });
}

Json get_groups_for_discussion(Call& call) {
    // A group already linked to a channel is left out until `set_discussion_group` unlinks it.
    return own_chats(
        call, [](const Chat& chat) { return chat.kind != ChatKind::channel && !has(chat.full, "linked_chat_id"); });
}

// Answers reports with success; the report is neither checked nor stored.
Json accept(Call&) {
    return true;
}

constexpr Method methods[] = {
    {"channels.togglePreHistoryHidden", toggle},
    {"channels.toggleParticipantsHidden", toggle},
    {"channels.toggleAntiSpam", toggle},
    {"channels.toggleAutotranslation", toggle},
    {"channels.toggleJoinToSend", toggle},
    {"channels.toggleJoinRequest", toggle_join_request},
    {"messages.toggleNoForwards", toggle},
    {"channels.toggleSignatures", toggle_signatures},
    {"channels.toggleForum", toggle_forum},
    {"channels.toggleSlowMode", set_slow_mode},
    {"messages.setChatAvailableReactions", set_reactions},
    {"channels.updateColor", set_color},
    {"channels.updateEmojiStatus", set_emoji_status},
    {"channels.setBoostsToUnblockRestrictions", set_boosts_to_unblock},
    {"channels.updatePaidMessagesPrice", set_message_price},
    {"channels.convertToGigagroup", convert_to_gigagroup},
    {"channels.setStickers", set_sticker_set},
    {"channels.setEmojiStickers", set_sticker_set},
    {"channels.setDiscussionGroup", set_discussion_group},
    {"messages.migrateChat", migrate_group},
    {"messages.editChatDefaultBannedRights", set_default_rights},
    {"messages.editChatAdmin", edit_group_admin},
    {"channels.editAdmin", edit_admin},
    {"channels.editBanned", edit_banned},
    {"messages.editChatParticipantRank", edit_rank},
    {"channels.getAdminedPublicChannels", get_public_channels},
    {"channels.getGroupsForDiscussion", get_groups_for_discussion},
    {"account.reportPeer", accept},
    {"channels.reportAntiSpamFalsePositive", accept},
};

} // namespace

void log_action(const Call& call, Chat& chat, std::string_view action, Json fields) {
    log_action_of(call.world, chat, call.user, action, std::move(fields));
}

void log_action_of(World& world, Chat& chat, Id user, std::string_view action, Json fields) {
    // Chats without a box keep no log. Callers rely on this and log without looking at the kind of
    // chat first.
    if (!chat.has_box())
        return;
    Json& log = chat.settings["log"];
    // Ids run from 1 in order of arrival: after four events the next gets 5. This holds as long as
    // events are only appended, and `get_admin_log` depends on it when it walks backwards and
    // compares ids with its bounds.
    log.push_back(make("channelAdminLogEvent",
                       {{"id", log.size() + 1},
                        {"date", world.now()},
                        {"user_id", user},
                        {"action", make("channelAdminLogEventAction" + std::string(action), std::move(fields))}}));
}

void log_deletion(World& world, Chat& chat, Id user, const Message& message) {
    // The log keeps the message as rendered here, for the user who deletes it, so the entry does
    // not need the message afterwards.
    log_action_of(world, chat, user, "DeleteMessage", {{"message", View(world, user).message(message)}});
}

std::map<Id, Json> removed_users(const Chat& channel) {
    // Returns a copy, empty if nobody was removed. To change the list, write it back to
    // `settings["removed"]`, as `edit_banned` does.
    return channel.settings.value("removed", std::map<Id, Json>{});
}

Methods administration_methods() {
    return methods;
}

} // namespace localdc
