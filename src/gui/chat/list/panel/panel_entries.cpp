/*
 * Decides what a profile's panel offers: its buttons, its counted lines and its actions. Each
 * entry is built with an icon, a text and the MemberAction it stands for; nothing is drawn or
 * carried out here. profile_bot tells the counters and the actions whether to treat the profile as
 * a bot, which takes both the row's flags and loaded details. The list's profile has to be set for
 * everything that takes the list, as it is read without a test.
 */
#include "gui/chat/list/panel/panel_entries.h"

#include "gui/chat/list/model/list_state.h"
#include "texts/chat_list.h"

namespace {

// Holds a text for a count of exactly 1 and another for larger counts.
struct Counted {
    Icon icon;
    TextId one;
    TextId several;
    MemberAction action;
};

// The place in this table is the media kind and also the index into the list's media counts.
// Reordering the rows would put the counts under the wrong names, so another order on screen is
// made through saved_media_order.
constexpr Counted media_kinds[media_kind_count] = {
    {Icon::media_photos, Text::info_one_photo, Text::info_n_photos, MemberAction::photos},
    {Icon::media_videos, Text::info_one_video, Text::info_n_videos, MemberAction::videos},
    {Icon::media_files, Text::info_one_file, Text::info_n_files, MemberAction::files},
    {Icon::media_audio, Text::info_one_audio_file, Text::info_n_audio_files, MemberAction::audio_files},
    {Icon::media_links, Text::info_one_link, Text::info_n_links, MemberAction::links},
    {Icon::media_voice, Text::info_one_voice_message, Text::info_n_voice_messages, MemberAction::voice_messages},
    {Icon::media_gifs, Text::info_one_gif, Text::info_n_gifs, MemberAction::gifs},
    {Icon::media_polls, Text::info_one_poll, Text::info_n_polls, MemberAction::polls},
};

/// Saved Messages lists its polls before the voice messages.
constexpr size_t saved_media_order[media_kind_count] = {0, 1, 2, 3, 4, 7, 5, 6};

constexpr Counted common_groups{Icon::info_common_groups, Text::one_group_in_common, Text::n_groups_in_common,
                                MemberAction::common_groups};
constexpr Counted similar_bots{Icon::similar_bots, Text::n_similar_bot, Text::n_similar_bots,
                               MemberAction::similar_bots};

PanelEntry entry(Icon icon, TextId text, MemberAction action) {
    return {icon, std::string(cat_text(text)), action};
}

// Differs from entry() just in the fourth member, which is set to true.
PanelEntry warning(Icon icon, TextId text, MemberAction action) {
    return {icon, std::string(cat_text(text)), action, true};
}

// Either flag is enough, so the saved messages and the user's own profile are treated alike.
bool is_own(const ChatListRow& profile) {
    return profile.flags.has_any({RowFlag::saved_messages, RowFlag::self});
}

PanelEntry report_entry() {
    return warning(Icon::info_report, Text::info_report, MemberAction::report);
}

// One action serves both directions, and the text tells which one applies. Blocking is given as a
// warning, while undoing it is a plain entry.
PanelEntry block_entry(const ChatListRow& user) {
    const bool is_bot = user.has(RowFlag::bot);
    if (user.has(RowFlag::blocked))
        return entry(Icon::info_block, is_bot ? Text::restart_bot : Text::info_unblock_user,
                     MemberAction::toggle_block);
    return warning(Icon::info_block, is_bot ? Text::stop_and_block_bot : Text::info_block_user,
                   MemberAction::toggle_block);
}

// A contact with a known phone number, who is no bot, gets share, edit and delete. A person who is
// no contact gets the entry for adding alone, and a bot that is no contact gets nothing. Adding
// and editing use the same action.
std::vector<PanelEntry> contact_entries(const ChatListRow& user) {
    const bool is_contact = user.has(RowFlag::contact);
    std::vector<PanelEntry> entries;
    if (is_contact && !user.phone.empty())
        entries.push_back(entry(Icon::info_share_contact, Text::info_share_contact, MemberAction::share_contact));
    if (!user.has(RowFlag::bot)) {
        entries.push_back(is_contact
                              ? entry(Icon::info_edit_contact, Text::info_edit_contact, MemberAction::edit_contact)
                              : entry(Icon::info_add_member, Text::info_add_to_contacts, MemberAction::edit_contact));
    }
    if (is_contact)
        entries.push_back(entry(Icon::info_delete, Text::info_delete_contact, MemberAction::delete_contact));
    return entries;
}

// A bot can be added to groups unless it refuses them, and to channels if it asks for rights
// there. A bot that refuses groups and asks for no channel rights gives no text, and so no entry.
std::optional<TextId> invitation_text(Flags<BotFlag> bot) {
    const bool joins_groups = !bot.has(BotFlag::no_groups);
    if (bot.has(BotFlag::wants_channel_rights))
        return joins_groups ? Text::add_bot_to_group_or_channel : Text::add_bot_to_channel;
    return joins_groups ? std::optional(Text::add_bot_to_group) : std::nullopt;
}

// Stricter about groups than the invitation: the bot must ask for group rights as well as accept
// groups. A bot that joins groups without asking for rights can therefore have an invitation but
// no note.
std::optional<TextId> ChatList_ManageTextIndex(Flags<BotFlag> bot) {
    const bool manages_groups = bot.has(BotFlag::wants_group_rights) && !bot.has(BotFlag::no_groups);
    if (bot.has(BotFlag::wants_channel_rights))
        return manages_groups ? Text::bot_manages_group_or_channel : Text::bot_manages_channel;
    return manages_groups ? std::optional(Text::bot_manages_group) : std::nullopt;
}

PanelActions bot_actions(const ChatListRow& profile, Flags<BotFlag> bot) {
    PanelActions actions;
    if (const std::optional<TextId> invitation = invitation_text(bot))
        actions.above_note = {entry(Icon::info_add_member, *invitation, MemberAction::add_bot_to_chat)};
    actions.note = ChatList_ManageTextIndex(bot);
    // The vector is assigned first and then extended, so the contact entries come before help,
    // settings and the privacy policy. Help and settings depend on the bot's flags; the policy is
    // added for each bot.
    actions.below_note = contact_entries(profile);
    if (bot.has(BotFlag::has_help))
        actions.below_note.push_back(entry(Icon::info_about, Text::bot_help, MemberAction::bot_help));
    if (bot.has(BotFlag::has_settings))
        actions.below_note.push_back(entry(Icon::manage, Text::bot_settings, MemberAction::bot_settings));
    actions.below_note.push_back(entry(Icon::privacy_policy, Text::bot_privacy_policy, MemberAction::bot_privacy));
    actions.below_gap = {report_entry(), block_entry(profile)};
    return actions;
}

} // namespace

const BotInfo* profile_bot(const ListState& list) {
    const ChatListRow& profile = *list.profile;
    const bool is_bot = profile.is_user() && profile.has(RowFlag::bot) && !profile.has(RowFlag::saved_messages);
    // Also null for a bot whose details are not there; ChatList_ActionList then treats it like any
    // other user. The pointer leads into the list's own details and is good while they stay
    // unchanged.
    return is_bot && list.details.bot ? &*list.details.bot : nullptr;
}

// The first matching case decides, and no case gives more than two buttons. The user's own profile
// has none.
std::vector<PanelEntry> ChatList_ButtonList(const ChatListRow& profile) {
    if (is_own(profile))
        return {};
    // Built ahead of the cases because each of them uses it. The text depends on whether the mute
    // is in force at this moment, but the action is the same toggle.
    const PanelEntry mute = profile.is_muted(time_now())
                                ? entry(Icon::button_unmute, Text::info_button_unmute, MemberAction::toggle_mute)
                                : entry(Icon::button_mute, Text::info_button_mute, MemberAction::toggle_mute);
    if (profile.has(RowFlag::direct_messages))
        return {mute, entry(Icon::button_report, Text::info_report, MemberAction::report)};
    if (profile.is_user())
        return {entry(Icon::button_message, Text::info_button_message, MemberAction::message), mute};
    // Has to come before the plain test for an unjoined channel, which would match as well and
    // offer to join again. The entry has a text for the waiting request and the action none.
    if (is_unjoined_channel(profile) && profile.has(RowFlag2::join_waits))
        return {{Icon::button_join, std::string(cat_text(Text::info_join_waiting)), MemberAction::none, false, true},
                mute};
    if (is_unjoined_channel(profile))
        return {entry(Icon::button_join, Text::info_button_join, MemberAction::join), mute};
    // An admin gets the button for managing in the place where others get the one for leaving.
    if (profile.has(RowFlag::admin))
        return {mute, entry(Icon::button_manage, Text::info_button_manage, MemberAction::manage)};
    return {mute, entry(Icon::button_leave, Text::info_button_leave, MemberAction::leave)};
}

std::vector<PanelEntry> panel_counters(const ListState& list) {
    std::vector<PanelEntry> entries;
    // Counts of 0 and below add no line. A count of 1 takes the first text; 3 photos take
    // info_n_photos with 3 filled in.
    const auto add = [&](const Counted& counted, int32_t count) {
        if (count > 0)
            entries.push_back(
                {counted.icon, cat_format(count == 1 ? counted.one : counted.several, count), counted.action});
    };
    for (size_t place = 0; place < media_kind_count; ++place) {
        // In Saved Messages, place 5 takes kind 7, the polls, and places 6 and 7 take kinds 5 and
        // 6. The kind picks both the table's row and the count, so the two stay together.
        const size_t kind = list.shows_subchats() ? saved_media_order[place] : place;
        add(media_kinds[kind], list.details.media_counts[kind]);
    }
    add(common_groups, list.profile->common_chat_count);
    if (const BotInfo* bot = profile_bot(list))
        add(similar_bots, bot->similar_bots);
    return entries;
}

// A bot with loaded details has its own set of actions. For the rest, everything goes into
// above_note. A group that is no broadcast channel, like the user's own profile, gets an empty
// result.
PanelActions ChatList_ActionList(const ListState& list) {
    const ChatListRow& profile = *list.profile;
    if (const BotInfo* bot = profile_bot(list))
        return bot_actions(profile, bot->flags);
    PanelActions actions;
    std::vector<PanelEntry>& entries = actions.above_note;
    // Leaving and reporting are tested apart: a subscriber gets both, the creator can only leave,
    // and someone who has left can only report.
    if (profile.has(RowFlag::broadcast)) {
        if (!profile.has(RowFlag::left))
            entries.push_back(entry(Icon::info_leave, Text::leave_channel, MemberAction::leave));
        if (!profile.has(RowFlag::creator))
            entries.push_back(report_entry());
    } else if (profile.is_user() && !is_own(profile)) {
        // The contact entries replace the still empty vector, and the block entry is added
        // afterwards to stand last.
        entries = contact_entries(profile);
        entries.push_back(block_entry(profile));
    }
    return actions;
}
