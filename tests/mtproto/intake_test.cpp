/*
 * Feeds hand-built answers and update containers to the code that takes them in, without a socket
 * or a service, and checks what they leave in one connection object. Containers are written as
 * Json, encoded to wire form and passed to rpc_handle_updates, which puts events in a ring that
 * the tests empty. On the way pts and seq decide what is new, and a gap raises a flag that is read
 * and cleared in one step. Some tests call the functions for caches, dialogs, photos and invitees
 * directly.
 */
#include "mtproto/answer_intake.h"
#include "mtproto/update_intake.h"
#include "objects.h"
#include "tl/decoder_state.h"
#include "tl/writer.h"

#include <gtest/gtest.h>

#include <numeric>

namespace {

using enum UpdateEventKind;

constexpr PeerEntry news{PeerKind::channel, 5};
// A constructor that the decoder does not know, used to set off the handling of unreadable data.
constexpr uint32_t made_up_ctor = 0xDEADBEEF;

// With a pts_count of 1, an update follows directly exactly when its pts is one above the current
// one: 11 after 10.
Json with_message(std::string_view update, const Json& content, int32_t pts) {
    return make(update, {{"message", content}, {"pts", pts}, {"pts_count", 1}});
}

// Each test gets a new connection object that was never connected, since the intake works on its
// state alone. The lists of skipped messages and missing invitees lie outside it, so the tests
// that read them clear them first.
class Intake : public testing::Test {
protected:
    /// As pushed by the service.
    void handle(const Json& container) { rpc_handle_updates(connection, encode(container), UpdatesOrigin::pushed); }

    // Empties the ring, so that what one step left behind cannot be taken for the work of the
    // next.
    std::vector<UpdateEvent> events() {
        std::vector<UpdateEvent> taken;
        while (auto event = rpc_pop_event(connection))
            taken.push_back(std::move(*event));
        return taken;
    }

    /// Fills the ring with events that nobody has taken, but for `room`.
    void crowd_ring(size_t room) {
        // The fillers are default events. They come out of events() along with the real ones and
        // have to be allowed for when those are counted.
        while (connection.events.size() + room < UpdateEventRing::capacity)
            rpc_push_event(connection, {});
    }

    // Returns the entry in the connection's list, not the local copy, so a test can watch what the
    // updates do to it.
    DialogEntry& add_dialog(PeerEntry peer, int32_t top_message = 0, int32_t thread_id = 0) {
        DialogEntry dialog;
        dialog.peer = peer;
        dialog.top_message = top_message;
        dialog.thread_id = thread_id;
        return connection.dialogs.append(dialog);
    }

    static TlUser user_record(uint64_t id, std::string name, bool is_min = false) {
        TlUser record;
        record.id = id;
        record.first_name = std::move(name);
        record.is_min = is_min;
        return record;
    }

    MtpConnection connection;
};

TEST_F(Intake, EachUpdateBecomesItsEvent) {
    struct Case {
        Json update;
        UpdateEventKind kind;
        PeerEntry peer = {};
        // The expected value, flag_a and flag_b, in that order; numbers left out are 0. An inbox
        // read up to message 3 with 2 still unread is {3, 2}, which stands for {3, 2, 0}.
        std::array<int32_t, 3> value_and_flags = {};
    };
    const PeerEntry ada{PeerKind::user, 7};
    const Json peer = user_peer(7);
    const Json dialog = make("dialogPeer", {{"peer", peer}});
    const Case cases[] = {
        {with_message("updateEditMessage", message(3, peer), 0), edited_message, ada, {3}},
        {make("updateReadHistoryOutbox", {{"peer", peer}, {"max_id", 3}}), outbox_read, ada, {3}},
        {make("updateReadHistoryInbox", {{"peer", peer}, {"max_id", 3}, {"still_unread_count", 2}}),
         inbox_read,
         ada,
         {3, 2}},
        {make("updateUserStatus", {{"user_id", 7}, {"status", make("userStatusOffline", {{"was_online", 9}})}}),
         user_status,
         ada,
         {0, int(UserStatusKind::offline), 9}},
        {make("updateUserTyping", {{"user_id", 7}, {"action", make("sendMessageTypingAction")}}),
         typing,
         ada,
         {0, int(ChatAction::typing)}},
        {make("updateMessageReactions", {{"peer", peer}, {"msg_id", 3}}), reactions_changed, ada, {3}},
        {make("updateChannel", {{"channel_id", 5}}), chat_changed, news},
        {make("updateDialogPinned", {{"pinned", true}, {"folder_id", 1}, {"peer", dialog}}),
         dialog_pinned,
         ada,
         {0, 1, 1}},
        {make("updateFolderPeers", {{"folder_peers", list({make("folderPeer", {{"peer", peer}, {"folder_id", 1}})})}}),
         folder_changed,
         ada,
         {0, 0, 1}},
        {make("updateDialogUnreadMark", {{"unread", true}, {"peer", dialog}}), unread_mark, ada, {0, 1}},
        {make("updateDialogFilters"), filters_changed},
        {make("updateChannelMessageViews", {{"channel_id", 5}, {"id", 3}}), views_changed, news, {3}},
        {make("updateReadChannelDiscussionOutbox", {{"channel_id", 5}, {"top_msg_id", 3}, {"read_max_id", 8}}),
         discussion_read,
         news,
         {3, 8, 1}},
        {make("updatePeerHistoryTTL", {{"peer", peer}, {"ttl_period", 60}}), history_ttl, ada, {0, 0, 60}},
        {make("updatePeerBlocked", {{"blocked", true}, {"peer_id", peer}}), blocked, ada, {0, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(localdc::name_of(c.update));
        // The short container has no seq, so the cases cannot influence each other through the
        // numbering of containers.
        handle(make("updateShort", {{"update", c.update}}));
        const auto taken = events();
        ASSERT_EQ(taken.size(), 1U);
        EXPECT_EQ(taken[0].kind, c.kind);
        EXPECT_EQ(taken[0].peer, c.peer);
        EXPECT_EQ((std::array{taken[0].value, taken[0].flag_a, taken[0].flag_b}), c.value_and_flags);
    }
}

TEST_F(Intake, APinnedOrderIsToldBackwards) {
    const auto dialog = [](int64_t id) { return make("dialogPeer", {{"peer", user_peer(id)}}); };
    handle(updates({make("updatePinnedDialogs", {{"order", list({dialog(1), dialog(2)})}})}));
    const auto taken = events();
    // One event announces the order and one follows for each dialog, last one first. Whoever puts
    // each dialog on top as it comes ends with 1 above 2, the order that the service gave.
    ASSERT_EQ(taken.size(), 3U);
    EXPECT_EQ(taken[0].kind, pinned_order_follows);
    EXPECT_EQ(std::tuple(taken[1].peer.id, taken[1].flag_a, taken[2].peer.id), std::tuple(2U, 1, 1U));
}

TEST_F(Intake, AGapInTheCommonSequenceStopsItButNotTheMessages) {
    connection.pts = 10;
    // From a pts of 10, 11 follows directly and is counted. 13 leaves out 12, so the count stops
    // at 11, and the 12 that comes late does not move it either. The messages are delivered in all
    // three cases.
    for (const int32_t pts : {11, 13, 12})
        handle(updates({with_message("updateNewMessage", message(pts, user_peer(7)), pts)}));
    EXPECT_EQ(events().size(), 3U);
    EXPECT_EQ(connection.pts, 11);
    EXPECT_TRUE(connection.gap_pending);
    // Asking also clears the flag, so the second question gets a no.
    EXPECT_TRUE(rpc_clear_need_difference(connection));
    EXPECT_FALSE(rpc_clear_need_difference(connection));
}

/// Containers numbered in the common sequence, from a known state at seq 10; each carries a change without a pts.
TEST_F(Intake, NumberedContainersAreTakenInTurnRepeatsIgnoredAndGapsFetched) {
    struct Case {
        const char* constructor;
        int32_t seq_start;
        int32_t seq;
        bool taken;
        bool asks_for_difference;
        int32_t seq_after;
    };
    // In the last case the update is taken although one container is missing, but seq stays at 10.
    // The difference is then fetched from the last state known to be complete, not from behind the
    // gap.
    const Case cases[] = {
        {"updates", 0, 0, true, false, 10},           // unnumbered
        {"updates", 11, 11, true, false, 11},         // the next one
        {"updatesCombined", 11, 13, true, false, 13}, // the next three
        {"updates", 10, 10, false, false, 10},        // the last one again
        {"updates", 7, 7, false, false, 10},          // an older one
        {"updatesCombined", 9, 11, true, false, 11},  // begins with one taken before, ends with new ones
        {"updates", 12, 12, true, true, 10},          // one is missing
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(testing::Message() << each.constructor << " " << each.seq_start << ".." << each.seq);
        // Puts back the starting state, since a case may have moved seq. The question about the
        // difference further down clears its flag for the next case as well.
        connection.state_valid = true;
        connection.seq = 10;
        Json container = make(each.constructor, {{"updates", list({update_user(7)})}, {"seq", each.seq}});
        // A plain container covers a single number and has no field for a start; only the combined
        // one spans a range.
        if (std::string_view(each.constructor) == "updatesCombined")
            container["seq_start"] = each.seq_start;
        handle(container);
        EXPECT_EQ(events().size(), each.taken ? 1U : 0U);
        EXPECT_EQ(rpc_clear_need_difference(connection), each.asks_for_difference);
        EXPECT_EQ(connection.seq, each.seq_after);
    }
}

/// Containers that look taken before, from seq 10 and pts 50: what their pts show to be new is taken, and so is all
/// that the answer to a call of ours brings but what its pts show to be old; either says that seq is wrong.
TEST_F(Intake, AContainerThatLooksOldIsLostOnlyWhenItIsOld) {
    struct Case {
        const char* what;
        UpdatesOrigin origin;
        Json update;
        bool taken;
        bool asks_for_difference;
    };
    // Measured against a pts of 50, 51 is the next one and 50 has been taken before.
    const Json new_message = with_message("updateNewMessage", message(1, user_peer(7)), 51);
    const Json old_message = with_message("updateNewMessage", message(1, user_peer(7)), 50);
    const Case cases[] = {
        {"a push, no pts", UpdatesOrigin::pushed, update_user(7), false, false},
        {"a push, old by its pts", UpdatesOrigin::pushed, old_message, false, false},
        {"a push, new by its pts", UpdatesOrigin::pushed, new_message, true, true},
        {"an answer, no pts", UpdatesOrigin::answer, update_user(7), true, true},
        {"an answer, old by its pts", UpdatesOrigin::answer, old_message, false, true},
        {"an answer, new by its pts", UpdatesOrigin::answer, new_message, true, true},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.what);
        connection.state_valid = true;
        connection.seq = 10;
        connection.pts = 50;
        // The seq of 9 is below the 10 already reached, so by that number alone every one of these
        // containers would be a repeat.
        rpc_handle_updates(connection, encode(make("updates", {{"updates", list({each.update})}, {"seq", 9}})),
                           each.origin);
        EXPECT_EQ(events().size(), each.taken ? 1U : 0U);
        EXPECT_EQ(rpc_clear_need_difference(connection), each.asks_for_difference);
        // Stays at 10 even where the container was taken: a low number must not set the sequence
        // back.
        EXPECT_EQ(connection.seq, 10);
    }
}

TEST_F(Intake, BeforeAStateIsKnownEveryNumberIsTaken) {
    // If these were compared, 3 after 5 would be a repeat and 9 would leave a gap. Without a valid
    // state neither is concluded, and no difference is asked for.
    for (const int32_t seq : {5, 3, 9}) {
        handle(make("updates", {{"updates", list({update_user(7)})}, {"seq", seq}}));
        EXPECT_EQ(events().size(), 1U);
    }
    EXPECT_EQ(connection.seq, 9);
    EXPECT_FALSE(rpc_clear_need_difference(connection));
}

TEST_F(Intake, AChannelDeliversEachNewMessageOnce) {
    // The same channel is listed twice, first for thread 44 and then without a thread. The
    // sequence of the channel is kept in the second entry, so a search by peer alone would stop at
    // the wrong one.
    add_dialog(news, 0, 44);
    DialogEntry& dialog = add_dialog(news);
    const auto delivered = [&](std::string_view update, int32_t pts) {
        handle(updates({with_message(update, message(1, channel_peer(5)), pts)}));
        return events().size() == 1;
    };
    // The dialog has no pts yet, so 10 is accepted as the start. 11 follows directly, the repeated
    // 11 is dropped, and an edit with the pts of 11 still comes through.
    EXPECT_TRUE(delivered("updateNewChannelMessage", 10));
    EXPECT_TRUE(delivered("updateNewChannelMessage", 11));
    EXPECT_FALSE(delivered("updateNewChannelMessage", 11));
    EXPECT_TRUE(delivered("updateEditChannelMessage", 11));
    EXPECT_FALSE(dialog.channel_gap);
    // 13 leaves out 12. Unlike in the common sequence the message is held back, and only this
    // dialog is marked; channel_pts stays at 11 and the connection as a whole needs no difference.
    EXPECT_FALSE(delivered("updateNewChannelMessage", 13));
    EXPECT_TRUE(dialog.channel_gap);
    EXPECT_EQ(dialog.channel_pts, 11);
    EXPECT_FALSE(connection.need_difference);
}

TEST_F(Intake, WhatFindsNoRoomIsFetchedAgain) {
    connection.pts = 100;
    std::vector<Json> burst;
    for (int32_t i = 1; i <= 20; ++i)
        burst.push_back(with_message("updateNewMessage", message(i, user_peer(7)), 100 + i));
    // Leaves room for 15 of the 20 messages.
    crowd_ring(15);
    handle(updates(burst));
    EXPECT_EQ(events().size(), UpdateEventRing::capacity);
    // Stops at the last message that found room, 100 + 15. Had it gone on to 120, the difference
    // would not bring the other five back.
    EXPECT_EQ(connection.pts, 115);
    EXPECT_TRUE(connection.need_difference);
}

TEST_F(Intake, APlainPushIntoAFullRingDropsTheOldest) {
    // One value more than the ring holds: 1 is dropped, and 2 is the oldest left. A plain push
    // makes room in this way and does not report a full ring.
    for (int32_t value = 1; value <= int32_t{UpdateEventRing::capacity} + 1; ++value)
        rpc_push_event(connection, {.value = value});
    const auto taken = events();
    ASSERT_EQ(taken.size(), UpdateEventRing::capacity);
    EXPECT_EQ(taken.front().value, 2);
}

TEST_F(Intake, LongDeletionsAndCollectedReadsAreDeliveredWhole) {
    std::vector<int32_t> ids(700);
    std::iota(ids.begin(), ids.end(), 1);
    // The 700 ids come in pieces of at most 32, which takes at least 22 events, and the 20 reads
    // come on top. Only 15 places are free, yet neither ids nor reads may be lost.
    crowd_ring(15);
    handle(updates({make("updateDeleteChannelMessages", {{"channel_id", 5}, {"messages", ids}})}));
    // Reads are first collected outside the ring; the call after the loop turns them into events.
    for (uint64_t id = 1; id <= 20; ++id)
        tl_read_state_put({{PeerKind::user, id}, 3, 2});
    rpc_push_collected_events(connection);

    std::vector<int32_t> deleted;
    size_t reads = 0;
    for (const UpdateEvent& event : events()) {
        EXPECT_LE(event.ids.size(), 32U);
        // The fillers pass through this loop too. They carry no ids and no channel, like the
        // reads, so only deletions name channel 5.
        EXPECT_EQ(event.channel_id, event.kind == messages_deleted ? 5U : 0U);
        deleted.insert(deleted.end(), event.ids.begin(), event.ids.end());
        reads += event.kind == inbox_read;
    }
    EXPECT_EQ(deleted, ids);
    EXPECT_EQ(reads, 20U);
}

TEST_F(Intake, SignalsWithoutEventsSetTheirFlags) {
    handle(make("updateShort", {{"update", make("updateLoginToken")}}));
    EXPECT_TRUE(rpc_clear_login_token_flag());
    EXPECT_FALSE(connection.need_difference);

    // The service says here that there is too much to send, so the difference is needed although
    // no gap was seen.
    handle(make("updatesTooLong"));
    EXPECT_TRUE(rpc_clear_need_difference(connection));
    EXPECT_FALSE(connection.gap_pending);

    // Announces two updates, a readable one and one with an unknown constructor. TL gives no
    // length for an object, so nothing behind an unknown one can be located: the first update is
    // delivered and the rest counts as lost, with its constructor kept for a report.
    rpc_handle_updates(connection,
                       TlWriter(tl_id::updates).vector(2).raw(encode(update_user(7))).u32(made_up_ctor).data());
    EXPECT_EQ(events().size(), 1U);
    EXPECT_EQ(rpc_clear_unknown_ctor(connection), made_up_ctor);
    EXPECT_TRUE(rpc_clear_updates_lost(connection) && connection.need_difference && connection.gap_pending);
}

TEST_F(Intake, AUserInsideAMessageTextIsNotBelieved) {
    // The text holds the complete encoding of a user. A short TL string starts with one length
    // byte, so the three letters bring the record to a multiple of four bytes, just where a search
    // for constructors would look.
    const std::string forged = "xxx" + std::string(text_of(encode(user(7, "Forged"))));
    const Json update = with_message("updateNewMessage", message(1, user_peer(7), forged), 1);
    handle(updates({update}));
    EXPECT_FALSE(connection.peer_cache.users.find(7));

    // This time the container has a list of users. User 7, whom the message mentions, is cached
    // from there; user 8 is not mentioned and stays out.
    handle(updates({update}, {user(8, "Unrelated"), user(7, "Ada")}));
    ASSERT_EQ(connection.peer_cache.users.size(), 1U);
    EXPECT_EQ(connection.peer_cache.users.find(7)->first_name, "Ada");
}

TEST_F(Intake, AMinRecordNeverReplacesAFullOneAndCachesTakeTurns) {
    // The order matters: the full record has to replace the min record before it, and the min
    // record after it must change nothing.
    for (const TlUser& record : {user_record(7, "Min", true), user_record(7, "Full"), user_record(7, "Min", true)}) {
        rpc_put_user(connection, record);
        tl_cache_put_user(connection, record);
    }
    EXPECT_EQ(connection.users.find(7)->first_name, "Full");
    EXPECT_EQ(connection.peer_cache.users.find(7)->first_name, "Full");

    TlChat chat;
    chat.kind = PeerKind::channel;
    chat.id = news.id;
    // The -1 stands for a count that the record does not know, so the 40 already held has to
    // survive it.
    for (const int32_t count : {40, -1}) {
        chat.participants_count = count;
        tl_cache_put_chat(connection, chat);
    }
    EXPECT_EQ(connection.peer_cache.chats.find(news)->participants_count, 40);

    // Adds 129 users, 100 to 228. The cache keeps 128, so user 7 goes first and then 100, and the
    // oldest one left is 101.
    for (uint64_t id = 100; id < 229; ++id)
        tl_cache_put_user(connection, user_record(id, "Other"));
    EXPECT_FALSE(connection.peer_cache.users.find(7) || connection.peer_cache.users.find(100));
    EXPECT_TRUE(connection.peer_cache.users.find(101));
}

TEST_F(Intake, PlaceholdersCarryTheDateOfTheirNeighbours) {
    // Five dialogs, each with a top message; the fifth belongs to thread 44.
    for (uint64_t id = 1; id <= 5; ++id)
        add_dialog({PeerKind::user, id}, 9, id == 5 ? 44 : 0);
    for (const auto& [id, date] : {std::pair{2U, 500U}, {3U, 400U}}) {
        MessageSummary summary;
        summary.peer = {PeerKind::user, id};
        summary.date = date;
        connection.summaries.append(summary);
    }
    rpc_link_dialog_messages(connection, 0);
    // Two summaries were there and two are added. Dialog 1 has none above it and takes 500 from
    // dialog 2 below; dialog 4 takes 400 from dialog 3 above. The thread's dialog gets none.
    ASSERT_EQ(connection.summaries.size(), 4U);
    EXPECT_EQ(connection.summaries.find({PeerKind::user, 1})->date, 500U);
    EXPECT_EQ(connection.summaries.find({PeerKind::user, 4})->date, 400U);
}

TEST_F(Intake, TheChatListGoesOnBehindAnUnreadableMessage) {
    rpc_skipped_messages() = {};
    add_dialog({PeerKind::user, 7}, 3);
    // Lays out an unreadable message, messages 2 and 3, a second unreadable message, an empty list
    // of chats and a list of one user. The offsets are noted while writing, because size() after a
    // step is where the next one begins.
    TlWriter answer(made_up_ctor);
    const size_t top_message_at = answer.raw(encode(message(2, user_peer(7)))).size();
    const size_t second_unreadable_at = answer.raw(encode(message(3, user_peer(7)))).size();
    // The empty vector and the 1 belong to the unreadable message. They look like the start of an
    // empty list of chats, but no list of users follows, so the search has to go on past them.
    const size_t chats_at = answer.u32(made_up_ctor + 1).vector(0).u32(1).size();
    answer.vector(0).raw(encode(list({user(7, "Ada")}), "Vector<User>"));

    const auto resume_behind = [&](size_t start, size_t trailing_size) {
        // Decodes at the unreadable place first, so that the reader has failed there as it would
        // in the course of a real answer; its result goes along with the call.
        TlReader reader(answer.data(), start);
        tl_decode_message(reader);
        const Resumption resumption =
            rpc_skip_unreadable_message(connection, 0, reader, start, trailing_size, reader.result());
        return std::pair(resumption, reader.ok() ? reader.position() : 0);
    };
    // Resumes at message 3 and passes over message 2, although that is readable: 3 is the top
    // message of the dialog with user 7, and only such a message is known well enough to be
    // recognised.
    EXPECT_EQ(resume_behind(0, 0), std::pair(Resumption::at_message, top_message_at));
    EXPECT_EQ(resume_behind(second_unreadable_at, 0), std::pair(Resumption::at_chats, chats_at));
    // Claims four more bytes behind the users. The answer ends with the users, so no place fits
    // and nothing is resumed.
    EXPECT_EQ(resume_behind(second_unreadable_at, 4).first, Resumption::none);
    // Of the three attempts only the two that found a place to go on are counted. The constructor
    // kept is that of the first, not made_up_ctor + 1 from the second.
    EXPECT_EQ(rpc_skipped_messages().count, 2U);
    EXPECT_EQ(rpc_skipped_messages().first_unknown_ctor, made_up_ctor);
}

TEST_F(Intake, ANewPhotoReachesEveryRecordOfItsOwner) {
    rpc_put_user(connection, user_record(7, "Ada"));
    tl_cache_put_user(connection, user_record(7, "Ada"));
    // User 7 is now held in three places. Bob stands in front of Ada, so that changing the first
    // member instead of the matching one would be noticed.
    connection.members = {user_record(8, "Bob"), user_record(7, "Ada")};
    const Bytes answer = encode(make("photos.photo", {{"photo", make("photo", {{"id", 77}, {"dc_id", 4}})}}));
    ASSERT_TRUE(rpc_take_photo_answer(connection, answer, PhotoOwner::user, 7));
    for (const TlUser* record : {connection.users.find(7), connection.peer_cache.users.find(7), &connection.members[1]})
        EXPECT_EQ(std::tuple(record->has_photo, record->photo_id, record->photo_dc_id), std::tuple(true, 77U, 4));
    EXPECT_FALSE(connection.members[0].has_photo);

    TlChat chat;
    chat.kind = PeerKind::channel;
    chat.id = news.id;
    rpc_put_chat(connection, chat);
    Json pictured = channel(5, "News");
    pictured["photo"] = make("chatPhoto", {{"photo_id", 55}});
    // A chat's new photo comes in the chat record of an update container, not as a photo object as
    // it does for a user.
    const Bytes changed = encode(make("updates", {{"chats", list({pictured})}}));
    // Chat 6 does not appear in the answer, so nothing can be taken for it; the same answer then
    // serves chat 5.
    EXPECT_FALSE(rpc_take_photo_answer(connection, changed, PhotoOwner::chat, 6));
    EXPECT_TRUE(rpc_take_photo_answer(connection, changed, PhotoOwner::chat, 5));
    EXPECT_EQ(connection.chats[0].photo_id, 55U);
}

TEST_F(Intake, MissingInviteesAreReadFromTheEnd) {
    missing_invitees().clear();
    const Json refused = make("missingInvitee", {{"user_id", 7}, {"premium_required_for_pm", true}});
    // An answer without anyone missing gives 0, which the caller can tell from the two found next.
    EXPECT_EQ(rpc_find_missing_invitees(encode(make("messages.invitedUsers"))), 0U);
    EXPECT_EQ(rpc_find_missing_invitees(
                  encode(make("messages.invitedUsers", {{"missing_invitees", list({refused, refused})}}))),
              2U);
    const MissingInvitee& last = missing_invitees().at(1);
    // The flag that was not set has to read as false, which shows that the two premium flags are
    // not mixed up.
    EXPECT_TRUE(last.user_id == 7 && last.premium_required_for_pm && !last.premium_would_allow_invite);
}

} // namespace
