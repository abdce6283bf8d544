// Which entries each action of the admin log is shown by.

#include "base/ascii.h"
#include "base/format.h"
#include "core/service_settings.h"
#include "tl/dialog.h"
#include "tl/flag_bits.h"
#include "tl/object.h"
#include "worker/admin_log/log_entry.h"
#include "worker/appearance/appearance.h"
#include "worker/appearance/emoji_documents.h"
#include "worker/protocol/chat_row.h"
#include "worker/text/formats.h"

#include <algorithm>

namespace {

// Counted in bytes; a link of exactly this size still passes as whole.
constexpr size_t longest_copied_link = 65;
constexpr int32_t seconds_per_minute = 60;
constexpr int32_t volume_per_percent = 100;

/// The three things that can happen to a setting that may be absent.
struct ChangeTexts {
    TextId set;
    TextId changed;
    TextId removed;

    // A setting absent both before and after also yields `removed`, so callers that can meet that
    // case filter it out first, as ttl_changed does. From absent to present gives `set`, from
    // present to present gives `changed`.
    TextId pick(bool had, bool has) const {
        if (!has)
            return removed;
        return had ? changed : set;
    }
};

// For actions that carry a plain on/off state: a non-zero flag word of any kind selects `on`, so
// this suits only actions whose flags hold nothing but that state.
template <TextId on, TextId off>
void switched(const LogEntry& entry) {
    entry.post_line(entry.event.flags != 0 ? on : off);
}

// Posts the wording and then the event's message beneath it. With one template argument groups and
// channels share the same text, because `channel` defaults to `group`.
template <TextId group, TextId channel = group>
void happened(const LogEntry& entry) {
    entry.post_line(entry.by_kind(group, channel));
    entry.post_message();
}

// The chat's description

void title_changed(const LogEntry& entry) {
    entry.post_line(entry.by_kind(Text::log_group_title, Text::log_channel_title),
                    {{"title", wk_text_one_line(entry.event.new_text)}});
}

// An empty new text means the description was removed. The old text is passed on in either case,
// so a removal still shows what was there.
void about_changed(const LogEntry& entry) {
    const TlAdminLogEvent& event = entry.event;
    entry.post_line(event.new_text.empty()
                        ? entry.by_kind(Text::log_group_about_removed, Text::log_channel_about_removed)
                        : entry.by_kind(Text::log_group_about, Text::log_channel_about));
    entry.post_block(txt_from_utf8(event.new_text, TextFlag::multi_line), Text::log_previous_about, event.old_text);
}

// An empty path stays empty instead of turning into a link to the bare host, which lets callers
// pass a missing username straight through.
std::string public_link(std::string_view path) {
    return path.empty() ? "" : format_text("https://%s/%s", service_settings().link_host(), path);
}

// Handles a single username. The old and new texts are each taken as one whole name, so
// usernames_changed comes here only when both lists have exactly one.
void username_changed(const LogEntry& entry) {
    const TlAdminLogEvent& event = entry.event;
    entry.post_line(event.new_text.empty() ? entry.by_kind(Text::log_group_link_removed, Text::log_channel_link_removed)
                                           : entry.by_kind(Text::log_group_link, Text::log_channel_link));
    entry.post_block(wk_text_one_line(public_link(event.new_text)), Text::log_previous_link,
                     public_link(event.old_text));
}

// Turns a newline-separated list into one link per line, each ending in a newline. Blank names are
// skipped, so an empty list gives an empty string.
std::string link_lines(std::string_view usernames) {
    std::string lines;
    for (const std::string_view name : split(usernames, '\n'))
        lines += name.empty() ? "" : public_link(name) + '\n';
    return lines;
}

/// The first of `names` that `others` lack; empty when there is none.
CVText first_extra_name(std::string_view names, std::string_view others) {
    const std::vector<std::string_view> known = split(others, '\n');
    for (const std::string_view name : split(names, '\n')) {
        if (std::ranges::find(known, name) == known.end())
            return wk_text_one_line(name);
    }
    return {};
}

// Works out what happened from the counts first and the names second. Going from 2 names to 3 is
// an activation, from 3 to 2 a deactivation, and a bigger jump such as 1 to 3 is a general change
// that lists the links before and after.
void usernames_changed(const LogEntry& entry) {
    const TlAdminLogEvent& event = entry.event;
    const CVText added = first_extra_name(event.new_text, event.old_text);
    // Must come before the other comparisons: one name replaced by another has equal counts and
    // would otherwise be worded as a change of a whole list.
    if (event.old_count == 1 && event.new_count == 1)
        return username_changed(entry);
    if (event.new_count == event.old_count + 1)
        return entry.post_line(Text::log_username_activated, {{"link", added}});
    // The arguments are reversed here, since the name to show is the one the old list has and the
    // new one lacks.
    if (event.new_count == event.old_count - 1)
        return entry.post_line(Text::log_username_deactivated,
                               {{"link", first_extra_name(event.old_text, event.new_text)}});

    // Equal counts with no new name mean the same names in another order: "a\nb" to "b\na" is a
    // reordering, while "a\nb" to "a\nc" is a change.
    const bool reordered = event.new_count == event.old_count && added.empty();
    entry.post_line(reordered ? entry.by_kind(Text::log_group_links_reordered, Text::log_channel_links_reordered)
                              : entry.by_kind(Text::log_group_links_changed, Text::log_channel_links_changed));
    entry.post_block(txt_from_utf8(link_lines(event.new_text), TextFlag::multi_line),
                     reordered ? Text::log_previous_order : Text::log_previous_links, link_lines(event.old_text));
}

void photo_changed(const LogEntry& entry) {
    entry.post_line(entry.event.new_present
                        ? entry.by_kind(Text::log_group_photo, Text::log_channel_photo)
                        : entry.by_kind(Text::log_group_photo_removed, Text::log_channel_photo_removed));
}

void location_changed(const LogEntry& entry) {
    entry.post_line(entry.event.new_present ? Text::log_location : Text::log_location_removed,
                    {{"address", wk_text_one_line(entry.event.new_text)}});
}

// The wording names the other side of the link: a group is told about its linked channel, a
// channel about its discussion group. A chat that the peer lookup does not find is worded as a
// removal.
void linked_chat_changed(const LogEntry& entry) {
    const PeerRef linked = channel_ref(entry.event.new_id);
    if (!wk_peer_find_chat(linked))
        return entry.post_line(entry.by_kind(Text::log_linked_channel_removed, Text::log_discussion_group_removed));
    entry.post_line(entry.by_kind(Text::log_linked_channel, Text::log_discussion_group),
                    {{"chat", wk_alog_peer_span(linked)}});
}

// Messages

void pin_changed(const LogEntry& entry) {
    const std::optional<TlMessage>& message = entry.event.message;
    // A missing message, one with id 0 or a service message cannot be shown as pinned. All three
    // fall through to the unpinned wording with no message below it.
    const bool is_shown = message && message->id != 0 && !message->is_service;
    entry.post_line(is_shown && (message->flags & tl_flag::message::pinned) != 0 ? Text::log_pinned
                                                                                 : Text::log_unpinned);
    if (is_shown)
        entry.post_message();
}

// A web page preview belongs to the text it was made from, so it does not count as media. Editing
// a message with a link in it is thus worded as a text edit, not a media edit.
bool has_real_media(const TlMessage& message) {
    return message.has_media && message.media_kind != TlMediaKind::web_page;
}

// Picks the wording by comparing the file first and the caption second. With the same file, "a" to
// "b" is an edited caption and "a" to "" a removed one. With another file, "a" to "" is edited
// media with its caption removed, and no caption on either side is plain edited media.
TextId edit_text(const TlMessage& now, const TlMessage& before) {
    if (!has_real_media(now))
        return Text::log_message_edited;
    const bool lost_caption = now.text.empty() && !before.text.empty();
    // Media added to a message that had none counts as a new file. The file ids are compared only
    // once both sides are known to have real media.
    if (!has_real_media(before) || before.file_id != now.file_id) {
        if (lost_caption)
            return Text::log_media_edited_caption_removed;
        return now.text.empty() ? Text::log_media_edited : Text::log_media_and_caption_edited;
    }
    if (lost_caption)
        return Text::log_caption_removed;
    return now.text != before.text ? Text::log_caption_edited : Text::log_message_edited;
}

void message_edited(const LogEntry& entry) {
    if (!entry.event.message)
        return;
    const TlMessage& now = *entry.event.message;
    // Without an old message an empty one stands in, so the comparison below still works and the
    // original is shown by the placeholder for empty text.
    const TlMessage before = entry.event.old_message.value_or(TlMessage{});
    entry.post_line(edit_text(now, before));
    // The heading follows the new message: with real media its text is a caption, otherwise it is
    // the message itself. The placeholder is converted to UTF-8 to match the encoding of the
    // message text.
    entry.post_message(has_real_media(now) ? Text::log_original_caption : Text::log_original_message,
                       before.text.empty() ? txt_to_utf8(cat_text(Text::log_empty)) : before.text);
}

// Members and invite links

void role_changed(const LogEntry& entry) {
    // An empty result means there is nothing to report about the participant, and no entry is
    // posted.
    if (const SpannedText text = wk_alog_participant_text(entry); !text.text.empty())
        entry.post_block(text);
}

void default_rights_changed(const LogEntry& entry) {
    // The diff takes the new rights first and the old ones second; swapping them would turn each
    // grant into a restriction.
    entry.post_block(
        CVText(cat_text(Text::log_default_rights))
        + wk_alog_banned_rights_diff(entry.event.new_rights, entry.event.old_rights, RightsOwner::all_members));
}

// Here new_id is the member whose tag changed and user_id the one who acted. When they are equal
// the wording speaks of the actor's own tag. Empty texts stand for no tag: "" to "x" is set, "x"
// to "y" changed and "x" to "" removed.
void tag_changed(const LogEntry& entry) {
    constexpr ChangeTexts own{Text::log_own_tag_set, Text::log_own_tag_changed, Text::log_own_tag_removed};
    constexpr ChangeTexts others{Text::log_tag_set, Text::log_tag_changed, Text::log_tag_removed};
    const TlAdminLogEvent& event = entry.event;
    entry.post_line(
        (event.new_id == event.user_id ? own : others).pick(!event.old_text.empty(), !event.new_text.empty()),
        {{"user", wk_alog_peer_span(user_ref(event.new_id))},
         {"previous", wk_text_one_line(event.old_text)},
         {"tag", wk_text_one_line(event.new_text)}});
}

// An end date of 0 means there is no date to show, so the event posts nothing.
void subscription_extended(const LogEntry& entry) {
    const ParticipantInfo& member = entry.event.new_participant;
    if (member.subscription_until != 0)
        entry.post_line(Text::log_subscription, {{"name", wk_alog_peer_span(member.peer)},
                                                 {"date", wk_text_date_at(member.subscription_until)}});
}

// Returns a view into `text`, which must outlive the result. Text that lacks the prefix comes back
// whole.
std::string_view without_prefix(std::string_view text, std::string_view prefix) {
    return text.substr(text.starts_with(prefix) ? prefix.size() : 0);
}

SpannedText wk_alog_invite_text(const InviteRecord& invite) {
    if (!invite.valid)
        return "(public_join_link)";
    // Shortens the link for display: the scheme goes first, and then the host with /joinchat/ if
    // it follows. Text that does not match keeps its host. The host string is a temporary, but the
    // result points into invite.link and so stays valid.
    const std::string_view address =
        without_prefix(without_prefix(invite.link, "https://"), service_settings().link_host() + "/joinchat/");
    // A title given to the invite wins over its address as the label.
    const CVText label = wk_text_one_line(invite.title.empty() ? address : invite.title);
    // The service cuts the links of other administrators short.
    const bool is_whole =
        !invite.link.empty() && invite.link.size() <= longest_copied_link && !invite.link.ends_with("…");
    // A link that was cut short stays a plain label, because copying it would give an address that
    // does not work. The target holds the full link, whatever the label shows.
    return is_whole ? SpannedText::link(label, "tg://invcopy?" + invite.link) : label;
}

// The user shown comes from new_id, and the link from the new invite even for deletions and
// revocations.
template <TextId group, TextId channel = group>
void invite_line(const LogEntry& entry) {
    entry.post_line(entry.by_kind(group, channel), {{"link", wk_alog_invite_text(entry.event.new_invite)},
                                                    {"user", wk_alog_peer_span(user_ref(entry.event.new_id))}});
}

void joined_by_invite(const LogEntry& entry) {
    if ((entry.event.flags & tl_flag::channel_admin_log_event_action_participant_join_by_invite::via_chatlist) != 0)
        return invite_line<Text::log_group_joined_by_folder, Text::log_channel_joined_by_folder>(entry);
    invite_line<Text::log_group_joined_by_link, Text::log_channel_joined_by_link>(entry);
}

void joined_by_request(const LogEntry& entry) {
    if (entry.event.new_invite_requests)
        return invite_line<Text::log_group_public_request, Text::log_channel_public_request>(entry);
    invite_line<Text::log_group_approved, Text::log_channel_approved>(entry);
}

// An invite that is not valid carries no flags to read and counts as needing approval. Replacing
// it with a valid invite that lacks the flag therefore shows up as approval being turned off.
bool needs_approval(const InviteRecord& invite) {
    return !invite.valid || (invite.flags & tl_flag::chat_invite_exported::request_needed) != 0;
}

CVText expiry_text(int32_t date) {
    return date != 0 ? wk_text_date_at(date) : CVText(cat_text(Text::no_limit));
}

// Zero stands for no limit, as it does for the expiry date above, so it is never printed as a
// number.
CVText usage_text(int32_t limit) {
    return limit != 0 ? format_text("%ld", limit) : CVText(cat_text(Text::no_limit));
}

// Gathers the differences into one block instead of posting an entry per field. Changing the name
// and the usage limit gives the heading, a blank line and then two lines.
void invite_edited(const LogEntry& entry) {
    const InviteRecord& before = entry.event.old_invite;
    const InviteRecord& now = entry.event.new_invite;
    SpannedText text = log_text(Text::log_invite_edited, {{"link", wk_alog_invite_text(now)}});
    // Each added line starts with its own newline, so this extra one makes the blank line after
    // the heading.
    text += "\n";
    // The approval wordings have no values to fill in, hence the empty defaults.
    const auto add_line = [&](TextId pattern, const CVText& previous = {}, const CVText& limit = {}) {
        text += '\n' + wk_text_fill_template(cat_text(pattern), {{"previous", previous}, {"limit", limit}});
    };
    if (before.title != now.title)
        add_line(Text::log_invite_name, wk_text_one_line(before.title), wk_text_one_line(now.title));
    if (before.expire_date != now.expire_date)
        add_line(Text::log_invite_expiry, expiry_text(before.expire_date), expiry_text(now.expire_date));
    if (before.usage_limit != now.usage_limit)
        add_line(Text::log_invite_usage, usage_text(before.usage_limit), usage_text(now.usage_limit));
    // Compares the outcome of needs_approval rather than the raw flags, so a change in some other
    // flag adds no line.
    if (needs_approval(before) != needs_approval(now))
        add_line(needs_approval(now) ? Text::log_approval_on : Text::log_approval_off);
    entry.post_block(text);
}

// Settings

template <TextId changed, TextId removed, TextId kind_of_set>
void set_changed(const LogEntry& entry) {
    entry.post_line(entry.event.new_set_empty ? removed : changed, {{"sticker_set", cat_text(kind_of_set)}});
}

// Whole minutes only, rounded down: 30 gives "30 seconds", 60 one minute, 90 also one minute and
// 300 five minutes. One minute has a text of its own instead of going through the counted form.
CVText slow_mode_text(int32_t seconds) {
    if (seconds < seconds_per_minute)
        return cat_format(Text::n_seconds, seconds);
    const int32_t minutes = seconds / seconds_per_minute;
    return minutes == 1 ? CVText(cat_text(Text::one_minute)) : cat_format(Text::n_minutes, minutes);
}

void slow_mode_changed(const LogEntry& entry) {
    const int32_t seconds = entry.event.new_value;
    entry.post_line(seconds > 0 ? Text::log_slow_mode : Text::log_slow_mode_off,
                    {{"duration", slow_mode_text(seconds)}});
}

// Zero and negative periods both count as no timer, and an event with none on either side posts
// nothing. From 0 to 86400 is `set`, from 86400 to 0 is `removed`.
void ttl_changed(const LogEntry& entry) {
    constexpr ChangeTexts texts{Text::log_ttl_set, Text::log_ttl_changed, Text::log_ttl_removed};
    const int32_t before = entry.event.old_value;
    const int32_t now = entry.event.new_value;
    if (before > 0 || now > 0)
        entry.post_line(texts.pick(before > 0, now > 0), {{"previous", wk_text_duration(before)},
                                                          {"duration", wk_text_duration(now > 0 ? now : before)}});
}

// An id of 0 means no emoji and gives empty text, which callers use to tell whether anything was
// added. The document is requested before the emoji is appended.
SpannedText emoji_text(uint64_t document_id) {
    SpannedText text;
    if (document_id != 0) {
        wk_peer_color_emoji_docs({&document_id, 1});
        wk_text_append_emoji(text, document_id);
    }
    return text;
}

// Builds a comma-separated list from standard emoji, kept as text, and custom ones, which are
// written as custom_emoji_target followed by a hexadecimal document id. An item ending in "1f"
// after that target is document 31.
SpannedText reaction_list(std::string_view joined) {
    const std::vector<std::string_view> items = split(joined, ',');
    // Yields 0 for items that hold no readable id; the loop below takes 0 to mean an ordinary
    // emoji.
    const auto custom_id = [](std::string_view item) {
        const std::string_view hexadecimal = split_once(item, custom_emoji_target).second;
        return parse_integer<uint64_t>(hexadecimal, 16).value_or(0);
    };
    // Sized up front because transform writes into existing elements. The zeros left by ordinary
    // emoji are then erased, so that only real document ids are requested.
    std::vector<uint64_t> ids(items.size());
    std::ranges::transform(items, ids.begin(), custom_id);
    std::erase(ids, 0);
    wk_peer_color_emoji_docs(ids); // In one request rather than one by one.

    SpannedText list;
    for (const std::string_view item : items) {
        // The separator goes before each item but the first, judged by whether the list has any
        // text yet.
        list += list.text.empty() ? "" : ", ";
        list += custom_id(item) != 0 ? emoji_text(custom_id(item)) : txt_from_utf8(trim(item));
    }
    return list;
}

void reactions_changed(const LogEntry& entry) {
    const TlAdminLogEvent& event = entry.event;
    if (event.reactions_kind == ChatReactionsKind::none)
        return entry.post_line(Text::log_reactions_off);
    // When all reactions are allowed, reactions_custom decides whether that includes custom emoji
    // or just the official ones.
    if (event.reactions_kind == ChatReactionsKind::all)
        return entry.post_line(event.reactions_custom ? Text::log_reactions_all : Text::log_reactions_official);
    entry.post_line(Text::log_reactions_listed, {{"emoji", reaction_list(event.new_text)}});
}

// Looks

void post_emoji_change(const LogEntry& entry, const ChangeTexts& texts, const CVText& date = {}) {
    const uint64_t before = entry.event.old_id;
    const uint64_t now = entry.event.new_id;
    entry.post_line(texts.pick(before != 0, now != 0),
                    {{"previous", emoji_text(before)}, {"emoji", emoji_text(now != 0 ? now : before)}, {"date", date}});
}

// Color and pattern are compared separately, so one event can post two entries, one or none.
void post_color_change(const LogEntry& entry, TextId color_text, const ChangeTexts& pattern_texts) {
    const TlAdminLogEvent& event = entry.event;
    const auto number = [&](int32_t index) {
        // Colors are numbered from 1 for the reader, so index 4 is shown as "#5". A negative index
        // means no color was chosen, and the default derived from the channel's id is shown in its
        // place.
        return format_text("#%ld", (index < 0 ? wk_peer_default_color(entry.chat.channel_id) : index) + 1);
    };
    if (event.old_value != event.new_value)
        entry.post_line(color_text, {{"previous", number(event.old_value)}, {"color", number(event.new_value)}});
    if (event.old_id != event.new_id)
        post_emoji_change(entry, pattern_texts);
}

void color_changed(const LogEntry& entry) {
    post_color_change(entry, Text::log_color_changed,
                      {Text::log_pattern_set, Text::log_pattern_changed, Text::log_pattern_removed});
}

void profile_color_changed(const LogEntry& entry) {
    post_color_change(
        entry, entry.by_kind(Text::log_group_profile_color, Text::log_channel_profile_color),
        {entry.by_kind(Text::log_group_profile_pattern_set, Text::log_channel_profile_pattern_set),
         entry.by_kind(Text::log_group_profile_pattern_changed, Text::log_channel_profile_pattern_changed),
         entry.by_kind(Text::log_group_profile_pattern_removed, Text::log_channel_profile_pattern_removed)});
}

// A positive end time selects the wordings with a date. Without one, an event that has no emoji
// before or after is dropped, as there would be nothing to name.
void status_changed(const LogEntry& entry) {
    const int32_t until = entry.event.new_value;
    if (until > 0)
        post_emoji_change(entry, {Text::log_status_set_until, Text::log_status_changed_until, Text::log_status_removed},
                          wk_text_date_at(until));
    else if (entry.event.old_id != 0 || entry.event.new_id != 0)
        post_emoji_change(entry, {Text::log_status_set, Text::log_status_changed, Text::log_status_removed});
}

// Video chats

void call_setting_changed(const LogEntry& entry) {
    entry.post_line(entry.event.flags != 0
                        ? entry.by_kind(Text::log_chat_joiners_muted, Text::log_stream_joiners_muted)
                        : entry.by_kind(Text::log_chat_speaking_allowed, Text::log_stream_speaking_allowed));
}

// Serves muting, unmuting and volume changes alike, so the percentage is worked out for all of
// them. The volume is in hundredths of a percent: 10000 gives "100%" and 7550 gives "75%", the
// rest being dropped.
template <TextId group, TextId channel>
void caller_line(const LogEntry& entry) {
    entry.post_line(entry.by_kind(group, channel),
                    {{"user", wk_alog_peer_span(entry.event.call_peer)},
                     {"percent", format_text("%ld%%", entry.event.call_volume / volume_per_percent)}});
}

// Topics

SpannedText wk_alog_topic_text(const LogEntry& entry, int32_t id, uint32_t flags, uint64_t icon,
                               std::string_view title) {
    // A deleted topic gets a fixed text with no link, as there is no topic left to open.
    if ((flags & ForumTopicRecord::is_deleted) != 0)
        return cat_text(Text::log_deleted_topic);
    // The general topic is marked by "#" in place of an icon. A topic without an icon starts with
    // empty text, and the next line then leaves out the space before the title.
    SpannedText text = id == general_topic_id ? "#" : emoji_text(icon);
    text += (text.text.empty() ? "" : " ") + wk_text_one_line(title);
    // Comes last because the link has to span the icon and the title together; text appended later
    // would fall outside it. The path names the channel and the topic, as in c/123/45.
    wk_text_span_add(text, 0, text.text.size(), public_link(format_text("c/%lld/%ld", entry.chat.channel_id, id)));
    return text;
}

SpannedText old_topic(const LogEntry& entry) {
    const TlAdminLogEvent& event = entry.event;
    return wk_alog_topic_text(entry, event.old_topic_id, event.old_topic_flags, event.old_topic_icon,
                              event.old_topic_title);
}

SpannedText new_topic(const LogEntry& entry) {
    const TlAdminLogEvent& event = entry.event;
    return wk_alog_topic_text(entry, event.new_topic_id, event.new_topic_flags, event.new_topic_icon,
                              event.new_topic_title);
}

template <TextId pattern>
void topic_line(const LogEntry& entry) {
    entry.post_line(pattern, {{"topic", new_topic(entry)}});
}

// One edit can change several things, and each gets its own entry: a new title or icon, closing or
// reopening, hiding or unhiding.
void topic_edited(const LogEntry& entry) {
    const TlAdminLogEvent& event = entry.event;
    if (event.old_topic_title != event.new_topic_title || event.old_topic_icon != event.new_topic_icon)
        entry.post_line(Text::log_topic_renamed, {{"topic", old_topic(entry)}, {"new_topic", new_topic(entry)}});
    const auto post_switch = [&](uint32_t flag, TextId on, TextId off) {
        // The exclusive or leaves just the bits that differ, so a flag that stayed the same posts
        // nothing. If is_closed was set before and is clear now, the difference is set and the new
        // value picks the reopened wording.
        if (((event.old_topic_flags ^ event.new_topic_flags) & flag) != 0)
            entry.post_line((event.new_topic_flags & flag) != 0 ? on : off, {{"topic", new_topic(entry)}});
    };
    post_switch(ForumTopicRecord::is_closed, Text::log_topic_closed, Text::log_topic_reopened);
    post_switch(ForumTopicRecord::is_hidden, Text::log_topic_hidden, Text::log_topic_unhidden);
}

void topic_pinned(const LogEntry& entry) {
    namespace bit = tl_flag::channel_admin_log_event_action_pin_topic;
    // When one pin replaces another both flags are set, and just the new topic is reported. The
    // unpinned wording is for a previous topic with no successor.
    if ((entry.event.flags & bit::new_topic) != 0)
        topic_line<Text::log_topic_pinned>(entry);
    else if ((entry.event.flags & bit::prev_topic) != 0)
        entry.post_line(Text::log_topic_unpinned, {{"topic", old_topic(entry)}});
}

// Maps the id of each action to the function that words it. A new action needs a row here and a
// function taking a LogEntry; templates let simple actions do without a function of their own. The
// three participant actions share role_changed, as wk_alog_participant_text finds the wording from
// the entry itself.
constexpr std::pair<uint32_t, void (*)(const LogEntry&)> wordings[] = {
    {tl_id::channel_admin_log_event_action_change_title, title_changed},
    {tl_id::channel_admin_log_event_action_change_about, about_changed},
    {tl_id::channel_admin_log_event_action_change_username, username_changed},
    {tl_id::channel_admin_log_event_action_change_usernames, usernames_changed},
    {tl_id::channel_admin_log_event_action_change_photo, photo_changed},
    {tl_id::channel_admin_log_event_action_change_location, location_changed},
    {tl_id::channel_admin_log_event_action_change_linked_chat, linked_chat_changed},
    {tl_id::channel_admin_log_event_action_update_pinned, pin_changed},
    {tl_id::channel_admin_log_event_action_edit_message, message_edited},
    {tl_id::channel_admin_log_event_action_delete_message, happened<Text::log_message_deleted>},
    {tl_id::channel_admin_log_event_action_send_message, happened<Text::log_message_sent>},
    {tl_id::channel_admin_log_event_action_stop_poll, happened<Text::log_poll_stopped>},
    {tl_id::channel_admin_log_event_action_participant_join,
     happened<Text::log_group_joined, Text::log_channel_joined>},
    {tl_id::channel_admin_log_event_action_participant_leave, happened<Text::log_group_left, Text::log_channel_left>},
    {tl_id::channel_admin_log_event_action_participant_invite, role_changed},
    {tl_id::channel_admin_log_event_action_participant_toggle_ban, role_changed},
    {tl_id::channel_admin_log_event_action_participant_toggle_admin, role_changed},
    {tl_id::channel_admin_log_event_action_participant_edit_rank, tag_changed},
    {tl_id::channel_admin_log_event_action_participant_sub_extend, subscription_extended},
    {tl_id::channel_admin_log_event_action_default_banned_rights, default_rights_changed},
    {tl_id::channel_admin_log_event_action_participant_join_by_invite, joined_by_invite},
    {tl_id::channel_admin_log_event_action_participant_join_by_request, joined_by_request},
    {tl_id::channel_admin_log_event_action_exported_invite_delete, invite_line<Text::log_invite_deleted>},
    {tl_id::channel_admin_log_event_action_exported_invite_revoke, invite_line<Text::log_invite_revoked>},
    {tl_id::channel_admin_log_event_action_exported_invite_edit, invite_edited},
    {tl_id::channel_admin_log_event_action_toggle_invites, switched<Text::log_invites_on, Text::log_invites_off>},
    {tl_id::channel_admin_log_event_action_toggle_signatures,
     switched<Text::log_signatures_on, Text::log_signatures_off>},
    {tl_id::channel_admin_log_event_action_toggle_signature_profiles,
     switched<Text::log_profiles_on, Text::log_profiles_off>},
    {tl_id::channel_admin_log_event_action_toggle_pre_history_hidden,
     switched<Text::log_history_hidden, Text::log_history_visible>},
    {tl_id::channel_admin_log_event_action_toggle_no_forwards,
     switched<Text::log_saving_restricted, Text::log_saving_allowed>},
    {tl_id::channel_admin_log_event_action_toggle_anti_spam, switched<Text::log_antispam_on, Text::log_antispam_off>},
    {tl_id::channel_admin_log_event_action_toggle_autotranslation,
     switched<Text::log_translation_on, Text::log_translation_off>},
    {tl_id::channel_admin_log_event_action_toggle_forum, switched<Text::log_topics_on, Text::log_topics_off>},
    {tl_id::channel_admin_log_event_action_change_sticker_set,
     set_changed<Text::log_sticker_set_changed, Text::log_sticker_set_removed, Text::log_sticker_set>},
    {tl_id::channel_admin_log_event_action_change_emoji_sticker_set,
     set_changed<Text::log_emoji_set_changed, Text::log_emoji_set_removed, Text::log_emoji_set>},
    {tl_id::channel_admin_log_event_action_toggle_slow_mode, slow_mode_changed},
    {tl_id::channel_admin_log_event_action_change_history_ttl, ttl_changed},
    {tl_id::channel_admin_log_event_action_change_available_reactions, reactions_changed},
    {tl_id::channel_admin_log_event_action_change_wallpaper, happened<Text::log_wallpaper>},
    {tl_id::channel_admin_log_event_action_change_peer_color, color_changed},
    {tl_id::channel_admin_log_event_action_change_profile_peer_color, profile_color_changed},
    {tl_id::channel_admin_log_event_action_change_emoji_status, status_changed},
    {tl_id::channel_admin_log_event_action_start_group_call,
     happened<Text::log_chat_started, Text::log_stream_started>},
    {tl_id::channel_admin_log_event_action_discard_group_call, happened<Text::log_chat_ended, Text::log_stream_ended>},
    {tl_id::channel_admin_log_event_action_toggle_group_call_setting, call_setting_changed},
    {tl_id::channel_admin_log_event_action_participant_mute, caller_line<Text::log_chat_muted, Text::log_stream_muted>},
    {tl_id::channel_admin_log_event_action_participant_unmute,
     caller_line<Text::log_chat_unmuted, Text::log_stream_unmuted>},
    {tl_id::channel_admin_log_event_action_participant_volume,
     caller_line<Text::log_chat_volume, Text::log_stream_volume>},
    {tl_id::channel_admin_log_event_action_create_topic, topic_line<Text::log_topic_created>},
    {tl_id::channel_admin_log_event_action_delete_topic, topic_line<Text::log_topic_deleted>},
    {tl_id::channel_admin_log_event_action_edit_topic, topic_edited},
    {tl_id::channel_admin_log_event_action_pin_topic, topic_pinned},
};

} // namespace

// An action with no row in the table posts nothing. The caller still counts it as built, so that
// count is of events handed over, not of entries posted.
void wk_alog_entry(const LogEntry& entry) {
    if (const auto word = tl_value_for(wordings, entry.event.action))
        word(entry);
}
