// The sentences of the extended actions, except those about gifts and payments.

#include "base/ascii.h"
#include "platform/system/locale.h"
#include "tl/flag_bits.h"
#include "worker/text/formats.h"
#include "worker/text/service_sentence.h"
#include "worker/text/templates.h"

namespace {

constexpr size_t title_size = 1024;

using Sub = TlActionSubKind;

// Gives a fixed sentence the signature that the table of wordings needs.
template <TextId pattern>
CVText plain_text(ServiceSentence& sentence) {
    return sentence.say(pattern);
}

/// A sentence about the action's first user.
template <TextId pattern>
CVText named_user_text(ServiceSentence& sentence) {
    // Replaces the other party's name, which extended_action_text had put there.
    sentence.user = wk_peer_name(sentence.action_peer(0));
    return sentence.say(pattern);
}

CVText documents_text(ServiceSentence& sentence) {
    constexpr TextId identity = Text::notice_proof_of_identity;
    constexpr TextId residence = Text::notice_proof_of_address;
    // The place in the table is the number of the bit, so entries must not be moved or left out.
    // Several bits share one name.
    constexpr TextId kind_of_bit[] = {
        Text::notice_personal_details,
        identity,
        identity,
        identity,
        identity,
        Text::notice_address,
        residence,
        residence,
        residence,
        residence,
        residence,
        Text::notice_phone_number,
        Text::notice_email_address,
    };
    // The title held the message's text until now; from here on it collects the names of the
    // documents, with commas between them.
    sentence.title.clear();
    for (size_t bit = 0; bit < std::size(kind_of_bit); ++bit) {
        if (sentence.has(1U << bit))
            sentence.title.append(sentence.title.empty() ? "" : ", ").append(cat_text(kind_of_bit[bit]));
    }
    sentence.user = wk_peer_name(sentence.message.peer);
    return sentence.say(Text::notice_documents_received);
}

// Takes metres from `value4`, leaves the bare number in `count` and returns it with its unit.
// Below 1000 it stays in metres, with a form of its own for exactly 1.
CVText distance_text(ServiceSentence& sentence) {
    constexpr int32_t metres_per_kilometre = 1000;
    const int32_t metres = sentence.message.value4;
    if (metres < metres_per_kilometre) {
        sentence.count = wk_text_group_digits(metres);
        return sentence.say(metres == 1 ? Text::notice_meter : Text::notice_meters);
    }
    sentence.count = std::to_string(metres / metres_per_kilometre);
    // Cuts to hundredths of a kilometre instead of rounding. 1250 m leaves 25 and gives 1.25; 1050
    // leaves 5, padded to 1.05; 1004 leaves 0 and gives a plain 1.
    if (const int32_t hundredths = metres % metres_per_kilometre / 10; hundredths != 0) {
        const std::string_view point = OpenLocale().decimal_point;
        sentence.count += format_text("%s%02ld", point.empty() ? "," : point, hundredths);
        // Removes one zero at most, as 1.50 becomes 1.5. The hundredths are not 0 here, so a digit
        // always remains behind the decimal point.
        if (sentence.count.ends_with('0'))
            sentence.count.pop_back();
    }
    return sentence.say(Text::notice_kilometers);
}

CVText proximity_text(ServiceSentence& sentence) {
    // The finished phrase goes into `distance`, a part of the sentences below.
    sentence.distance = distance_text(sentence);
    sentence.from = wk_peer_name(sentence.action_peer(0));
    sentence.user = wk_peer_name(sentence.action_peer(1));
    // The first peer is the one who came near, the second the one who was approached. Whichever of
    // them is the user decides the sentence; if neither is, both are named.
    if (wk_peer_is_self(sentence.action_peer(0)))
        return sentence.say(Text::notice_you_are_near);
    return sentence.say(wk_peer_is_self(sentence.action_peer(1)) ? Text::notice_near_you : Text::notice_near_other);
}

CVText theme_text(ServiceSentence& sentence) {
    constexpr int32_t of_unique_gift = 1;
    constexpr int32_t of_regular_gift = 2;
    // The gift cases go first and do not look at the title, so an empty one there does not pass
    // for a theme that was switched off. A regular gift's theme yields no sentence.
    if (sentence.message.value4 == of_regular_gift)
        return {};
    if (sentence.message.value4 == of_unique_gift)
        return sentence.say_by(Text::notice_you_set_gift_theme, Text::notice_gift_theme_set);
    if (sentence.title.empty())
        return sentence.say_by(Text::notice_you_disabled_theme, Text::notice_theme_disabled);
    return sentence.say_by(Text::notice_you_changed_theme, Text::notice_theme_changed);
}

CVText suggested_photo_text(ServiceSentence& sentence) {
    return sentence.say_by(Text::notice_you_suggested_photo, Text::notice_photo_suggested);
}

// The title carries the joined names here, in place of the message's text.
CVText shared_peers_text(ServiceSentence& sentence) {
    std::vector<CVText> names;
    for (const PeerRef& peer : sentence.action_peers())
        names.push_back(wk_peer_name(peer));
    sentence.title = worker_join_list(names);
    sentence.user = short_name(sentence.message.peer);
    return sentence.say(Text::notice_you_shared_peers);
}

CVText wallpaper_text(ServiceSentence& sentence) {
    namespace bit = tl_flag::message_action_set_chat_wall_paper;
    // Goes before `for_both`, so the same wallpaper set again gets this sentence whatever the
    // other bit says.
    if (sentence.has(bit::same))
        return sentence.say_by(Text::notice_you_set_same_wallpaper, Text::notice_same_wallpaper_set);
    // The bit changes just the wording for the user's own action; the other sentence is the same
    // either way.
    const TextId own =
        sentence.has(bit::for_both) ? Text::notice_you_set_wallpaper_for_both : Text::notice_you_set_wallpaper;
    return sentence.say_by(own, Text::notice_wallpaper_set);
}

// The order decides when several bits are set. A call with a length has taken place and is
// reported by its duration; a duration of 0 falls through to the other cases. What is neither
// missed nor active is an invitation.
CVText conference_call_text(ServiceSentence& sentence) {
    namespace bit = tl_flag::message_action_conference_call;
    const TlMessage& call = sentence.message;
    if (sentence.has(bit::duration) && call.value4 > 0)
        return with_duration(call.out ? Text::notice_outgoing_group_call : Text::notice_incoming_group_call,
                             call.value4);
    if (sentence.has(bit::missed))
        return sentence.say(call.out ? Text::notice_declined_group_call : Text::notice_missed_group_call);
    return sentence.say(sentence.has(bit::active) ? Text::notice_ongoing_group_call
                                                  : Text::notice_group_call_invitation);
}

// Sets `count` on the way, because the phrase it returns is built from it. The callers keep that
// phrase in `tasks` for their own sentence.
CVText task_count(ServiceSentence& sentence, int64_t count) {
    sentence.count = wk_text_group_digits(count);
    return sentence.say(count == 1 ? Text::notice_task : Text::notice_tasks);
}

CVText tasks_marked_text(ServiceSentence& sentence) {
    const int32_t completed = sentence.message.value4;
    // `value4` counts the tasks that were completed, `amount1` those that were reopened. Completed
    // ones go first: with 2 and 1, the sentence speaks of the 2.
    sentence.tasks = task_count(sentence, completed > 0 ? completed : sentence.message.amount1);
    if (completed > 0)
        return sentence.say_by(Text::notice_you_completed_tasks, Text::notice_tasks_completed);
    return sentence.say_by(Text::notice_you_reopened_tasks, Text::notice_tasks_reopened);
}

CVText tasks_added_text(ServiceSentence& sentence) {
    std::vector<CVText> titles;
    // Reads the message's own text, with one title per line. The sentence's title would not do, as
    // its line breaks are already blanks.
    for (const std::string_view line : split(sentence.message.text, '\n')) {
        if (!line.empty())
            titles.push_back(wk_text_one_line(line));
    }
    // Without any titles the number in `value4` has to do.
    sentence.tasks = titles.empty() ? task_count(sentence, sentence.message.value4) : worker_join_list(titles);
    return sentence.say_by(Text::notice_you_added_tasks, Text::notice_tasks_added);
}

CVText birthday_text(ServiceSentence& sentence) {
    // The day is in the low eight bits and the month above them: 773 is 3 * 256 + 5, the fifth of
    // March. The year comes separately in `amount1`, where 0 means that none was given.
    const std::string day = std::to_string(sentence.message.value4 & 0xFF);
    const std::string month = std::to_string(sentence.message.value4 >> 8);
    const int64_t year = sentence.message.amount1;
    const TextId form = year != 0 ? Text::notice_birthday_with_year : Text::notice_birthday;
    return sentence.say_by(Text::notice_you_suggested_birthday, Text::notice_birthday_suggested) + ' '
           + wk_text_fill_template(cat_text(form), {{"d", day}, {"m", month}, {"y", std::to_string(year)}});
}

CVText sharing_switched_text(ServiceSentence& sentence) {
    // Protection is the opposite of sharing: protected before and not now means that sharing was
    // switched on. Where both flags agree, nothing has changed and the sentence says so.
    const bool was_protected = sentence.has(TlMessage::was_protected);
    if (was_protected == sentence.has(TlMessage::is_protected))
        return sentence.say(Text::notice_sharing_still_disabled);
    if (was_protected)
        return sentence.say_by(Text::notice_you_enabled_sharing, Text::notice_sharing_enabled);
    return sentence.say_by(Text::notice_you_disabled_sharing, Text::notice_sharing_disabled);
}

CVText sharing_requested_text(ServiceSentence& sentence) {
    // An expired request reads the same whoever made it, so this comes before the choice by
    // sender.
    if (sentence.has(TlMessage::request_expired))
        return sentence.say(Text::notice_sharing_request_expired);
    return sentence.say_by(Text::notice_you_requested_sharing, Text::notice_sharing_requested);
}

/// Empty when the action names none, or one that we do not know.
CVText community_title(const TlMessage& message) {
    if (message.action_peer_count == 0)
        return {};
    const TlChat* community = wk_peer_find_chat(message.action_ids[0]);
    // A chat record without a title is no help, so the id is tried once more as that of a channel.
    // That may find nothing, and the title is then empty.
    if (!community || community->title.empty())
        community = wk_chat_find_channel(message.action_ids[0]);
    return community ? wk_text_one_line(community->title) : CVText();
}

CVText community_text(ServiceSentence& sentence) {
    // Picks one of three wordings for the same event. A sender other than the chat itself is a
    // member who did it; otherwise the chat speaks for itself, as a broadcast channel or as
    // another chat.
    const auto say = [&](TextId by_member, TextId of_channel, TextId of_chat) {
        if (sentence.sender() != sentence.message.peer)
            return sentence.say(by_member);
        return sentence.say(sentence.in_broadcast_channel() ? of_channel : of_chat);
    };
    sentence.name = community_title(sentence.message);
    if (!sentence.name.empty())
        return say(Text::notice_added_to_named_community, Text::notice_channel_in_named_community,
                   Text::notice_chat_in_named_community);
    // The action names a community whose title is unknown. With no peer at all, the chat was taken
    // out of its community.
    if (sentence.message.action_peer_count > 0)
        return say(Text::notice_added_to_community, Text::notice_channel_in_community, Text::notice_chat_in_community);
    return say(Text::notice_removed_from_community, Text::notice_channel_left_community,
               Text::notice_chat_left_community);
}

CVText community_join_text(ServiceSentence& sentence) {
    sentence.name = community_title(sentence.message);
    return sentence.say(sentence.name.empty() ? Text::notice_joined_by_community
                                              : Text::notice_joined_by_named_community);
}

CVText free_link_text(ServiceSentence& sentence) {
    return sentence.say(sentence.message.out ? Text::notice_you_used_free_link : Text::notice_free_link_used);
}

// One bit of the message's flags tells that the story can no longer be seen. The partner's short
// name is set for both directions, and `out` chooses between them.
CVText story_mention_text(ServiceSentence& sentence) {
    constexpr uint32_t story_is_gone = 1;
    sentence.user = short_name(sentence.message.peer);
    if (sentence.has(story_is_gone))
        return sentence.say(sentence.message.out ? Text::notice_your_story_gone : Text::notice_story_gone);
    return sentence.say(sentence.message.out ? Text::notice_you_mentioned_in_story : Text::notice_mentioned_in_story);
}

// Ties each kind of action to the function that words it. The kinds do not repeat, so their order
// is free. A new kind needs an entry here, or its message gets an empty text.
constexpr std::pair<Sub, CVText (*)(ServiceSentence&)> wordings[] = {
    {Sub::payment_sent_me, payment_received_text},
    {Sub::payment_sent, payment_sent_text},
    {Sub::secure_values_sent_me, plain_text<Text::notice_empty_message>},
    {Sub::secure_values_sent, documents_text},
    {Sub::geo_proximity_reached, proximity_text},
    {Sub::set_chat_theme, theme_text},
    {Sub::web_view_data_sent_me, plain_text<Text::notice_empty_message>},
    {Sub::web_view_data_sent, plain_text<Text::notice_button_data_sent>},
    {Sub::gift_premium, bought_gift_text},
    {Sub::suggest_profile_photo, suggested_photo_text},
    {Sub::requested_peer, shared_peers_text},
    {Sub::set_chat_wallpaper, wallpaper_text},
    {Sub::gift_code, gift_code_text},
    {Sub::giveaway_launch, giveaway_launch_text},
    {Sub::giveaway_results, giveaway_results_text},
    {Sub::payment_refunded, payment_refunded_text},
    {Sub::gift_stars, bought_gift_text},
    {Sub::prize_stars, stars_prize_text},
    {Sub::star_gift, star_gift_text},
    {Sub::star_gift_unique, collectible_gift_text},
    {Sub::paid_messages_refunded, messages_refunded_text},
    {Sub::paid_messages_price, message_price_text},
    {Sub::conference_call, conference_call_text},
    {Sub::todo_completions, tasks_marked_text},
    {Sub::todo_append_tasks, tasks_added_text},
    {Sub::suggested_post_approval, post_decided_text},
    {Sub::suggested_post_success, post_paid_text},
    {Sub::suggested_post_refund, post_refunded_text},
    {Sub::gift_ton, bought_gift_text},
    {Sub::suggest_birthday, birthday_text},
    {Sub::gift_purchase_offer, gift_offer_text},
    {Sub::gift_purchase_offer_declined, declined_offer_text},
    {Sub::new_creator_pending, named_user_text<Text::notice_main_admin_pending>},
    {Sub::change_creator, named_user_text<Text::notice_main_admin_changed>},
    {Sub::no_forwards_toggle, sharing_switched_text},
    {Sub::no_forwards_request, sharing_requested_text},
    {Sub::managed_bot_created, named_user_text<Text::notice_bot_created>},
    {Sub::change_community, community_text},
    {Sub::joined_via_community, community_join_text},
    {Sub::wallet_transfer, wallet_transfer_text},
    {Sub::wallet_request, wallet_request_text},
    {Sub::reserved, free_link_text},
    {Sub::story_mention, story_mention_text},
};

} // namespace

// Fills the parts that many sentences share, then leaves the rest to the function for this kind.
// That function may overwrite them, as the list of documents does with the title, so they have to
// be set before the call.
CVText extended_action_text(ServiceSentence& sentence) {
    const TlMessage& message = sentence.message;
    sentence.user = short_name(sentence.other_party());
    sentence.title = wk_text_one_line(message.text, title_size);
    // Means something just for actions with a price: `amount1` is the year of a birthday and the
    // number of reopened tasks elsewhere.
    sentence.cost = worker_amount_text(message.amount1, message.currency1);
    for (const auto& [kind, word] : wordings) {
        if (kind == message.action_subkind)
            return word(sentence);
    }
    // No sentence for this kind of action; the caller gets an empty text.
    return {};
}
