// The sentences about payments, prices and the wallet.

#include "tl/flag_bits.h"
#include "worker/protocol/published.h"
#include "worker/text/formats.h"
#include "worker/text/service_sentence.h"
#include "worker/text/templates.h"

namespace {

// The numbers come from the message through a cast, so the order of the names is fixed:
// send_transaction is 1, disconnect is 4. A number beyond these is kept as it is and falls to the
// default in open_request_pattern.
enum class WalletMethod : int64_t { other, send_transaction, sign_data, sign_message, disconnect };

/// A user with a name, else the wallet's address.
CVText transfer_partner(const ServiceSentence& sentence) {
    const TlMessage& transfer = sentence.message;
    const PeerRef partner = transfer.out ? transfer.peer : sentence.sender();
    const TlUser* user = partner.kind == PeerKind::user ? wk_peer_find_user(partner.id) : nullptr;
    // A first or a last name is enough. The service account and users that are not found fall back
    // to the address in `media_title`.
    const bool has_name = user && partner != service_account && !(user->first_name.empty() && user->last_name.empty());
    return has_name ? short_name(partner) : wk_text_one_line(transfer.media_title);
}

// Reads `user`, so wallet_transfer_text must fill it first. An incoming transfer in the service
// account's chat is worded without a sender even when `user` holds an address.
TextId transfer_pattern(const ServiceSentence& sentence) {
    if (sentence.message.out)
        return sentence.user.empty() ? Text::notice_transfer_sent : Text::notice_transfer_sent_to;
    const bool is_unnamed = sentence.user.empty() || sentence.message.peer == service_account;
    return is_unnamed ? Text::notice_transfer_received : Text::notice_transfer_received_from;
}

TextId open_request_pattern(WalletMethod method) {
    switch (method) {
    case WalletMethod::send_transaction:
        return Text::notice_app_wants_transaction;
    case WalletMethod::sign_data:
        return Text::notice_app_wants_data_signed;
    case WalletMethod::sign_message:
        return Text::notice_app_wants_message_signed;
    case WalletMethod::disconnect:
        return Text::notice_app_wants_to_disconnect;
    default:
        return Text::notice_app_request;
    }
}

} // namespace

CVText payment_received_text(ServiceSentence& sentence) {
    const bool is_recurring = sentence.has(tl_flag::message_action_payment_sent_me::recurring_used);
    return sentence.say(is_recurring ? Text::notice_bot_received_recurring : Text::notice_bot_received);
}

CVText payment_sent_text(ServiceSentence& sentence) {
    namespace bit = tl_flag::message_action_payment_sent;
    sentence.user = wk_peer_name(sentence.message.peer);
    // Wins over recurring_init if both flags are set.
    if (sentence.has(bit::recurring_used))
        return sentence.say(Text::notice_charged_recurring);
    return sentence.say(sentence.has(bit::recurring_init) ? Text::notice_paid_and_allowed : Text::notice_paid);
}

CVText payment_refunded_text(ServiceSentence& sentence) {
    // The refund names its peer in slot 0, not through the chat that the message is in.
    sentence.user = wk_peer_name(sentence.action_peer(0));
    return sentence.say(Text::notice_refunded);
}

CVText messages_refunded_text(ServiceSentence& sentence) {
    const int64_t stars = sentence.message.amount2;
    sentence.count = wk_text_group_digits(stars);
    // `from` gives up the sender's name, which in an own message is this account's, so that it and
    // `name` both stand for the other party.
    sentence.from = sentence.name = sentence.user;
    if (stars == 1)
        return sentence.say_by(Text::notice_you_refunded_star, Text::notice_star_refunded);
    return sentence.say_by(Text::notice_you_refunded_stars, Text::notice_stars_refunded);
}

CVText message_price_text(ServiceSentence& sentence) {
    const int64_t stars = sentence.message.amount2;
    sentence.count = wk_text_group_digits(stars);
    // A price of 0 means two things: in a group messages are free, while in a broadcast channel
    // the flag further down decides between on and off. An unknown chat is treated like a group.
    if (!sentence.in_broadcast_channel()) {
        if (stars == 0)
            return sentence.say(Text::notice_messages_free);
        return sentence.say(stars == 1 ? Text::notice_messages_cost_star : Text::notice_messages_cost_stars);
    }
    if (stars != 0)
        return sentence.say(stars == 1 ? Text::notice_direct_messages_star : Text::notice_direct_messages_stars);
    const bool allowed = sentence.has(tl_flag::message_action_paid_messages_price::broadcast_messages_allowed);
    return sentence.say(allowed ? Text::notice_direct_messages_on : Text::notice_direct_messages_off);
}

CVText post_decided_text(ServiceSentence& sentence) {
    namespace bit = tl_flag::message_action_suggested_post_approval;
    // A rejection hides balance_too_low; with neither flag the agreement is announced.
    if (sentence.has(bit::rejected))
        return sentence.say(Text::notice_post_rejected);
    return sentence.say(sentence.has(bit::balance_too_low) ? Text::notice_transaction_failed
                                                           : Text::notice_agreement_reached);
}

CVText post_paid_text(ServiceSentence& sentence) {
    const TlMessage& post = sentence.message;
    sentence.from = sentence.user;
    if (sentence.has(TlMessage::price_is_ton)) {
        sentence.count = wk_text_ton_amount(post.amount1);
        // `amount1` is in nanos, so the singular is for exactly one whole gram: nanos_per_gram
        // itself takes it, one nano more or less takes the plural. Stars are whole, so there the
        // test is against 1.
        return sentence.say(post.amount1 == nanos_per_gram ? Text::notice_post_paid_gram
                                                           : Text::notice_post_paid_grams);
    }
    sentence.count = wk_text_group_digits(post.amount2);
    return sentence.say(post.amount2 == 1 ? Text::notice_post_paid_star : Text::notice_post_paid_stars);
}

CVText post_refunded_text(ServiceSentence& sentence) {
    const bool by_payer = sentence.has(tl_flag::message_action_suggested_post_refund::payer_initiated);
    return sentence.say(by_payer ? Text::notice_post_refunded_by_user : Text::notice_post_refunded_by_admin);
}

CVText wallet_transfer_text(ServiceSentence& sentence) {
    constexpr uint32_t comment_is_encrypted = 1 << 1;
    const int64_t amount = sentence.message.amount2;
    const TextId unit = amount == nanos_per_gram ? Text::notice_gram : Text::notice_grams;
    // The unit's pattern is filled first, as the finished amount then goes into the sentence's
    // template as {cost}.
    sentence.cost = wk_text_fill_template(cat_text(unit), {{"amount", wk_text_ton_amount(amount)}});
    sentence.user = transfer_partner(sentence);

    const CVText text = sentence.say(transfer_pattern(sentence));
    // An encrypted comment is replaced by a fixed notice; otherwise the comment is the message's
    // text, which arrives in `title`. With neither, the sentence stands alone.
    const CVText comment =
        sentence.has(comment_is_encrypted) ? sentence.say(Text::notice_encrypted_comment) : sentence.title;
    if (comment.empty())
        return text;
    return wk_text_fill_template(cat_text(Text::notice_with_comment), {{"text", text}, {"comment", comment}});
}

CVText wallet_request_text(ServiceSentence& sentence) {
    constexpr uint32_t accepted = 1 << 2;
    constexpr uint32_t declined = 1 << 3;
    // `title` fills {app}; with an empty one the named pattern would have a gap, hence the pairs.
    const auto say = [&](TextId named, TextId unnamed) {
        return sentence.say(sentence.title.empty() ? unnamed : named);
    };
    // Answers are tested before the time, so a request that was accepted or declined keeps saying
    // so after it has run out.
    if (sentence.has(accepted))
        return say(Text::notice_app_request_accepted, Text::notice_request_accepted);
    if (sentence.has(declined))
        return say(Text::notice_app_request_declined, Text::notice_request_declined);
    // `value4` is the deadline in server time, and reaching it is enough: with a deadline of 1000
    // the request is open at 999 and expired at 1000.
    if (static_cast<UnixTime>(sentence.message.value4) <= worker_server_time())
        return say(Text::notice_app_request_expired, Text::notice_request_expired);

    const auto method = static_cast<WalletMethod>(sentence.message.amount1);
    const CVText text = say(open_request_pattern(method), Text::notice_unnamed_app_request);
    // The hint to click is added for `other` and send_transaction. A number outside the enum
    // shares the wording of `other` but returns here, without the hint.
    if (method != WalletMethod::other && method != WalletMethod::send_transaction)
        return text;
    return wk_text_fill_template(cat_text(Text::notice_click_to_review), {{"text", text}});
}
