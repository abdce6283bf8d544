/*
 * Checks the sentence shown for each kind of service message. A test lists cases of a sender, a
 * raw action and the expected sentence, built with the small JSON helpers of the fixture. The
 * fixture plays each action into the test server's world, waits for the message that the worker
 * reports, and compares its text. The sentences are those that Robin reads, so "you" is Robin. The
 * three tests differ in where the actions happen, because the same action can read differently in
 * a group, a channel or a private chat.
 */
#include "messages_test.h"

namespace {

class ServiceTexts : public MessagesTest {
protected:
    struct Case {
        // Without a group this must be robin or sam, since the other end of the chat is worked out
        // from it.
        localdc::Id from;
        Json action;
        std::string sentence;
    };

    /// The actions happen in that chat, or in the one between Robin and Sam.
    void expect_sentences(std::optional<localdc::Id> group, const std::vector<Case>& cases) {
        // A chat that the caller adds in the argument list is already in the world here, as
        // arguments are evaluated before the call.
        meet_sam();
        for (const auto& [from, action, sentence] : cases) {
            // In the private chat the action goes to the other person: from sam to robin, from
            // robin to sam.
            server.world()->send_action(from, group.value_or(from == sam ? robin : sam), action);
            // Waiting before the next action goes keeps each sentence paired with its own case; an
            // action that brought no message would stop the test here.
            const CVChatMsg line = await_message();
            EXPECT_TRUE(line.is_service());
            // The expected sentence is written in UTF-8 and has to be converted to the encoding of
            // the message's text first.
            EXPECT_EQ(line.text, txt_from_utf8(sentence));
        }
    }

    // Noor is there as a third person, whom the cases add, remove and make the main admin.
    localdc::Id add_chat(localdc::ChatKind kind) {
        return server.world()->add_chat(kind, robin, "Club", {sam, noor}).id;
    }
    // The name is the part after the prefix: "PinMessage" gives "messageActionPinMessage". Without
    // fields the action has only its type.
    static Json action(const std::string& name, Json fields = Json::object()) {
        return make("messageAction" + name, std::move(fields));
    }
    static Json user(localdc::Id id) { return make("peerUser", {{"user_id", id}}); }
    static Json users(std::vector<localdc::Id> ids) { return {{"users", ids}}; }
    // Robin is the one approached, which is why the sentences end in "from you".
    static Json near(int metres) {
        return action("GeoProximityReached", {{"from_id", user(sam)}, {"to_id", user(robin)}, {"distance", metres}});
    }
    static Json gift(int stars) { return make("starGift", {{"stars", stars}, {"sticker", make("documentEmpty")}}); }
    static Json stars(int amount) { return make("starsAmount", {{"amount", amount}}); }
};

// Adding or removing oneself reads as joining or leaving. Of six added users four are named, then
// "..." follows. The title "{from} & co" must come out unchanged, although it looks like a
// placeholder. The period is in seconds, 86400 being 1 day, and distances from 1000 metres on are
// told in km without trailing zeros: 1250 gives 1.25, 2000 gives 2.
TEST_F(ServiceTexts, InAGroup) {
    expect_sentences(
        add_chat(localdc::ChatKind::supergroup),
        {
            {sam, action("ChatAddUser", users({sam})), "Sam Okafor joined the group"},
            {robin, action("ChatAddUser", users({sam, noor})), "Robin Hale added Sam Okafor, Noor Haddad"},
            {sam, action("ChatAddUser", users({robin, noor, robin, noor, robin, noor})),
             "Sam Okafor added Robin Hale, Noor Haddad, Robin Hale, Noor Haddad ..."},
            {sam, action("ChatDeleteUser", {{"user_id", sam}}), "Sam Okafor left the group"},
            {sam, action("ChatDeleteUser", {{"user_id", noor}}), "Sam Okafor removed Noor Haddad"},
            {sam, action("ChatEditTitle", {{"title", "{from} & co"}}),
             "Sam Okafor changed the group name to «{from} & co»"},
            {sam, action("PinMessage"), "Sam Okafor pinned a message"},
            {sam, action("SetMessagesTTL", {{"period", 86400}}), "Sam Okafor set messages to auto-delete in 1 day"},
            {sam, action("TopicEdit", {{"closed", true}}), "Sam Okafor closed the topic"},
            {sam, near(1), "Sam Okafor is now within 1 meter from you"},
            {sam, near(1250), "Sam Okafor is now within 1.25 km from you"},
            {sam, near(1500), "Sam Okafor is now within 1.5 km from you"},
            {sam, near(2000), "Sam Okafor is now within 2 km from you"},
            {sam, action("GiveawayLaunch", {{"stars", 1500}}),
             "Sam Okafor just started a giveaway of 1.500 Stars to its members."},
            {sam, action("PaidMessagesPrice", {{"stars", 1}}), "Messages now cost 1 Star each in this group."},
            {robin, action("TodoCompletions", {{"completed", {1, 2}}}), "You marked 2 tasks as done."},
            {sam, action("ChangeCreator", {{"new_creator_id", noor}}),
             "Sam Okafor made Noor Haddad the new main admin of the group."},
        });
}

// The sentences speak of the channel and leave out Robin, who sends every action here.
TEST_F(ServiceTexts, InAChannel) {
    expect_sentences(add_chat(localdc::ChatKind::channel),
                     {
                         {robin, action("ChatEditTitle", {{"title", "News"}}), "Channel renamed to «News»"},
                         {robin, action("ChatDeletePhoto"), "Channel photo removed"},
                         {robin, action("PaidMessagesPrice", {{"broadcast_messages_allowed", true}}),
                          "Channel enabled Direct Messages."},
                         {robin, action("GiveawayResults"), "No winners of the giveaway could be selected."},
                     });
}

// Amounts come in the smallest unit: 499 is $4.99, and 1'500'000'000 is 1.5 Grams. A gift of 50
// Stars with 25 for its upgrade is told as 75, but a prepaid upgrade as its 25 alone. A call
// without a duration is missed when Sam made it and cancelled when Robin did. A wallet request
// without an expiry counts as expired, so the open one carries INT32_MAX.
TEST_F(ServiceTexts, InAPrivateChat) {
    const Json unique = make("starGiftUnique", {{"title", "Lantern"}});
    expect_sentences(
        std::nullopt,
        {
            {sam, action("PhoneCall"), "Missed call"},
            {robin, action("PhoneCall", {{"video", true}}), "Cancelled video call"},
            {sam, action("PhoneCall", {{"duration", 120}}), "Incoming call (2 minutes)"},
            {sam, action("ConferenceCall", {{"missed", true}}), "Missed group call"},
            {robin, action("BotAllowed", {{"app", make("botAppNotModified")}}),
             "You allowed this bot to message you when you opened App."},
            {robin, action("PaymentSent", {{"currency", "USD"}, {"total_amount", 499}}),
             "You successfully transferred $4.99 to Sam Okafor"},
            {sam, action("GiftPremium", {{"currency", "USD"}, {"amount", 1199}}), "Sam sent you a gift for $11.99"},
            {sam, action("StarGift", {{"gift", gift(1)}}), "Sam sent you a gift for 1 Star"},
            {robin, action("StarGift", {{"gift", gift(50)}, {"upgrade_stars", 25}}), "You sent a gift for 75 Stars"},
            {sam, action("StarGift", {{"gift", gift(50)}, {"upgrade_stars", 25}, {"prepaid_upgrade", true}}),
             "Sam sent an upgrade worth 25 Stars for your gift."},
            {sam, action("StarGiftUnique", {{"gift", unique}}), "Sam transferred you a gift"},
            {robin, action("StarGiftUnique", {{"gift", unique}, {"upgrade", true}}),
             "You turned the gift from Sam into a unique collectible"},
            {sam, action("StarGiftUnique", {{"gift", unique}, {"from_offer", true}, {"resale_amount", stars(9)}}),
             "Sam sold you a gift for 9 Stars"},
            {robin, action("StarGiftPurchaseOffer", {{"gift", unique}, {"price", stars(9)}}),
             "You offered 9 Stars for Lantern."},
            {robin, action("SetChatWallPaper", {{"for_both", true}, {"wallpaper", make("wallPaperNoFile")}}),
             "You set a new wallpaper for Sam and you."},
            {sam, action("SuggestBirthday", {{"birthday", make("birthday", {{"day", 5}, {"month", 3}})}}),
             "Sam suggests you add your date of birth: 3/5"},
            {sam, action("NoForwardsToggle", {{"prev_value", false}, {"new_value", true}}),
             "Sam Okafor disabled sharing in this chat"},
            {sam, action("WalletTransfer", {{"amount", 1'500'000'000}, {"comment", "Lunch"}}),
             "Sam sent you 1.5 Grams: Lunch"},
            {sam, action("WalletRequest", {{"app_name", "Shop"}}), "The request from Shop has expired"},
            {sam,
             action("WalletRequest", {{"app_name", "Shop"}, {"method", "sendTransaction"}, {"expires", INT32_MAX}}),
             "Shop asks you to send a transaction. Click to review"},
        });
}

} // namespace
