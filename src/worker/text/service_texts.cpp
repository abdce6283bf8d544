/*
 * Turns a service message into its sentence, or into an empty text if it is no service message or
 * its kind has no wording. wk_text_service_message builds a ServiceSentence, hands extended
 * actions on, and otherwise fills `user` and `title` before it looks the kind up in two tables.
 * The first gives patterns that need nothing more; the second gives functions that inspect the
 * message and may replace a placeholder before they call say. A new kind needs an entry in one of
 * the tables, or it yields an empty text.
 */
#include "worker/text/service_texts.h"

#include "worker/text/formats.h"
#include "worker/text/previews.h"
#include "worker/text/service_sentence.h"

namespace {

constexpr size_t title_size = 192;
constexpr size_t longest_name_list = 191;

using Kind = TlActionKind;

/// An action that is told by its template alone.
struct PlainAction {
    Kind kind;
    TextId text;
    // Used in a broadcast channel in place of `text`, and ahead of `outgoing`.
    std::optional<TextId> in_channel = {};
    std::optional<TextId> outgoing = {};
};

// Searched before worded_actions, so a kind listed in both would not reach its function.
constexpr PlainAction plain_actions[] = {
    {Kind::chat_create, Text::notice_group_created},
    {Kind::channel_create, Text::notice_group_created, Text::notice_channel_created},
    {Kind::edit_title, Text::notice_group_renamed, Text::notice_channel_renamed},
    {Kind::edit_photo, Text::notice_group_photo_updated, Text::notice_channel_photo_updated},
    {Kind::delete_photo, Text::notice_group_photo_removed, Text::notice_channel_photo_removed},
    {Kind::joined_by_link, Text::notice_joined_by_link},
    {Kind::joined_by_request, Text::notice_joined_by_request},
    {Kind::migrate, Text::notice_migrated},
    {Kind::history_clear, Text::notice_history_cleared},
    {Kind::screenshot_taken, Text::notice_screenshot},
    {Kind::contact_sign_up, Text::notice_signed_up},
    {Kind::group_call_scheduled, Text::notice_video_chat_scheduled},
    {Kind::invite_to_group_call, Text::notice_video_chat_invited},
    {Kind::topic_create, Text::notice_topic_created},
    {Kind::boost_apply, Text::notice_boosted},
    {.kind = Kind::poll_append_answer, .text = Text::notice_option_added, .outgoing = Text::notice_you_added_option},
    {.kind = Kind::poll_delete_answer,
     .text = Text::notice_option_removed,
     .outgoing = Text::notice_you_removed_option},
};

CVText plain_action_text(const ServiceSentence& sentence, const PlainAction& action) {
    if (action.in_channel && sentence.in_broadcast_channel())
        return sentence.say(*action.in_channel);
    return sentence.say(action.outgoing && sentence.message.out ? *action.outgoing : action.text);
}

CVText user_list(const ServiceSentence& sentence) {
    CVText list;
    for (const PeerRef& user : sentence.action_peers())
        list += (list.empty() ? "" : ", ") + wk_peer_name(user);
    // The message counts more peers than it keeps once there are more than max_action_peers; the
    // dots stand for the rest. The cut comes last, so that the dots fall under the limit too.
    if (static_cast<size_t>(sentence.message.action_peer_count) > TlMessage::max_action_peers)
        list += " ...";
    return CVText(cut_text(list, longest_name_list));
}

CVText users_added_text(ServiceSentence& sentence) {
    // A single person added by their own message has joined. The count is tested first, so a
    // message that adds the sender together with others still reads as an addition.
    if (sentence.message.action_peer_count != 1 || sentence.action_peer(0) != sentence.sender())
        return sentence.say(Text::notice_added_users);
    return sentence.say(sentence.in_broadcast_channel() ? Text::notice_joined_channel : Text::notice_joined_group);
}

CVText user_removed_text(ServiceSentence& sentence) {
    // Whoever is removed by their own message has left.
    const bool left = sentence.action_peer(0) == sentence.sender();
    return sentence.say(left ? Text::notice_left_group : Text::notice_removed_user);
}

CVText pin_text(ServiceSentence& sentence) {
    // A pin refers to its message by `reply_to_id`. If no preview is found, the message is treated
    // as plain and gets the general wording.
    const MessagePreview* pinned = worker_find_preview(sentence.message.peer, sentence.message.reply_to_id);
    switch (pinned ? pinned->state : PreviewState::plain) {
    case PreviewState::text:
        sentence.title = pinned->text;
        return sentence.say(Text::notice_pinned_text);
    case PreviewState::photo:
        return sentence.say(Text::notice_pinned_photo);
    case PreviewState::sticker:
        return sentence.say(Text::notice_pinned_sticker);
    default:
        return sentence.say(Text::notice_pinned_message);
    }
}

CVText custom_text(ServiceSentence& sentence) {
    // Takes the message's own text and not `title`, which has been put on one line with a size
    // limit.
    return txt_from_utf8(sentence.message.text, TextFlag::multi_line);
}

CVText score_text(ServiceSentence& sentence) {
    // The number travels in `title`, replacing the message's text; timer_text and video_chat_text
    // do the same with their durations.
    sentence.title = std::to_string(sentence.message.value1);
    return sentence.say(Text::notice_scored);
}

CVText timer_text(ServiceSentence& sentence) {
    const int32_t period = sentence.message.value1;
    sentence.title = wk_text_duration(period);
    // A period of 0 means that the timer is off, and so does a negative one.
    return sentence.say(period > 0 ? Text::notice_timer_set : Text::notice_timer_disabled);
}

CVText video_chat_text(ServiceSentence& sentence) {
    const int32_t duration = sentence.message.value1;
    sentence.title = wk_text_duration(duration);
    // A negative duration marks the start of a video chat; 0 is already an ended one.
    return sentence.say(duration >= 0 ? Text::notice_video_chat_ended : Text::notice_video_chat_started);
}

CVText phone_call_text(ServiceSentence& sentence) {
    struct Words {
        TextId outgoing, incoming, cancelled, missed;
    };
    constexpr Words voice{Text::notice_outgoing_call, Text::notice_incoming_call, Text::notice_cancelled_call,
                          Text::notice_missed_call};
    constexpr Words video{Text::notice_outgoing_video_call, Text::notice_incoming_video_call,
                          Text::notice_cancelled_video_call, Text::notice_missed_video_call};

    const TlMessage& call = sentence.message;
    const Words& words = call.value3 != 0 ? video : voice;
    const int32_t duration = call.value1;
    // An ended call of 0 seconds is grouped with those that did not end normally: incoming, it
    // reads as missed, outgoing, as cancelled. An ended outgoing video call of 65 seconds takes
    // video.outgoing with the duration in brackets.
    if (static_cast<TlCallEnd>(call.value2) != TlCallEnd::ended || duration < 1)
        return sentence.say(call.out ? words.cancelled : words.missed);
    return with_duration(call.out ? words.outgoing : words.incoming, duration);
}

CVText topic_edit_text(ServiceSentence& sentence) {
    switch (static_cast<TlTopicChange>(sentence.message.value1)) {
    case TlTopicChange::closed:
        return sentence.say(Text::notice_topic_closed);
    case TlTopicChange::reopened:
        return sentence.say(Text::notice_topic_reopened);
    case TlTopicChange::hidden:
        return sentence.say(Text::notice_topic_hidden);
    case TlTopicChange::unhidden:
        return sentence.say(Text::notice_topic_unhidden);
    default:
        // A change not listed above is told as a renaming if the message has a title, else as an
        // edit.
        return sentence.say(sentence.title.empty() ? Text::notice_topic_edited : Text::notice_topic_renamed);
    }
}

CVText bot_allowed_text(ServiceSentence& sentence) {
    switch (static_cast<TlBotAllowedBy>(sentence.message.value1)) {
    case TlBotAllowedBy::attach_menu:
        return sentence.say(Text::notice_bot_allowed_by_menu);
    case TlBotAllowedBy::request:
        return sentence.say(Text::notice_bot_allowed_by_request);
    case TlBotAllowedBy::app:
        // An app without a name still needs something to fill {app}.
        if (sentence.title.empty())
            sentence.title = "App";
        return sentence.say(Text::notice_bot_allowed_by_app);
    default:
        return sentence.say(Text::notice_bot_allowed_by_login);
    }
}

constexpr std::pair<Kind, CVText (*)(ServiceSentence&)> worded_actions[] = {
    {Kind::add_user, users_added_text},    {Kind::delete_user, user_removed_text}, {Kind::pin_message, pin_text},
    {Kind::custom, custom_text},           {Kind::game_score, score_text},         {Kind::set_messages_ttl, timer_text},
    {Kind::group_call, video_chat_text},   {Kind::phone_call, phone_call_text},    {Kind::topic_edit, topic_edit_text},
    {Kind::bot_allowed, bot_allowed_text},
};

} // namespace

CVText wk_text_service_message(const TlMessage& message) {
    if (!message.is_service)
        return {};
    ServiceSentence sentence(message);
    // Returns before `user` and `title` are filled, so extended_action_text starts with `from`
    // alone.
    if (message.action_kind == Kind::extended)
        return extended_action_text(sentence);

    // Done ahead of both tables, so that the functions can rely on it: topic_edit_text and
    // bot_allowed_text test whether `title` is empty.
    sentence.user = user_list(sentence);
    sentence.title = wk_text_one_line(message.text, title_size);
    for (const PlainAction& action : plain_actions) {
        if (action.kind == message.action_kind)
            return plain_action_text(sentence, action);
    }
    for (const auto& [kind, word] : worded_actions) {
        if (kind == message.action_kind)
            return word(sentence);
    }
    return {};
}
