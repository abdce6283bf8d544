// The admin log of a channel: its events, newest first, narrowed by the kinds of events, by who acted and by text;
// and the reports of spam that its administrators make.

#include "localdc/methods/administration.h"

#include "localdc/world/text.h"

namespace localdc {
namespace {

/// The `channelAdminLogEventsFilter` flag that takes in each kind of action; a kind missing here is always shown.
constexpr std::pair<std::string_view, std::string_view> filter_flags[] = {
    {"ParticipantJoin", "join"},
    {"ParticipantJoinByInvite", "join"},
    {"ParticipantJoinByRequest", "join"},
    {"ParticipantLeave", "leave"},
    {"ParticipantInvite", "invite"},
    {"ChangeTitle", "info"},
    {"ChangeAbout", "info"},
    {"ChangeUsername", "info"},
    {"ChangeUsernames", "info"},
    {"ChangePhoto", "info"},
    {"ChangeLinkedChat", "info"},
    {"ChangeLocation", "info"},
    {"ChangePeerColor", "info"},
    {"ChangeProfilePeerColor", "info"},
    {"ChangeWallpaper", "info"},
    {"ChangeEmojiStatus", "info"},
    {"ChangeEmojiStickerSet", "info"},
    {"ToggleInvites", "settings"},
    {"ToggleSignatures", "settings"},
    {"ToggleSignatureProfiles", "settings"},
    {"ChangeStickerSet", "settings"},
    {"TogglePreHistoryHidden", "settings"},
    {"DefaultBannedRights", "settings"},
    {"ToggleSlowMode", "settings"},
    {"ChangeHistoryTTL", "settings"},
    {"ToggleNoForwards", "settings"},
    {"ChangeAvailableReactions", "settings"},
    {"ToggleAntiSpam", "settings"},
    {"ToggleAutotranslation", "settings"},
    {"UpdatePinned", "pinned"},
    {"EditMessage", "edit"},
    {"StopPoll", "edit"},
    {"DeleteMessage", "delete"},
    {"StartGroupCall", "group_call"},
    {"DiscardGroupCall", "group_call"},
    {"ParticipantMute", "group_call"},
    {"ParticipantUnmute", "group_call"},
    {"ParticipantVolume", "group_call"},
    {"ToggleGroupCallSetting", "group_call"},
    {"ExportedInviteDelete", "invites"},
    {"ExportedInviteRevoke", "invites"},
    {"ExportedInviteEdit", "invites"},
    {"SendMessage", "send"},
    {"ToggleForum", "forums"},
    {"CreateTopic", "forums"},
    {"EditTopic", "forums"},
    {"DeleteTopic", "forums"},
    {"PinTopic", "forums"},
    {"ParticipantSubExtend", "sub_extend"},
    {"ParticipantEditRank", "edit_rank"},
};

constexpr std::string_view action_prefix = "channelAdminLogEventAction";

bool is_banned(const Json& participant) {
    return name_of(participant) == "channelParticipantBanned";
}

/// A change of a member's restrictions is a ban or its end; for one who is out of the chat, a removal or its end.
std::string_view ban_flag(const Json& action) {
    const Json& before = action["prev_participant"];
    const Json& after = action["new_participant"];
    if (is_banned(after))
        return after.value("left", false) ? "kick" : "ban";
    return is_banned(before) && before.value("left", false) ? "unkick" : "unban";
}

std::string_view admin_flag(const Json& action) {
    const std::string_view after = name_of(action["new_participant"]);
    return after == "channelParticipantAdmin" || after == "channelParticipantCreator" ? "promote" : "demote";
}

/// Empty for a kind of action that no filter leaves out.
std::string_view filter_flag_of(const Json& action) {
    std::string_view name = name_of(action);
    if (!name.starts_with(action_prefix))
        return {};
    name.remove_prefix(action_prefix.size());
    if (name == "ParticipantToggleBan")
        return ban_flag(action);
    if (name == "ParticipantToggleAdmin")
        return admin_flag(action);
    for (const auto& [kind, flag] : filter_flags) {
        if (kind == name)
            return flag;
    }
    return {};
}

bool matches_log_query(const Call& call, const Json& event) {
    if ((call["max_id"] != 0 && event["id"] >= call["max_id"]) || event["id"] <= call["min_id"])
        return false;
    const auto is_actor = [&](const Json& admin) { return event["user_id"] == call.resolve(admin); };
    if (!call["admins"].empty() && std::ranges::none_of(call["admins"], is_actor))
        return false;
    if (call.has("events_filter")) {
        const std::string_view flag = filter_flag_of(event["action"]);
        if (!flag.empty() && !call["events_filter"].value(std::string(flag), false))
            return false;
    }
    return contains_ignoring_case(describe(event["action"]), call.text("q"));
}

Json get_admin_log(Call& call) {
    Chat& chat = call.chat();
    if (!call.has_admin_right(chat, "other"))
        refuse("CHAT_ADMIN_REQUIRED");
    const Json log = chat.settings.value("log", Json::array());
    Json page = Json::array();
    for (auto event = log.rbegin(); event != log.rend() && std::ssize(page) < call.number("limit"); ++event) {
        if (matches_log_query(call, *event))
            page.push_back(*event);
    }
    return call.view().with_peers(make("channels.adminLogResults", {{"events", page}}));
}

/// Reports as spam messages that a member sent to the chat; the chat keeps the reports.
Json report_spam(Call& call) {
    Chat& chat = call.chat();
    if (!call.has_admin_right(chat, "delete_messages"))
        refuse("CHAT_ADMIN_REQUIRED");
    const Id sender = call.resolve(call["participant"]);
    if (!call.world.users.contains(sender))
        refuse("PARTICIPANT_ID_INVALID");
    if (call["id"].empty())
        refuse("MESSAGE_ID_INVALID");
    chat.settings["spam_reports"].push_back({{"participant", sender}, {"id", call["id"]}, {"by", call.user}});
    return true;
}

constexpr Method methods[] = {
    {"channels.getAdminLog", get_admin_log},
    {"channels.reportSpam", report_spam},
};

} // namespace

Methods admin_log_methods() {
    return methods;
}

} // namespace localdc
