#include "api/api_test.h"
#include "api/history.h"
#include "api/message_actions.h"
#include "api/reactions.h"
#include "api/search.h"
#include "base/format.h"
#include "tl/ids.h"

#include <numeric>

using testing::ElementsAre;
using testing::Field;
using testing::FieldsAre;
using testing::SizeIs;

namespace {

using History = ApiTest;
using MessageActions = ApiTest;
using Reactions = ApiTest;
using Search = ApiTest;

std::vector<int32_t> ids_up_to(size_t last) {
    std::vector<int32_t> ids(last);
    std::iota(ids.begin(), ids.end(), 1);
    return ids;
}

TEST_F(History, PageFollowsTheSendOptionsAndKeeps32) {
    api_set_reply_to(-5);
    expect("messages.getReplies{peer: $channel, msg_id: 1, offset_id: 50, add_offset: -3, limit: 32, ...}",
           format_text("messages.channelMessages{count: 77, messages: [%s], topics: [forumTopicDeleted], users: "
                       "[user{id: 7, first_name: 'Ada'}]}",
                       repeated("message{id: #}", 1, 40)));
    EXPECT_EQ(stage_get_history(connection, channel, 50, -3, 33), HistoryResult::ok);
    EXPECT_THAT(connection.history, SizeIs(32));
    EXPECT_EQ(history_total_count(), 77);
    EXPECT_TRUE(connection.peer_cache.users.find(7));

    refuse("messages.getReplies", "CHANNEL_PRIVATE");
    EXPECT_EQ(stage_get_history(connection, channel, 0, 0, 1), HistoryResult::rpc_error);
    EXPECT_EQ(history_error_text(), "400 CHANNEL_PRIVATE");
    EXPECT_THAT(connection.history, SizeIs(0));

    server.answer_raw(
        "messages.getReplies",
        with_unknown(tl_id::message_empty, "messages.messages{messages: [message{id: 2}, messageEmpty]}"));
    EXPECT_EQ(stage_get_history(connection, channel, 0, 0, 2), HistoryResult::message_unknown);
    EXPECT_THAT(connection.history, SizeIs(1));
}

TEST_F(History, LookUps) {
    expect(
        format_text("channels.getMessages{channel: $as_channel, id: [%s]}", repeated("inputMessageID{id: #}", 1, 32)),
        "messages.messages{messages: [message{id: 1}]}");
    EXPECT_THAT(api_messages_get_messages(connection, channel, ids_up_to(40)).value, SizeIs(1));
    expect("messages.getMessages{id: [inputMessageID{id: 1}]}", "rpc_error{error_code: 400, error_message: 'NO'}");
    EXPECT_TRUE(fails(api_messages_get_messages(connection, user, ids_up_to(1)), API_ERR_RPC));

    expect("messages.getScheduledHistory{peer: $user, hash: 0}",
           "messages.messages{messages: [message, message, message]}");
    EXPECT_THAT(api_messages_get_scheduled_history(connection, user, 2).value, SizeIs(2));
    expect("messages.getHistory{peer: $user, offset_id: 0, offset_date: 99, add_offset: -1, limit: 1, max_id: 0, "
           "min_id: 0, hash: 0}",
           "messages.messages{messages: [message{id: 3, date: 98}, message{id: 4, date: 99}]}");
    EXPECT_EQ(api_messages_get_history(connection, user, 100).value, 4);

    expect("messages.getDiscussionMessage{peer: $channel, msg_id: 5}",
           format_text("messages.discussionMessage{messages: [%s], max_id: 1, read_outbox_max_id: 3, unread_count: 4,"
                       "chats: [channel{id: 9, title: 'Talk'}]}",
                       repeated("message{id: #}", 1, 40)));
    EXPECT_THAT(api_messages_get_discussion_message(connection, channel, 5).value, FieldsAre(1, 0, 3, 4));
    EXPECT_THAT(connection.history, SizeIs(32));
    EXPECT_TRUE(connection.peer_cache.chats.find(channel.peer()));

    expect("messages.getUnreadMentions{peer: $group, offset_id: 0, add_offset: 0, limit: 100, max_id: 0, min_id: 0}",
           "messages.messagesSlice{count: 1, messages: [message{id: 9}, message{id: 4}]}");
    EXPECT_THAT(api_messages_get_unread_mentions(connection, group).value, FieldsAre(4, 2));

    expect(format_text("messages.getMessagesViews{peer: $channel, id: [%s], increment: true}", repeated("#", 1, 100)),
           "messages.messageViews{views: [messageViews{views: 12}]}");
    const std::vector<TlMessageViews> views =
        api_messages_get_messages_views(connection, channel, ids_up_to(150), true).value;
    ASSERT_THAT(views, SizeIs(100));
    EXPECT_THAT(std::tie(views[0].views, views[1].views), FieldsAre(12, -1));
}

TEST_F(History, ReadingFollowsOnlyTheNextPts) {
    connection.pts = 10;
    for (const int pts : {11, 20}) {
        expect("messages.readHistory{peer: $user, max_id: 5}",
               format_text("messages.affectedMessages{pts: %d, pts_count: 1}", pts));
        EXPECT_TRUE(succeeds(api_messages_read_history(connection, user, 5)));
        EXPECT_EQ(connection.pts, 11);
    }
    expect("channels.readHistory{channel: $as_channel, max_id: 5}", "false");
    EXPECT_TRUE(succeeds(api_messages_read_history(connection, channel, 5)));
    expect("messages.readDiscussion{peer: $channel, msg_id: 2, read_max_id: 5}", "true");
    EXPECT_TRUE(succeeds(api_messages_read_discussion(connection, channel, 2, 5)));
    expect("messages.readMessageContents{id: [5]}", "messages.affectedMessages");
    EXPECT_TRUE(succeeds(api_messages_read_message_contents(connection, user, 5)));
    expect("channels.readMessageContents{channel: $as_channel, id: [5]}", "true");
    EXPECT_TRUE(succeeds(api_messages_read_message_contents(connection, channel, 5)));
}

TEST_F(History, BadPeersAreRefusedAndABrokenConnectionIsReported) {
    server.forget_requests();
    const RawInputPeer too_long{Bytes(25)};
    EXPECT_TRUE(fails(api_messages_read_history(connection, too_long, 1), API_ERR_BAD_ARG));
    EXPECT_TRUE(fails(api_messages_get_messages(connection, {}, ids_up_to(1)), API_ERR_BAD_ARG));
    EXPECT_TRUE(fails(api_messages_delete_message(connection, {}, 1, false), API_ERR_BAD_ARG));
    EXPECT_TRUE(fails(api_channels_report_spam(connection, user, 1, user), API_ERR_BAD_ARG));
    EXPECT_TRUE(fails(api_messages_search(connection, user, "x", 0, 0), API_ERR_BAD_ARG));
    EXPECT_TRUE(fails(api_messages_search_global(connection, ""), API_ERR_BAD_ARG));
    for (const localdc::Request& request : server.requests())
        EXPECT_EQ(request.method(), "msgs_ack");

    mtp_close(connection);
    EXPECT_TRUE(fails(api_messages_read_discussion(connection, user, 1, 2), API_ERR_TRANSPORT));
}

TEST_F(MessageActions, Requests) {
    expect("messages.deleteMessages{revoke: true, id: [5]}", "messages.affectedMessages");
    EXPECT_TRUE(succeeds(api_messages_delete_message(connection, user, 5, true)));
    expect("messages.updatePinnedMessage{silent: true, pm_oneside: true, peer: $user, id: 5}", "updates");
    EXPECT_TRUE(succeeds(api_messages_update_pinned_message(connection, user, 5, {.silent = true, .one_side = true})));
    expect("messages.sendScheduledMessages{peer: $user, id: [1, 2]}", "updates");
    EXPECT_TRUE(
        succeeds(api_messages_send_scheduled_messages(connection, user, ids_up_to(2), ScheduledFate::send_now)));
    expect("messages.deleteScheduledMessages{peer: $user, id: [1]}", "updates");
    EXPECT_TRUE(succeeds(api_messages_send_scheduled_messages(connection, user, ids_up_to(1), ScheduledFate::discard)));
    expect("messages.editMessage{peer: $user, id: 5, schedule_date: 99}", "updates");
    EXPECT_TRUE(succeeds(api_messages_edit_message_schedule(connection, user, 5, 99)));

    expect("messages.deletePhoneCallHistory{revoke: true}",
           "messages.affectedFoundMessages{pts: 3, pts_count: 3, offset: 7, messages: [1, 2, 3]}");
    EXPECT_THAT(api_messages_delete_phone_call_history(connection, true, 2).value, FieldsAre(ElementsAre(1, 2), 7));
    EXPECT_EQ(connection.pts, 3);
}

TEST_F(MessageActions, DeletionsRepeatWhileSomethingIsLeft) {
    const std::string_view request =
        "messages.deleteHistory{just_clear: true, revoke: true, peer: $user, max_id: 0, min_date: 1, max_date: 2}";
    expect(request, "messages.affectedHistory{pts: 100, pts_count: 100, offset: 1}");
    expect(request, "messages.affectedHistory{pts: 105, pts_count: 5}");
    EXPECT_TRUE(succeeds(api_messages_delete_history(connection, user, true, 1, 2)));
    EXPECT_EQ(connection.pts, 105);

    const auto never_done = [&](std::string_view endless, int times) {
        for (int round = 0; round < times; ++round)
            expect(endless, "messages.affectedHistory{offset: 1}");
    };
    never_done("messages.deleteHistory{peer: $user, max_id: 0}", 64);
    EXPECT_TRUE(fails(api_messages_clear_history(connection, user, false), API_ERR_UNFINISHED));
    never_done("channels.deleteParticipantHistory{channel: $as_channel, participant: $user}", 64);
    EXPECT_TRUE(fails(api_channels_delete_participant_history(connection, channel, user), API_ERR_UNFINISHED));
    never_done("messages.unpinAllMessages{peer: $user}", 50);
    EXPECT_TRUE(fails(api_messages_unpin_all_messages(connection, user), API_ERR_UNFINISHED));
}

TEST_F(Reactions, Requests) {
    expect(
        "messages.sendReaction{add_to_recent: true, peer: $user, msg_id: 5, reaction: [reactionEmoji{emoticon: '👍'}]}",
        "updates");
    EXPECT_TRUE(succeeds(api_messages_send_reaction(connection, user, 5, "👍")));
    expect("messages.sendReaction{peer: $user, msg_id: 5}", "updates");
    EXPECT_TRUE(succeeds(api_messages_send_reaction(connection, user, 5, "")));
    expect("messages.getAvailableReactions{hash: 0}",
           "messages.availableReactions{reactions: [availableReaction{reaction: '👍'}]}");
    EXPECT_THAT(api_messages_get_available_reactions(connection, 5).value, ElementsAre("👍"));

    expect("messages.reportReaction{peer: $group, id: 5, reaction_peer: $user}", "true");
    EXPECT_TRUE(succeeds(api_messages_report_reaction(connection, group, 5, user)));
    expect("messages.deleteParticipantReaction{peer: $group, msg_id: 5, participant: $user}", "updates");
    EXPECT_TRUE(succeeds(api_messages_delete_reaction(connection, group, 5, user)));
    expect("messages.deleteParticipantReactions{peer: $group, participant: $user}", "true");
    EXPECT_TRUE(succeeds(api_messages_delete_peer_reactions(connection, group, user)));
    expect("channels.reportSpam{channel: $as_channel, participant: $user, id: [5]}", "true");
    EXPECT_TRUE(succeeds(api_channels_report_spam(connection, channel, 5, user)));
}

TEST_F(Reactions, Lists) {
    expect("messages.getMessageReactionsList{peer: $group, id: 5, reaction: reactionEmoji{emoticon: '👍'}, offset: 'a', "
           "limit: 1}",
           "messages.messageReactionsList{count: 30, next_offset: 'b', users: [user{id: 7}], reactions: ["
           "messagePeerReaction{peer_id: peerUser{user_id: 7}, date: 3, reaction: reactionEmoji{emoticon: '👍'}}, "
           "messagePeerReaction]}");
    EXPECT_THAT(api_messages_get_message_reactions_list(connection, group, 5, "👍", "a", 1).value,
                FieldsAre(ElementsAre(FieldsAre(user.peer(), 3, "👍")), 30, "b"));
    EXPECT_TRUE(connection.peer_cache.users.find(7));
    expect("messages.getMessageReactionsList{peer: $group, id: 5, limit: 1}",
           format_text("messages.messageReactionsList{count: 2, next_offset: '%s'}", std::string(64, 'x')));
    EXPECT_THAT(api_messages_get_message_reactions_list(connection, group, 5, "", "", 1).value,
                FieldsAre(SizeIs(0), 2, ""));

    expect("messages.getMessageReadParticipants{peer: $group, msg_id: 5}",
           "[readParticipantDate{user_id: 7, date: 3}, readParticipantDate]");
    EXPECT_THAT(api_messages_get_message_read_participants(connection, group, 5, 1).value,
                ElementsAre(FieldsAre(7, 3)));
    expect("messages.getOutboxReadDate{peer: $user, msg_id: 5}", "outboxReadDate{date: 3}");
    EXPECT_EQ(api_messages_get_outbox_read_date(connection, user, 5).value, 3);
    refuse("messages.getOutboxReadDate", "MESSAGE_TOO_OLD");
    EXPECT_TRUE(fails(api_messages_get_outbox_read_date(connection, user, 5), API_ERR_RPC, "MESSAGE_TOO_OLD"));
}

TEST_F(Search, InOneChat) {
    const auto expect_search = [&](std::string_view fields) {
        expect(
            format_text("messages.search{%s, min_date: 0, max_date: 0, add_offset: 0, max_id: 0, min_id: 0, hash: 0}",
                        fields),
            "messages.messagesSlice{count: 40, messages: [message{id: 9}, messageService{id: 8}], topics: "
            "[forumTopic{id: 2}]}");
    };
    api_set_reply_to(-1);
    api_set_saved_peer(user);
    expect_search("peer: $channel, q: 'cat', saved_peer_id: $user, top_msg_id: 1, filter: inputMessagesFilterEmpty, "
                  "offset_id: 10, limit: 50");
    EXPECT_THAT(api_messages_search(connection, channel, "cat", 10, 50).value, FieldsAre(ElementsAre(9), 40));
    expect_search(
        "peer: $channel, q: 'cat', from_id: $user, filter: inputMessagesFilterEmpty, offset_id: 0, limit: 32");
    EXPECT_THAT(api_messages_search_topics(connection, channel, "cat", user, 0, 40).value.topics,
                ElementsAre(Field(&ForumTopicRecord::id, 2)));
    expect_search("peer: $user, q: '', filter: inputMessagesFilterPinned, offset_id: 0, limit: 1");
    const MessagePage pinned = api_messages_search_pinned(connection, user, 0, 1).value;
    EXPECT_THAT(std::tie(pinned.messages, pinned.last_id), FieldsAre(SizeIs(1), 8));
    expect_search("peer: inputPeerEmpty, q: '', filter: inputMessagesFilterPhoneCalls, offset_id: 0, limit: 5");
    EXPECT_TRUE(succeeds(api_messages_search_filter(connection, RawInputPeer::nobody(),
                                                    tl_id::input_messages_filter_phone_calls, 0, 5)));
    expect_search("peer: $group, q: '', from_id: $user, filter: inputMessagesFilterEmpty, offset_id: 0, limit: 1");
    EXPECT_EQ(api_messages_search_by_sender(connection, group, user).value, 40);
}

TEST_F(Search, EverywhereAndMediaTabs) {
    expect("messages.searchGlobal{q: 'cat', ...}", "messages.messages{messages: [message]}");
    EXPECT_THAT(api_messages_search_global(connection, "cat").value.messages, SizeIs(1));
    expect("channels.searchPosts{hashtag: 'cat', offset_rate: 1, offset_id: 2, offset_peer: $channel, limit: 32}",
           "messages.messages");
    EXPECT_TRUE(succeeds(api_channels_search_posts(connection, "cat", {1, 2, channel})));

    expect("messages.getSearchCounters{peer: $user, filters: [inputMessagesFilterPhotos, inputMessagesFilterVideo,"
           "inputMessagesFilterDocument, inputMessagesFilterMusic, inputMessagesFilterUrl, inputMessagesFilterVoice,"
           "inputMessagesFilterGif, inputMessagesFilterPoll]}",
           "[messages.searchCounter{filter: inputMessagesFilterPhoneCalls, count: 9},"
           "messages.searchCounter{filter: inputMessagesFilterUrl, count: 4}, messages.searchCounter{filter: "
           "inputMessagesFilterVideo}]");
    EXPECT_THAT(api_messages_get_search_counters(connection, user).value, ElementsAre(-1, 0, -1, -1, 4, -1, -1, -1));
    EXPECT_EQ(api_media_tab_filter(8), 0);

    expect("messages.getSearchResultsCalendar{peer: $user, filter: inputMessagesFilterPhotoVideo, offset_id: 1, "
           "offset_date: 2}",
           "messages.searchResultsCalendar{min_date: 3, min_msg_id: 4, offset_id_offset: 5, periods: "
           "[searchResultsCalendarPeriod], messages: [message]}");
    EXPECT_THAT(api_messages_get_search_results_calendar(connection, user, 1, 2).value, FieldsAre(SizeIs(1), 3, 4));
}

} // namespace
