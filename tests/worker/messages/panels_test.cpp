// The information panel, the lists of messages, and what is done to whole chats.

#include "messages_test.h"
#include "worker/protocol/chat_info.h"
#include "worker/protocol/chat_row.h"
#include "worker/protocol/dialogs.h"
#include "worker/protocol/message_lists.h"
#include "worker/protocol/reactions.h"
#include "worker/protocol/sending.h"

namespace {

class Panels : public MessagesTest {
protected:
    Panels() : MessagesTest(localdc::Population::seeded) {}

    CVChatMsg say(std::string_view text) {
        send(WCMD_SEND_MESSAGE, chat, 0, text);
        return await_message();
    }
};

TEST_F(Panels, AGroupListsItsMembersAndKeepsCountingWhoIsOnline) {
    open("Weekend Hikers");
    server.answer("messages.getExportedChatInvites", make("messages.exportedChatInvites", {{"count", 3}}));
    send(WCMD_CHAT_INFO, chat);
    EXPECT_EQ(await(WEVT_CHAT_INFO).record<ChatListRow>().title, "Weekend Hikers");
    EXPECT_EQ(await(WEVT_CHAT_INFO_MEMBERS).record<ChatMemberSummary>().invites, 3);
    const std::vector<Event> members = take_all(WEVT_LIST_ROW);
    ASSERT_EQ(std::ssize(members), await(WEVT_LIST_DONE).b);
    EXPECT_TRUE(members.at(0).record<ChatListRow>().flags.has_all({RowFlag::self, RowFlag::creator}));
    tick(3);
    EXPECT_EQ(take_all(WEVT_ANSWER_ONLINE_COUNT).size(), 2U);

    server.fail_next("channels.getParticipants", {400, "CHAT_ADMIN_REQUIRED"});
    send(WCMD_CHAT_INFO, chat);
    EXPECT_EQ(await(WEVT_LIST_ROW).b, to_underlying(ListProblem::admin_required));
    EXPECT_EQ(await(WEVT_LIST_DONE).rc, 203);
}

TEST_F(Panels, AChannelNamesItsDiscussionGroupAndListsNobody) {
    open("Field Notes");
    send(WCMD_CHAT_INFO, chat);
    const Event summary = await(WEVT_CHAT_INFO_MEMBERS);
    EXPECT_EQ(summary.text, "Field Notes Chat");
    EXPECT_NE(summary.record<ChatMemberSummary>().linked_index, no_dialog);
    EXPECT_TRUE(take_all(WEVT_LIST_DONE).empty());

    const CVChatMsg post = history().back();
    EXPECT_TRUE(post.thread_flags.has_all({ThreadFlag::has_comments, ThreadFlag::share}));
    send_data(WCMD_GET_VIEWS, chat, 0, attach(MessageIdList{{9999, post.id}}));
    const std::vector<Event> views = take_all(WEVT_VIEWS);
    ASSERT_EQ(views.size(), 1U);
    EXPECT_GE(views[0].rc, post.views);
    EXPECT_EQ(await_message(WEVT_MSG_COUNTERS).replies, post.replies);
}

TEST_F(Panels, TheOwnChatIsSavedMessagesOrTheAccount) {
    open("Robin Hale");
    send(WCMD_CHAT_INFO, chat);
    EXPECT_EQ(await(WEVT_CHAT_INFO).record<ChatListRow>().title, "Saved Messages");
    send(WCMD_CHAT_INFO, chat, 0, "u");
    EXPECT_EQ(await(WEVT_CHAT_INFO).record<ChatListRow>().title, "Robin Hale");
    EXPECT_TRUE(take_all(WEVT_CHAT_INFO_COMMON_CHATS).empty());
}

TEST_F(Panels, ABotDescribesItselfAndAnswersItsButtons) {
    open("Weather Bot");
    send(WCMD_CHAT_INFO, chat);
    const CVChatMsg description = await_message(WEVT_CHAT_INFO_MSG);
    EXPECT_THAT(description.text, testing::StartsWith("What can this bot do?\n"));
    EXPECT_EQ(description.entities.at(0), (ChatMsgEntity{0, 21, EntityKind::bold}));
    EXPECT_EQ(await(WEVT_CHAT_INFO_COMMON_CHATS).text, "0");
    // A refusal carries the service's error name, and an empty list.
    server.fail_next("users.getFullUser", {420, "FLOOD_WAIT_45"});
    send(WCMD_BOT_COMMANDS, chat);
    const Event refused = await(WEVT_BOT_COMMANDS);
    EXPECT_EQ(refused.rc, API_ERR_RPC);
    EXPECT_EQ(refused.text, "FLOOD_WAIT_45");
    EXPECT_TRUE(refused.record<BotCommandList>().rows.empty());
    send(WCMD_BOT_COMMANDS, chat);
    EXPECT_EQ(await(WEVT_BOT_COMMANDS).record<BotCommandList>().bots, 1);

    const std::vector<CVChatMsg> messages = history();
    const auto forecast = std::ranges::find_if(messages, [](const CVChatMsg& message) {
        return message.keyboard && message.keyboard->buttons.at(0).kind == ButtonKind::callback;
    });
    ASSERT_NE(forecast, messages.end());
    const std::string data = forecast->keyboard->buttons[0].data;
    send(WCMD_BOT_BUTTON, chat, forecast->id, to_hex(bytes_of(data)));
    EXPECT_EQ(await(WEVT_BOT_ANSWER).rc, 0);
    EXPECT_EQ(server.last_request("messages.getBotCallbackAnswer")["data"], data);

    server.answer("messages.requestMainWebView", make("webViewResultUrl", {{"url", "https://example.org/app"}}));
    send(WCMD_BOT_MAIN_APP, chat);
    EXPECT_EQ(await(WEVT_BOT_APP).record<std::string>(), "https://example.org/app");
}

TEST_F(Panels, SharedMediaSearchAndPins) {
    open("Sam Okafor");
    const CVChatMsg sent = say("See \5https://example.org/map\6the ridgeway\7");
    send(WCMD_MEDIA_LIST, chat, media_tab_count, "0");
    send(WCMD_MEDIA_LIST, chat, MediaTab::links, "0");
    EXPECT_EQ(await(WEVT_MEDIA_LIST).record<MediaList>().items.at(0).link, "https://example.org/map");
    send(WCMD_SEARCH_DIALOG, chat, 0, "ridgeway");
    EXPECT_THAT(await(WEVT_DIALOG_SEARCH).record<DialogSearchResult>().ids, ElementsAre(sent.id));

    send(WCMD_PIN_MESSAGE, chat, sent.id, "s");
    const PinnedMessage pinned = await(WEVT_SEARCH_RESULTS).record<SearchResultList>().messages.at(0);
    EXPECT_EQ(pinned.text, "See the ridgeway");
    EXPECT_EQ(pinned.name, "Robin Hale");
    settle();
    forget_events();
    send(WCMD_PIN_MESSAGE, chat, 0, "a");
    EXPECT_EQ(await(WEVT_SEARCH_RESULTS).record<SearchResultList>().total, 0);

    open("Weekend Hikers");
    send(WCMD_MEDIA_CALENDAR, chat, 0, format_text("%ld 0", sent.date + 1));
    EXPECT_FALSE(await(WEVT_MEDIA_CALENDAR).record<MediaCalendar>().days.empty());
    send(WCMD_UNREAD_MENTIONS, chat);
    EXPECT_NE(await(WEVT_UNREAD_MENTIONS).b, 0);
    send(WCMD_UNREAD_MENTIONS, chat);
    EXPECT_EQ(await(WEVT_UNREAD_MENTIONS).b, 0);
}

TEST_F(Panels, ScheduledMessagesAreListedByDateThenId) {
    open("Sam Okafor");
    const UnixTime now = say("Now").date;
    for (const auto& [text, delay] : {std::pair{"Late", 9000}, {"Soon", 5000}, {"Too", 5000}}) {
        send(WCMD_SET_SEND_OPTIONS, 0, now + delay);
        send(WCMD_SEND_MESSAGE, chat, 0, text);
    }
    settle();
    forget_events();
    send(WCMD_SCHEDULED_LIST, chat);
    const ScheduledList list = await(WEVT_SCHEDULED_LIST).record<ScheduledList>();
    ASSERT_EQ(list.messages.size(), 3U);
    EXPECT_EQ(list.messages[0].text.str() + list.messages[1].text.str(), "SoonToo");

    // While the connection is down a change is told as failed, and is not made later.
    server.faults()->refuse_connections = true;
    server.drop_connections();
    EXPECT_EQ(await(WEVT_CONNECTION).a, 0);
    send(WCMD_SCHEDULED_DELETE, chat, list.messages[0].id, "d");
    EXPECT_EQ(await(WEVT_SCHEDULED_LIST).text, "keine Antwort");
    server.faults()->refuse_connections = false;
    tick();
    EXPECT_EQ(await(WEVT_CONNECTION).a, 1);

    send(WCMD_SCHEDULED_DELETE, chat, list.messages[2].id, "n");
    EXPECT_EQ(await_message().text, "Late");
    EXPECT_EQ(await(WEVT_SCHEDULED_LIST).record<ScheduledList>().messages.size(), 2U);
}

TEST_F(Panels, AChangedWelcomeMessageIsLoadedAgain) {
    open("Weekend Hikers");
    const Json greeting =
        make("ephemeralMessage", {{"id", 4}, {"from_id", server.world()->peer(robin)}, {"message", "Hi"}});
    server.answer("ephemeral.getWelcomeMessages",
                  make("ephemeral.welcomeMessages", {{"messages", Json::array({greeting})}}));
    server.answer("ephemeral.sendMessage", make("updates"));
    send(WCMD_WELCOME_ADD, chat, 0, "\4A@Hi");
    EXPECT_EQ(await(WEVT_WELCOME_SAVED).rc, 0);
    EXPECT_EQ(server.last_request("ephemeral.sendMessage")["entities"].size(), 1U);
    EXPECT_EQ(await(WEVT_QUICK_REPLIES).record<QuickReplyList>().messages.at(0).message->text, "Hi");

    server.fail_next("ephemeral.editMessage", {400, "MESSAGE_NOT_MODIFIED"});
    send(WCMD_WELCOME_EDIT, chat, 4, "Hi");
    EXPECT_EQ(await(WEVT_WELCOME_SAVED).rc, 0);
    server.fail_next("ephemeral.deleteAllWelcomeMessages", {400, "CHAT_ADMIN_REQUIRED"});
    send(WCMD_WELCOME_DELETE, chat, 0);
    EXPECT_EQ(await(WEVT_WELCOME_SAVED).text, "CHAT_ADMIN_REQUIRED");
}

TEST_F(Panels, AReaderWhoReactedHasOneRow) {
    open("Weekend Hikers");
    const int32_t id = say("Who comes?").id;
    {
        const auto world = server.world();
        const localdc::Id group = world->named("Weekend Hikers");
        world->read_history(sam, group, id);
        world->set_reactions(*world->find_message(sam, group, id), sam,
                             Json::array({make("reactionEmoji", {{"emoticon", "👍"}})}));
    }
    send(WCMD_REACTIONS_LIST, chat, id, "\3");
    const ReadDateList list = await(WEVT_READ_DATES).record<ReadDateList>();
    EXPECT_EQ(list.state, ReadDatesState::loaded);
    ASSERT_EQ(list.rows.size(), 1U);
    EXPECT_TRUE(list.rows[0].has_read && list.rows[0].has_reaction);

    open("Sam Okafor");
    server.fail_next("messages.getOutboxReadDate", {400, "USER_PRIVACY_RESTRICTED"});
    send(WCMD_REACTIONS_LIST, chat, 1, "\1");
    EXPECT_EQ(await(WEVT_READ_DATES).record<ReadDateList>().state, ReadDatesState::their_privacy);
}

TEST_F(Panels, AFailedReportDoesNotStopTheDeletion) {
    open("Weekend Hikers");
    server.fail_next("channels.reportSpam", {400, "USER_ID_INVALID"});
    send(WCMD_PEER_ACTION, chat, 1, "1002 9");
    const Event done = await(WEVT_PEER_ACTION_DONE);
    EXPECT_EQ(done.b, to_underlying(PeerAction::delete_all_messages));
    EXPECT_EQ(done.text, "USER_ID_INVALID");
    send(WCMD_PEER_ACTION, chat, 1, "77 9");
    EXPECT_EQ(await(WEVT_PEER_ACTION_DONE).text, "PEER_ID_INVALID");
}

TEST_F(Panels, AnInviteLinkIsMadeIfNeedBeAndSentToKnownUsers) {
    open("Weekend Hikers");
    server.answer("messages.getExportedChatInvites", make("messages.exportedChatInvites"));
    server.answer("messages.exportChatInvite", make("chatInviteExported", {{"link", "https://example.org/+new"}}));
    send_data(WCMD_VIA_LINK, 0, 0, attach(ViaLinkRequest{chat, {77, sam}}));
    EXPECT_EQ(await(WEVT_VIA_LINK_DONE).b, 1);
    EXPECT_EQ(await_message().text, "https://example.org/+new");
}

TEST_F(Panels, PinningAndLeavingChats) {
    open("Family");
    send(WCMD_PIN_DIALOG, chat, 1);
    EXPECT_EQ(await(WEVT_DIALOG_PINNED).b, 1);
    server.fail_next("messages.toggleDialogPin", {400, "PINNED_DIALOGS_TOO_MUCH"});
    send(WCMD_PIN_DIALOG, dialog_of(sam), 1);
    const size_t pinned = server.world()->users.at(robin).pinned.size();
    EXPECT_EQ(static_cast<size_t>(await(WEVT_PIN_LIMIT).a), pinned);

    for (const std::string_view name : {"Family", "Field Notes", "Sam Okafor"}) {
        open(name);
        send(WCMD_DELETE_CHAT, chat, DeleteChatMode::for_me);
        send(WCMD_DELETE_CHAT, chat, DeleteChatMode::for_me);
        EXPECT_EQ(take_all(WEVT_DIALOG_GONE).size(), 1U) << name;
    }
    EXPECT_FALSE(server.world()->history(sam, robin).empty());
}

} // namespace
