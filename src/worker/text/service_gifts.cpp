// The sentences about gifts and giveaways.

#include "texts/worker.h"
#include "tl/flag_bits.h"
#include "tl/star_gift.h"
#include "worker/text/formats.h"
#include "worker/text/service_sentence.h"

namespace {

namespace gift_bit = tl_flag::message_action_star_gift;
namespace unique_bit = tl_flag::message_action_star_gift_unique;

// Just 1 takes the singular pattern, so 0 reads as plural.
CVText stars_text(int64_t stars) {
    return cat_format(stars == 1 ? Text::n_star : Text::n_stars, wk_text_group_digits(stars));
}

CVText plain_gift_text(const ServiceSentence& sentence) {
    return sentence.say_by(Text::notice_you_sent_gift, Text::notice_gift_received);
}

bool is_collectible(const TlMessage& message) {
    return message.amount3 == to_underlying(TlGiftKind::unique);
}

/// Gifts to a channel are announced by the service's own account. `peer_bit` says that the action names a receiver.
bool goes_to_channel(const ServiceSentence& sentence, uint32_t peer_bit) {
    // Slot 1 of the action's peers is the receiver. The flag is tested before the slot is read,
    // and a user as receiver fails the last test and gets the ordinary wording.
    return sentence.sender() == service_account && sentence.has(peer_bit)
           && sentence.action_peer(1).kind == PeerKind::channel;
}

// The total paid in stars, or 0 for a collectible. star_gift_text takes that 0 as the sign for its
// collectible wording, so a gift whose amounts add up to nothing is worded that way too.
int64_t gift_price(const ServiceSentence& sentence) {
    const TlMessage& gift = sentence.message;
    if (is_collectible(gift))
        return 0;
    if (sentence.has(gift_bit::prepaid_upgrade))
        return gift.amount1;
    // Unsigned, since the service's numbers may be anything.
    const auto upgrade = static_cast<uint64_t>(sentence.has(gift_bit::upgrade_separate) ? 0 : gift.amount1);
    // With 500 in `amount2` and 100 in `amount1` this gives 600, or 500 when upgrade_separate is
    // set. Unsigned addition wraps where signed overflow would be undefined.
    return static_cast<int64_t>(static_cast<uint64_t>(gift.amount2) + upgrade);
}

// The flag has to be tested as well: action_peer reports an empty slot as a user, so slot 0 means
// nothing without it.
bool names_another_giver(const ServiceSentence& sentence) {
    return sentence.has(gift_bit::from_id) && !wk_peer_is_self(sentence.action_peer(0));
}

// The caller has made sure that the sender is the service account, so the giver is read from slot
// 0 and not left to say_by. Without another giver's name the gift counts as this account's own.
CVText channel_gift_text(ServiceSentence& sentence) {
    const bool is_upgrade = sentence.has(gift_bit::prepaid_upgrade);
    sentence.name = wk_peer_name(sentence.action_peer(1));
    if (!names_another_giver(sentence))
        return sentence.say(is_upgrade ? Text::notice_you_paid_channel_upgrade : Text::notice_you_sent_channel_gift);
    sentence.user = short_name(sentence.action_peer(0));
    return sentence.say(is_upgrade ? Text::notice_you_paid_others_upgrade : Text::notice_channel_gift_sent);
}

CVText prepaid_upgrade_text(ServiceSentence& sentence) {
    // `from` loses the sender's name here: both it and `name` become the other party, which is the
    // chat for an own message and the sender otherwise.
    sentence.from = sentence.name = short_name(sentence.other_party());
    sentence.user = short_name(sentence.action_peer(0));
    // A third person paid: the giver in slot 0 is neither this account nor the sender. If A writes
    // and slot 0 holds B, this pair is used; if it holds A, the pair below.
    if (names_another_giver(sentence) && sentence.action_peer(0) != sentence.sender())
        return sentence.say_by(Text::notice_you_paid_others_upgrade, Text::notice_others_upgrade_paid);
    return sentence.say_by(Text::notice_you_paid_upgrade, Text::notice_upgrade_paid);
}

// What collectible_gift_text works out once from flags and amounts, so that the pattern choosers
// need not know where the message keeps it.
struct Collectible {
    PeerRef actor;
    bool has_price = false;
    bool is_upgrade = false;
};

// Another actor is handled first; what is left is this account or the service account. A price
// outranks an upgrade: another user's gift with both reads as sent, not as upgraded.
TextId channel_collectible_pattern(const Collectible& gift) {
    if (gift.actor != service_account && !wk_peer_is_self(gift.actor)) {
        if (gift.has_price)
            return Text::notice_channel_gift_sent;
        return gift.is_upgrade ? Text::notice_channel_gift_upgraded : Text::notice_channel_gift_transferred;
    }
    if (gift.has_price)
        return Text::notice_you_sent_channel_gift;
    if (gift.actor == service_account)
        return Text::notice_someone_transferred_to_channel;
    return gift.is_upgrade ? Text::notice_you_upgraded_channel_gift : Text::notice_you_transferred_to_channel;
}

// The order matters: if an assigned or crafted gift carries a price as well, testing the price
// earlier would word it as bought.
TextId own_collectible_pattern(const ServiceSentence& sentence, const Collectible& gift) {
    if (sentence.has(unique_bit::assigned))
        return Text::notice_gift_displayed;
    if (sentence.has(unique_bit::craft))
        return Text::notice_gift_crafted;
    if (gift.has_price)
        return Text::notice_you_bought_gift;
    if (gift.actor == service_account)
        return Text::notice_someone_transferred_gift;
    return gift.is_upgrade ? Text::notice_you_upgraded_own_gift : Text::notice_you_transferred_collectible;
}

void describe_offer(ServiceSentence& sentence) {
    sentence.cost = worker_star_amount_text(sentence.message);
    sentence.name = sentence.title;
}

} // namespace

CVText bought_gift_text(ServiceSentence& sentence) {
    const bool is_anonymous = sentence.sender() == service_account;
    return is_anonymous ? sentence.say(Text::notice_gift_from_unknown) : plain_gift_text(sentence);
}

CVText gift_code_text(ServiceSentence& sentence) {
    namespace bit = tl_flag::message_action_gift_code;
    if (!sentence.has(bit::boost_peer))
        return plain_gift_text(sentence);
    sentence.name = wk_peer_name(sentence.action_peer(0));
    // Tested before via_giveaway, so an unclaimed prize from a giveaway is not announced as won.
    if (sentence.has(bit::unclaimed))
        return sentence.say(Text::notice_prize_unclaimed);
    return sentence.say(sentence.has(bit::via_giveaway) ? Text::notice_prize_won : Text::notice_gift_from_channel);
}

CVText stars_prize_text(ServiceSentence& sentence) {
    sentence.name = wk_peer_name(sentence.action_peer(0));
    const bool is_unclaimed = sentence.has(tl_flag::message_action_prize_stars::unclaimed);
    return sentence.say(is_unclaimed ? Text::notice_prize_unclaimed : Text::notice_prize_won);
}

CVText giveaway_launch_text(ServiceSentence& sentence) {
    const int64_t stars = sentence.message.amount2;
    sentence.cost = stars_text(stars);
    // in_broadcast_channel is also false for a chat that is not known, so the second test is
    // needed to give such a chat the channel wording and not the group's.
    if (sentence.in_broadcast_channel() || !wk_peer_find_chat(sentence.message.peer))
        return sentence.say(stars != 0 ? Text::notice_channel_stars_giveaway : Text::notice_channel_giveaway);
    return sentence.say(stars != 0 ? Text::notice_group_stars_giveaway : Text::notice_group_giveaway);
}

CVText giveaway_results_text(ServiceSentence& sentence) {
    const int32_t winners = sentence.message.value4;
    const bool some_unclaimed = sentence.message.amount1 != 0;
    const bool of_stars = sentence.has(tl_flag::message_action_giveaway_results::stars);
    sentence.count = wk_text_group_digits(winners);
    if (winners == 0)
        return sentence.say(Text::notice_no_winners);
    // No singular here: 1 winner with prizes left over takes the same pattern as 20. With nothing
    // left over, 1 winner of stars gives notice_stars_winner and 20 give notice_stars_winners.
    if (some_unclaimed)
        return sentence.say(of_stars ? Text::notice_some_stars_winners : Text::notice_some_winners);
    if (of_stars)
        return sentence.say(winners == 1 ? Text::notice_stars_winner : Text::notice_stars_winners);
    return sentence.say(winners == 1 ? Text::notice_winner : Text::notice_winners);
}

CVText star_gift_text(ServiceSentence& sentence) {
    const int64_t price = gift_price(sentence);
    if (price == 0)
        return sentence.say_by(Text::notice_you_sent_collectible, Text::notice_collectible_received);
    // From here on `cost` is the total price and no longer the first amount.
    sentence.cost = stars_text(price);
    if (goes_to_channel(sentence, gift_bit::peer))
        return channel_gift_text(sentence);

    const bool is_anonymous = sentence.sender() == service_account;
    // Comes after the channel case, whose sender is the service account as well and which would
    // otherwise read as a gift from an unknown giver.
    if (is_anonymous || wk_peer_is_self(sentence.message.peer)) {
        if (sentence.has(gift_bit::auction_acquired))
            return sentence.say(Text::notice_auction_won);
        return sentence.say(is_anonymous ? Text::notice_gift_from_unknown : Text::notice_you_bought_gift);
    }
    return sentence.has(gift_bit::prepaid_upgrade) ? prepaid_upgrade_text(sentence) : plain_gift_text(sentence);
}

CVText collectible_gift_text(ServiceSentence& sentence) {
    const TlMessage& message = sentence.message;
    // The actor is the named giver if there is one, else the sender. The price sits in `amount1`
    // for TON and in `amount2` for stars, so reading the wrong field could report a paid gift as
    // free.
    const Collectible gift{
        .actor = sentence.has(unique_bit::from_id) ? sentence.action_peer(0) : sentence.sender(),
        .has_price = (sentence.has(TlMessage::price_is_ton) ? message.amount1 : message.amount2) != 0,
        .is_upgrade = sentence.has(unique_bit::upgrade),
    };
    // Must run before the channel case: that one puts the channel in `name`, and describe_offer
    // would overwrite it with the title.
    describe_offer(sentence);
    if (goes_to_channel(sentence, unique_bit::peer)) {
        sentence.name = wk_peer_name(sentence.action_peer(1));
        sentence.user = short_name(gift.actor);
        return sentence.say(channel_collectible_pattern(gift));
    }
    if (sentence.has(unique_bit::prepaid_upgrade)) {
        sentence.user = short_name(gift.actor);
        return sentence.say_by(Text::notice_you_unpacked_gift, Text::notice_gift_unpacked);
    }
    if (wk_peer_is_self(message.peer) || gift.actor == service_account)
        return sentence.say(own_collectible_pattern(sentence, gift));
    // Tested before the price, since a sold gift that carries one would otherwise be worded as a
    // plain gift.
    if (sentence.has(unique_bit::from_offer))
        return sentence.say_by(Text::notice_you_sold_gift, Text::notice_gift_sold);
    if (gift.has_price)
        return plain_gift_text(sentence);
    if (gift.is_upgrade)
        return sentence.say_by(Text::notice_you_upgraded_gift, Text::notice_gift_upgraded);
    return sentence.say_by(Text::notice_you_transferred_gift, Text::notice_gift_transferred);
}

CVText gift_offer_text(ServiceSentence& sentence) {
    if (!is_collectible(sentence.message))
        return {};
    describe_offer(sentence);
    return sentence.say_by(Text::notice_you_offered, Text::notice_offer_received);
}

CVText declined_offer_text(ServiceSentence& sentence) {
    if (!is_collectible(sentence.message))
        return {};
    describe_offer(sentence);
    // For another's message `user` becomes the sender's name as `from` has it; for an own one it
    // stays the other party.
    if (!sentence.by_self())
        sentence.user = sentence.from;
    if (sentence.has(tl_flag::message_action_star_gift_purchase_offer_declined::expired))
        return sentence.say_by(Text::notice_offer_expired, Text::notice_your_offer_expired);
    return sentence.say_by(Text::notice_you_rejected_offer, Text::notice_your_offer_rejected);
}
