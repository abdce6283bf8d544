// Plain calls: each writes the right fields, and does not take a refusal for success.

#include "api/administration.h"
#include "api/api_test.h"
#include "api/boosts.h"
#include "api/bots.h"
#include "api/chat_creation.h"
#include "api/chat_lists.h"
#include "api/chat_settings.h"
#include "api/emoji.h"
#include "api/joining.h"
#include "api/membership.h"
#include "api/payments.h"
#include "api/peer_lookup.h"
#include "api/privacy.h"
#include "api/sessions.h"
#include "api/stickers.h"
#include "api/web_sessions.h"
#include "api/welcome.h"
#include "crypto/srp.h"

#include <functional>

namespace {

// Runs tables of calls that the server refuses one by one. As no case gets a real answer, the
// tables cover the writing of requests and the handling of refusals, not the reading of results.
class Requests : public ApiTest {
protected:
    // One row of a table: a call that has not run yet, and the request it should write.
    struct Case {
        // Held as a function because the call may run only after its request has been scripted;
        // calling it while the table is built would be too early.
        std::function<ApiStatus()> call;
        // An owned string, since the payment cases join theirs from several pieces.
        std::string request;
    };

    // Works through the rows in order, scripting one refusal and then making the one call that
    // should meet it. Rows share a connection, so a call that wrote nothing or wrote twice could
    // disturb the rows after it.
    void check(std::initializer_list<Case> cases) {
        for (const auto& [call, request] : cases) {
            // The message is deliberately none of those that some calls take for success, such as
            // PHOTO_NOT_MODIFIED or USERNAME_NOT_MODIFIED.
            expect(request, "rpc_error{error_code: 400, error_message: 'REFUSED'}");
            // Does not stop at the first failure, so the remaining rows still run; the request
            // text is printed to tell which row it was.
            EXPECT_FALSE(call().ok()) << request;
        }
    }

    // The emoji list calls take their hash from here and write it as 6. It is not zero, so a call
    // that ignored it and wrote 0 would be noticed.
    uint64_t list_hash = 6;
};

// Several calls here pick their request from an argument. Leaving a channel becomes
// channels.leaveChannel, while leaving a basic group becomes messages.deleteChatUser for the
// account itself. A channel is created as a broadcast unless the third field is true, which makes
// it a megagroup.
TEST_F(Requests, OfChats) {
    // A single user is enough to show that the list is written as input users.
    const std::vector users{user};
    // Take care with the welcome messages at the end: id 5 deletes that one message, but id 0
    // selects the request that deletes them all. The rights value 2 is written as send_messages:
    // true with until_date 0. The number 9 that ends several argument lists has no counterpart in
    // the request text, so it must not leak into it.
    check({
        {CALL(api_messages_create_chat, users, "t", 5),
         "messages.createChat{users: [$as_user], title: 't', ttl_period: 5}"},
        {CALL(api_channels_create_channel, {"t", "a"}),
         "channels.createChannel{broadcast: true, title: 't', about: 'a'}"},
        {CALL(api_channels_create_channel, {"t", "a", true, 5}),
         "channels.createChannel{megagroup: true, title: 't', about: 'a', ttl_period: 5}"},
        {CALL(api_channels_invite_to_channel, channel, users),
         "channels.inviteToChannel{channel: $as_channel, users: [$as_user]}"},
        {CALL(api_channels_get_participant, channel, user),
         "channels.getParticipant{channel: $as_channel, participant: $user}"},
        {CALL(api_messages_edit_chat_default_banned_rights, group, 2),
         "messages.editChatDefaultBannedRights{peer: $group, "
         "banned_rights: chatBannedRights{send_messages: true, until_date: 0}}"},
        {CALL(api_messages_toggle_no_forwards, group, true), "messages.toggleNoForwards{peer: $group, enabled: true}"},
        {CALL(api_channels_toggle_slow_mode, channel, 30),
         "channels.toggleSlowMode{channel: $as_channel, seconds: 30}"},
        {CALL(api_channels_get_admined_public_channels, 4, 9), "channels.getAdminedPublicChannels{for_personal: true}"},
        {CALL(api_get_chats_noargs, 9), "communities.getJoinedCommunities"},
        {CALL(api_messages_check_chat_invite, "h"), "messages.checkChatInvite{hash: 'h'}"},
        {CALL(api_messages_import_chat_invite, "h"), "messages.importChatInvite{hash: 'h'}"},
        {CALL(api_messages_migrate_chat, 8), "messages.migrateChat{chat_id: 8}"},
        {CALL(api_channels_leave_channel, channel), "channels.leaveChannel{channel: $as_channel}"},
        {CALL(api_channels_leave_channel, group), "messages.deleteChatUser{chat_id: 8, user_id: inputUserSelf}"},
        {CALL(api_channels_delete_channel, channel), "channels.deleteChannel{channel: $as_channel}"},
        {CALL(api_messages_get_invite_link, group, InviteLinkSource::new_link),
         "messages.exportChatInvite{peer: $group}"},
        {CALL(api_messages_get_exported_chat_invites, group),
         "messages.getExportedChatInvites{peer: $group, admin_id: inputUserSelf, limit: 1}"},
        {CALL(api_premium_get_boosts_status, channel), "premium.getBoostsStatus{peer: $channel}"},
        {CALL(api_premium_get_my_boosts, 9), "premium.getMyBoosts"},
        {CALL(api_messages_request_main_web_view, user),
         "messages.requestMainWebView{peer: $user, bot: $as_user, platform: *}"},
        {CALL(api_messages_get_welcome_messages, group, 9), "ephemeral.getWelcomeMessages{peer: $group, hash: 0}"},
        {CALL(api_messages_send_welcome_message, group, "m"),
         "ephemeral.sendMessage{welcome: true, peer: $group, receiver_id: inputUserEmpty, message: 'm', random_id: *}"},
        {CALL(api_messages_edit_welcome_message, group, 5, "m"),
         "ephemeral.editMessage{welcome: true, peer: $group, receiver_id: inputUserEmpty, id: 5, message: 'm'}"},
        {CALL(api_messages_delete_welcome_messages, group, 5), "ephemeral.deleteWelcomeMessage{peer: $group, id: 5}"},
        {CALL(api_messages_delete_welcome_messages, group, 0), "ephemeral.deleteAllWelcomeMessages{peer: $group}"},
    });

    // Stands apart from the table because this function returns a plain number, where a row needs
    // an ApiStatus. An empty theme list gives 0.
    expect("account.getChatThemes{hash: 0}", "account.themes{themes: []}");
    EXPECT_EQ(api_account_get_chat_themes(connection), 0);
}

// Optional parts are left out when they are not set: a colour for the name has no for_profile,
// while the profile colour writes it as true.
TEST_F(Requests, OfTheAccount) {
    // An empty rule list is not sent as an empty list but as a single rule that disallows
    // everybody. In the global settings, flag 1 becomes the archive-and-mute option and the price
    // of 5 becomes paid stars, with disallowed_gifts written even though no gift is barred. A
    // collectible takes precedence: emoji status 4 with collectible 5 writes only the 5, whereas 4
    // with 0 writes the document id.
    check({
        {CALL(api_account_get_privacy, PrivacyKey::last_seen),
         "account.getPrivacy{key: inputPrivacyKeyStatusTimestamp}"},
        {CALL(api_account_set_privacy, PrivacyKey::calls, {}),
         "account.setPrivacy{key: inputPrivacyKeyPhoneCall, rules: [inputPrivacyValueDisallowAll]}"},
        {CALL(api_account_get_global_privacy_settings), "account.getGlobalPrivacySettings"},
        {CALL(api_account_set_global_privacy_settings, {.flags = 1, .message_price = 5}),
         "account.setGlobalPrivacySettings{settings: globalPrivacySettings{archive_and_mute_new_noncontact_peers: "
         "true, noncontact_peers_paid_stars: 5, disallowed_gifts: disallowedGiftsSettings}}"},
        {CALL(api_account_get_authorizations, 9), "account.getAuthorizations"},
        {CALL(api_account_reset_authorization, 5), "account.resetAuthorization{hash: 5}"},
        {CALL(api_auth_reset_authorizations), "auth.resetAuthorizations"},
        {CALL(api_account_set_authorization_ttl, 30), "account.setAuthorizationTTL{authorization_ttl_days: 30}"},
        {CALL(api_account_get_account_ttl), "account.getAccountTTL"},
        {CALL(api_account_set_account_ttl, 30), "account.setAccountTTL{ttl: accountDaysTTL{days: 30}}"},
        {CALL(api_account_get_web_authorizations, 9), "account.getWebAuthorizations"},
        {CALL(api_account_reset_web_authorization, 5), "account.resetWebAuthorization{hash: 5}"},
        {CALL(api_account_reset_web_authorizations), "account.resetWebAuthorizations"},
        {CALL(api_contacts_toggle_top_peers, false), "contacts.toggleTopPeers{enabled: false}"},
        {CALL(api_account_update_color, {PeerColorUse::profile, 3, 4}),
         "account.updateColor{for_profile: true, color: peerColor{color: 3, background_emoji_id: 4}}"},
        {CALL(api_account_update_color, {.collectible_id = 5}),
         "account.updateColor{color: inputPeerColorCollectible{collectible_id: 5}}"},
        {CALL(api_account_update_emoji_status, 4, 0),
         "account.updateEmojiStatus{emoji_status: emojiStatus{document_id: 4}}"},
        {CALL(api_account_update_emoji_status, 4, 5),
         "account.updateEmojiStatus{emoji_status: inputEmojiStatusCollectible{collectible_id: 5}}"},
    });
}

// The hash in most of these list requests is a fixed 0, which asks for the full list; the three
// account lists send the caller's hash instead.
TEST_F(Requests, OfStickersAndGifs) {
    using Kind = StickerSetChoice::Kind;
    // Two ids, to show that the order is kept in the written list.
    const std::vector<uint64_t> ids{4, 5};
    RawInputPeer bot = user;
    // Only the id and the access hash are filled in; the request text accepts any file reference,
    // so an unset one does not matter here.
    TlDocumentRef gif;
    gif.id = 4;
    gif.access_hash = 5;
    // The kind of a sticker set decides the method: recent and faved sets have requests of their
    // own, and a set chosen by name goes through messages.getStickerSet with its short name.
    // Saving and unsaving a GIF share one method, told apart by the unsave field. The inline query
    // names the bot but is asked from the account's own chat, inputPeerSelf.
    check({
        {CALL(api_messages_get_all_stickers, 9), "messages.getAllStickers{hash: 0}"},
        {CALL(api_messages_get_emoji_stickers, 9), "messages.getEmojiStickers{hash: 0}"},
        {CALL(api_messages_search_sticker_sets, "q", 9, 1), "messages.searchStickerSets{q: 'q', hash: 0}"},
        {CALL(api_messages_get_featured_stickers, 9, 1), "messages.getFeaturedStickers{hash: 0}"},
        {CALL(api_messages_get_featured_emoji_stickers, 9), "messages.getFeaturedEmojiStickers{hash: 0}"},
        {CALL(api_messages_install_sticker_set, 4, 5),
         "messages.installStickerSet{stickerset: inputStickerSetID{id: 4, access_hash: 5}, archived: false}"},
        {CALL(api_messages_get_sticker_set, {Kind::recent}, 9), "messages.getRecentStickers{hash: 0}"},
        {CALL(api_messages_get_sticker_set, {Kind::faved}, 9), "messages.getFavedStickers{hash: 0}"},
        {CALL(api_messages_get_sticker_set, {Kind::by_name, 0, 0, "n"}, 9),
         "messages.getStickerSet{stickerset: inputStickerSetShortName{short_name: 'n'}, hash: 0}"},
        {CALL(api_messages_get_custom_emoji_documents, ids), "messages.getCustomEmojiDocuments{document_id: [4, 5]}"},
        {CALL(api_account_get_default_background_emojis, list_hash, 9), "account.getDefaultBackgroundEmojis{hash: 6}"},
        {CALL(api_account_get_channel_default_emoji_statuses, list_hash, 9),
         "account.getChannelDefaultEmojiStatuses{hash: 6}"},
        {CALL(api_account_get_channel_restricted_status_emojis, list_hash, 9),
         "account.getChannelRestrictedStatusEmojis{hash: 6}"},
        {CALL(api_messages_get_saved_gifs, 9), "messages.getSavedGifs{hash: 0}"},
        {CALL(api_messages_save_gif, gif, GifSaving::unsave),
         "messages.saveGif{id: inputDocument{id: 4, access_hash: 5, file_reference: *}, unsave: true}"},
        {CALL(api_messages_get_inline_bot_results, bot, "q", "o", 9),
         "messages.getInlineBotResults{bot: $as_user, peer: inputPeerSelf, query: 'q', offset: 'o'}"},
    });
}

// Forms are fetched and sent in separate calls, so the invoice has to be written the same way in
// both; sharing its text between the rows checks just that.
TEST_F(Requests, OfPayments) {
    // Distinct numbers for stars and amount, so that swapping the two fields would show: 50 stars
    // for an amount of 99.
    const TopupOption option{.stars = 50, .amount = 99, .currency = "EUR"};
    // Used by three rows: fetching the form, and paying it with new or with saved credentials.
    const std::string topup = "invoice: inputInvoiceStars{purpose: "
                              "inputStorePaymentStarsTopup{stars: 50, currency: 'EUR', amount: 99}}";
    // Used by two rows. The true in {"s", true} becomes ton: true, and the buyer is the receiver.
    const std::string resale = "invoice: inputInvoiceStarGiftResale{ton: true, slug: 's', to_id: inputPeerSelf}";
    // The bytes themselves are not compared, as the request text takes any tmp_password.
    const Bytes password{1, 2};
    // The two sendPaymentForm rows differ only in the credentials. With data "j" and saving on,
    // the data is wrapped as JSON with save: true; with the saved id "c", the id and the temporary
    // password are sent instead. In the password check, srp_id is pinned to 5 while A and M1 may
    // be anything. Gift lists are read in pages of 50, continued by the offset "o".
    check({
        {CALL(api_payments_get_star_gifts, 9), "payments.getStarGifts{hash: 0}"},
        {CALL(api_payments_get_saved_star_gifts, "o"),
         "payments.getSavedStarGifts{exclude_unlimited: true, exclude_upgradable: true, exclude_unupgradable: true, "
         "peer: inputPeerSelf, offset: 'o', limit: 50}"},
        {CALL(api_payments_get_resale_star_gifts, 4, "o"),
         "payments.getResaleStarGifts{sort_by_price: true, attributes_hash: 0, gift_id: 4, offset: 'o', limit: 50}"},
        {CALL(api_payments_get_stars_status, StarsCurrency::ton),
         "payments.getStarsStatus{ton: true, peer: inputPeerSelf}"},
        {CALL(api_payments_get_payment_form, {"s", true}), "payments.getPaymentForm{" + resale + "}"},
        {CALL(api_payments_send_stars_form, 3, {"s", true}), "payments.sendStarsForm{form_id: 3, " + resale + "}"},
        {CALL(api_payments_get_stars_topup_options, 9), "payments.getStarsTopupOptions"},
        {CALL(api_payments_get_payment_form_invoice, option), "payments.getPaymentForm{" + topup + "}"},
        {CALL(api_account_get_tmp_password, {.srp_id = 5}, 60, 9),
         "account.getTmpPassword{password: inputCheckPasswordSRP{srp_id: 5, A: *, M1: *}, period: 60}"},
        {CALL(api_payments_send_payment_form, option, 3, {"j", true, {}, {}}),
         "payments.sendPaymentForm{form_id: 3, " + topup
             + ", credentials: inputPaymentCredentials{save: true, data: dataJSON{data: 'j'}}}"},
        {CALL(api_payments_send_payment_form, option, 3, {{}, false, "c", password}),
         "payments.sendPaymentForm{form_id: 3, " + topup
             + ", credentials: inputPaymentCredentialsSaved{id: 'c', tmp_password: *}}"},
        {CALL(api_payments_clear_saved_info, 1), "payments.clearSavedInfo{credentials: true}"},
    });
}

} // namespace
