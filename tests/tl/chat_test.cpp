/*
 * Feeds small hand-written objects to the decoders of users, chats, dialogs, folders, members,
 * bots and the admin log, and compares the records that come out. A sample is JSON text, which
 * decoded() takes to a record in one step; where bytes must be damaged or the reader's state
 * matters, wire() makes the bytes and the test drives a TlReader itself. Fields left out of a
 * sample show the defaults, long lists show the limits. Some decoders leave further results in
 * tl_last_participants(), tl_last_participant_roles() and tl_dialog_decode_progress(); these
 * belong to the latest decode, so read them before the next one.
 */
#include "samples.h"
#include "tl/admin_log.h"
#include "tl/bot_info.h"
#include "tl/chat_full.h"
#include "tl/dialog.h"
#include "tl/draft.h"
#include "tl/writer.h"

using testing::ElementsAre;

namespace {

/// For the decoders that start behind the answer's constructor id.
template <typename Decode>
auto decoded_answer(Decode decode, const std::string& json) {
    // The comma operator fixes the order: the id is consumed and its value dropped, then the
    // decoder starts on the word behind it and its result becomes the lambda's.
    return decoded([&](TlReader& reader) { return reader.u32(), decode(reader); }, json);
}

TEST(User, KeepsNamesFlagsStatusAndLook) {
    const TlUser user = decoded(
        tl_decode_user,
        format_text("{'_':'user', 'id':7, 'access_hash':-1, 'first_name':'%s', 'username':'ann', 'premium':true, "
                    "'contact_require_premium':true, 'send_paid_messages_stars':250, "
                    "'photo':{'_':'userProfilePhoto', 'photo_id':3, 'stripped_thumb':'x', 'dc_id':4}, "
                    "'status':{'_':'userStatusOffline', 'was_online':99}, 'color':{'_':'peerColor', 'color':70}, "
                    "'profile_color':{'_':'peerColorCollectible', 'collectible_id':1}, "
                    "'emoji_status':{'_':'emojiStatusCollectible', 'document_id':8, 'edge_color':-1, 'until':5}}",
                    std::string(120, 'a')));
    // A hash of -1 keeps its 64 bits and reads as the largest unsigned value. Whether there is a
    // hash at all is told by has_access_hash, not by a special value.
    EXPECT_EQ(std::tie(user.id, user.access_hash, user.username), std::tuple(7u, UINT64_MAX, "ann"));
    // 120 letters are sent; the name is cut to 95 and the decode goes on.
    EXPECT_EQ(user.first_name.size(), 95u);
    EXPECT_TRUE(user.has_access_hash && user.is_premium && user.contact_require_premium && !user.is_min);
    EXPECT_EQ(std::tie(user.has_photo, user.photo_id, user.photo_dc_id), std::tuple(true, 3u, 4));
    EXPECT_EQ(std::tie(user.status_kind, user.status_time), std::tuple(UserStatusKind::offline, 99u));
    // The whole look is compared, so this also shows that the collectible profile colour leaves no
    // mark in it.
    EXPECT_EQ(user.look, PeerLook{.color = 7});
    // Colours keep their low 24 bits: -1, with all bits set, becomes 0xFFFFFF.
    EXPECT_EQ(user.emoji_status, (EmojiStatusBlock{.document_id = 8, .until = 5, .edge_color = 0xFFFFFF}));
    EXPECT_EQ(user.send_paid_messages_stars, 250);
}

TEST(PeerColors, AreLimitedInNumber) {
    const auto look =
        decoded(tl_decode_user, "{'_':'user', 'color':{'_':'peerColorCollectible', 'colors':[-1,2,3,4,5]}}").look;
    // Five colours are sent and the first three stay, so a long list is cut here, not refused. The
    // -1 is masked to 24 bits as above.
    EXPECT_THAT(look.colors, ElementsAre(0xFFFFFF, 2, 3));
    EXPECT_EQ(look.dark_accent_color, PeerLook::no_dark_accent);

    const auto color_set = [](const std::string& json) { return decoded(tl_decode_peer_color_set, json); };
    EXPECT_THAT(color_set("{'_':'help.peerColorSet', 'colors':[1,2]}").name_colors, ElementsAre(1, 2));
    // Name colours are not cut: a set of four gives an empty list rather than its first three.
    EXPECT_THAT(color_set("{'_':'help.peerColorSet', 'colors':[1,2,3,4]}").name_colors, ElementsAre());
    // Profile backgrounds are cut again, five to the first four.
    EXPECT_THAT(color_set("{'_':'help.peerColorProfileSet', 'bg_colors':[1,2,3,4,5]}").background,
                ElementsAre(1, 2, 3, 4));

    // A bare list does not name its type, so wire() is told it. All 65 numbers are present, which
    // means that the truncated result below comes from their count and not from a lost end.
    const Bytes too_many = wire("[" + repeat(65, "1") + "]", "Vector<int>");
    TlReader reader{too_many};
    tl_decode_color_vector(reader, 3);
    EXPECT_EQ(reader.result(), TL_DECODE_TRUNCATED);
}

TEST(Chat, DerivesWhatTheOwnAccountMayDo) {
    // Decodes a chat with these fields and spells out the rights it grants. The words come in the
    // order of the table, each with a space behind it, and the expected strings depend on both.
    const auto permissions = [](const std::string& fields) {
        const TlChat chat = decoded(tl_decode_chat, "{" + fields + "}");
        const std::pair<bool, const char*> all[] = {
            {chat.is_admin, "admin "},    {chat.can_delete, "delete "},   {chat.can_pin, "pin "},
            {chat.can_invite, "invite "}, {chat.can_ban, "ban "},         {chat.can_add_admins, "promote "},
            {chat.can_post, "post "},     {chat.can_send_polls, "poll "},
        };
        std::string granted;
        for (const auto& [is_granted, name] : all)
            granted += is_granted ? name : "";
        return granted;
    };
    // The members of this group may neither send polls nor pin by default. The cases that use it
    // add a personal ban or an admin right on top.
    const std::string strict =
        "'_':'channel', 'megagroup':true, "
        "'default_banned_rights':{'_':'chatBannedRights', 'send_polls':true, 'pin_messages':true}";
    // With no restrictions sent, a plain member of a basic group may pin, invite and send polls,
    // while a plain subscriber of a broadcast channel, two cases below, may do nothing.
    EXPECT_EQ(permissions("'_':'chat'"), "pin invite poll ");
    EXPECT_EQ(permissions("'_':'chat', 'creator':true"), "admin delete pin invite ban promote poll ");
    EXPECT_EQ(permissions("'_':'channel', 'broadcast':true"), "");
    // Posting is granted to the creator of a broadcast channel but not to the creator of a basic
    // group above.
    EXPECT_EQ(permissions("'_':'channel', 'broadcast':true, 'creator':true"),
              "admin delete pin invite ban promote post poll ");
    EXPECT_EQ(permissions(strict), "invite ");
    // The personal ban is added to the default one: the defaults left only inviting, and this
    // takes it away.
    EXPECT_EQ(permissions(strict + ", 'banned_rights':{'_':'chatBannedRights', 'invite_users':true}"), "");
    // Being an admin lifts the default ban on polls, but pinning stays denied because the admin
    // rights do not include it. Inviting was never banned and remains.
    EXPECT_EQ(permissions(strict + ", 'admin_rights':{'_':'chatAdminRights', 'ban_users':true}"),
              "admin invite ban poll ");
    EXPECT_EQ(permissions("'_':'chatForbidden'"), "");
}

TEST(Chat, KeepsTheIdentityOfEachForm) {
    const TlChat channel =
        decoded(tl_decode_chat, "{'_':'channel', 'id':9, 'title':'T', 'forum':true, 'level':2, 'usernames':["
                                "{'_':'username', 'username':'a', 'editable':true, 'active':true}, "
                                "{'_':'username', 'username':'b', 'active':true}]}");
    // The count of participants is not sent, and -1 keeps that apart from an empty channel.
    EXPECT_EQ(
        std::tie(channel.kind, channel.id, channel.title, channel.is_forum, channel.level, channel.participants_count),
        std::tuple(PeerKind::channel, 9u, "T", true, 2, -1));
    // A line holds the flags, a tab and the name. Editable counts 1 and active 2, so the first
    // name gets 3 and the second, which is only active, gets 2.
    EXPECT_EQ(tl_username_lines(channel, 1024), "3\ta\n2\tb\n");
    EXPECT_TRUE(decoded(tl_decode_chat, "{'_':'channelForbidden'}").has_access_hash);
    // A community has no peer kind, so code that meets PeerKind::none must look at the form to
    // recognise one.
    const TlChat community = decoded(tl_decode_chat, "{'_':'community'}");
    EXPECT_EQ(std::tie(community.kind, community.form), std::tuple(PeerKind::none, ChatForm::community));
}

TEST(Draft, BecomesStyledText) {
    // Returns the text with its entities turned into control bytes. \4 and two letters set the
    // style, where @@ is plain, A@ bold and B@ italic; \5, the address and \6 open a link, and \7
    // closes it.
    const auto draft = [](std::string_view text, std::string_view entities, size_t capacity = 128) {
        return decoded([&](TlReader& reader) { return tl_decode_draft(reader, capacity).text; },
                       format_text("{'_':'draftMessage', 'message':'%s', 'entities':[%s]}", text, entities));
    };
    const std::string bold = "{'_':'messageEntityBold', 'offset':1, 'length':3}";
    const std::string link = "{'_':'messageEntityTextUrl', 'length':9, 'url':'u'}";
    EXPECT_EQ(draft("hello", bold), "h\4A@ell\4@@o");
    // Bold would run from 1 to 4 and the link from 0 to 9, but both are clamped to the two
    // letters. Bold and pre meet on the y and share one style mark, AH, inside the link.
    EXPECT_EQ(draft("xy", bold + ", {'_':'messageEntityPre', 'offset':1, 'length':1}," + link), "\5u\6x\4AHy\4@@\7");
    // Offsets count UTF-16 units. The emoji takes two, so x is at 2 and offset 3 hits the y.
    EXPECT_EQ(draft("😀xy", "{'_':'messageEntityItalic', 'offset':3, 'length':1}"), "😀x\4B@y\4@@");
    // The address holds a tab, a control byte that could be mixed up with the markup. The link is
    // dropped and its text stays.
    EXPECT_EQ(draft("xy", "{'_':'messageEntityTextUrl', 'length':2, 'url':'u\\tv'}"), "xy");
    // In full this would take 15 bytes. At a capacity of 14 the text loses its last two letters,
    // yet the style is still reset and the link closed, which makes 13.
    EXPECT_EQ(draft("hello", bold + "," + link, 14), "\5u\6h\4A@el\4@@\7");
    // The 32 entities lie behind the end of the text and style nothing, but they use up the
    // places, so the bold one after them is ignored.
    EXPECT_EQ(draft("xy", repeat(32, "{'_':'messageEntityCode', 'offset':9, 'length':1}") + "," + bold), "xy");
}

TEST(Dialog, KeepsItsCountersAndTellsWhereItFailed) {
    const std::string json = format_text(
        "{'_':'dialog', 'pinned':true, 'peer':%s, 'top_message':1, 'read_inbox_max_id':2, 'read_outbox_max_id':3, "
        "'unread_count':4, 'notify_settings':{'_':'peerNotifySettings', 'silent':true, 'mute_until':5}, 'pts':6, "
        "'draft':{'_':'draftMessage', 'message':'d', 'date':7}}",
        channel_9_json);
    const TlDialog dialog = decoded(tl_decode_dialog, json);
    EXPECT_EQ(std::tie(dialog.peer, dialog.top_message, dialog.read_inbox_max_id, dialog.read_outbox_max_id,
                       dialog.unread_count),
              std::tuple(channel_9, 1, 2, 3, 4));
    // No folder is sent, which gives -1 rather than a folder number.
    EXPECT_EQ(std::tie(dialog.mute_until, dialog.channel_pts, dialog.draft_text, dialog.draft_date, dialog.folder_id,
                       dialog.is_pinned),
              std::tuple(5, 6, "d", 7, -1, true));
    // The progress is that of the decode above. It has to be asked for here, before the next line
    // decodes another dialog.
    EXPECT_EQ(tl_dialog_decode_progress().step, TlDialogStep::complete);
    // A folder row is read without an error but yields an empty peer, even though it names a user.
    EXPECT_EQ(decoded(tl_decode_dialog, format_text("{'_':'dialogFolder', 'peer':%s}", user_7_json)).peer, PeerEntry{});

    // Spoils the draft's constructor id, so that the fields before it can still be read and the
    // step reached names the part that failed.
    const Bytes damaged = with_unknown(wire(json), tl_id::draft_message);
    TlReader reader{damaged};
    tl_decode_dialog(reader);
    EXPECT_EQ(tl_dialog_decode_progress().step, TlDialogStep::draft);
}

TEST(Folder, KeepsAHundredPeersPerListAndSaysWhenItLostSome) {
    const auto folder_of = [](int chats) {
        return decoded(tl_decode_dialog_filter,
                       "{'_':'dialogFilter', 'groups':true, 'color':0, 'pinned_peers':[{'_':'inputPeerEmpty'}, "
                       "{'_':'inputPeerSelf'}, "
                       "{'_':'inputPeerUser', 'user_id':7, 'access_hash':8}], 'include_peers':["
                           + repeat(chats, "{'_':'inputPeerChat', 'chat_id':%d}") + "]}");
    };
    const FolderRecord folder = folder_of(120);
    // Of the three pinned peers the empty one is dropped. The own account becomes a user without
    // id or hash, marked by the last field.
    EXPECT_THAT(folder.pinned,
                ElementsAre(InputPeerEntry{PeerKind::user, 0, 0, true}, InputPeerEntry{PeerKind::user, 7, 8}));
    EXPECT_EQ(folder.include.size(), 100u);
    // The colour sent is 0, so has_color has to tell it from no colour at all. 100 of the 120
    // chats were kept, hence is_cut.
    EXPECT_EQ(std::tie(folder.include_flags, folder.has_color, folder.is_cut), std::tuple(4u, true, true));
    // Exactly 100 chats fit. The empty pinned peer, though dropped, does not count as a loss.
    EXPECT_FALSE(folder_of(100).is_cut);
}

TEST(Members, OfABasicGroupStartWithTheCreator) {
    const std::string json =
        "{'_':'messages.chatFull', 'full_chat':{'_':'chatFull', 'bot_info':[{'_':'botInfo'}], 'participants':"
        "{'_':'chatParticipants', 'participants':[{'_':'chatParticipant', 'user_id':1}, "
        "{'_':'chatParticipant', 'user_id':2, 'rank':'cook'}, {'_':'chatParticipantCreator', 'user_id':3}]}}, "
        "'users':[{'_':'user', 'id':1}]}";
    const TlMemberList members = decoded_answer(tl_decode_messages_chat_full, json);
    // The creator was sent last and moves to the front; the others keep their order.
    EXPECT_THAT(members.ids, ElementsAre(3, 1, 2));
    EXPECT_EQ(members.users.size(), 1u);
    // Three members give two role entries, so the list does not run parallel to the ids. The
    // assertion is fatal because the next line indexes into it.
    ASSERT_EQ(tl_last_participant_roles().size(), 2u);
    EXPECT_EQ(tl_last_participant_roles()[0].rank, "cook");

    const Bytes damaged = with_unknown(wire(json), tl_id::bot_info);
    // Starts at byte 4, behind the answer's id, as decoded_answer does by reading it. The bots
    // come after the participants, so losing them costs no member and the reader stays good.
    TlReader reader{damaged, 4};
    EXPECT_EQ(tl_decode_messages_chat_full(reader).total, 3);
    EXPECT_TRUE(reader.ok());
}

TEST(Members, OfAChannelGetTheirRole) {
    // Has no outer braces, so that a case can append banned_rights to it.
    const std::string banned = format_text("'_':'channelParticipantBanned', 'peer':%s, 'kicked_by':2", user_7_json);
    const struct {
        std::string fields;
        MemberRole role;
        size_t ids;
        // Whoever promoted or banned the member, 0 when nobody is named.
        uint64_t actor_id;
    } cases[] = {
        {"'_':'channelParticipant'", MemberRole::member, 1, 0},
        {"'_':'channelParticipantAdmin', 'promoted_by':2", MemberRole::admin, 1, 2},
        {banned, MemberRole::restricted, 1, 2},
        {banned + ", 'banned_rights':{'_':'chatBannedRights', 'view_messages':true}", MemberRole::kicked, 1, 2},
        {"'_':'channelParticipantLeft'", MemberRole::left, 0, 0},
    };
    for (const auto& [fields, role, ids, actor_id] : cases) {
        const auto member = decoded_answer(tl_decode_channel_participant,
                                           "{'_':'channels.channelParticipant', 'participant':{" + fields + "}}");
        // A ban that takes away viewing makes the member kicked, any lesser one restricted. One
        // who left has a role but adds no entry to the last participants.
        EXPECT_EQ(std::tuple(member.role, tl_last_participants().size(), member.details.actor_id),
                  std::tuple(role, ids, actor_id))
            << fields;
    }

    const TlMemberList page = decoded_answer(tl_decode_channel_participants,
                                             "{'_':'channels.channelParticipants', 'count':900, 'participants':["
                                                 + repeat(250, "{'_':'channelParticipant'}") + "]}");
    // The total is the 900 the service claims, not the length of the page, which is cut from 250
    // to 200.
    EXPECT_EQ(std::tuple(page.total, page.ids.size()), std::tuple(900, 200u));
}

TEST(ChatFull, OfAChannelSurvivesAnUnknownEnd) {
    const std::string json =
        "{'_':'channelFull', 'admins_count':2, 'linked_chat_id':3, 'stickerset':{'_':'stickerSet', 'title':'S'}, "
        "'available_reactions':{'_':'chatReactionsSome', 'reactions':[{'_':'reactionEmoji', 'emoticon':'a'}, "
        "{'_':'reactionCustomEmoji', 'document_id':4}, {'_':'reactionEmoji', 'emoticon':'b'}]}, "
        "'stories':{'_':'peerStories'}, 'boosts_unrestrict':5}";
    const TlChatFull full = decoded(tl_decode_chat_full, json);
    EXPECT_EQ(
        std::tie(full.admins_count, full.linked_chat_id, full.sticker_set.title, full.boosts_unrestrict, full.complete),
        std::tuple(2, 3u, "S", 5, true));
    // The custom emoji is counted but cannot be written as text; its id goes to custom_emoji_ids
    // instead.
    EXPECT_EQ(std::tie(full.reactions_text, full.reactions_count), std::tuple("a b", 3));
    EXPECT_THAT(full.custom_emoji_ids, ElementsAre(4));

    const Bytes damaged = with_unknown(wire(json), tl_id::peer_stories);
    TlReader reader{damaged};
    const TlChatFull partial = tl_decode_chat_full(reader);
    // What came before the stories is kept and the reader stays good. The boosts behind them were
    // not reached and keep -1, so check complete before taking a default for an answer.
    EXPECT_EQ(std::tuple(reader.ok(), partial.decoded, partial.boosts_unrestrict, partial.complete),
              std::tuple(true, true, -1, false));
}

TEST(ChatFull, OfABasicGroupCountsItsAdmins) {
    // A basic group sends no count of its admins. It is derived from the participants: the creator
    // and one admin make 2, the plain member is left out.
    EXPECT_EQ(decoded(tl_decode_chat_full,
                      "{'_':'chatFull', 'participants':{'_':'chatParticipants', 'participants':["
                      "{'_':'chatParticipantCreator'}, {'_':'chatParticipant'}, {'_':'chatParticipantAdmin'}]}}")
                  .admins_count,
              2);
}

TEST(BotInfo, GivesEveryBotsCommandsAndOneBotsMenuAndDescription) {
    // The positional %1$d puts the same number into a bot's id and its policy address, so bot 1
    // has p1 and bot 2 has p2.
    const Bytes answer = wire(
        "{'_':'messages.chatFull', 'full_chat':{'_':'channelFull', 'bot_info':["
        + repeat(2,
                 "{'_':'botInfo', 'user_id':%1$d, 'description':'At www.a.org', 'privacy_policy_url':'p%1$d', "
                 "'commands':[{'_':'botCommand', 'command':''}, {'_':'botCommand', 'command':'go', 'ephemeral':true}]}")
        + "]}}");
    const TlBotInfo info = tl_scan_bot_info(answer, 1, 10);
    // Two bots with two commands each leave two, as the commands without a name are dropped. The
    // menu is that of bot 1, the one asked for, while the commands come from both.
    ASSERT_EQ(info.commands.size(), 2u);
    EXPECT_EQ(std::tie(info.commands[1].bot_id, info.commands[1].command, info.menu.privacy_url),
              std::tuple(2u, "go", "p1"));
    EXPECT_EQ(tl_scan_bot_info(answer, 1, 1).commands.size(), 1u);
    EXPECT_THAT(tl_bot_description_message(answer, 2).value().entities, ElementsAre(TlEntity{3, 9, EntityKind::url}));
    EXPECT_FALSE(tl_bot_description_message(answer, 3));
}

TEST(BotInfo, CannotBeForgedByTheBytesOfAText) {
    Bytes about(3, ' '); // after the length byte, so that the forgery starts on a word
    append(about, wire("{'_':'botInfo', 'commands':[{'_':'botCommand', 'command':'forged'}]}"));
    // Written by hand to control where the words fall. The length byte and three spaces fill one
    // word, so a search for the bot's id word by word would find the forged one inside the text.
    TlWriter answer{tl_id::messages_chat_full};
    answer.u32(tl_id::chat_full).u32(0).u64(1).bytes(about);
    EXPECT_TRUE(tl_scan_bot_info(answer.data(), 1, 10).commands.empty());
}

TEST(BotResults, KeepTheAnimationsBeforeAResultThatCannotBeRead) {
    const std::string animation =
        "{'_':'botInlineMediaResult', 'document':{'_':'document', 'id':%d, "
        "'thumbs':[{'_':'photoSize', 'type':'m', 'w':9, 'h':9}], 'attributes':[{'_':'documentAttributeAnimated'}]}}";
    const Bytes answer = with_unknown(wire("{'_':'messages.botResults', 'next_offset':'50', 'results':["
                                           + repeat(3, animation) + ", {'_':'botInlineResult'}]}"),
                                      tl_id::bot_inline_result);
    TlReader reader{answer};
    const TlBotResults results = tl_decode_bot_results(reader, 2, 63);
    // Three animations can be read before the spoiled result, and the limit of 2 keeps two of
    // them. The offset precedes the results, so it survives as well.
    EXPECT_EQ(std::tuple(reader.ok(), results.animations.size(), results.next_offset), std::tuple(true, 2u, "50"));
}

TEST(AdminLog, KeepsTheOldAndNewValuesOfEachKindOfAction) {
    // The name completes the constructor's, so one helper builds an event of any action.
    const auto event_of = [](std::string_view name, std::string_view fields) {
        return decoded(tl_decode_admin_log_event,
                       format_text("{'_':'channelAdminLogEvent', 'action':{'_':'channelAdminLogEventAction%s', %s}}",
                                   name, fields));
    };
    auto event = event_of("ToggleSlowMode", "'new_value':30");
    EXPECT_EQ(std::tie(event.action, event.old_value, event.new_value), std::tuple(0x53909779u, 0, 30));
    event = event_of("ChangeUsernames", "'new_value':['a', 'b']");
    // Names are joined by line breaks and counted; new_value stays -1 because this action carries
    // no number.
    EXPECT_EQ(std::tie(event.new_text, event.new_count, event.new_value), std::tuple("a\nb", 2, -1));
    event = event_of("ChangeAvailableReactions",
                     "'new_value':{'_':'chatReactionsSome', 'reactions':[{'_':'reactionEmoji', "
                     "'emoticon':'a'}, {'_':'reactionCustomEmoji', 'document_id':255}, {'_':'reactionPaid'}]}");
    // A custom emoji is written as an escape byte and its id in padded hex, 255 ending in ff. An
    // octal escape takes three digits at most, so the zeros behind \033 are text.
    EXPECT_EQ(event.new_text, "a, \03300000000000000ff, ⭐");
    event = event_of("EditMessage",
                     "'prev_message':{'_':'message', 'message':'a'}, 'new_message':{'_':'message', 'message':'b'}");
    // Joining the texts also proves that the two sides are not swapped, which would give "ba".
    // value() throws if either message is absent.
    EXPECT_EQ(event.old_message.value().text + event.message.value().text, "ab");
    event = event_of("PinTopic", "'new_topic':{'_':'forumTopic', 'title':'T', 'pinned':true, 'hidden':true}");
    // The topic's flags of 20 are 16 and 4, two bits for the two properties set.
    EXPECT_EQ(std::tie(event.flags, event.new_topic_title, event.new_topic_flags), std::tuple(2u, "T", 20u));
    event = event_of("ExportedInviteEdit",
                     "'prev_invite':{'_':'chatInvitePublicJoinRequests'}, 'new_invite':{'_':'chatInviteExported', "
                     "'usage':3, 'subscription_pricing':{'_':'starsSubscriptionPricing', 'amount':4}}");
    EXPECT_EQ(std::tie(event.old_invite_requests, event.new_invite_requests, event.new_invite.usage,
                       event.new_invite.subscription_amount),
              std::tuple(true, false, 3, 4u));
    EXPECT_EQ(event_of("ToggleGroupCallSetting", "'join_muted':true").flags, 1u);
    // No volume is sent, and 10000 is taken for it rather than 0.
    EXPECT_EQ(event_of("ParticipantVolume", "'participant':{'_':'groupCallParticipant'}").call_volume, 10000);
    // An empty photo is an object too, but counts as no photo.
    EXPECT_FALSE(event_of("ChangePhoto", "'prev_photo':{'_':'photo'}, 'new_photo':{'_':'photoEmpty'}").new_present);
}

} // namespace
