/*
 * Checks the requests and answers of the forum topic and translation calls against a scripted
 * server. A test queues a request pattern and its answer, then makes the call and looks at its
 * result. Besides the plain cases it covers answers that are longer than requested, belong to
 * something else or never come to an end.
 */
#include "api/api_test.h"
#include "api/chat_settings.h"
#include "api/forum_topics.h"
#include "api/message_actions.h"
#include "api/translation.h"
#include "base/format.h"

using testing::ElementsAre;
using testing::Field;

namespace {

using Topics = ApiTest;
using Translation = ApiTest;

TEST_F(Topics, ActionsWriteTheirRequests) {
    // One row for each action. What value means depends on the action: a switch for pin and close,
    // a time for mute, and nothing for erase.
    struct Case {
        ForumTopicAction action;
        int32_t value;
        std::string_view request;
        std::string_view answer;
    };
    const Case cases[] = {
        {ForumTopicAction::pin, 1, "messages.updatePinnedForumTopic{peer: $channel, topic_id: 5, pinned: true}",
         "updates"},
        {ForumTopicAction::close, 0, "messages.editForumTopic{peer: $channel, topic_id: 5, closed: false}", "updates"},
        {ForumTopicAction::mute, 77,
         "account.updateNotifySettings{peer: inputNotifyForumTopic{peer: $channel, top_msg_id: 5}, "
         "settings: inputPeerNotifySettings{mute_until: 77}}",
         "true"},
        {ForumTopicAction::erase, 0, "messages.deleteTopicHistory{peer: $channel, top_msg_id: 5}",
         "messages.affectedHistory"},
    };
    for (const Case& one : cases) {
        expect(one.request, one.answer);
        EXPECT_TRUE(succeeds(api_forum_topic_action(connection, channel, 5, one.action, one.value))) << one.request;
        // Topic 0 is turned down for each action, without a request being queued for it.
        EXPECT_TRUE(fails(api_forum_topic_action(connection, channel, 0, one.action, one.value), API_ERR_BAD_ARG));
    }
    expect("channels.toggleViewForumAsMessages{channel: $as_channel, enabled: true}", "updates");
    EXPECT_TRUE(succeeds(api_channels_toggle_view_forum_as_messages(connection, channel, true)));
    // A group is not a channel and cannot fill the channel field of this request.
    EXPECT_TRUE(fails(api_channels_toggle_view_forum_as_messages(connection, group, true), API_ERR_BAD_ARG));
}

TEST_F(Topics, DeletionThatNeverEndsIsNoSuccess) {
    // A non-zero offset says that messages are left, so the client has to repeat the request. The
    // server keeps saying so, and after a limited number of rounds the call must give up with an
    // error of its own. The erase case above has no offset and ends after one round.
    for (int i = 0; i < 50; ++i)
        expect("messages.deleteTopicHistory{...}", "messages.affectedHistory{offset: 1}");
    EXPECT_TRUE(fails(api_forum_topic_action(connection, channel, 5, ForumTopicAction::erase, 0), API_ERR_UNFINISHED));
}

TEST_F(Topics, ListKeeps32AndStillReadsTheMessages) {
    expect("messages.getForumTopics{peer: $channel, q: 'a', offset_date: 1, offset_id: 2, offset_topic: 3, limit: 32}",
           format_text("messages.forumTopics{count: 90, topics: [%s], messages: [messageEmpty{id: 4}]}",
                       repeated("forumTopicDeleted{id: #}", 1, 40)));
    // Asks for 100, but the request is capped at 32. The server sends 40 regardless: the 8 surplus
    // topics must be read past and not kept, or the messages behind them would be lost. The total
    // of 90 is the server's own count.
    const auto page = api_messages_get_forum_topics(connection, channel, "a", {1, 2, 3}, 100);
    ASSERT_TRUE(succeeds(page));
    EXPECT_EQ(page.value.topics.size(), 32u);
    EXPECT_EQ(page.value.messages.size(), 1u);
    EXPECT_EQ(page.value.total, 90);
}

TEST_F(Topics, CreationIgnoresTheIdOfAnotherRequest) {
    // The id 6 belongs to random id 1 and not to the one just sent, so it must not be returned as
    // the new topic.
    expect("messages.createForumTopic{peer: $channel, title: 'T', icon_color: 3, icon_emoji_id: 4, random_id: *}",
           "updates{updates: [updateMessageID{id: 6, random_id: 1}]}");
    EXPECT_TRUE(fails(api_messages_create_forum_topic(connection, channel, "T", 3, 4), API_ERR_PARSE));

    // The foreign id is there again, but the service message about the creation gives the right
    // one, 7. An icon_emoji_id of 0 is left out of the request, while a colour of 0 is sent.
    expect("messages.createForumTopic{peer: $channel, title: 'T', icon_color: 0, random_id: *}",
           "updates{updates: [updateMessageID{id: 6, random_id: 1}, updateNewChannelMessage{message: messageService{"
           "id: 7, peer_id: peerChannel{channel_id: 9}, action: messageActionTopicCreate}}]}");
    EXPECT_EQ(api_messages_create_forum_topic(connection, channel, "T", 0, 0).value, 7);
}

TEST_F(Translation, MessagesOrAFreeText) {
    const std::string_view answer =
        "messages.translateResult{result: [textWithEntities{text: 'a'}, textWithEntities{text: 'b'}]}";
    expect("messages.translateText{peer: $user, id: [4, 5], to_lang: 'en'}", answer);
    // The results come without ids, so their order ties them to the requested messages 4 and 5.
    EXPECT_THAT(api_messages_translate_text(connection, user, std::array{4, 5}, "en").value,
                ElementsAre(Field(&TlMessage::text, "a"), Field(&TlMessage::text, "b")));
    expect("messages.translateText{text: [textWithEntities{text: 'x', entities: []}], to_lang: 'de'}", answer);
    EXPECT_TRUE(succeeds(api_messages_translate_text(connection, "x", "de")));
    // An empty text is refused, with no request queued for it.
    EXPECT_TRUE(fails(api_messages_translate_text(connection, "", "de"), API_ERR_BAD_ARG));

    expect("messages.togglePeerTranslations{disabled: true, peer: $user}", "true");
    EXPECT_TRUE(succeeds(api_messages_toggle_peer_translations(connection, user, true)));
}

} // namespace
