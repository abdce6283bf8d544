#pragma once

// What the files that word service messages share.

#include "core/text_encoding.h"
#include "texts/service_messages.h"
#include "tl/message_record.h"
#include "worker/peers/names.h"
#include "worker/peers/peers.h"

/// A service message, and the values of its template's placeholders. `from` starts as the sender's name.
struct ServiceSentence {
    explicit ServiceSentence(const TlMessage& service_message);

    CVText say(TextId pattern) const;
    /// The first for a message by the account itself, else the second.
    CVText say_by(TextId own, TextId others) const { return say(by_self() ? own : others); }

    /// `bit` is one of the action's own flags.
    bool has(uint32_t bit) const { return (message.action_flags & bit) != 0; }
    PeerRef sender() const;
    bool by_self() const;
    bool in_broadcast_channel() const;
    PeerRef other_party() const;
    PeerRef action_peer(size_t index) const;
    /// Those that the message has kept.
    std::vector<PeerRef> action_peers() const;

    const TlMessage& message;
    CVText from;
    CVText user;
    CVText title; ///< Also {app}.
    CVText name;  ///< Also {channel}.
    CVText cost;
    CVText count;
    CVText distance;
    CVText tasks;
};

inline constexpr PeerRef service_account = user_ref(notifications_user_id);

inline CVText short_name(PeerRef peer) {
    return wk_text_peer_name(peer, NameForm::first_name);
}

/// "Incoming call (5 minutes)"
CVText with_duration(TextId words, int32_t seconds);

/// For `TlActionKind::extended`.
CVText extended_action_text(ServiceSentence& sentence);

// These get a sentence whose `user` is the other party, whose `title` is the message's text, and whose `cost` is its
// first amount.

CVText bought_gift_text(ServiceSentence& sentence);
CVText gift_code_text(ServiceSentence& sentence);
CVText stars_prize_text(ServiceSentence& sentence);
CVText giveaway_launch_text(ServiceSentence& sentence);
CVText giveaway_results_text(ServiceSentence& sentence);
CVText star_gift_text(ServiceSentence& sentence);
CVText collectible_gift_text(ServiceSentence& sentence);
CVText gift_offer_text(ServiceSentence& sentence);
CVText declined_offer_text(ServiceSentence& sentence);

CVText payment_received_text(ServiceSentence& sentence);
CVText payment_sent_text(ServiceSentence& sentence);
CVText payment_refunded_text(ServiceSentence& sentence);
CVText messages_refunded_text(ServiceSentence& sentence);
CVText message_price_text(ServiceSentence& sentence);
CVText post_decided_text(ServiceSentence& sentence);
CVText post_paid_text(ServiceSentence& sentence);
CVText post_refunded_text(ServiceSentence& sentence);
CVText wallet_transfer_text(ServiceSentence& sentence);
CVText wallet_request_text(ServiceSentence& sentence);
