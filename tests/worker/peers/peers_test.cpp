/*
 * Checks how the worker turns users, chats and topics into dialog rows, input peers, names and
 * message headers. Most bodies run inside in_worker, because they read and change the worker's own
 * tables directly. What a test puts into the connection's lists, or has the worker remember, is
 * what later lookups draw on, so the order of the steps matters. Resolving a row to an input peer
 * also sets the thread context for the next send, which the topic test reads back.
 */
#include "mtproto/send_options.h"
#include "support/worker/worker_test.h"
#include "tl/decoder_state.h"
#include "worker/peers/documents.h"
#include "worker/peers/forum_tables.h"
#include "worker/peers/message_facts.h"
#include "worker/peers/names.h"
#include "worker/peers/records.h"
#include "worker/request.h"

namespace {

// The access hash is ten times the id, so an expected input peer can be worked out at sight: user
// 7 has hash 70.
TlUser a_user(uint64_t id, std::string first_name = "Ada") {
    TlUser user;
    user.id = id;
    user.access_hash = id * 10;
    user.has_access_hash = true;
    user.first_name = std::move(first_name);
    return user;
}

// Only a channel gets a usable access hash. A group is addressed by its id alone.
TlChat a_chat(PeerKind kind, uint64_t id, std::string title = "Chat") {
    TlChat chat;
    chat.kind = kind;
    chat.id = id;
    chat.access_hash = id * 10;
    chat.has_access_hash = kind == PeerKind::channel;
    chat.title = std::move(title);
    return chat;
}

class Peers : public WorkerTest {
protected:
    // In this constructor's body the override below is already in effect. During the base class's
    // constructor a virtual call would not reach it.
    Peers() { start_worker(); }

    void extend_worker(WorkerRegistry& registry) override {
        // The 1 in the second argument marks these events, and the test of the event order picks
        // them out by it.
        registry.on_peer_noted.add([](PeerRef peer) { worker_post_event(WEVT_PEER_LOOK, {.a = peer.id, .b = 1}); });
    }
};

TEST_F(Peers, AMemberGetsOneHiddenRowAndStaysReachableWhenTheListIsGone) {
    in_worker([] {
        EXPECT_EQ(wk_dlg_index_for_user(7), no_dialog);
        // The member list alone is enough to make a row. The second lookup must return the same
        // row and not add another.
        main_connection().members = {a_user(7)};
        EXPECT_EQ(wk_dlg_index_for_user(7), 0);
        EXPECT_EQ(wk_dlg_index_for_user(7), 0);
        EXPECT_TRUE(worker_dialog(0)->hidden);

        // The row must not depend on the list it came from: with the list empty, the access hash
        // 70 is still found.
        main_connection().members.clear();
        EXPECT_EQ(wk_peer_input_peer(0).peer, RawInputPeer::user(7, 70));
        // With a single row, -1 and 1 are the nearest indexes outside the table on either side.
        EXPECT_EQ(wk_peer_input_peer(-1).rc, PeerProblem::no_such_dialog);
        EXPECT_EQ(wk_peer_input_peer(1).rc, PeerProblem::no_such_dialog);
    });
}

TEST_F(Peers, AGroupAndAChannelWithOneIdAreKeptApart) {
    in_worker([] {
        const DialogIndex group = wk_dlg_add_chat(a_chat(PeerKind::chat, 5, "Group"));
        // Group 5 is known by now, yet channel 5 must not borrow its name or its address: a lookup
        // needs the kind as well as the id.
        EXPECT_EQ(wk_peer_name(channel_ref(5)), "Deleted Account");
        EXPECT_FALSE(wk_peer_input_chat(channel_ref(5)).valid());

        const DialogIndex channel = wk_dlg_add_chat(a_chat(PeerKind::channel, 5, "Channel"));
        EXPECT_EQ(wk_peer_name({PeerKind::chat, 5}), "Group");
        EXPECT_EQ(wk_peer_name(channel_ref(5)), "Channel");
        EXPECT_EQ(wk_peer_input_peer(group).peer, RawInputPeer::chat(5));
        EXPECT_EQ(wk_peer_input_peer(channel).peer, RawInputPeer::channel(5, 50));
    });
}

TEST_F(Peers, RowsAreAddedOnlyForChatsThatCanBeUsed) {
    in_worker([] {
        TlChat left_group = a_chat(PeerKind::chat, 1);
        TlChat left_channel = a_chat(PeerKind::channel, 2);
        left_group.is_left = left_channel.is_left = true;
        tl_remember_chat(left_group);
        tl_remember_chat(left_channel);
        // The first lookup finds only rows that exist, while the other may add one. It does so for
        // the channel that was left, but not for the group that was left.
        EXPECT_EQ(wk_dlg_index_for_peer(channel_ref(2)), no_dialog);
        EXPECT_EQ(wk_dlg_index_for_chat({PeerKind::chat, 1}), no_dialog);
        EXPECT_EQ(wk_dlg_index_for_chat(channel_ref(2)), 0);

        TlChat without_hash = a_chat(PeerKind::channel, 3);
        without_hash.has_access_hash = false;
        EXPECT_EQ(wk_dlg_add_chat(without_hash), no_dialog);
        // Under id 2 the same record meets a channel that already has a row. That row is returned,
        // and the missing hash must not wipe out the known one, as the last check shows.
        without_hash.id = 2;
        EXPECT_EQ(wk_dlg_add_chat(without_hash), 0);
        EXPECT_TRUE(wk_peer_input_peer(0).ok());
    });
}

TEST_F(Peers, SubRowsSetTheThreadContext) {
    in_worker([] {
        const PeerRef forum = channel_ref(9);
        const DialogIndex main_row = wk_dlg_add_chat(a_chat(PeerKind::channel, 9));
        // Pairs a topic with the reply context expected for it: topic 1 gives -1, topic 5 gives
        // its own id.
        for (const auto& [topic, context] : {std::pair{1, -1}, {5, 5}}) {
            const DialogIndex row = wk_dlg_append(forum, topic);
            worker_dialog(row)->topic_id = topic;
            EXPECT_EQ(worker_dialog_index_topic(forum, topic), row);
            // This call is what sets the context, so it must come before the context is read.
            EXPECT_TRUE(wk_peer_input_peer(row).ok());
            EXPECT_EQ(api_get_reply_to(), context);
        }
        EXPECT_EQ(worker_dialog_index(forum), main_row);
        EXPECT_TRUE(wk_peer_input_peer(main_row).ok());
        // The main row has to clear the context. Otherwise the 5 of the last topic would remain
        // and a message would go there.
        EXPECT_EQ(api_get_reply_to(), 0);
        // A topic that is still pending has no thread to send to, so its row does not resolve.
        EXPECT_FALSE(wk_peer_input_peer(wk_dlg_append(forum, pending_topic_thread)).ok());

        main_connection().users.append(a_user(1));
        const DialogIndex saved = wk_dlg_append(user_ref(1), saved_subchat_thread);
        worker_dialog(saved)->saved_peer = user_ref(8);
        // The row belongs to user 1 but stands for user 8, and fails until the input of user 8 is
        // remembered. After that the message goes to user 1, with user 8 in the send options.
        EXPECT_EQ(wk_peer_input_peer(saved).rc, PeerProblem::chat_unknown);
        wk_peer_remember_saved_input(user_ref(8), RawInputPeer::user(8, 80));
        EXPECT_EQ(wk_peer_input_peer(saved).peer, RawInputPeer::user(1, 10));
        EXPECT_EQ(send_options().saved_peer, RawInputPeer::user(8, 80));
    });
}

TEST_F(Peers, AppearancesPrecedeTheEventThatNamesThem) {
    in_worker([] {
        EXPECT_EQ(worker_note_peer(user_ref(0)), 0x20000000U);
        EXPECT_EQ(worker_note_peer(user_ref(0x20000000)), 1U);
        // The same peer is noted again. The three notes lead to just one look event in the
        // expected order, ahead of the first self event and not repeated for the second.
        worker_note_peer(user_ref(0x20000000));
        worker_report("a status line names nobody");
        worker_post_event(WEVT_SELF);
        worker_post_event(WEVT_SELF);
    });
    std::vector<WorkerCode> codes;
    for (const Event& event : take_all()) {
        // Drops the other events, such as the status line, and keeps the self events and the
        // marked looks.
        if (event.code == WEVT_SELF || event.b == 1)
            codes.push_back(event.code);
    }
    EXPECT_THAT(codes, testing::ElementsAre(WEVT_PEER_LOOK, WEVT_SELF, WEVT_SELF));
}

TEST_F(Peers, AHandleOfADocumentThatGaveWayFindsNothing) {
    in_worker([] {
        TlDocumentRef document;
        document.id = 1;
        const PictureKey key = worker_emoji_doc_get(document);
        const DocHandle first = wk_peer_register_doc(document);
        EXPECT_EQ(wk_peer_find_doc(first), wk_peer_find_doc(key));

        // Fills the table to 2000 documents, where the first is still found. The loop ends with id
        // 2001, which is registered next and takes over the first one's slot.
        for (document.id = 2; document.id <= 2000; ++document.id)
            wk_peer_register_doc(document);
        EXPECT_NE(wk_peer_find_doc(first), nullptr);
        EXPECT_EQ(wk_peer_register_doc(document).slot, first.slot);
        // The old handle names a slot that is in use again, but it must not lead to the new
        // document, so the slot number alone cannot decide the match.
        EXPECT_EQ(wk_peer_find_doc(first), nullptr);
        EXPECT_EQ(worker_emoji_doc_handle(1), std::nullopt);
    });
}

TEST_F(Peers, TopicPreviewsKeepWholeItems) {
    in_worker([] {
        ForumPreviewSlot& slot = *wk_forum_claim_preview_slot(4);
        // A claimed slot gives no preview until it is marked as loaded.
        EXPECT_FALSE(wk_text_topic_previews(4));

        worker_emoji_doc_want(99, 0xABC);
        slot.loaded = true;
        slot.rows = {{.topic_id = 1, .date = 1, .title = "General"},
                     {.topic_id = 7, .date = 2, .unread_count = 3, .icon_emoji_id = 99, .title = "News"}};
        // Adds 18 equal rows without a date, which therefore sort behind the two dated ones,
        // newest first.
        slot.rows.resize(20, {.topic_id = 8, .unread_count = 1, .title = std::string(39, 'x')});
        worker_sort_rows_by_date(slot.rows);

        // The literal is split because a hex escape takes in all the hex digits that follow:
        // joined, \x03 and 8 would become one character.
        const std::string filler = "\x1F\x03"
                                   "8:"
                                   + std::string(39, 'x');
        // Two fillers of 43 characters bring the 22 before them to 108. A third would make 151 and
        // is left out whole, not cut. The topics with unread messages start with \x03, the read
        // one with \x05.
        EXPECT_EQ(wk_text_topic_previews(4)->text.view(), "\x03"
                                                          "7,abc:News\x1F\x05"
                                                          "1:General"
                                                              + filler + filler);
        // Counts topics and not messages, including those that found no room in the text: News and
        // the 18 fillers.
        EXPECT_EQ(wk_text_topic_previews(4)->unread_topics, 19);
    });
}

TEST_F(Peers, NamesFallBackStepByStep) {
    in_worker([] {
        TlUser user = a_user(7, "");
        user.username = "quizGame";
        user.is_bot = user.is_verified = user.is_fake = true;
        ChatListRow row;
        wk_peer_fill_user_row(row, user);
        // Without a first or last name the username serves as the title. Of the two badges that
        // apply, fake outranks verified.
        EXPECT_EQ(row.title, "@quizGame");
        EXPECT_EQ(row.bot_suffix, BotSuffix::game);
        EXPECT_EQ(row.badge, Badge::fake);

        TlMessage message;
        message.peer = channel_ref(12);
        // Without a sender the message speaks for its chat, which is unknown here, so the name is
        // made from the id. An unknown sender gets the same treatment until the user is added.
        EXPECT_EQ(wk_peer_sender_name(message), "Chan 12");
        message.has_from = true;
        message.from = user_ref(7);
        EXPECT_EQ(wk_peer_sender_name(message), "User 7");
        main_connection().users.append(a_user(7)).last_name = "Byron";
        EXPECT_EQ(wk_peer_sender_name(message), "Ada Byron");
        EXPECT_EQ(wk_text_peer_name(user_ref(7), NameForm::first_name), "Ada");
    });
}

TEST_F(Peers, ThreadsAndForwardSigns) {
    in_worker([] {
        TlMessage message;
        message.peer = channel_ref(9);
        message.reply_to_id = 30;
        EXPECT_EQ(wk_msg_thread_id(message), 30);
        // The same message changes its thread once the chat is known to be a forum: the plain
        // reply to 30 then belongs to the general topic.
        main_connection().chats.append(a_chat(PeerKind::channel, 9)).is_forum = true;
        EXPECT_EQ(wk_msg_thread_id(message), general_topic_id);

        main_connection().users.append(a_user(1)).is_self = true;
        EXPECT_EQ(wk_msg_header_mode(user_ref(2), {.forwarded = true}), HeaderMode::forwarded);
        // A forward under the user's own account shows no forward header unless it also has a
        // saved source. In the last case a story reply wins over both other signs.
        EXPECT_EQ(wk_msg_header_mode(user_ref(1), {.forwarded = true}), HeaderMode::plain);
        EXPECT_EQ(wk_msg_header_mode(user_ref(1), {.forwarded = true, .saved_from = true}), HeaderMode::forwarded);
        EXPECT_EQ(wk_msg_header_mode(user_ref(2), {.forwarded = true, .imported = true, .story_reply = true}),
                  HeaderMode::story_reply);
    });
}

} // namespace
