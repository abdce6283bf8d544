/*
 * Runs the worker's commands for managing groups and channels against a local test server, and
 * checks the events, the dialog rows and the wording of the admin log. Administration logs in with
 * two contacts who have written before. create() makes a chat and keeps its dialog in chat, on
 * which act, edit, links, members, log and last_row then work, so it or an assignment to chat has
 * to come first. Where a basic group turns into a supergroup its dialog changes, and a test must
 * take up the new one. Queued events are read by type, so events of an earlier step can still be
 * there.
 */
#include "base/format.h"
#include "core/peer_appearance.h"
#include "localdc/world/world.h"
#include "mtproto/app_settings.h"
#include "platform/system/files.h"
#include "support/worker/worker_test.h"
#include "worker/protocol/administration.h"
#include "worker/protocol/message_lists.h"

using localdc::Id;
using localdc::Json;
using localdc::make;
using testing::ElementsAre;
using testing::Field;
using testing::IsEmpty;

namespace {

constexpr Id robin = localdc::first_account.id;
constexpr Id sam = localdc::second_account.id;
constexpr Id noor = localdc::password_account.id;

class Administration : public WorkerTest {
protected:
    Administration() {
        // Written before the login, so that both people have a dialog and dialog_of() can find
        // them.
        server.world()->send_text(sam, robin, "Hello");
        server.world()->send_text(noor, robin, "Hello");
        log_in();
    }

    void create(NewChatKind kind, std::vector<DialogIndex> members = {}) {
        send_data(WCMD_CREATE_CHAT, 0, 0,
                  attach(CreateChatRequest{.title = "Garden", .kind = kind, .members = members}));
        const Event created = await(WEVT_CHAT_CREATED);
        // A failed assertion leaves just this helper: the test goes on, with chat as it was
        // before.
        ASSERT_EQ(created.rc, 0) << created.text;
        chat = created.a;
    }

    Event act(ProfileAction action, std::string_view text) {
        send(WCMD_PROFILE_ACTION, chat, action, text);
        return await(WEVT_PROFILE_ACTION_DONE);
    }

    // The text is the set of flags as a decimal number, then the fields divided by tabs. The title
    // is the first field, and the third holds the username or the discussion group.
    Event edit(Flags<ChatEdit> flags, std::string_view fields) {
        return act(ProfileAction::edit_chat, format_text("%lu\t%s", flags.bits(), fields));
    }

    InviteLinkList links(InviteLinkOp operation, std::string_view text) {
        send(WCMD_CHAT_SETTINGS, chat, operation, text);
        // Two events of the same kind answer the command: the first has the error text, empty on
        // success, and the second the list of links. They must be read in this order.
        EXPECT_EQ(await(WEVT_CHAT_SETTINGS).text, "");
        return await(WEVT_CHAT_SETTINGS).record<InviteLinkList>();
    }

    // Takes the rows that have come so far, so it is to be called once the event that ends the
    // list has arrived.
    std::vector<std::string> member_rows() {
        std::vector<std::string> names;
        for (const Event& event : take_all(WEVT_MEMBER_ROW))
            names.emplace_back(event.record<ChatListRow>().title);
        return names;
    }

    std::vector<std::string> members(MemberListMode mode) {
        send(WCMD_MEMBERS, chat, mode, "5 0");
        EXPECT_EQ(await(WEVT_MEMBERS_DONE).rc, 0);
        return member_rows();
    }

    // Gives one text for each message the log shows. One log event can make several, for example a
    // heading and the text of a deleted message. The event that ends the log stays queued for the
    // test.
    std::vector<std::string> log(std::string_view query = "0 0 0 0 0 0") {
        send(WCMD_ADMIN_LOG, chat, 7, query);
        std::vector<std::string> texts;
        for (const Event& event : take_all(WEVT_ADMIN_LOG_ENTRY))
            texts.push_back(event.record<CVChatMsg>().text);
        return texts;
    }

    ChatListRow last_row() {
        // Later rows replace earlier ones, so the last one is the current state. If no row of the
        // chat has come since the rows were last taken, value() throws and the test fails.
        std::optional<ChatListRow> last;
        for (const Event& event : take_all(WEVT_DIALOG_ROW)) {
            if (event.a == chat)
                last = event.record<ChatListRow>();
        }
        return last.value();
    }

    DialogIndex chat = no_dialog;
};

TEST_F(Administration, AChannelIsCreatedAndSetUp) {
    create(NewChatKind::channel);
    EXPECT_THAT(await(WEVT_CHANNEL_SETUP).text, testing::StartsWith("https://"));
    EXPECT_EQ(await(WEVT_OPEN_DIALOG).a, chat);

    send(WCMD_CHANNEL_SETUP, chat, ChannelSetupStep::check_username, "samokafor");
    // The name belongs to the second account, so it is reported as taken; nothing is set yet.
    EXPECT_EQ(await(WEVT_CHANNEL_SETUP).rc, 201);
    send(WCMD_CHANNEL_SETUP, chat, ChannelSetupStep::set_username, "gardening");
    EXPECT_EQ(await(WEVT_CHANNEL_SETUP).rc, 0);
    EXPECT_EQ(last_row().username, "gardening");

    send(WCMD_USERNAMES, chat, UsernameOp::public_channels);
    EXPECT_THAT(await(WEVT_USERNAMES).record<UsernameList>().channels,
                ElementsAre(Field(&UsernameList::Channel::username, "gardening")));
}

TEST_F(Administration, ANewGroupGetsItsPhotoAndBecomesADiscussionGroup) {
    // Just the head of a picture, with no image data behind it, which is enough for the photo to
    // be accepted here.
    const Bytes png_head{0x89, 'P', 'N', 'G', 13, 10, 26, 10, 0, 0, 0, 13, 'I', 'H', 'D',
                         'R',  0,   0,   0,   9,  0,  0,  0,  9, 8, 2, 0,  0,   0};
    ASSERT_TRUE(write_file("T:photo.png", png_head));
    send_data(WCMD_CREATE_CHAT, 0, 0,
              attach(CreateChatRequest{.title = "Talk", .photo_path = "T:photo.png", .members = {dialog_of(sam)}}));
    // Kept apart from chat, because create() below puts the channel there.
    const DialogIndex group = await(WEVT_CHAT_CREATED).a;
    EXPECT_EQ(await(WEVT_PHOTO_SET).rc, 0);
    const Id group_id = server.world()->named("Talk");
    EXPECT_NE(server.world()->chats.at(group_id).photo, 0);

    create(NewChatKind::channel);
    send(WCMD_DISCUSSION_GROUPS, chat, DiscussionOp::candidates);
    EXPECT_THAT(await(WEVT_DISCUSSION_GROUPS).record<ChatPickList>().entries,
                ElementsAre(Field(&ChatPickEntry::dialog, group)));
    // The request named no kind and made a basic group, which has to be converted before a channel
    // can use it. The list that comes back holds the supergroup, which the edit below needs.
    send(WCMD_DISCUSSION_GROUPS, chat, DiscussionOp::convert, std::to_string(group));
    const ChatPickEntry supergroup = await(WEVT_DISCUSSION_GROUPS).record<ChatPickList>().entries.at(0);
    // The mark at the start of the third field tells that an id follows and not a username.
    EXPECT_EQ(edit(ChatEdit::discussion, format_text("\t\t%c%s 1", discussion_mark, supergroup.id_text)).rc, 0);
    EXPECT_TRUE(last_row().has(RowFlag2::has_linked_chat));
    send(WCMD_OPEN_DISCUSSION, chat);
    // The last event counts, because those from creating the chats may still be in the queue.
    EXPECT_EQ(take_all(WEVT_OPEN_DIALOG).back().a, supergroup.dialog);
}

TEST_F(Administration, MembersAreInvitedPromotedAndRestrictedAndTheLogTellsOfIt) {
    create(NewChatKind::supergroup);
    // Makes the server refuse to add this user, so that one invitation yields both outcomes: one
    // member added, and one person listed as restricted and sent a link instead.
    server.world()->users.at(noor).settings["refuses_invitations"] = true;
    send_data(WCMD_INVITE_TO_CHANNEL, 0, 0,
              attach(CreateChatRequest{.channel = chat, .members = {dialog_of(sam), dialog_of(noor)}}));
    EXPECT_EQ(await(WEVT_INVITED).b, 1);
    EXPECT_EQ(await(WEVT_INVITE_RESTRICTED).record<ChatListRow>().title, "Noor Haddad");
    EXPECT_EQ(await(WEVT_INVITE_LINK_SHARED).b, 1);
    EXPECT_THAT(take_all(WEVT_OPEN_DIALOG), IsEmpty());

    // 1002 is Sam's id. The rights 129 are the bits 128 and 1, which the log below words as two
    // privileges; the rest of the text is the rank.
    EXPECT_EQ(act(ProfileAction::promote_member, "1002 129 Head gardener").rc, 0);
    EXPECT_THAT(members(MemberListMode::admins), ElementsAre("Robin Hale", "Sam Okafor"));
    send(WCMD_MEMBER_STATUS, chat, 1, "1002");
    EXPECT_EQ(await(WEVT_MEMBER_STATUS).text, "1002 2 129 0");
    // The 256 is the ban on polls, and a final 0 means without an end, which the log words as
    // indefinitely.
    EXPECT_EQ(act(ProfileAction::restrict_member, "1002 256 0").rc, 0);
    EXPECT_THAT(members(MemberListMode::restricted), ElementsAre("Sam Okafor"));
    EXPECT_EQ(act(ProfileAction::remove_member, "1002").rc, 0);
    EXPECT_THAT(members(MemberListMode::removed), ElementsAre("Sam Okafor"));
    // The removed member is gone from this list, and the user who refused the invitation was not
    // in it at any time.
    EXPECT_THAT(members(MemberListMode::recent), ElementsAre("Robin Hale"));

    // The entries stand in the order in which the changes were made.
    EXPECT_THAT(log(), ElementsAre("invited Sam Okafor (@samokafor)",
                                   "changed privileges for Sam Okafor (@samokafor)\n\n+Change info\n+Pin messages",
                                   "changed restrictions for Sam Okafor (@samokafor) indefinitely\n\n-Send polls",
                                   "banned Sam Okafor (@samokafor)"));
    EXPECT_EQ(await(WEVT_ADMIN_LOG_DONE).text, "4 1 0 4 4");
    // With a narrower query just the ban is left of the four entries.
    EXPECT_THAT(log("0 3 0 0 1 1 1001"), ElementsAre("banned Sam Okafor (@samokafor)"));
}

TEST_F(Administration, ALinkIsMadeEditedUsedAndRevoked) {
    create(NewChatKind::supergroup);
    // The text has three parts divided by tabs: numbers, the link, and a title. The link is empty
    // while there is none yet. It is copied, since the list it comes from lives just for this
    // statement.
    const std::string link{links(InviteLinkOp::create, "0 0 0 5 0 0\t\tFriends").created.link};
    // Differs from the creation in the fifth number and in the title. The log at the end tells of
    // both, the number as the approval now required.
    const InviteLinkList edited = links(InviteLinkOp::edit, "0 0 0 5 1 0\t" + link + "\tFamily");
    ASSERT_THAT(edited.links, ElementsAre(Field(&InviteLinkRow::title, "Family")));

    try {
        // The hash is what follows the plus sign in the link. As approval is required, this leaves
        // a request to join, not a member.
        server.call_as(sam, make("messages.importChatInvite", {{"hash", link.substr(link.find('+') + 1)}}));
    } catch (const localdc::RpcError&) { // That the request was sent is reported as an error.
    }
    send(WCMD_MEMBER_INFO, chat, 3, "1 0 0 0\t");
    EXPECT_EQ(await(WEVT_MEMBERS_DONE).text, "1 1");
    EXPECT_THAT(member_rows(), ElementsAre("Sam Okafor"));
    // Here the third part is the id of the user to approve. The link's usage rises to 1 with the
    // approval, not with the request.
    EXPECT_EQ(links(InviteLinkOp::approve_request, "0 0 0 0 0 0\t\t1002").links.at(0).usage, 1);

    const InviteLinkList revoked = links(InviteLinkOp::revoke, "0 0 0 0 0 0\t" + link);
    EXPECT_THAT(revoked.links, IsEmpty());
    EXPECT_EQ(revoked.revoked_total, 1);
    EXPECT_THAT(links(InviteLinkOp::delete_all_revoked, "0").revoked, IsEmpty());
    // Creating the link and approving the request leave no entries, so there are just these two.
    EXPECT_THAT(
        log(),
        ElementsAre("edited invite link Family\n\nName: Friends -> Family\nAdmin approval is now required to join.",
                    "Robin Hale revoked invite link Family"));
}

TEST_F(Administration, ABasicGroupIsConvertedWhenASettingNeedsIt) {
    create(NewChatKind::basic_group, {dialog_of(sam)});
    EXPECT_THAT(members(MemberListMode::recent), ElementsAre("Robin Hale", "Sam Okafor"));
    // Matches inside the surname and regardless of case: KAF finds Okafor.
    send(WCMD_SENDER_FILTER, chat, 1, "KAF");
    EXPECT_THAT(take_all(WEVT_SENDER_MATCH), testing::SizeIs(1));
    // Drops the event that opened the basic group, which would otherwise be taken for the
    // supergroup's below.
    forget_events();

    // 256 forbids polls, and 300 is the slow mode in seconds, worded as 5 minutes in the log.
    EXPECT_EQ(act(ProfileAction::set_default_rights, "256 300 -1").rc, 0);
    // The conversion closes the old dialog and opens another. From here chat must be the new one,
    // or the helpers would go on asking about a dialog that is gone.
    EXPECT_EQ(await(WEVT_DIALOG_GONE).a, chat);
    chat = await(WEVT_OPEN_DIALOG).a;
    EXPECT_EQ(last_row().default_banned_rights, Flags(BannedRight::send_polls));

    using enum ChatEdit;
    EXPECT_EQ(edit(Flags(title) | username | protection | protection_on, "Orchard\t\torchard").rc, 0);
    EXPECT_TRUE(last_row().no_forwards);
    // The change of the link makes two messages, its heading and the new address, so five changes
    // give six texts. The names are quoted with the Latin-1 characters \xAB and \xBB.
    EXPECT_THAT(
        log(), ElementsAre("changed default permissions\n\n-Send polls", "Robin Hale changed slow mode to 5 minutes",
                           "Robin Hale changed group link:", testing::EndsWith("/orchard"),
                           "Robin Hale changed group name to \xABOrchard\xBB", "Robin Hale restricted saving content"));
}

/// The service carried each change out while the call had stopped waiting for it: once the answer comes, late, the
/// program shows what the service holds, and a second try is not needed.
TEST_F(Administration, ChangesWhoseAnswersCameLateShowAsTheServiceHasThem) {
    // Makes the server carry out one request but hold back its answer, until the worker has
    // reported the command as failed. The answer is then released, and the caller checks the event
    // that this late answer brings.
    const auto unanswered = [&](std::string_view method, WorkerCode failure, const std::function<void()>& ask) {
        server.mishandle_next(method, localdc::Mishap::hold_answer);
        // Counted before asking, so that the wait is for this request and not met by an earlier
        // one with the same method.
        const size_t asked = server.requests(method).size();
        ask();
        // The clock may move only once the request is out; otherwise the time would not run out
        // for this call.
        ASSERT_TRUE(server.wait_for(method, asked + 1));
        clock.advance(app_settings().receive_timeout);
        const Event told = await(failure);
        // For a pin the event itself is the failure; the other commands have one event for both
        // outcomes, so there the result is checked.
        EXPECT_TRUE(failure == WEVT_PIN_FAILED || told.rc != 0) << "told as unanswered";
        server.release_answers();
    };
    // Passes over the rows with other titles, for instance those still showing the old name.
    const auto row_named = [&](std::string_view title) {
        return await(WEVT_DIALOG_ROW, [&](const Event& event) { return event.record<ChatListRow>().title == title; });
    };

    unanswered("messages.createChat", WEVT_CHAT_CREATED, [&] {
        send_data(WCMD_CREATE_CHAT, 0, 0,
                  attach(CreateChatRequest{
                      .title = "Late Crew", .kind = NewChatKind::basic_group, .members = {dialog_of(sam)}}));
    });
    // The failed creation named no dialog, so the chat is known just from the row the late answer
    // brings.
    chat = row_named("Late Crew").a;
    EXPECT_NE(chat, no_dialog);

    unanswered("messages.editChatTitle", WEVT_PROFILE_ACTION_DONE, [&] {
        // Sent directly and not through act(), which would wait for the result before the clock is
        // moved on.
        send(WCMD_PROFILE_ACTION, chat, ProfileAction::edit_chat,
             format_text("%lu\tLate Crew Two\t", Flags(ChatEdit::title).bits()));
    });
    EXPECT_EQ(row_named("Late Crew Two").a, chat);

    const DialogIndex with_sam = dialog_of(sam);
    // The newest message of the conversation; the one sent in the fixture makes sure the history
    // is not empty.
    const int32_t hello = *server.world()->history(robin, sam).rbegin();
    unanswered("messages.updatePinnedMessage", WEVT_PIN_FAILED, [&] { send(WCMD_PIN_MESSAGE, with_sam, hello, "o"); });
    const Event pinned = await(WEVT_SEARCH_RESULTS, [&](const Event& event) { return event.a == with_sam; });
    EXPECT_THAT(pinned.record<SearchResultList>().messages, ElementsAre(Field(&PinnedMessage::text, "Hello")));
    // The late answer alone produced the group: the worker did not ask a second time, which could
    // have made another one.
    EXPECT_EQ(server.requests("messages.createChat").size(), 1u);
}

TEST_F(Administration, ARefusalIsTheCommandsErrorAndChangesNothing) {
    create(NewChatKind::supergroup);
    // Makes sure that the row read below was sent after the refused edit.
    forget_events();
    using enum ChatEdit;
    // The username is refused, and the protection asked for in the same edit must not be applied
    // either. The prefix of the error text belongs to the username part.
    EXPECT_EQ(edit(Flags(username) | protection | protection_on, "\t\tsamokafor").text, "U:USERNAME_OCCUPIED");
    const ChatListRow row = last_row();
    EXPECT_EQ(row.username, "");
    EXPECT_FALSE(row.no_forwards);

    server.fail_next("channels.createChannel", {400, "CHANNELS_TOO_MUCH"});
    send_data(WCMD_CREATE_CHAT, 0, 0, attach(CreateChatRequest{.title = "More", .kind = NewChatKind::channel}));
    EXPECT_EQ(await(WEVT_CHAT_CREATED).text, "CHANNELS_TOO_MUCH");
    // The rows of the first chat were taken by last_row() above, so any row here would come from
    // the failed creation.
    EXPECT_THAT(take_all(WEVT_DIALOG_ROW), IsEmpty());

    server.fail_next("channels.inviteToChannel", {403, "USER_PRIVACY_RESTRICTED"});
    // A refusal for privacy reasons does not fail the action: the person is sent an invitation
    // link instead.
    EXPECT_EQ(act(ProfileAction::add_members, "u1002").rc, 0);
    EXPECT_EQ(await(WEVT_INVITE_LINK_SHARED).b, 1);

    // Two action numbers without any text, then known actions whose text cannot be used, such as
    // an id of a user who is unknown or an edit with too few fields.
    const std::pair<ProfileAction, std::string_view> unusable[] = {{ProfileAction{0}, ""},
                                                                   {ProfileAction{21}, ""},
                                                                   {ProfileAction::report, "7"},
                                                                   {ProfileAction::add_members, "u5"},
                                                                   {ProfileAction::remove_member, "5"},
                                                                   {ProfileAction::edit_chat, "1\tTitle"},
                                                                   {ProfileAction::set_member_switch, "X 1"}};
    for (const auto& [action, text] : unusable)
        EXPECT_EQ(act(action, text).rc, 210) << text;
}

TEST_F(Administration, AColourWaitsForItsBoostLevelAndIsTakenBackWhenRefused) {
    create(NewChatKind::channel);
    // The colour the channel has from its id, in the range 0 to 6. Asking for the next number
    // makes sure that the wanted colour differs from it.
    const auto own = static_cast<int>(server.world()->named("Garden") % 7);
    const std::string look = format_text("1 %d 0 1 0 255 0 0 0 0 0 0", own + 1);
    send(WCMD_CHANNEL_APPEARANCE, chat, 0, look);
    // The new channel has no boosts, so the worker tells the level needed and ends the command as
    // stopped. Both events come, in this order.
    EXPECT_EQ(await(WEVT_CHANNEL_COLOR).record<ChannelBoostInfo>().needed, 1);
    EXPECT_EQ(LookOutcome{await(WEVT_CHANNEL_LOOK_DONE).b}, LookOutcome::stopped);

    // The first action boosts the channel to level 1; by the second one all the slots are in use
    // here.
    send(WCMD_CHANNEL_LEVEL_ACTION, chat);
    EXPECT_EQ(await(WEVT_CHANNEL_COLOR).record<ChannelBoostInfo>().level, 1);
    send(WCMD_CHANNEL_LEVEL_ACTION, chat);
    EXPECT_EQ(await(WEVT_BOOSTS).record<BoostSlotList>().state, BoostSlotList::State::all_here);

    // Reads the last look sent, as a refused change may be shown first and then taken back. At
    // least one look must have come.
    const auto shown_color = [&] { return take_all(WEVT_PEER_LOOK).back().record<PeerAppearance>().color_index; };
    server.fail_next("channels.updateColor", {400, "COLOR_INVALID"});
    send(WCMD_CHANNEL_APPEARANCE, chat, 0, look);
    EXPECT_EQ(await(WEVT_CHANNEL_LOOK_DONE).text, "COLOR_INVALID");
    EXPECT_EQ(shown_color(), own);
    // The same request, now without the failure, proves that the colour itself was usable.
    send(WCMD_CHANNEL_APPEARANCE, chat, 0, look);
    EXPECT_EQ(shown_color(), own + 1);
}

TEST_F(Administration, TheLogWordsEventsWithMessagesTopicsAndLists) {
    create(NewChatKind::channel);
    const auto message = [](std::string_view text) {
        return make("message", {{"id", 5}, {"message", text}, {"peer_id", make("peerUser", {{"user_id", sam}})}});
    };
    const auto topic = [](std::string_view title, bool closed) {
        return make("forumTopic", {{"id", 1}, {"title", title}, {"closed", closed}});
    };
    // Each case is the end of a constructor's name, its fields, and all the texts it must give.
    // One event can give two, as for a topic that is both renamed and closed, or none, as for a
    // lifetime changed from 0 to 0. Of two username lists just the difference is worded.
    const struct {
        std::string action;
        Json fields;
        std::vector<std::string> texts;
    } cases[] = {
        {"DeleteMessage", {{"message", message("Gone")}}, {"Sam Okafor deleted message:", "Gone"}},
        {"EditMessage",
         {{"prev_message", message("Old")}, {"new_message", message("New")}},
         {"Sam Okafor edited message:", "New"}},
        {"ChangeUsernames",
         {{"prev_value", {"one"}}, {"new_value", {"one", "two"}}},
         {"Sam Okafor activated @two username"}},
        {"EditTopic",
         {{"prev_topic", topic("A", false)}, {"new_topic", topic("B", true)}},
         {"Sam Okafor renamed topic # A to # B", "Sam Okafor closed topic # B"}},
        {"StartGroupCall", Json::object(), {"Sam Okafor started a new live stream"}},
        {"ParticipantEditRank", {{"user_id", sam}, {"new_rank", "Boss"}}, {"Sam Okafor set own tag to \"Boss\""}},
        {"ChangeHistoryTTL", {{"prev_value", 0}, {"new_value", 0}}, {}},
    };
    for (const auto& [action, fields, texts] : cases) {
        const Json event =
            make("channelAdminLogEvent",
                 {{"id", 9}, {"user_id", sam}, {"action", make("channelAdminLogEventAction" + action, fields)}});
        // Replaces the server's own log with this single event, so the events from creating the
        // channel do not mix in.
        server.answer("channels.getAdminLog", make("channels.adminLogResults", {{"events", Json::array({event})}}));
        EXPECT_EQ(log(), texts) << action;
    }
}

TEST_F(Administration, AChatJoinsAndLeavesACommunity) {
    create(NewChatKind::supergroup);
    // The 77 is the id by which the command below names the community. Being its creator is what
    // makes it manageable in the list.
    const Json community = make("community", {{"id", 77}, {"access_hash", 5}, {"title", "Town"}, {"creator", true}});
    server.answer("communities.getJoinedCommunities", make("messages.chats", {{"chats", Json::array({community})}}));
    // Set once for both the joining and the leaving, so the server itself stores nothing: the flag
    // in the rows comes from the worker.
    server.answer("communities.togglePeerLink", true);
    send(WCMD_COMMUNITY_OP, chat, CommunityOp::list);
    EXPECT_TRUE(await(WEVT_COMMUNITY_DONE).record<CommunityList>().entries.at(0).can_manage);
    send(WCMD_COMMUNITY_OP, chat, CommunityOp::add, "77 1");
    EXPECT_THAT(await(WEVT_COMMUNITY_DONE).text, testing::EndsWith(" Town"));
    EXPECT_TRUE(last_row().has(RowFlag2::in_community));
    send(WCMD_COMMUNITY_OP, chat, CommunityOp::remove);
    EXPECT_EQ(await(WEVT_COMMUNITY_DONE).rc, 0);
    EXPECT_FALSE(last_row().has(RowFlag2::in_community));
}

TEST_F(Administration, TheCallsPageListsCallsAndWatchesGroupCalls) {
    create(NewChatKind::supergroup);
    server.world()->send_action(robin, sam, make("messageActionPhoneCall", {{"video", true}}));
    send(WCMD_CHAT_ACTION_CALLS, 0, 4);
    EXPECT_THAT(await(WEVT_CALLS_DONE).text, testing::StartsWith("1 1 "));
    EXPECT_THAT(take_all(WEVT_CALL_ROW), ElementsAre(Field(&Event::a, static_cast<int32_t>(CallFlag::video))));
    // So far there is just the call between two people, and no group call to watch.
    EXPECT_THAT(take_all(WEVT_CHANNEL_HASH), IsEmpty());
    {
        // The handle lives in its own block, so it is gone before tick() lets the worker go on.
        const auto world = server.world();
        localdc::Chat& garden = world->chats.at(world->named("Garden"));
        garden.profile.update({{"call_active", true}, {"call_not_empty", true}});
        // Tells the worker of the change; the fields set above are on the server alone until then.
        world->announce(garden);
    }
    tick();
    // Waits until the worker has taken notice of the group call, since the list asked for next is
    // to contain it.
    await(WEVT_CHANNEL_HASH);
    send(WCMD_CHAT_ACTION_CALLS, group_calls_only, 4);
    EXPECT_EQ(await(WEVT_CALL_ROW).text, "Garden");
}

} // namespace
