/*
 * Decodes single updates, containers and differences, and checks both the returned records and
 * what the decoders leave in state shared between calls: channels that are too far behind, read
 * states, known users and the failure mark. The fixture clears that state before each test. Within
 * a test the order of calls matters, because taking a list also empties it. Most cases use
 * `decoded`, which demands a complete read, while those with unknown constructors or a small
 * capacity run their own reader.
 */
#include "samples.h"
#include "tl/decoder_state.h"
#include "tl/updates.h"

using testing::ElementsAre;

namespace {

class Updates : public testing::Test {
protected:
    // GoogleTest builds a new fixture for each test, so nothing remembered by one test can reach
    // the next.
    Updates() { tl_reset_decoder_state(); }

    static TlUpdate update(std::string_view name, std::string_view fields) {
        return decoded(tl_decode_update, format_text("{'_':'update%s', %s}", name, fields));
    }

    // `decoded` passes only a reader, so the lambda carries the slice along.
    static TlUpdates container(const std::string& json, TlSlice slice = {}) {
        return decoded([&](TlReader& reader) { return tl_decode_updates(reader, slice); }, json);
    }

    // This has to stay above `changes`, which uses it: members are initialised in the order of
    // their declaration.
    const std::string in_chat = format_text("'peer':%s", user_7_json);
    // A fragment without outer braces, so that both kinds of difference can wrap it. A third
    // message hides among the other updates, and the inbox read is expected in the read states
    // instead of the update list. `%1$s` inserts the same peer twice.
    const std::string changes = format_text(
        "'new_messages':[{'_':'message', 'id':1}, {'_':'message', 'id':2}], 'other_updates':["
        "{'_':'updateEditMessage', 'message':{'_':'message', 'id':1}}, {'_':'updateDeleteMessages', 'messages':[2]}, "
        "{'_':'updateNewMessage', 'message':{'_':'messageService', 'id':3}}, {'_':'updateReadHistoryOutbox', %1$s}, "
        "{'_':'updateReadHistoryInbox', %1$s, 'max_id':4}], 'users':[{'_':'user', 'id':7}]",
        in_chat);
};

// An empty peer stands for the account's own sequence, and a channel for its separate one. Having
// a pts and having content are independent: reading a thread's history moves the sequence but
// shows nothing, while pinned channel messages have content although their pts is not reported.
TEST_F(Updates, NameTheSequenceThatTheirPtsBelongsTo) {
    const std::string message =
        format_text("'message':{'_':'message', 'peer_id':%s}, 'pts':5, 'pts_count':1", channel_9_json);
    const struct {
        const char* name;
        std::string fields;
        bool has_pts;
        PeerEntry sequence;
        bool has_content;
    } cases[] = {
        {"NewMessage", message, true, {}, true},
        {"EditChannelMessage", message, true, channel_9, true},
        {"DeleteChannelMessages", "'channel_id':9, 'pts':5", true, channel_9, true},
        {"ReadChannelInbox", "'channel_id':9, 'pts':5", true, channel_9, true},
        {"ReadChannelOutbox", "'channel_id':9", false, {}, true},
        {"ReadHistoryInbox", "'top_msg_id':1, 'pts':5", true, {}, false},
        {"ReadMessagesContents", "'messages':[], 'pts':5", true, {}, false},
        {"ChannelWebPage", "'channel_id':9, 'pts':5", true, channel_9, false},
        {"PinnedMessages", "'pts':5", true, {}, true},
        {"PinnedChannelMessages", "'channel_id':9, 'pts':5", false, {}, true},
        {"UserName", "'user_id':7", false, {}, false},
    };
    for (const auto& [name, fields, has_pts, sequence, has_content] : cases) {
        const TlUpdate decoded = update(name, fields);
        // Without `has_pts` the number has to be 0 as well, even where the JSON contains a 5.
        EXPECT_EQ(std::tuple(decoded.has_pts, decoded.pts, decoded.pts_peer, tl_update_has_content(decoded)),
                  std::tuple(has_pts, has_pts ? 5 : 0, sequence, has_content))
            << name;
    }
}

TEST_F(Updates, ADeletionKeepsAllItsIds) {
    EXPECT_EQ(update("DeleteMessages", "'messages':[" + repeat(100, "%d") + "]").deleted_ids.size(), 100u);
}

// A topic or saved sub-chat shares the peer of its chat, so taking its draft, unread mark or read
// contents for the chat's own would change the wrong entry.
TEST_F(Updates, OfThreadsAndSubChatsLeaveTheChatAlone) {
    const std::string sub_chat = format_text("'saved_peer_id':%s", user_7_json);
    const std::string mark = "'unread':true, 'peer':{'_':'dialogPeer', " + in_chat + "}";
    EXPECT_TRUE(update("DraftMessage", in_chat).draft_for_chat);
    EXPECT_FALSE(update("DraftMessage", "'top_msg_id':3").draft_for_chat);
    // A topic's own draft is kept for the topic; one of a saved sub-chat is nobody's here.
    const TlUpdate topic_draft =
        update("DraftMessage", "'top_msg_id':3, 'draft':{'_':'draftMessage', 'message':'Ink'}");
    EXPECT_EQ(std::tie(topic_draft.draft_topic, topic_draft.draft_text), std::tuple(3, "Ink"));
    EXPECT_TRUE(tl_update_has_content(topic_draft));
    EXPECT_FALSE(tl_update_has_content(update("DraftMessage", sub_chat)));
    EXPECT_TRUE(update("DialogUnreadMark", mark).unread_flag);
    EXPECT_FALSE(update("DialogUnreadMark", mark + "," + sub_chat).has_unread_flag);
    EXPECT_FALSE(update("ChannelReadMessagesContents", "'messages':[1]," + sub_chat).has_read_contents);

    const std::string mute = "'notify_settings':{'_':'peerNotifySettings', 'mute_until':8}";
    EXPECT_EQ(update("NotifySettings", "'peer':{'_':'notifyPeer'}," + mute).notify_mute_until, 8);
    const TlUpdate topic = update("NotifySettings", "'peer':{'_':'notifyForumTopic', 'top_msg_id':3}," + mute);
    // A topic's mute setting must not look like the chat's, so `has_notify` stays false. The
    // setting travels in the general fields instead: the topic id 3 as the value and the mute time
    // 8 in the flags.
    EXPECT_EQ(std::tie(topic.has_notify, topic.peer_setting_kind, topic.peer_setting_value, topic.peer_setting_flags),
              std::tuple(false, TlPeerSetting::topic_muted, 3, 8));
}

TEST_F(Updates, KeepTheirDetails) {
    const TlUpdate typing =
        update("ChannelUserTyping",
               format_text("'channel_id':9, 'from_id':%s, 'action':{'_':'sendMessageRecordRoundAction'}", user_7_json));
    EXPECT_EQ(std::tie(typing.typing_kind, typing.typing_chat_id, typing.typing_from, typing.typing_action),
              std::tuple(PeerKind::channel, 9u, user_7, ChatAction::video));
    // Having seen an emoji interaction is sent as a typing action, but nobody is typing, so it is
    // marked as not valid.
    EXPECT_FALSE(update("UserTyping", "'action':{'_':'sendMessageEmojiInteractionSeen'}").typing_valid);

    // The folder entry is skipped and only the real chat is listed. An order for folder 1 is
    // ignored as a whole, as the check below shows.
    const TlUpdate order =
        update("PinnedDialogs", "'order':[{'_':'dialogPeerFolder'}, {'_':'dialogPeer', " + in_chat + "}]");
    EXPECT_TRUE(order.has_pinned_dialogs && order.pinned_order);
    EXPECT_THAT(order.pinned_peers, ElementsAre(user_7));
    EXPECT_FALSE(update("PinnedDialogs", "'folder_id':1").has_pinned_dialogs);

    const TlPoll poll =
        update("MessagePoll",
               "'poll_id':6, 'results':{'_':'pollResults', 'results':[{'_':'pollAnswerVoters', 'option':'a'}]}")
            .message.poll;
    // Only results were sent, without the poll. The answers are built from them, and `decoded`
    // stays false to tell this from a complete poll.
    EXPECT_EQ(std::tuple(poll.poll_id, poll.decoded, poll.answers.size()), std::tuple(6u, false, 1u));
    EXPECT_EQ(update("NewScheduledMessage", format_text("'message':{'_':'message', 'peer_id':%s}", channel_9_json))
                  .scheduled_peer,
              channel_9);
    EXPECT_EQ(update("ForumTopicChanged", "'title':'T', 'closed':false").peer_setting_flags, 5);
}

// Channel 1 is reported twice but listed once, in the order of first arrival. Taking the list
// empties it, so the second call finds nothing.
TEST_F(Updates, TooLongChannelsAreListedOnce) {
    for (const int id : {1, 2, 1})
        update("ChannelTooLong", format_text("'channel_id':%d", id));
    EXPECT_THAT(tl_take_too_long_channels(), ElementsAre(1, 2));
    EXPECT_THAT(tl_take_too_long_channels(), ElementsAre());
}

// Short forms hold one message directly instead of a list, and the decoder turns each into a
// single update with a normal message. In an outgoing one, user 7 is the other side, so it becomes
// the peer and the sender stays empty.
TEST_F(Updates, ShortMessagesKeepTheirEntitiesReplyAndOrigin) {
    // The body closes the object that each `head` opens.
    const std::string body = "'message':'hi', 'pts':5, 'entities':[{'_':'messageEntityBold', 'length':2}], "
                             "'reply_to':{'_':'messageReplyHeader', 'reply_to_msg_id':3}, "
                             "'fwd_from':{'_':'messageFwdHeader', 'from_name':'Bo'}}";
    const struct {
        const char* head;
        PeerEntry peer;
        PeerEntry from;
    } cases[] = {
        {"{'_':'updateShortMessage', 'user_id':7, ", user_7, user_7},
        {"{'_':'updateShortMessage', 'user_id':7, 'out':true, ", user_7, {}},
        {"{'_':'updateShortChatMessage', 'from_id':7, 'chat_id':8, ", {PeerKind::chat, 8}, user_7},
    };
    for (const auto& [head, peer, from] : cases) {
        const TlUpdate decoded = container(head + body).updates.at(0);
        const TlMessage& message = decoded.message;
        EXPECT_EQ(std::tie(message.peer, message.from, message.text, decoded.pts), std::tuple(peer, from, "hi", 5));
        EXPECT_EQ(std::tuple(message.entities.size(), message.reply_to_id, message.fwd_from_name),
                  std::tuple(1u, 3, "Bo"));
    }
}

// The slice skips and counts only updates with content. The web page update has none, so the first
// eight are users 1 to 8 and the second slice starts at user 9. Had it been counted, the second
// slice would start at user 8. Of the combined range 4 to 5, the last `seq` is reported.
TEST_F(Updates, AContainerIsReadInSlicesOfUpdatesWithContent) {
    const std::string json =
        "{'_':'updatesCombined', 'date':3, 'seq_start':4, 'seq':5, 'updates':[{'_':'updateWebPage'}, "
        + repeat(10, "{'_':'updateUser', 'user_id':%d}") + "]}";
    const TlUpdates first = container(json, {0, 8});
    EXPECT_EQ(std::tuple(first.updates.size(), first.truncated, first.date, first.seq), std::tuple(8u, true, 3, 5));
    const TlUpdates second = container(json, {8, 8});
    EXPECT_EQ(std::tuple(second.updates.size(), second.truncated, second.updates.at(0).changed_user_id),
              std::tuple(2u, false, 9u));
}

// TL objects do not carry their length, so a reader cannot step over an unknown one. The update
// before it is kept, the one after it is out of reach, and the failure mark tells the caller that
// something is missing.
TEST_F(Updates, AnUnknownUpdateEndsItsContainer) {
    const Bytes bytes =
        with_unknown(wire("{'_':'updates', 'updates':[{'_':'updateUser'}, {'_':'updateChat'}, {'_':'updateUser'}]}"),
                     tl_id::update_chat);
    TlReader reader{bytes};
    EXPECT_EQ(tl_decode_updates(reader).updates.size(), 1u);
    EXPECT_TRUE(tl_updates_failed());
}

// Nine full users compete for eight places, and the oldest, user 1, is gone. The later 'min'
// record of user 2 has no name and must not replace the full one.
TEST_F(Updates, TheLastEightFullUsersAreRemembered) {
    container("{'_':'updates', 'users':[" + repeat(9, "{'_':'user', 'id':%d, 'access_hash':1, 'first_name':'Full'}")
              + ", {'_':'user', 'id':2, 'access_hash':1, 'min':true}], 'chats':[{'_':'channel', 'id':9}, "
                "{'_':'community', 'id':10}]}");
    EXPECT_EQ(tl_find_user(1), nullptr);
    ASSERT_TRUE(tl_find_user(2) && tl_find_user(9));
    EXPECT_EQ(tl_find_user(2)->first_name, "Full");
    EXPECT_TRUE(tl_find_chat(9) && !tl_find_chat(10));
}

TEST_F(Updates, ADifferenceDeliversEditsDeletionsAndReadsOnce) {
    const auto difference = [&](TlSlice slice) {
        return decoded([&](TlReader& reader) { return tl_decode_difference(reader, slice); },
                       "{'_':'updates.differenceSlice', " + changes
                           + ", 'intermediate_state':{'_':'updates.state', 'pts':9}}");
    };
    // The three messages count as one sequence, the one among the other updates coming last. With
    // two taken, `truncated` says that this data holds more, while `more` says that the server
    // does.
    const TlDifference first = difference({0, 2});
    EXPECT_EQ(std::tuple(first.messages.size(), first.truncated, first.more, first.state.pts, first.users.size()),
              std::tuple(2u, true, true, 9, 1u));
    ASSERT_EQ(first.other_updates.size(), 3u);
    EXPECT_TRUE(first.other_updates[0].is_edit && first.other_updates[1].has_deleted
                && first.other_updates[2].has_read_outbox);
    // Taking the read states here also empties them, so the check after the second slice shows
    // that the inbox read was not recorded again.
    EXPECT_EQ(tl_read_states_take().at(0).read_max_id, 4);

    // The same bytes are decoded again for the rest. The edit, deletion and reads came with the
    // first slice and must not be applied twice.
    const TlDifference second = difference({2, 2});
    EXPECT_EQ(second.messages.at(0).id, 3);
    EXPECT_TRUE(!second.truncated && second.other_updates.empty() && tl_read_states_take().empty());
}

// `incomplete` is about messages only. Too small a capacity or an unknown message sets it, but an
// unknown user does not, since all three messages were already read.
TEST_F(Updates, AChannelDifferenceSaysWhenItLostSomething) {
    const Bytes whole = wire("{'_':'updates.channelDifference', 'pts':9, " + changes + "}");
    const auto outcome = [](const Bytes& bytes, size_t capacity) {
        TlReader reader{bytes};
        const TlChannelDifference difference = tl_decode_channel_difference(reader, capacity);
        EXPECT_TRUE(reader.ok());
        return std::pair{difference.messages.size(), difference.incomplete};
    };
    EXPECT_EQ(outcome(whole, 3), std::pair(size_t{3}, false));
    EXPECT_EQ(outcome(whole, 1), std::pair(size_t{1}, true));
    EXPECT_EQ(outcome(with_unknown(whole, tl_id::message_service), 3), std::pair(size_t{2}, true));
    EXPECT_EQ(outcome(with_unknown(whole, tl_id::user), 3), std::pair(size_t{3}, false));
}

// No messages come with this answer. The pts is taken from the dialog, and its unread count goes
// to the shared read states.
TEST_F(Updates, ATooLongChannelDifferenceGivesItsDialogsState) {
    const TlChannelDifference difference = decoded(
        [](TlReader& reader) { return tl_decode_channel_difference(reader); },
        "{'_':'updates.channelDifferenceTooLong', 'final':true, 'dialog':{'_':'dialog', 'pts':9, 'unread_count':4}}");
    EXPECT_EQ(std::tie(difference.too_long, difference.is_final, difference.pts), std::tuple(true, true, 9));
    EXPECT_EQ(tl_read_states_take().at(0).unread_count, 4);
}

} // namespace
