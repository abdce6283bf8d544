/*
 * Checks that administration calls, from invite links to boosts and communities, put their
 * arguments into the right request fields and accept the service's answers. The first test runs a
 * table whose rows pair a call with the request it has to send and the answer it gets. The other
 * two follow calls that send more than one request, where the order of the script is the order the
 * call has to keep. Requests that differ from the script or are never sent are reported by the
 * fixture, so the bodies check little more than the returned status.
 */
#include "api/administration.h"

#include "api/api_test.h"
#include "api/boosts.h"
#include "api/chat_creation.h"
#include "api/chat_lists.h"
#include "api/chat_settings.h"
#include "api/invite_links.h"

#include <functional>

namespace {

using AdminCalls = ApiTest;

// The two views own nothing, so a row gives them string literals or the constexpr `invite`, which
// outlive the loop.
struct Case {
    std::function<ApiStatus()> call;
    std::string_view request;
    // Rows whose method answers with something other than updates, such as `true` or
    // `messages.chats`, have to name it.
    std::string_view answer = "updates";
};

// Some arguments change which fields are sent. An export that needs approval leaves out the usage
// limit 6 it was given; an edit of the terms with nothing set sends explicit zeros and an empty
// title; `title_only` drops the expiry 5. A colour of -1 is left out, and a sticker set id of 0
// becomes `inputStickerSetEmpty`.
TEST_F(AdminCalls, WriteTheirFields) {
    constexpr std::string_view invite = "messages.exportedChatInvite{invite: chatInviteExported{link: 'l'}}";
    // The emoji and the custom emoji have to end up in a single `chatReactionsSome`, with the
    // limit 3 and paid reactions off beside it. A listed mode with nothing listed is sent as
    // `chatReactionsNone`.
    const AllowedReactions listed{AllowedReactions::Mode::listed, {"a"}, {4}, 3, false};
    const std::vector<int32_t> slots{2, 3};
    // Takes id 9 and access hash 90 from the fixture's channel, so that the request can be written
    // with `$as_channel`.
    TlChat community;
    community.id = channel.id();
    community.access_hash = channel.access_hash();
    // The `CALL` lambdas capture by reference and run later in the loop, so `listed`, `slots` and
    // `community` have to live as long as the table.
    const Case cases[] = {
        {CALL(api_messages_export_chat_invite, group, InviteExport::additional, {"t", 5, 6, true}),
         "messages.exportChatInvite{peer: $group, request_needed: true, expire_date: 5, title: 't'}",
         "chatInviteExported{link: 'l'}"},
        {CALL(api_messages_edit_exported_chat_invite, group, "l", InviteEdit::terms),
         "messages.editExportedChatInvite{peer: $group, link: 'l', expire_date: 0, usage_limit: 0, request_needed: "
         "false, title: ''}",
         invite},
        {CALL(api_messages_edit_exported_chat_invite, group, "l", InviteEdit::terms, {"t", 5, 6}),
         "messages.editExportedChatInvite{peer: $group, link: 'l', expire_date: 5, usage_limit: 6, title: 't'}",
         invite},
        {CALL(api_messages_edit_exported_chat_invite, group, "l", InviteEdit::title_only, {"t", 5}),
         "messages.editExportedChatInvite{peer: $group, link: 'l', title: 't'}", invite},
        {CALL(api_messages_delete_exported_chat_invite, group, "l"),
         "messages.deleteExportedChatInvite{peer: $group, link: 'l'}", "true"},
        {CALL(api_messages_get_chat_invite_importers, group, {"l", "q", true, 5, user, 9}),
         "messages.getChatInviteImporters{requested: true, peer: $group, link: 'l', q: 'q', offset_date: 5, "
         "offset_user: $as_user, limit: 9}",
         "messages.chatInviteImporters"},
        {CALL(api_messages_get_admins_with_invites, group, 5), "messages.getAdminsWithInvites{peer: $group}",
         "messages.chatAdminsWithInvites"},
        {CALL(api_messages_hide_chat_join_request, group, user, false),
         "messages.hideChatJoinRequest{peer: $group, user_id: $as_user}"},
        {CALL(api_messages_add_chat_user, group, user, 100),
         "messages.addChatUser{chat_id: 8, user_id: $as_user, fwd_limit: 100}", "messages.invitedUsers"},
        {CALL(api_channels_join_channel, channel), "channels.joinChannel{channel: $as_channel}"},
        {CALL(api_messages_delete_chat_user, group, user), "messages.deleteChatUser{chat_id: 8, user_id: $as_user}"},
        {CALL(api_channels_edit_admin, group, user, 1, "r"),
         "messages.editChatAdmin{chat_id: 8, user_id: $as_user, is_admin: true}", "true"},
        {CALL(api_messages_edit_participant_rank, group, user, "r"),
         "messages.editChatParticipantRank{peer: $group, participant: $user, rank: 'r'}"},
        {CALL(api_account_report_peer, user, tl_id::input_report_reason_spam),
         "account.reportPeer{peer: $user, reason: inputReportReasonSpam, message: ''}", "true"},
        {CALL(api_channels_report_anti_spam_false_positive, channel, 4),
         "channels.reportAntiSpamFalsePositive{channel: $as_channel, msg_id: 4}", "true"},
        {CALL(api_messages_edit_chat_title, group, "t", std::nullopt),
         "messages.editChatTitle{chat_id: 8, title: 't'}"},
        {CALL(api_messages_edit_chat_title, group, std::nullopt, "a"),
         "messages.editChatAbout{peer: $group, about: 'a'}", "true"},
        {CALL(api_channels_toggle_pre_history_hidden, channel, true),
         "channels.togglePreHistoryHidden{channel: $as_channel, enabled: true}"},
        {CALL(api_channels_toggle_participants_hidden, channel, true),
         "channels.toggleParticipantsHidden{channel: $as_channel, enabled: true}"},
        {CALL(api_channels_toggle_anti_spam, channel, true),
         "channels.toggleAntiSpam{channel: $as_channel, enabled: true}"},
        {CALL(api_channels_toggle_autotranslation, channel, true),
         "channels.toggleAutotranslation{channel: $as_channel, enabled: true}"},
        {CALL(api_channels_toggle_join_to_send, channel, true),
         "channels.toggleJoinToSend{channel: $as_channel, enabled: true}"},
        {CALL(api_channels_toggle_join_request, channel, false, true),
         "channels.toggleJoinRequest{apply_to_invites: true, channel: $as_channel, enabled: false}"},
        {CALL(api_channels_toggle_signatures, channel, true, false),
         "channels.toggleSignatures{signatures_enabled: true, channel: $as_channel}"},
        {CALL(api_channels_toggle_flags, channel, false, true),
         "channels.toggleForum{channel: $as_channel, enabled: false, tabs: false, ...}"},
        {CALL(api_channels_set_boosts_to_unblock_restrictions, channel, 2),
         "channels.setBoostsToUnblockRestrictions{channel: $as_channel, boosts: 2}"},
        {CALL(api_channels_convert_to_gigagroup, channel), "channels.convertToGigagroup{channel: $as_channel}"},
        {CALL(api_channels_update_paid_messages_price, channel, true, 5),
         "channels.updatePaidMessagesPrice{broadcast_messages_allowed: true, channel: $as_channel, "
         "send_paid_messages_stars: 5}"},
        {CALL(api_channels_set_discussion_group, {}, channel),
         "channels.setDiscussionGroup{broadcast: inputChannelEmpty, group: $as_channel}", "true"},
        {CALL(api_messages_set_chat_available_reactions, group, listed),
         "messages.setChatAvailableReactions{peer: $group, reactions_limit: 3, paid_enabled: false, "
         "available_reactions: chatReactionsSome{reactions: [reactionEmoji{emoticon: 'a'}, "
         "reactionCustomEmoji{document_id: 4}]}}"},
        {CALL(api_messages_set_chat_available_reactions, group, {AllowedReactions::Mode::listed}),
         "messages.setChatAvailableReactions{peer: $group, available_reactions: chatReactionsNone}"},
        {CALL(api_channels_set_stickers, channel, 1, 2),
         "channels.setStickers{channel: $as_channel, stickerset: inputStickerSetID{id: 1, access_hash: 2}}", "true"},
        {CALL(api_channels_set_emoji_stickers, channel, 0, 0),
         "channels.setEmojiStickers{channel: $as_channel, stickerset: inputStickerSetEmpty}", "true"},
        {CALL(api_channels_update_color, channel, PeerColorUse::profile, {-1, 4}),
         "channels.updateColor{for_profile: true, channel: $as_channel, background_emoji_id: 4}"},
        {CALL(api_channels_update_emoji_status, channel, {4, 5}),
         "channels.updateEmojiStatus{channel: $as_channel, emoji_status: emojiStatus{document_id: 4, until: 5}}"},
        {CALL(api_premium_apply_boost, slots, channel), "premium.applyBoost{slots: [2, 3], peer: $channel}",
         "premium.myBoosts"},
        {CALL(api_channels_get_admined_public_channels_personal, 5),
         "channels.getAdminedPublicChannels{for_personal: true}", "messages.chats"},
        {CALL(api_channels_get_groups_for_discussion, 5), "channels.getGroupsForDiscussion", "messages.chats"},
        {CALL(api_community_channel_op, community, group, CommunityLink::removed),
         "communities.togglePeerLink{deleted: true, community: $as_channel, peer: $group}", "true"},
        {CALL(api_community_create, "t", group, true), "communities.create{hidden: true, title: 't', peer: $group}",
         "updates{chats: [community{id: 3, access_hash: 4, title: 't'}]}"},
    };
    for (const auto& [call, request, answer] : cases) {
        // Scripted one row at a time, so a call that sends a second request finds the script empty
        // instead of taking the answer meant for the next row.
        expect(request, answer);
        // The lambda reduces a result to its status, so returned values are not compared here. The
        // request text tells which row failed.
        EXPECT_TRUE(succeeds(call())) << request;
    }
}

TEST_F(AdminCalls, LinksPageOnBehindTheLastRealOne) {
    // A hundred links are wanted, but the first request asks for 10 and has no offset, since a
    // pattern without `...` admits no further field. The answer ends with
    // `chatInvitePublicJoinRequests`, which has neither a link nor a date to page on from.
    expect("messages.getExportedChatInvites{peer: $group, admin_id: $as_user, limit: 10}",
           "messages.exportedChatInvites{count: 2, invites: [chatInviteExported{link: 'a', date: 5}, "
           "chatInvitePublicJoinRequests]}");
    // The offset is therefore date 5 and link 'a', from the entry before it. The `...` covers the
    // peer and the admin.
    expect("messages.getExportedChatInvites{offset_date: 5, offset_link: 'a', limit: 50, ...}",
           "messages.exportedChatInvites{count: 2, invites: [chatInviteExported{link: 'b'}]}");
    const auto page = api_messages_get_exported_chat_invites_page(connection, group, user, InviteState::active, 100);
    EXPECT_TRUE(succeeds(page));
    EXPECT_THAT(page.value.links, testing::SizeIs(2));
}

TEST_F(AdminCalls, AnUnchangedTitleDoesNotStopTheDescription) {
    // The title goes first, and `CHAT_NOT_MODIFIED` for it counts as done. If it ended the call,
    // the request for the description would stay in the script and be reported as never sent.
    refuse("channels.editTitle", "CHAT_NOT_MODIFIED");
    expect("messages.editChatAbout{peer: $channel, about: 'a'}", "true");
    EXPECT_TRUE(succeeds(api_messages_edit_chat_title(connection, channel, "t", "a")));
    // No request is scripted for a basic group's log: the call has to end with code 210 and an
    // empty error text.
    EXPECT_TRUE(fails(api_channels_get_admin_log(connection, group, {}), 210));
}

} // namespace
