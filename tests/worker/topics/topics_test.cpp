/*
 * Sends WCMD commands to the worker while a local server plays the service, and checks the WEVT
 * events that come back, for topics, post comments, saved subchats, searches and translations. A
 * test prepares the server's world, or uses what is seeded there, and then opens a chat or logs
 * in; `chat` is the row that most commands name. Events queue up until they are awaited, taken or
 * forgotten, so tests clear old ones before they count or expect that nothing came. Refusals and
 * lost connections are armed on the server before the command that is to meet them.
 */
#include "worker/messages/messages_test.h"
#include "worker/peers/dialog_table.h"
#include "worker/protocol/chat_row.h"
#include "worker/protocol/not_sent.h"
#include "worker/protocol/records/chat_info.h"
#include "worker/protocol/topics.h"
#include "worker/protocol/translation.h"

#include <set>

namespace {

// Keeps two kinds of number apart: `forum` and `topic` are the server's ids, used to post into its
// world, while the inherited `chat` is the worker's row index, which goes into commands.
class TopicsTest : public MessagesTest {
protected:
    TopicsTest() : MessagesTest(localdc::Population::seeded) {}

    /// Opens a forum of Robin's with General and so many further topics, "Topic 1" being the oldest.
    void open_forum(int topic_count) {
        {
            // The handle on the world lives only in this block and is gone before open() sets the
            // worker to work on the same server. The id is copied out because `added` is not to be
            // used beyond it.
            auto world = server.world();
            localdc::Chat& added =
                world->add_chat(localdc::ChatKind::supergroup, robin, "Club", {sam}, {{"forum", true}});
            forum = added.id;
            // Each pass overwrites `topic`, so the last one made stays. With a count of 0 the loop
            // does not run, `topic` stays 0 and the forum has General alone.
            for (int i = 1; i <= topic_count; ++i)
                topic = world->add_topic(added, robin, format_text("Topic %d", i));
        }
        open("Club");
    }

    // Posts as Sam, not as Robin whose account is logged in, so the message arrives from outside
    // and counts as unread. It goes to the newest topic, so open_forum() has to come first.
    void say(std::string_view text) {
        server.world()->post(
            {.from = sam, .to = forum, .content = make("message", {{"message", text}}), .thread = topic});
    }

    // Keeps the order of arrival and passes over events of this code that carry no row, since
    // record() is asked only for the type the event holds.
    std::vector<ChatListRow> take_rows(WorkerCode code) {
        std::vector<ChatListRow> rows;
        for (const Event& event : take_all(code)) {
            if (event.data.holds<ChatListRow>())
                rows.push_back(event.record<ChatListRow>());
        }
        return rows;
    }

    // Settling before forgetting lets rows still under way arrive and be thrown away, so the
    // result is this page only. WEVT_TOPICS_DONE is not taken and can be awaited afterwards.
    std::vector<ChatListRow> load_topics(bool next_page = false) {
        settle();
        forget_events();
        send(WCMD_FORUM_TOPICS, chat, next_page);
        return take_rows(WEVT_TOPIC_ROW);
    }

    // The action travels as a one-character text. The first row that follows is the answer, also
    // after a refusal; with no row at(0) throws and the test fails. Deleting brings no such row
    // and is therefore sent by hand.
    ChatListRow act(TopicAction action) {
        settle();
        forget_events();
        send(WCMD_TOPIC_ACTION, chat, topic, std::string(1, static_cast<char>(action)));
        return take_rows(WEVT_TOPIC_ROW).at(0);
    }

    localdc::Id forum = 0;
    int32_t topic = 0; ///< The newest.
};

TEST_F(TopicsTest, TopicsComeInPagesAndByTitle) {
    // With General there are 41 topics, newest first. The first page holds Topic 40 down to Topic
    // 9, 32 rows; Topic 8 down to Topic 1 and General make the remaining 9.
    open_forum(40);
    EXPECT_EQ(load_topics().size(), 32u);
    EXPECT_EQ(await(WEVT_TOPICS_DONE).b, 1);
    const auto rest = load_topics(true);
    EXPECT_EQ(await(WEVT_TOPICS_DONE).b, 0);
    ASSERT_EQ(rest.size(), 9u);
    EXPECT_EQ(rest.front().title, "Topic 8");

    // The title matches in spite of the small t, and as a beginning: Topic 4 and Topic 40 are the
    // two hits.
    send(WCMD_TOPIC_SEARCH, chat, 0, "topic 4");
    EXPECT_EQ(take_rows(WEVT_TOPIC_ROW).size(), 2u);
}

TEST_F(TopicsTest, TheChatListGetsAForumsNewestTopics) {
    log_in();
    const Event previews = await(WEVT_TOPIC_CHANGED);
    EXPECT_THAT(previews.text, testing::ContainsRegex("Electronics.*Letterpress.*Woodwork"));
    EXPECT_EQ(previews.b, 1);
}

TEST_F(TopicsTest, ANewTopicIsCreatedByItsFirstMessage) {
    open_forum(0);
    // The text must be a colour number, a colon and the title. Without them the same event
    // answers, with rc 1.
    send(WCMD_NEW_TOPIC, chat, 0, "no colour");
    EXPECT_EQ(await(WEVT_OPEN_THREAD).rc, 1);
    send(WCMD_NEW_TOPIC, chat, 0, "255:Café");
    const Event prepared = await(WEVT_OPEN_THREAD);
    // The title comes back in a single-byte encoding, with é as the byte E9.
    EXPECT_EQ(prepared.text, "Caf\xE9");

    // The refusal meets the first message, not WCMD_NEW_TOPIC, as only sending asks the service
    // for the topic. The prepared row outlives it: the next message goes to the same index and
    // creates the topic there.
    server.fail_next("messages.createForumTopic", {400, "CHAT_ADMIN_REQUIRED"});
    send(WCMD_SEND_MESSAGE, prepared.a, 0, "Lost");
    EXPECT_EQ(await(WEVT_TOPIC_CREATE_FAILED).text, "CHAT_ADMIN_REQUIRED");

    send(WCMD_SEND_MESSAGE, prepared.a, 0, "First");
    const Event created = await(WEVT_OPEN_THREAD);
    EXPECT_EQ(created.a, prepared.a);
    const ChatListRow listed = load_topics().at(0);
    EXPECT_EQ(listed.topic_id, created.record<ChatListRow>().thread_id);
    EXPECT_EQ(listed.title, "Caf\xE9");
    EXPECT_EQ(listed.preview, "First");
    EXPECT_EQ(listed.topic_icon_color, 255u);
}

TEST_F(TopicsTest, ATopicWhoseAnswerWasLostIsMadeOnce) {
    open_forum(0);
    {
        auto world = server.world(); // an older topic of the same title is not the one asked for
        world->add_topic(*world->find_chat(forum), robin, "Kayaks");
    }
    load_topics(); // the forum's list is shown
    send(WCMD_NEW_TOPIC, chat, 0, "7:Kayaks");
    const DialogIndex pending = await(WEVT_OPEN_THREAD).a;
    clock.advance(std::chrono::hours(1));

    // The server carries out the request but the answer is lost, so the worker sees a transport
    // error although the topic exists. Simply asking again would make a second one.
    server.mishandle_next("messages.createForumTopic", localdc::Mishap::drop_after);
    send(WCMD_SEND_MESSAGE, pending, 0, "First");
    EXPECT_EQ(await(WEVT_TOPIC_CREATE_FAILED).rc, API_ERR_TRANSPORT);
    // Once the service's message of the creation comes, the stand-in leaves the list.
    bool stand_in_gone = false;
    // Reconnecting and catching up may take several ticks; the bound of four lets the test fail
    // rather than loop forever.
    for (int round = 0; round < 4 && !stand_in_gone; ++round) {
        tick();
        for (const Event& event : take_all(WEVT_TOPIC_DELETED))
            stand_in_gone = stand_in_gone || event.b == pending_topic_thread;
    }
    EXPECT_TRUE(stand_in_gone);

    // A try may still meet the broken connection, as a user's would, and is told so; none makes the topic again.
    std::vector<Event> opened;
    for (int attempt = 0; attempt < 4 && opened.empty(); ++attempt) {
        forget_events();
        send(WCMD_SEND_MESSAGE, pending, 0, "First");
        settle();
        opened = take_all(WEVT_OPEN_THREAD);
    }
    ASSERT_EQ(opened.size(), 1u);
    const ChatListRow created = opened.front().record<ChatListRow>();
    // Counts the lost request too, so the later tries found the existing topic instead of asking
    // for another.
    EXPECT_EQ(server.requests("messages.createForumTopic").size(), 1u);
    const std::vector<ChatListRow> listed = load_topics();
    const auto kayaks = std::ranges::count(listed, std::string("Kayaks"), &ChatListRow::title);
    EXPECT_EQ(kayaks, 2); // the older one and the one made by the lost request
    // Looked up by id, as two topics bear the title.
    const auto made = std::ranges::find(listed, created.thread_id, &ChatListRow::topic_id);
    ASSERT_NE(made, listed.end());
    EXPECT_EQ(made->preview, "First");
}

TEST_F(TopicsTest, AMessageLeadsToItsTopic) {
    open_forum(2);
    say("Here");
    const int32_t message = load_topics().at(0).top_message_id;
    // The command names General, yet Topic 2 must open, so the topic is found from the message id.
    // A message's id is handed back as the one to show; the topic's own id gives 0.
    for (const auto& [asked, shown] : {std::pair{message, message}, {topic, 0}}) {
        send(WCMD_OPEN_TOPIC, chat, general_topic_id, format_text("?%d", asked));
        const Event opened = await(WEVT_OPEN_THREAD);
        EXPECT_EQ(opened.text, "Topic 2");
        EXPECT_EQ(opened.b, shown);
    }
}

TEST_F(TopicsTest, ActionsChangeTheRowUnlessRefused) {
    open_forum(1);
    // Loaded first, so that Sam's message brings a changed row without being asked for.
    load_topics();
    say("News");
    EXPECT_EQ(await(WEVT_TOPIC_ROW).record<ChatListRow>().unread_count, 1);
    EXPECT_EQ(act(TopicAction::mark_read).unread_count, 0);

    server.fail_next("messages.editForumTopic", {400, "CHAT_ADMIN_REQUIRED"});
    EXPECT_FALSE(act(TopicAction::close).has(RowFlag2::topic_closed));
    EXPECT_THAT(status_log(), HasSubstr("fehlgeschlagen: CHAT_ADMIN_REQUIRED"));
    EXPECT_TRUE(act(TopicAction::close).has(RowFlag2::topic_closed));
    EXPECT_TRUE(act(TopicAction::pin).has(RowFlag::pinned));
    EXPECT_EQ(act(TopicAction::mute).mute_until, muted_forever);
    EXPECT_EQ(load_topics().at(0).mute_until, muted_forever);
    EXPECT_FALSE(act(TopicAction::unmute).is_muted(1));

    // Opening gives the topic a row of its own besides the one in the topic list. Deleting must
    // then be told for both.
    send(WCMD_OPEN_TOPIC, chat, topic);
    const DialogIndex sub_row = await(WEVT_OPEN_THREAD).a;
    send(WCMD_TOPIC_ACTION, chat, topic, "d");
    EXPECT_EQ(await(WEVT_TOPIC_DELETED).b, topic);
    EXPECT_EQ(await(WEVT_DIALOG_GONE).a, sub_row);
    EXPECT_EQ(load_topics().size(), 1u);
}

TEST_F(TopicsTest, TheCommentsOfAPostOpenInOneRow) {
    open("Field Notes");
    // Kept because `chat` is pointed at the comments' row further down, for history() to read
    // them.
    const DialogIndex channel = chat;
    const auto posts = history();
    const auto post = std::ranges::find_if(posts, [](const CVChatMsg& one) { return one.replies > 0; });
    ASSERT_NE(post, posts.end());

    send(WCMD_DISCUSSION_MESSAGE, channel, post->id);
    const Event opened = await(WEVT_OPEN_THREAD);
    const ChatListRow& row = opened.record<ChatListRow>();
    EXPECT_EQ(row.title, "Field Notes Chat");
    EXPECT_EQ(row.parent_dialog, channel);
    EXPECT_EQ(row.channel_post_id, post->id);
    EXPECT_EQ(row.thread_value, post->replies);
    chat = opened.a;
    EXPECT_EQ(std::ssize(history()), post->replies + 2) << "with the post and the line below it";

    // Asking a second time must give the same row index, not a second row.
    send(WCMD_DISCUSSION_MESSAGE, channel, post->id);
    EXPECT_EQ(await(WEVT_OPEN_THREAD).a, opened.a);
    send(WCMD_DISCUSSION_MESSAGE, channel, 99'999);
    const Event refused = await(WEVT_OPEN_THREAD);
    EXPECT_EQ(refused.rc, 1);
    EXPECT_THAT(refused.text, HasSubstr("INVALID"));
}

TEST_F(TopicsTest, SavedSubchatsListPinAndOpen) {
    server.world()->send_text(robin, robin, "A note");
    log_in();
    chat = dialog_of(robin);
    const std::string notes = format_text("1 %s", std::to_string(robin));
    send(WCMD_PIN_SUBCHAT, chat, 1, notes);
    const auto rows = take_rows(WEVT_LIST_ROW);
    ASSERT_FALSE(rows.empty());
    EXPECT_EQ(rows[0].title, "My Notes");
    EXPECT_TRUE(rows[0].has(RowFlag::pinned));
    // The number of rows is or-ed into the mark: two rows give subchat_list_mark | 2. A list the
    // service does not support carries subchats_unsupported in place of the count.
    EXPECT_EQ(static_cast<uint32_t>(await(WEVT_LIST_DONE).b), subchat_list_mark | rows.size());

    send(WCMD_SAVED_HISTORY, chat, 0, notes);
    const Event opened = await(WEVT_SAVED_HISTORY);
    EXPECT_EQ(opened.record<ChatListRow>().subchat_dialog, chat);
    EXPECT_GE(opened.record<ChatListRow>().member_count, 1);

    // A refused pin or order is told with its reason; the refused order is followed by the list as the service has it.
    server.fail_next("messages.toggleSavedDialogPin", {400, "PEER_ID_INVALID"});
    send(WCMD_PIN_SUBCHAT, chat, 0, notes);
    const Event unpin = await(WEVT_SUBCHAT_CHANGE_FAILED);
    EXPECT_EQ(unpin.a, chat);
    EXPECT_EQ(unpin.b, to_underlying(SubchatChange::unpin));
    EXPECT_EQ(unpin.text, "PEER_ID_INVALID");
    server.fail_next("messages.reorderPinnedSavedDialogs", {400, "PEER_ID_INVALID"});
    // Armed together with the refused order, because the worker fetches the list right after that
    // refusal without a further command.
    server.fail_next("messages.getPinnedSavedDialogs", {400, "SAVED_DIALOGS_UNSUPPORTED"});
    send_data(WCMD_REORDER_SUBCHATS, chat, 0, attach(PeerKeyList{{rows[0].peer_key}}));
    const Event reorder = await(WEVT_SUBCHAT_CHANGE_FAILED);
    EXPECT_EQ(reorder.b, to_underlying(SubchatChange::reorder));
    EXPECT_EQ(reorder.text, "PEER_ID_INVALID");
    EXPECT_EQ(static_cast<uint32_t>(await(WEVT_LIST_DONE).b), subchat_list_mark | subchats_unsupported);
}

TEST_F(TopicsTest, EverySearchPagesOnToItsLastHit) {
    open_forum(1);
    for (int i = 0; i < 40; ++i)
        say(format_text("otter %d", i));

    // Scoped texts are a flag, a sender and the query, parted by tabs; an empty sender means
    // anyone. Hits are titled by topic after flag 0, and by chat after flag 1 or in the plain
    // search.
    const std::string texts[] = {"otter", "1\t\totter", "0\t\totter", "0\t" + std::to_string(sam) + "\totter"};
    for (const std::string& text : texts) {
        // Collecting ids in a set shows pages that overlap: a hit delivered twice would leave
        // fewer than 40.
        std::set<int32_t> hits;
        for (const bool next_page : {false, true}) {
            const bool scoped = text != "otter";
            if (scoped)
                send(WCMD_SCOPED_SEARCH, chat, next_page, text);
            else
                send(WCMD_SEARCH, next_page, 0, text);
            const Event answer = await(scoped ? WEVT_SCOPED_SEARCH : WEVT_SEARCH_MESSAGES);
            const ChatRowList& page = answer.record<ChatRowList>();
            EXPECT_EQ(page.more, !next_page) << text;
            // The total comes with the first page only; further pages say 0.
            EXPECT_EQ(page.total, next_page ? 0 : 40) << text;
            EXPECT_EQ(page.rows.at(0).title, text[0] == '0' ? "Topic 1" : "Club");
            for (const ChatListRow& row : page.rows)
                hits.insert(row.top_message_id);
        }
        EXPECT_EQ(hits.size(), 40u) << text;
    }
    // The first text lacks the second tab, the second names an unknown sender.
    for (const char* malformed : {"0\totter", "0\t424242\totter"}) {
        send(WCMD_SCOPED_SEARCH, chat, 0, malformed);
        EXPECT_EQ(await(WEVT_SCOPED_SEARCH).rc, API_ERR_BAD_ARG);
    }
}

/// Offline nothing is asked, which is told as such and not as a refusal; the first page is searched once there is a
/// connection again, unless another search came since.
TEST_F(TopicsTest, ASearchAskedForOfflineIsMadeOnceConnected) {
    open_forum(1);
    say("otter");
    settle();
    // Refusing comes before dropping, or the worker could reconnect at once.
    server.faults()->refuse_connections = true;
    server.drop_connections();
    EXPECT_EQ(await(WEVT_CONNECTION).a, 0);
    forget_events();

    for (const char* query : {"0\t\tbadger", "0\t\totter"}) {
        send(WCMD_SCOPED_SEARCH, chat, 0, query);
        const Event offline = await(WEVT_SCOPED_SEARCH);
        EXPECT_EQ(offline.rc, API_ERR_NOT_SENT);
        EXPECT_EQ(offline.text, query);
    }
    // This request must not displace the kept first page either, which is still answered below.
    send(WCMD_SCOPED_SEARCH, chat, 1, "0\t\totter");
    EXPECT_EQ(await(WEVT_SCOPED_SEARCH).rc, API_ERR_NOT_SENT) << "a further page is not kept";
    EXPECT_THAT(server.requests("messages.search"), testing::IsEmpty());

    server.faults()->refuse_connections = false;
    tick();
    EXPECT_EQ(await(WEVT_CONNECTION).a, 1);
    const Event found = await(WEVT_SCOPED_SEARCH);
    EXPECT_EQ(found.rc, API_OK);
    EXPECT_EQ(found.b, 0);
    EXPECT_EQ(found.text, "0\t\totter");
    EXPECT_EQ(found.record<ChatRowList>().rows.size(), 1U);
    // Lets a late second answer arrive before the check that there is none.
    settle();
    EXPECT_THAT(take_all(WEVT_SCOPED_SEARCH), testing::IsEmpty()) << "once, and only the last";
    EXPECT_EQ(server.requests("messages.search").size(), 1U);
}

TEST_F(TopicsTest, NamesFindOwnAndPublicChats) {
    log_in();
    for (const auto& [query, origin] : {std::pair{"Night", RowFlag2::global_result}, {"Maya", RowFlag2::own_result}}) {
        send_text(WCMD_SEARCH, query);
        EXPECT_TRUE(await(WEVT_SEARCH_PEERS).record<ChatRowList>().rows.at(0).has(origin)) << query;
    }
    send_text(WCMD_SEARCH, "#tag");
    EXPECT_TRUE(take_all(WEVT_SEARCH_PEERS).empty());
}

TEST_F(TopicsTest, TranslationsAnswerWithTheirTag) {
    open("Jonas Weber");
    const CVChatMsg original = history().back();
    const auto translate = [&](std::vector<int32_t> ids, std::string text) {
        send_data(WCMD_TRANSLATE, chat, 0, attach(TranslateRequest{7, "fr", std::move(ids), std::move(text)}));
        return await(WEVT_TRANSLATIONS);
    };
    // One id repeated 25 times yields 20 items: the request is cut at 20 and duplicates are not
    // merged.
    const Event messages = translate(std::vector<int32_t>(25, original.id), {});
    EXPECT_EQ(messages.b, 7);
    ASSERT_EQ(messages.record<TranslationSet>().items.size(), 20u);
    EXPECT_EQ(messages.record<TranslationSet>().items.back().message->text, "[fr] " + original.text);
    EXPECT_EQ(translate({}, "Hello").record<TranslationSet>().items.at(0).message->text, "[fr] Hello");

    server.fail_next("messages.translateText", {400, "TO_LANG_INVALID"});
    EXPECT_EQ(translate({}, "Hello").text, "TO_LANG_INVALID");
}

} // namespace
