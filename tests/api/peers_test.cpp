/*
 * Runs calls on members, peers, contacts, profiles, usernames and colours against a scripted
 * server, and checks both the request written and the result read back. A test first queues a
 * request text with its answer through expect, then makes the call, so the script has to be in
 * place before the call it serves. Results show up in two ways: as a returned value, and as
 * records left in the shared connection, such as users, chats, members and peer_cache. Tests that
 * build on earlier records run load_dialogs first. The five suite names are aliases of one
 * fixture, so they group the tests without changing the set-up.
 */
#include "api/api_test.h"
#include "api/contacts.h"
#include "api/members.h"
#include "api/peer_colors.h"
#include "api/peer_info.h"
#include "api/peer_lookup.h"
#include "api/profile.h"
#include "api/usernames.h"
#include "api/users.h"
#include "base/format.h"
#include "localdc/codec/codec.h"

using testing::ElementsAre;
using testing::Field;
using testing::FieldsAre;
using testing::SizeIs;

namespace {

using Members = ApiTest;
using PeerInfo = ApiTest;
using PeerLookup = ApiTest;
using Contacts = ApiTest;
using Profile = ApiTest;

// The id comes back as inputFile{id: 5, ...} in the Photos test; the part count and the name fall
// under the ellipsis there.
constexpr UploadedFile photo_file{.id = 5, .part_count = 1, .name = "a.jpg"};

// Matches on the first name alone, which is enough to tell whether a row was filled from the
// answer or from a record held before.
auto named(std::string_view first_name) {
    return Field(&TlUser::first_name, first_name);
}

TEST_F(Members, OfAChannel) {
    load_dialogs("");
    // User 7 is marked min and carries no name, so the "Ada" expected below has to come from the
    // record already held, while "Bo" comes from this answer.
    expect("channels.getParticipants{channel: $as_channel, filter: channelParticipantsRecent, offset: 0, limit: 200, "
           "hash: 0}",
           "channels.channelParticipants{count: 900, users: [user{id: 7, min: true}, user{id: 2, first_name: 'Bo'}]}");
    EXPECT_TRUE(succeeds(api_channels_get_participants_default(connection, channel)));
    EXPECT_THAT(connection.members, ElementsAre(named("Ada"), named("Bo")));
    // The total is the server's count of 900, not the two rows received.
    EXPECT_EQ(connection.member_total, 900);

    // The same query "a" is passed with all four filters, but the admins filter has no field for
    // it and must leave it out.
    const std::pair<ParticipantFilter, std::string_view> filters[] = {
        {ParticipantFilter::admins, "channelParticipantsAdmins"},
        {ParticipantFilter::search, "channelParticipantsSearch{q: 'a'}"},
        {ParticipantFilter::banned, "channelParticipantsBanned{q: 'a'}"},
        {ParticipantFilter::kicked, "channelParticipantsKicked{q: 'a'}"},
    };
    for (const auto& [filter, written] : filters) {
        // The ellipsis leaves the channel and the hash open here; the first request of this test
        // has already pinned them.
        expect(format_text("channels.getParticipants{filter: %s, offset: 3, limit: 200, ...}", written),
               "channels.channelParticipantsNotModified");
        // A limit of 500 is asked for and 200 is written, so the call caps the page size; the
        // offset of 3 goes through unchanged.
        EXPECT_TRUE(succeeds(api_channels_get_participants(connection, channel, filter, "a", 3, 500)));
        // A "not modified" answer counts as success with no rows. The first round also shows that
        // the two members of the earlier call do not linger.
        EXPECT_THAT(connection.members, SizeIs(0));
    }
    // A refusal by the server surfaces as API_ERR_RPC, with the error code and message joined into
    // one text.
    refuse("channels.getParticipants", "CHAT_ADMIN_REQUIRED");
    EXPECT_TRUE(
        fails(api_channels_get_participants_query(connection, channel, "a"), API_ERR_RPC, "400 CHAT_ADMIN_REQUIRED"));
    // The constructor id of userEmpty is swapped for an unknown one, so decoding stops inside the
    // user list. That is reported as API_ERR_UNEXPECTED, with the id it stumbled on in the text.
    server.answer_raw("channels.getParticipants",
                      with_unknown(tl_id::user_empty, "channels.channelParticipants{users: [userEmpty]}"));
    EXPECT_TRUE(fails(api_channels_get_participants_default(connection, channel), API_ERR_UNEXPECTED,
                      "Parse-Fehler, Ctor deadbeef"));

    expect("messages.getOnlines{peer: $channel}", "chatOnlines{onlines: 4}");
    EXPECT_EQ(api_messages_get_onlines(connection, channel).value, 4);
}

TEST_F(Members, OfABasicGroup) {
    load_dialogs("");
    // The placeholder runs from 6 to 255, which makes 250 participants, 50 more than the list will
    // hold.
    expect("messages.getFullChat{chat_id: 8}",
           format_text("messages.chatFull{full_chat: chatFull{participants: chatParticipants{participants: [%s]}},"
                       "users: [user{id: 6, first_name: 'Bo'}]}",
                       repeated("chatParticipant{user_id: #}", 6, 255)));
    EXPECT_TRUE(succeeds(api_messages_get_full_chat(connection, 8)));
    // Has to be an ASSERT: taking first(3) of a shorter span is undefined, so the test must stop
    // here if the size is wrong.
    ASSERT_THAT(connection.members, SizeIs(200));
    // Three sources in a row: 6 is named by the answer, 7 by the record held from before, and 8
    // has no name to check, yet still gets a row with its id.
    EXPECT_THAT(std::span(connection.members).first(3), ElementsAre(named("Bo"), named("Ada"), Field(&TlUser::id, 8)));
    // The total counts the participants before the cut to 200.
    EXPECT_EQ(connection.member_total, 250);
}

TEST_F(PeerInfo, OfABot) {
    expect("users.getFullUser{id: $as_user}",
           "users.userFull{full_user: userFull{blocked: true, translations_disabled: true, id: 7, about: 'About',"
           "bot_info: botInfo{description: 'Does things', commands: [botCommand{command: 'Help'}], privacy_policy_url: "
           "'P'},"
           "bot_broadcast_admin_rights: chatAdminRights{post_messages: true}}}");
    const PeerFullInfo info = api_peer_get_full_info(connection, user).value;
    EXPECT_THAT(std::tie(info.about, info.translations_disabled), FieldsAre("About", true));
    // Masked to the lowest bit, so other flags may be set without failing this line.
    EXPECT_EQ(info.flags & 1, 1);
    EXPECT_EQ(info.bot_description.value().text, "Does things");
    // The std::nullopt keeps a value missing from the answer distinct from a zero. The final 2
    // goes with the broadcast rights, where post_messages is the one right granted.
    EXPECT_THAT(info.bot, FieldsAre(true, false, false, "P", std::nullopt, 2));

    // The answer describes user 6 although user 7 was asked for. It must be rejected, or one
    // user's details would be shown under another.
    expect("users.getFullUser{...}", "users.userFull{full_user: userFull{id: 6}}");
    EXPECT_TRUE(fails(api_peer_get_full_info(connection, user), API_ERR_UNEXPECTED));
    // No answer is scripted for this call: self is turned down as an argument, not by the server.
    EXPECT_TRUE(fails(api_peer_get_full_info(connection, RawInputPeer::self()), API_ERR_BAD_ARG));
}

TEST_F(PeerInfo, OfChats) {
    expect("channels.getFullChannel{channel: $as_channel}",
           "messages.chatFull{full_chat: channelFull{id: 9, can_set_stickers: true, antispam: true, about: 'About', "
           "linked_chat_id: 20},"
           "chats: [channel{id: 9, title: 'Own'}, channel{id: 20, title: 'Talk'}, community{id: 30, access_hash: 1, "
           "title: 'Home'}]}");
    const PeerFullInfo info = api_peer_get_full_info(connection, channel).value;
    // Compares the whole flag value, 4 | 16 = 20, for an answer that sets can_set_stickers and
    // antispam; a stray extra bit would fail the test.
    EXPECT_THAT(std::tie(info.about, info.flags, info.chat_full.decoded), FieldsAre("About", 4 | 16, true));
    // The linked chat is picked by linked_chat_id 20. The main title is that of the community row,
    // "Home", even though the channel's own row, "Own", comes first in the list.
    EXPECT_THAT(std::tie(info.chat_full.chat.title, info.chat_full.linked_chat.title), FieldsAre("Home", "Talk"));

    expect("messages.getFullChat{chat_id: 8}", "messages.chatFull{full_chat: chatFull{id: 8, can_set_username: true}}");
    // For a basic group the single can_set_username gives 1 | 2 = 3, where the channel above had
    // neither of these bits.
    EXPECT_EQ(api_peer_get_full_info(connection, group).value.flags, 1 | 2);
}

// A full user record is hidden inside the free text of a chat. Code that searched the bytes for a
// user, rather than decoding field by field, would pick up the forged one.
TEST_F(PeerInfo, BytesInADescriptionForgeNoUser) {
    const Bytes forged = localdc::encode(tl("user{id: 40, access_hash: 666, first_name: 'Forged'}"));
    // Bot 40 is named by a botInfo but has no row in users, which leaves a gap the forged record
    // would fit exactly. Bot 41 has a genuine row, and user 42 belongs to no botInfo.
    localdc::Json answer = tl("messages.chatFull{full_chat: chatFull{id: 8, bot_info: ["
                              "botInfo{user_id: 40, commands: [botCommand{command: 'a'}]}, botInfo{user_id: 41, "
                              "commands: [botCommand{command: 'b'}]}]},"
                              "users: [user{id: 41, first_name: 'Bot'}, user{id: 42}]}");
    // A short string starts with one length byte; with three bytes of padding the forged record
    // begins at offset 4, the four-byte boundary on which a real object would start.
    answer["full_chat"]["about"] = "pad" + std::string(text_of(forged)); // Aligned behind the length byte.
    server.answer("messages.getFullChat", answer);
    // Commands of both bots are returned, so a bot without a user row does not lose its command.
    EXPECT_THAT(api_peer_get_bot_commands(connection, group, 10).value.commands, SizeIs(2));
    // The list holds exactly one user: neither the forged 40 nor the unrelated 42 gets in.
    EXPECT_THAT(std::vector(connection.users.begin(), connection.users.end()), ElementsAre(named("Bot")));
}

TEST_F(PeerLookup, ByName) {
    expect("contacts.resolveUsername{username: 'news'}",
           "contacts.resolvedPeer{peer: peerChannel{channel_id: 9}, chats: [channel{id: 9, min: true, title: 'N'}], "
           "users: [user{id: 7}]}");
    // The channel row is min, so the peer is still resolved but the row must not enter peer_cache.
    // User 7, who is not min, is cached from the same answer.
    EXPECT_EQ(api_contacts_resolve_username(connection, "news").value, channel.peer());
    EXPECT_EQ(connection.peer_cache.chats.size(), 0);
    EXPECT_TRUE(connection.peer_cache.users.find(7));

    expect("contacts.search{q: 'a', limit: 5}", "contacts.found{my_results: [peerUser{user_id: 7}], results: "
                                                "[peerUser{user_id: 7}, peerChat{chat_id: 8}, peerChat{chat_id: 2}]}");
    // The four rows name three distinct peers, since user 7 is in both lists. With room for 2, the
    // user and group 8 are returned and chat 2 is dropped.
    EXPECT_THAT(api_contacts_search(connection, "a", 5, 2).value, FieldsAre(ElementsAre(user.peer(), group.peer()), 1));
}

TEST_F(PeerLookup, Lists) {
    expect("messages.getCommonChats{user_id: $as_user, max_id: 0, limit: 100}",
           "messages.chats{chats: [chat, chat, chat]}");
    // Room for 2 cuts the list, while the total still tells that there were 3.
    EXPECT_THAT(api_messages_get_common_chats(connection, user, 2).value, FieldsAre(SizeIs(2), 3));
    EXPECT_TRUE(fails(api_messages_get_common_chats(connection, group, 2), API_ERR_BAD_ARG));

    expect("bots.getBotRecommendations{bot: $as_user}",
           "users.usersSlice{count: 50, users: [user{id: 1}, user{id: 2}]}");
    // The total of 50 is the server's count, as the slice is one page of a longer list. User 2
    // does not fit into the returned list but is stored all the same.
    EXPECT_THAT(api_bots_get_bot_recommendations(connection, user, 1).value, FieldsAre(SizeIs(1), 50));
    EXPECT_TRUE(connection.users.find(2));
    // From 1 to 1001 gives 1001 rows. A list that long is refused outright instead of being cut to
    // the one row asked for.
    expect("bots.getBotRecommendations{...}", format_text("users.users{users: [%s]}", repeated("userEmpty", 1, 1001)));
    EXPECT_TRUE(fails(api_bots_get_bot_recommendations(connection, user, 1), API_ERR_UNEXPECTED));

    expect("contacts.block{id: $user}", "true");
    // The last argument picks the method: true blocks, false unblocks.
    EXPECT_TRUE(succeeds(api_contacts_block(connection, user, true)));
    expect("contacts.unblock{id: $user}", "true");
    EXPECT_TRUE(succeeds(api_contacts_block(connection, user, false)));
    expect("contacts.getBlocked{offset: 1, limit: 2}",
           "contacts.blockedSlice{count: 1, blocked: [peerBlocked{peer_id: peerUser{user_id: 7}}, peerBlocked{peer_id: "
           "peerChat{chat_id: 8}}], chats: [chat{id: 8}]}");
    // The server claims a count of 1 but sends two rows; the result says 2, so the total is never
    // smaller than the list beside it here.
    EXPECT_THAT(api_contacts_get_blocked(connection, 1, 2).value, FieldsAre(ElementsAre(user.peer(), group.peer()), 2));
    EXPECT_TRUE(connection.chats.find(group.peer()));

    // The bots category comes first and holds a peer too, so the call has to pick the
    // correspondents by category and not by position.
    expect("contacts.getTopPeers{correspondents: true, offset: 0, limit: 64, hash: 0}",
           "contacts.topPeers{categories: [topPeerCategoryPeers{category: topPeerCategoryBotsPM, peers: [topPeer]},"
           "topPeerCategoryPeers{category: topPeerCategoryCorrespondents, peers: [topPeer{peer: peerUser{user_id: "
           "7}}]}]}");
    EXPECT_THAT(api_contacts_get_top_peers(connection).value, FieldsAre(ElementsAre(user.peer()), false));
    // Switched-off top peers are a valid result with disabled set, not an error.
    expect("contacts.getTopPeers{...}", "contacts.topPeersDisabled");
    EXPECT_TRUE(api_contacts_get_top_peers(connection).value.disabled);
}

TEST_F(Contacts, Requests) {
    expect("contacts.getContacts{hash: 0}",
           "contacts.contacts{contacts: [contact{user_id: 1}, contact{user_id: 2}], users: [user{id: 2}]}");
    // Room for one contact gives id 1 only, yet the user row of contact 2 is stored in
    // connection.users.
    EXPECT_THAT(api_contacts_get_contacts(connection, 1).value, ElementsAre(1));
    EXPECT_TRUE(connection.users.find(2));
    expect("contacts.getStatuses", "[contactStatus{user_id: 7, status: userStatusOffline{was_online: 99}}]");
    EXPECT_THAT(api_contacts_get_statuses(connection).value,
                ElementsAre(FieldsAre(7, FieldsAre(UserStatusKind::offline, 99))));
    // The answer false still counts as success here, unlike in account.checkUsername or
    // account.updatePersonalChannel below.
    expect("account.updateStatus{offline: true}", "false");
    EXPECT_TRUE(succeeds(api_account_update_status(connection, true)));

    expect("contacts.addContact{id: $as_user, first_name: 'A', last_name: 'B', phone: '1'}", "updates");
    // The fields are given as phone, first name, last name, which is not the order they have in
    // the request.
    EXPECT_TRUE(succeeds(api_contacts_add_contact(connection, user, {"1", "A", "B"})));
    expect("contacts.deleteContacts{id: [$as_user]}", "updates");
    EXPECT_TRUE(succeeds(api_contacts_delete_contact(connection, user)));
    // One group among the peers fails the whole batch, although the user beside it is valid.
    EXPECT_TRUE(fails(api_contacts_delete_contacts(connection, std::array{user, group}), API_ERR_BAD_ARG));
}

TEST_F(Contacts, ImportFindsItsOwnRow) {
    // Needs a handler instead of a fixed answer, because the client_id to be echoed is known only
    // once the request has arrived.
    server.on("contacts.importContacts", [](const localdc::Request& request) {
        const localdc::Json& contact = request.body["contacts"].at(0);
        EXPECT_EQ(contact["phone"], "1");
        EXPECT_EQ(contact["last_name"], "B");
        localdc::Json answer =
            tl("contacts.importedContacts{imported: [importedContact{user_id: 6}, importedContact{user_id: 7}],"
               "popular_invites: [popularContact], retry_contacts: [1], users: [user{id: 7}]}");
        // The echoed client_id goes to the second row. Taking the first row would return 6 instead
        // of 7.
        answer["imported"][1]["client_id"] = contact["client_id"];
        return answer;
    });
    EXPECT_EQ(api_contacts_import_contacts(connection, {"1", "A", "B"}).value, 7);
    EXPECT_TRUE(connection.users.find(7));
}

TEST_F(Profile, UserIsReadAgainIntoEveryRecord) {
    load_dialogs("");
    // The answers below carry no status, so this value shows whether a re-read wipes what it was
    // not told. The pointer is used unchecked, which is why load_dialogs must run first.
    connection.users.find(7)->status_kind = UserStatusKind::recently;
    // Puts a second copy of user 7 into the member list; the new name has to reach it as well as
    // connection.users.
    connection.members.push_back(*connection.users.find(7));
    // The same answer is given twice: the first read changes the record and returns true, the
    // second finds nothing new and returns false.
    for (const bool changed : {true, false}) {
        expect("users.getUsers{id: [$as_user]}",
               "[user{id: 7, access_hash: 70, first_name: 'New', photo: userProfilePhoto{photo_id: 3}}]");
        EXPECT_EQ(api_users_get_users(connection, 7).value, changed);
    }
    EXPECT_THAT(connection.members, ElementsAre(named("New")));
    EXPECT_EQ(connection.users.find(7)->status_kind, UserStatusKind::recently);

    // User 1 is asked for as inputUserSelf, and an answer about user 7 must not be written into
    // that record.
    expect("users.getUsers{id: [inputUserSelf]}", "[user{id: 7, first_name: 'Other'}]");
    EXPECT_TRUE(fails(api_users_get_users(connection, 1), API_ERR_UNEXPECTED));
    // User 99 is not known yet, so this call refuses it. The batch call below asks for the same id
    // with an access hash of 0 and stores the answer.
    EXPECT_TRUE(fails(api_users_get_users(connection, 99), API_ERR_BAD_ARG));
    expect("users.getUsers{id: [inputUser{user_id: 99, access_hash: 0}]}", "[user{id: 99, first_name: 'Cy'}]");
    EXPECT_THAT(api_users_get_users_batch(connection, 99).value, named("Cy"));
    EXPECT_TRUE(connection.users.find(99));
}

TEST_F(Profile, OwnFullProfile) {
    expect("users.getFullUser{id: inputUserSelf}",
           "users.userFull{full_user: userFull{about: 'Me', profile_photo: photo{id: 1}, business_intro: businessIntro,"
           "fallback_photo: photo{id: 2, access_hash: 3, dc_id: 4, file_reference: 'r', sizes: [photoSize{type: 'c', "
           "w: 640, h: 640}]},"
           "birthday: birthday{day: 24, month: 12, year: 1990}, personal_channel_id: 9, personal_channel_message: 1},"
           "chats: [channel{id: 5, title: 'Other'}, channel{id: 9, access_hash: 90, title: 'Mine'}]}");
    const FullUserInfo info = api_users_get_full_user(connection).value;
    // The channel's hash and title come from the row with id 9, not from the first row. The photo
    // is the fallback photo 2, not the profile photo 1.
    EXPECT_THAT(info, FieldsAre("Me", FieldsAre(24, 12, 1990), 9, 90, "Mine", FieldsAre(2, 3, 4, "c", Bytes{'r'})));
    expect("photos.deletePhotos{id: [inputPhoto{id: 2, access_hash: 3, file_reference: 'r'}]}", "[2]");
    EXPECT_TRUE(succeeds(api_photos_delete_photos(connection, info.public_photo)));

    expect("users.getFullUser{...}",
           "users.userFull{full_user: userFull{birthday: birthday{day: 1, month: 1, year: 1899}}}");
    // A year of 1899 voids the whole birthday, not just its year: day 0 stands for no birthday.
    EXPECT_EQ(api_users_get_full_user(connection).value.birthday.day, 0);
}

TEST_F(Profile, Changes) {
    // The unset first name is left out of the request, while the empty last name is written as '',
    // so absent and empty must stay distinct.
    expect("account.updateProfile{last_name: '', about: 'Me'}", "user{id: 1, first_name: 'A'}");
    EXPECT_TRUE(succeeds(api_account_update_profile(connection, {.last_name = "", .about = "Me"})));
    EXPECT_TRUE(connection.users.find(1));

    // An empty birthday is sent as a request without the field, and a birthday without a year
    // leaves the year out instead of writing 0.
    const std::pair<TlBirthday, std::string_view> birthdays[] = {
        {{}, "account.updateBirthday"},
        {{24, 12}, "account.updateBirthday{birthday: birthday{day: 24, month: 12}}"},
        {{24, 12, 1990}, "account.updateBirthday{birthday: birthday{day: 24, month: 12, year: 1990}}"},
    };
    for (const auto& [birthday, request] : birthdays) {
        expect(request, "true");
        EXPECT_TRUE(succeeds(api_account_update_birthday(connection, birthday)));
    }
    expect("account.updatePersonalChannel{channel: $as_channel}", "true");
    EXPECT_TRUE(succeeds(api_account_update_personal_channel(connection, 9, 90)));
    // A channel id of 0 turns into inputChannelEmpty. Here the answer false is a failure, unlike
    // for the online status.
    expect("account.updatePersonalChannel{channel: inputChannelEmpty}", "false");
    EXPECT_TRUE(fails(api_account_update_personal_channel(connection, 0, 0), API_ERR_MALFORMED));
}

TEST_F(Profile, Photos) {
    load_dialogs("");
    // With no peer given, the photo is the account's own. Its new id, 33, must end up in the held
    // record of user 1.
    expect("photos.uploadProfilePhoto{file: inputFile{id: 5, ...}}", "photos.photo{photo: photo{id: 33}}");
    EXPECT_TRUE(succeeds(api_messages_edit_chat_photo(connection, std::nullopt, photo_file)));
    EXPECT_EQ(connection.users.find(1)->photo_id, 33);
    expect("channels.editPhoto{channel: $as_channel, photo: inputChatUploadedPhoto{file: inputFile{id: 5, ...}}}",
           "updates{chats: [channel{id: 9, photo: chatPhoto{photo_id: 44}}]}");
    EXPECT_TRUE(succeeds(api_messages_edit_chat_photo(connection, channel, photo_file)));
    EXPECT_EQ(connection.chats.find(channel.peer())->photo_id, 44);

    // A group without a new file gets its photo removed. The answer holds no chat to read a photo
    // from, so the call fails with a text while the code stays API_OK; the code alone does not
    // tell the outcome.
    expect("messages.editChatPhoto{chat_id: 8, photo: inputChatPhotoEmpty}", "updates");
    EXPECT_TRUE(fails(api_messages_edit_chat_photo(connection, group, std::nullopt), API_OK,
                      "new photo not found (id ok, ctor 74ae4240)"));
    // Removing a photo that is not there gets PHOTO_NOT_MODIFIED, which counts as success because
    // the wanted state already holds.
    expect("photos.updateProfilePhoto{id: inputPhotoEmpty}",
           "rpc_error{error_code: 400, error_message: 'PHOTO_NOT_MODIFIED'}");
    EXPECT_TRUE(succeeds(api_messages_edit_chat_photo(connection, std::nullopt, std::nullopt)));
    EXPECT_TRUE(fails(api_messages_edit_chat_photo(connection, user, photo_file), API_ERR_BAD_ARG));
    expect("photos.uploadProfilePhoto{fallback: true, file: *}", "photos.photo");
    EXPECT_TRUE(succeeds(api_photos_upload_profile_photo(connection, photo_file)));
}

TEST_F(Profile, Usernames) {
    expect("account.checkUsername{username: 'ada'}", "false");
    EXPECT_TRUE(fails(api_account_update_username(connection, "ada", UsernameRequest::check), API_ERR_MALFORMED));
    expect("account.updateUsername{username: 'ada'}", "user{id: 1}");
    EXPECT_TRUE(succeeds(api_account_update_username(connection, "ada", UsernameRequest::set)));
    // A check may run without a channel, which is written as inputChannelEmpty.
    expect("channels.checkUsername{channel: inputChannelEmpty, username: 'news'}", "true");
    EXPECT_TRUE(succeeds(api_channels_update_username(connection, {}, "news", UsernameRequest::check)));
    EXPECT_TRUE(fails(api_channels_update_username(connection, group, "news", UsernameRequest::set), API_ERR_BAD_ARG));

    expect("channels.getChannels{id: [$as_channel]}",
           "messages.chats{chats: [channel{id: 9, usernames: [username{editable: true, active: true, username: 'a'}, "
           "username{username: 'b'}]}]}");
    // One line for a name: flags, a tab, the name, a newline. Editable and active together give 3,
    // neither gives 0.
    EXPECT_EQ(api_channels_get_channels(connection, channel).value, "3\ta\n0\tb\n");
    expect("channels.getChannels{...}",
           "messages.chatsSlice{chats: [channel{id: 9, username: 'a', usernames: [username{username: 'a'}]}]}");
    EXPECT_EQ(api_channels_get_channels(connection, channel).value, "");

    // The final newline is optional; both texts must give the same two names and no empty third
    // one.
    for (const std::string_view lines : {"b\na\n", "b\na"}) {
        expect("channels.reorderUsernames{channel: $as_channel, order: ['b', 'a']}", "true");
        EXPECT_TRUE(succeeds(api_channels_reorder_usernames(connection, channel, lines)));
    }
    // No request is scripted for an empty order, and the call still succeeds.
    EXPECT_TRUE(succeeds(api_channels_reorder_usernames(connection, channel, "")));
    expect("channels.toggleUsername{channel: $as_channel, username: 'b', active: true}", "true");
    EXPECT_TRUE(succeeds(api_channels_toggle_username(connection, channel, "b", true)));
    // One call, two requests: the plain username is cleared first, then the others are switched
    // off. Neither USERNAME_NOT_MODIFIED nor the answer false makes it fail.
    expect("channels.updateUsername{channel: $as_channel, username: ''}",
           "rpc_error{error_code: 400, error_message: 'USERNAME_NOT_MODIFIED'}");
    expect("channels.deactivateAllUsernames{channel: $as_channel}", "false");
    EXPECT_TRUE(succeeds(api_channels_deactivate_all_usernames(connection, channel)));
}

TEST_F(Profile, Colours) {
    expect("help.getPeerColors{hash: 1}",
           "help.peerColors{hash: 2, colors: [help.peerColorOption{color_id: 64},"
           "help.peerColorOption{hidden: true, color_id: 7, colors: help.peerColorSet{colors: [5]}, channel_min_level: "
           "300},"
           "help.peerColorOption{color_id: 0, dark_colors: help.peerColorSet{colors: [6]}}]}");
    const PeerColorTable names = api_help_get_peer_colors(connection, PeerColorUse::name, 1).value;
    // Id 64 is left out of the order, while 7 and 0 keep the order of the answer, not that of
    // their numbers.
    EXPECT_THAT(std::tie(names.hash, names.order), FieldsAre(2, ElementsAre(7, 0)));
    const TlPeerColorOption& option = names.options[7];
    // A level of 300 is held at 255 instead of wrapping round to 44. Option 7 has no dark colours,
    // so its dark list takes over the 5 from the light one.
    EXPECT_THAT(std::tie(option.hidden, option.channel_min_level, option.dark.name_colors),
                FieldsAre(true, 255, ElementsAre(5)));
    EXPECT_THAT(names.options[0].dark.name_colors, SizeIs(0));

    expect("help.getPeerProfileColors{hash: 0}",
           "help.peerColors{colors: [help.peerColorOption{colors: help.peerColorProfileSet{palette_colors: [5]}}]}");
    // Copied out on purpose: the table is a temporary that is gone after this statement. Profile
    // palettes do not fall back as names do, so the dark one stays empty.
    const TlPeerColorOption profile = api_help_get_peer_colors(connection, PeerColorUse::profile, 0).value.options[0];
    EXPECT_THAT(std::tie(profile.light.palette, profile.dark.palette), FieldsAre(SizeIs(1), SizeIs(0)));
    expect("help.getPeerColors{hash: 2}", "help.peerColorsNotModified");
    // An unchanged table has its own code, so a caller can keep what it has instead of taking an
    // empty table.
    EXPECT_EQ(api_help_get_peer_colors(connection, PeerColorUse::name, 2).rc, API_NOT_MODIFIED);
}

} // namespace
