#include "tl/admin_log.h"

#include "base/format.h"
#include "tl/dialog.h"
#include "tl/message.h"
#include "tl/object.h"

namespace {

constexpr size_t max_text_size = 511;
constexpr int32_t full_volume = 10000;
constexpr char custom_emoji_mark = '\x1B';

/// Appends an element to a joined list, unless it would not fit with its separator and a spare byte.
void join(std::string& list, std::string_view separator, std::string_view element) {
    if (element.empty() || list.size() + separator.size() + element.size() + 1 > max_text_size)
        return;
    list.append(list.empty() ? "" : separator).append(element);
}

int32_t tl_read_string_lines(TlReader& reader, std::string& lines) {
    return reader.each([&] { join(lines, "\n", reader.text(SIZE_MAX)); });
}

void read_texts(TlObject& action, TlAdminLogEvent& event) {
    event.old_text = action.text(TlField::prev_value, max_text_size);
    event.new_text = action.text(TlField::new_value, max_text_size);
}

void read_rank(TlObject& action, TlAdminLogEvent& event) {
    event.new_id = action.u64(TlField::user_id);
    event.old_text = action.text(TlField::prev_rank, max_text_size);
    event.new_text = action.text(TlField::new_rank, max_text_size);
}

void read_usernames(TlObject& action, TlAdminLogEvent& event) {
    event.old_count = action.read(TlField::prev_value, tl_read_string_lines, event.old_text);
    event.new_count = action.read(TlField::new_value, tl_read_string_lines, event.new_text);
}

void read_photo(TlObject& action, TlAdminLogEvent& event) {
    event.new_present = action.object(TlField::new_photo).is(tl_id::photo);
}

void read_switch(TlObject& action, TlAdminLogEvent& event) {
    event.flags = action.boolean(action.has(TlField::join_muted) ? TlField::join_muted : TlField::new_value);
}

void read_message(TlObject& action, TlAdminLogEvent& event) {
    event.message = action.read(TlField::message, tl_decode_message);
}

void read_edited_message(TlObject& action, TlAdminLogEvent& event) {
    event.old_message = action.read(TlField::prev_message, tl_decode_message);
    event.message = action.read(TlField::new_message, tl_decode_message);
}

void read_participant(TlObject& action, TlAdminLogEvent& event) {
    event.new_participant = action.read(TlField::participant, tl_decode_participant_record);
}

void read_participants(TlObject& action, TlAdminLogEvent& event) {
    event.old_participant = action.read(TlField::prev_participant, tl_decode_participant_record);
    event.new_participant = action.read(TlField::new_participant, tl_decode_participant_record);
}

void read_sticker_set(TlObject& action, TlAdminLogEvent& event) {
    event.new_set_empty = action.object(TlField::new_stickerset).is(tl_id::input_sticker_set_empty);
}

void read_banned_rights(TlObject& action, TlAdminLogEvent& event) {
    event.old_rights = action.read(TlField::prev_banned_rights, tl_decode_banned_rights);
    event.new_rights = action.read(TlField::new_banned_rights, tl_decode_banned_rights);
}

void read_ids(TlObject& action, TlAdminLogEvent& event) {
    event.old_id = action.u64(TlField::prev_value);
    event.new_id = action.u64(TlField::new_value);
}

void read_numbers(TlObject& action, TlAdminLogEvent& event) {
    event.old_value = action.i32(TlField::prev_value);
    event.new_value = action.i32(TlField::new_value);
}

void read_location(TlObject& action, TlAdminLogEvent& event) {
    event.old_text = action.object(TlField::prev_value).text(TlField::address, max_text_size);
    TlObject location = action.object(TlField::new_value);
    event.new_present = location.is(tl_id::channel_location);
    event.new_text = location.text(TlField::address, max_text_size);
}

void read_call_participant(TlObject& action, TlAdminLogEvent& event) {
    TlObject participant = action.object(TlField::participant);
    event.call_peer = participant.read(TlField::peer, tl_decode_peer);
    event.call_volume = participant.i32(TlField::volume, full_volume);
}

void read_invite(TlObject& action, TlAdminLogEvent& event) {
    event.new_invite = action.read(TlField::invite, tl_decode_chat_invite_exported);
    event.new_invite_requests = !event.new_invite.valid;
    event.new_id = action.u64(TlField::approved_by);
}

void read_edited_invite(TlObject& action, TlAdminLogEvent& event) {
    event.old_invite = action.read(TlField::prev_invite, tl_decode_chat_invite_exported);
    event.old_invite_requests = !event.old_invite.valid;
    event.new_invite = action.read(TlField::new_invite, tl_decode_chat_invite_exported);
    event.new_invite_requests = !event.new_invite.valid;
}

std::string listed_reaction_text(TlObject& reaction) {
    if (reaction.is(tl_id::reaction_custom_emoji))
        return format_text("%c%016llx", custom_emoji_mark, reaction.u64(TlField::document_id));
    if (reaction.is(tl_id::reaction_paid))
        return std::string{tl_paid_reaction_text};
    return reaction.text(TlField::emoticon, SIZE_MAX);
}

void read_reactions(TlObject& action, TlAdminLogEvent& event) {
    TlObject allowed = action.object(TlField::new_value);
    event.reactions_kind = tl_chat_reactions_kind(allowed.id());
    event.reactions_custom = allowed.has(TlField::allow_custom);
    event.new_count = allowed.each(
        TlField::reactions, [&](TlObject& reaction) { join(event.new_text, ", ", listed_reaction_text(reaction)); });
}

void read_topics(TlObject& action, TlAdminLogEvent& event) {
    const ForumTopicRecord before = action.read(TlField::prev_topic, tl_decode_forum_topic);
    event.old_topic_id = before.id;
    event.old_topic_flags = before.flags;
    event.old_topic_title = before.title;
    event.old_topic_icon = before.icon_emoji_id;

    const TlField field = action.has(TlField::topic) ? TlField::topic : TlField::new_topic;
    const ForumTopicRecord after = action.read(field, tl_decode_forum_topic);
    event.new_topic_id = after.id;
    event.new_topic_flags = after.flags;
    event.new_topic_title = after.title;
    event.new_topic_icon = after.icon_emoji_id;
}

void read_colors(TlObject& action, TlAdminLogEvent& event) {
    const TlPeerColorBrief before = action.read(TlField::prev_value, tl_decode_peer_color_brief);
    const TlPeerColorBrief after = action.read(TlField::new_value, tl_decode_peer_color_brief);
    event.old_value = before.color;
    event.old_id = before.background_emoji_id;
    event.new_value = after.color;
    event.new_id = after.background_emoji_id;
}

void read_emoji_statuses(TlObject& action, TlAdminLogEvent& event) {
    event.old_id = action.read(TlField::prev_value, tl_decode_emoji_status_brief).document_id;
    const TlEmojiStatusBrief after = action.read(TlField::new_value, tl_decode_emoji_status_brief);
    event.new_id = after.document_id;
    event.new_value = after.until;
}

/// Of the other actions only the id is kept.
constexpr std::pair<uint32_t, void (*)(TlObject&, TlAdminLogEvent&)> action_readers[] = {
    {tl_id::channel_admin_log_event_action_change_title, read_texts},
    {tl_id::channel_admin_log_event_action_change_about, read_texts},
    {tl_id::channel_admin_log_event_action_change_username, read_texts},
    {tl_id::channel_admin_log_event_action_participant_edit_rank, read_rank},
    {tl_id::channel_admin_log_event_action_change_usernames, read_usernames},
    {tl_id::channel_admin_log_event_action_change_photo, read_photo},
    {tl_id::channel_admin_log_event_action_toggle_invites, read_switch},
    {tl_id::channel_admin_log_event_action_toggle_signatures, read_switch},
    {tl_id::channel_admin_log_event_action_toggle_pre_history_hidden, read_switch},
    {tl_id::channel_admin_log_event_action_toggle_group_call_setting, read_switch},
    {tl_id::channel_admin_log_event_action_toggle_no_forwards, read_switch},
    {tl_id::channel_admin_log_event_action_toggle_forum, read_switch},
    {tl_id::channel_admin_log_event_action_toggle_anti_spam, read_switch},
    {tl_id::channel_admin_log_event_action_toggle_signature_profiles, read_switch},
    {tl_id::channel_admin_log_event_action_toggle_autotranslation, read_switch},
    {tl_id::channel_admin_log_event_action_update_pinned, read_message},
    {tl_id::channel_admin_log_event_action_delete_message, read_message},
    {tl_id::channel_admin_log_event_action_stop_poll, read_message},
    {tl_id::channel_admin_log_event_action_send_message, read_message},
    {tl_id::channel_admin_log_event_action_edit_message, read_edited_message},
    {tl_id::channel_admin_log_event_action_participant_invite, read_participant},
    {tl_id::channel_admin_log_event_action_participant_toggle_ban, read_participants},
    {tl_id::channel_admin_log_event_action_participant_toggle_admin, read_participants},
    {tl_id::channel_admin_log_event_action_participant_sub_extend, read_participants},
    {tl_id::channel_admin_log_event_action_change_sticker_set, read_sticker_set},
    {tl_id::channel_admin_log_event_action_change_emoji_sticker_set, read_sticker_set},
    {tl_id::channel_admin_log_event_action_default_banned_rights, read_banned_rights},
    {tl_id::channel_admin_log_event_action_change_linked_chat, read_ids},
    {tl_id::channel_admin_log_event_action_change_location, read_location},
    {tl_id::channel_admin_log_event_action_toggle_slow_mode, read_numbers},
    {tl_id::channel_admin_log_event_action_change_history_ttl, read_numbers},
    {tl_id::channel_admin_log_event_action_participant_mute, read_call_participant},
    {tl_id::channel_admin_log_event_action_participant_unmute, read_call_participant},
    {tl_id::channel_admin_log_event_action_participant_volume, read_call_participant},
    {tl_id::channel_admin_log_event_action_participant_join_by_invite, read_invite},
    {tl_id::channel_admin_log_event_action_participant_join_by_request, read_invite},
    {tl_id::channel_admin_log_event_action_exported_invite_delete, read_invite},
    {tl_id::channel_admin_log_event_action_exported_invite_revoke, read_invite},
    {tl_id::channel_admin_log_event_action_exported_invite_edit, read_edited_invite},
    {tl_id::channel_admin_log_event_action_change_available_reactions, read_reactions},
    {tl_id::channel_admin_log_event_action_create_topic, read_topics},
    {tl_id::channel_admin_log_event_action_delete_topic, read_topics},
    {tl_id::channel_admin_log_event_action_edit_topic, read_topics},
    {tl_id::channel_admin_log_event_action_pin_topic, read_topics},
    {tl_id::channel_admin_log_event_action_change_peer_color, read_colors},
    {tl_id::channel_admin_log_event_action_change_profile_peer_color, read_colors},
    {tl_id::channel_admin_log_event_action_change_emoji_status, read_emoji_statuses},
};

} // namespace

TlAdminLogEvent tl_decode_admin_log_event(TlReader& reader) {
    TlObject source{reader, TlType::ChannelAdminLogEvent};
    TlAdminLogEvent event;
    event.id = source.u64(TlField::id);
    event.date = source.i32(TlField::date);
    event.user_id = source.u64(TlField::user_id);

    TlObject action = source.object(TlField::action);
    event.action = action.id();
    event.flags = action.flags();
    if (const auto read = tl_value_for(action_readers, action.id()))
        read(action, event);
    return event;
}
