/*
 * Checks how the chat list, saved dialogs, folders and missed updates are loaded into the
 * connection's tables and changed there. The tests script the service's answers, make a call and
 * then look at both its result and the tables, which keep their contents from one call to the next
 * within a test. Raw answers with an unknown constructor show what survives when part of an answer
 * cannot be read. The catch-up tests share a fixture that loads two rows and a known update state
 * first, and their expected numbers build on it.
 */
#include "api/api_test.h"
#include "api/catch_up.h"
#include "api/dialog_actions.h"
#include "api/dialogs.h"
#include "api/folders.h"
#include "api/saved_dialogs.h"
#include "base/flags.h"
#include "base/format.h"
#include "tl/ids.h"

using testing::ElementsAre;
using testing::FieldsAre;

namespace {

using Dialogs = ApiTest;
using Folders = ApiTest;

// Together with `user_message` this gives a row whose top message 5 has the date 500; paging takes
// its offset from both numbers.
constexpr std::string_view user_dialog = "dialog{peer: peerUser{user_id: 7}, top_message: 5}";
constexpr std::string_view user_message = "message{id: 5, date: 500, peer_id: peerUser{user_id: 7}}";
// The pts of 10 is where the channel differences below start.
constexpr std::string_view channel_dialog = "dialog{peer: peerChannel{channel_id: 9}, top_message: 3, pts: 10}";

TEST_F(Dialogs, UnreadableTopMessageIsPassedOver) {
    // The channel's top message comes first and is the one made unreadable, so the user's message
    // is reached only if reading goes on behind it.
    const std::string answer = format_text("messages.dialogs{dialogs: [%s, %s], messages: [messageEmpty{id: 3}, %s],"
                                           "users: [user{id: 7, access_hash: 70, username: 'ada'}]}",
                                           channel_dialog, user_dialog, user_message);
    server.answer_raw("messages.getDialogs", with_unknown(tl_id::message_empty, answer));
    ASSERT_EQ(stage_get_dialogs(connection, 1), DialogsResult::ok);
    EXPECT_THAT(api_dialogs_skipped_messages(), FieldsAre(1, unknown_ctor));
    // The channel's own date cannot be read; 500 is the date of the other message in the answer.
    EXPECT_EQ(connection.summaries.find(channel.peer())->date, 500) << "A placeholder keeps the row in its place";
    // The second argument selects row 1, the user. It has no first name here, so the username
    // serves as the title.
    EXPECT_EQ(connection.selected_title, "ada");
    EXPECT_EQ(connection.selected_peer, user);

    // There are rows 0 and 1 only. An index behind them does not fail the load, but leaves a
    // placeholder title and no valid peer.
    ASSERT_EQ(stage_get_dialogs(connection, 2), DialogsResult::ok);
    EXPECT_EQ(connection.selected_title, "(unbekannt)");
    EXPECT_FALSE(connection.selected_peer.valid());
}

TEST_F(Dialogs, FailuresNameTheVectorAndKeepWhatCameBefore) {
    // One answer holds all three constructors; a case spoils one of them and leaves the others
    // readable.
    const std::string answer = format_text(
        "messages.dialogs{dialogs: [%s, dialogFolder], chats: [chatEmpty], users: [userEmpty]}", user_dialog);
    const std::pair<uint32_t, DialogsResult> cases[] = {
        {tl_id::chat_empty, DialogsResult::chat_unknown},
        {tl_id::user_empty, DialogsResult::user_unknown},
        {tl_id::dialog_folder, DialogsResult::dialog_unreadable},
    };
    for (const auto& [ctor, result] : cases) {
        server.answer_raw("messages.getDialogs", with_unknown(ctor, answer));
        EXPECT_EQ(stage_get_dialogs(connection), result);
        // The user's row stays in each case. `dialogFolder` makes no row of its own, even where it
        // can be read.
        EXPECT_EQ(connection.dialogs.size(), 1);
        EXPECT_TRUE(fails(api_messages_get_dialogs(connection, main_folder, 20), to_underlying(result)));
        // An unsliced `messages.dialogs` would otherwise mean that the whole list is there.
        EXPECT_FALSE(connection.list_complete);
    }
    // Left by the last case: the dialog at index 1 of 2 could not be read. Another order of the
    // cases would change this.
    EXPECT_THAT(api_dialogs_decode_position(), FieldsAre(1, 2));
}

TEST_F(Dialogs, PagesContinueBehindTheLastListedRow) {
    load_dialogs(user_dialog, user_message);
    DialogEntry added;
    added.peer = group.peer();
    // Marks a row that did not come from a page of the list. Paging has to pass over it, or the
    // offset would point to a place the service never listed.
    added.locally_changed = true;
    connection.dialogs.append(added);

    // Date 500, id 5 and `$user` are those of the loaded row, not of the appended group. Pinned
    // dialogs are asked for with the first page only.
    expect("messages.getDialogs{exclude_pinned: true, offset_date: 500, offset_id: 5, offset_peer: $user, limit: 30, "
           "hash: 0}",
           format_text("messages.dialogsSlice{dialogs: [%s], chats: [channel{id: 9, min: true, title: 'Min'}],"
                       "users: [user{id: 7, min: true}]}",
                       user_dialog));
    // The page repeats a known row, so nothing is added, and a page without new rows ends the
    // list.
    EXPECT_EQ(api_messages_get_dialogs(connection, main_folder, 30).value, 0);
    EXPECT_TRUE(connection.list_complete);
    // A `min` user or channel is incomplete and must not replace the name and the access hash
    // loaded before.
    EXPECT_EQ(connection.users.find(7)->first_name, "Ada");
    EXPECT_EQ(connection.chats.find(channel.peer())->access_hash, 90);

    // The archive is paged on its own: the rows of the main list give it no offset, and its first
    // request does not exclude pinned dialogs.
    expect("messages.getDialogs{folder_id: 1, offset_date: 0, offset_id: 0, offset_peer: inputPeerEmpty, limit: 20, "
           "hash: 0}",
           format_text("messages.dialogs{dialogs: [%s]}", channel_dialog));
    EXPECT_EQ(api_messages_get_dialogs(connection, archive_folder, 20).value, 1);
    // The dialog in the answer names no folder, so the row takes the one that was asked for.
    EXPECT_EQ(connection.dialogs.find(channel.peer())->folder_id, 1);
    EXPECT_TRUE(succeeds(api_messages_get_dialogs(connection, archive_folder, 20))) << "Complete, so nothing is sent";
}

TEST_F(Dialogs, RefreshKeepsTheFolderAndAnOpenGap) {
    load_dialogs(channel_dialog);
    // A reference into the table, so the calls below have to update this row in place.
    DialogEntry& row = connection.dialogs[0];
    row.folder_id = 1;
    row.channel_gap = row.hidden = row.not_a_member = true;

    expect("messages.getPeerDialogs{peers: [inputDialogPeer{peer: $channel}]}",
           "messages.peerDialogs{dialogs: [dialog{peer: peerChannel{channel_id: 9}, top_message: 4, pts: 20, "
           "unread_count: 2}],"
           "messages: [message{id: 4, peer_id: peerChannel{channel_id: 9}, message: 'New'}]}");
    EXPECT_TRUE(api_messages_get_peer_dialogs(connection, 0).value);
    // The pts stays at 10 although the answer says 20: with a gap open, moving it would skip the
    // updates between the two. The refresh shows the row again but does not make us a member.
    EXPECT_THAT(std::tie(row.unread_count, row.folder_id, row.channel_pts, row.hidden, row.not_a_member),
                FieldsAre(2, 1, 10, false, true));
    EXPECT_EQ(connection.summaries.find(row.peer)->text_start, "New");

    expect("messages.getPeerDialogs{...}", "messages.peerDialogs{dialogs: [dialog{peer: peerChannel{channel_id: 9}}]}");
    // A dialog without a top message is no usable refresh, so the row keeps message 4.
    EXPECT_FALSE(api_messages_get_peer_dialogs(connection, 0).value);
    EXPECT_EQ(row.top_message, 4);
    // Row 1 does not exist, and the call ends before it sends anything.
    EXPECT_TRUE(fails(api_messages_get_peer_dialogs(connection, 1), API_ERR_BAD_ARG));
}

TEST_F(Dialogs, DialogsOfAPeerList) {
    load_dialogs(user_dialog);
    // 150 peers, of which one request takes 100: ourselves and the 99 groups that `repeated`
    // writes for 2 to 100.
    std::vector<InputPeerEntry> peers(150, {PeerKind::chat, 8});
    peers[0] = {.is_self = true};
    expect(format_text("messages.getPeerDialogs{peers: [inputDialogPeer{peer: inputPeerSelf}, %s]}",
                       repeated("inputDialogPeer{peer: $group}", 2, 100)),
           format_text("messages.peerDialogs{dialogs: [%s, %s]}", user_dialog, channel_dialog));
    // The user's row is there already, so the channel is the one row added.
    EXPECT_EQ(api_messages_get_peer_dialogs_folder(connection, peers).value, 1);
    // It was fetched by peer and not by page, so later paging must not take its offset from it.
    EXPECT_TRUE(connection.dialogs[1].locally_changed);

    // Users follow the messages on the wire, so user 30 is found only if the unreadable message
    // does not end the reading.
    server.answer_raw(
        "messages.getPeerDialogs",
        with_unknown(tl_id::message_empty, "messages.peerDialogs{messages: [messageEmpty], users: [user{id: 30}]}"));
    EXPECT_TRUE(succeeds(api_messages_get_peer_dialogs_folder(connection, peers)));
    EXPECT_TRUE(connection.users.find(30));
}

TEST_F(Dialogs, SavedDialogs) {
    expect(
        "messages.getSavedDialogs{exclude_pinned: true, offset_date: 1, offset_id: 2, offset_peer: $user, limit: 20, "
        "hash: 0}",
        format_text(
            "messages.savedDialogs{dialogs: [monoForumDialog, savedDialog{peer: peerUser{user_id: 7}, top_message: 5}],"
            "messages: [%s], users: [user{id: 7, access_hash: 70}]}",
            user_message));
    const SavedDialogsPage page = api_messages_get_saved_dialogs(connection, {false, 1, 2, user, 20}, 10).value;
    // `monoForumDialog` is passed over as a row.
    EXPECT_THAT(page.dialogs, ElementsAre(FieldsAre(user.peer(), 5, false)));
    // It still counts in the total of 2, which comes from the length of the list as
    // `messages.savedDialogs` carries no count. Being unsliced, the answer is complete.
    EXPECT_THAT(std::tuple(page.summaries.size(), page.total, page.complete), FieldsAre(1, 2, true));
    EXPECT_TRUE(connection.users.find(7) && connection.peer_cache.users.find(7));

    expect("messages.getPinnedSavedDialogs",
           "messages.savedDialogsSlice{count: 9, dialogs: [savedDialog, savedDialog]}");
    // The last argument limits the rows to 1 of the 2 sent. The total of 9 is the slice's own
    // count, and the rows are marked pinned because they were asked for as such, not because the
    // answer says so.
    const SavedDialogsPage pinned = api_messages_get_saved_dialogs(connection, {.pinned = true}, 1).value;
    EXPECT_THAT(pinned.dialogs, ElementsAre(testing::Field(&TlSavedDialog::pinned, true)));
    EXPECT_THAT(std::tie(pinned.total, pinned.complete), FieldsAre(9, false));
}

TEST_F(Dialogs, Actions) {
    expect("messages.markDialogUnread{unread: true, peer: inputDialogPeer{peer: $user}}", "true");
    EXPECT_TRUE(succeeds(api_messages_mark_dialog_unread(connection, user, true)));
    // Unmuting sends an explicit 0; a field left out would not match.
    expect("account.updateNotifySettings{peer: inputNotifyPeer{peer: $group}, settings: "
           "inputPeerNotifySettings{mute_until: 0}}",
           "true");
    EXPECT_TRUE(succeeds(api_account_update_notify_settings(connection, group, 0)));
    expect(
        "folders.editPeerFolders{folder_peers: [inputFolderPeer{peer: $user, folder_id: 1}]}",
        "updateShort{update: updateFolderPeers{folder_peers: [folderPeer{peer: peerUser{user_id: 7}, folder_id: 1}]}}");
    EXPECT_TRUE(succeeds(api_folders_edit_peer_folders(connection, user, 1)));
    // The update in the answer is passed on as an event, just as if the service had pushed it.
    EXPECT_EQ(take_events().at(0).kind, UpdateEventKind::folder_changed);

    expect("messages.toggleDialogPin{pinned: true, peer: inputDialogPeer{peer: $user}}", "true");
    EXPECT_TRUE(succeeds(api_messages_toggle_dialog_pin(connection, user, true)));
    // Unpinning leaves the `pinned` flag out instead of sending false. The answer `false` is an
    // error though the request itself went through.
    expect("messages.toggleSavedDialogPin{peer: inputDialogPeer{peer: $user}}", "false");
    EXPECT_TRUE(fails(api_messages_toggle_saved_dialog_pin(connection, user, false), API_ERR_UNEXPECTED));
    expect("messages.reorderPinnedDialogs{force: true, folder_id: 1, order: [inputDialogPeer{peer: $user}, "
           "inputDialogPeer{peer: $group}]}",
           "true");
    EXPECT_TRUE(succeeds(api_messages_reorder_pinned_dialogs(connection, 1, std::array{user, group})));
    // `saved_dialogs_folder` selects another method, which has no folder field. An empty order is
    // sent too.
    expect("messages.reorderPinnedSavedDialogs{force: true, order: []}", "true");
    EXPECT_TRUE(succeeds(api_messages_reorder_pinned_dialogs(connection, saved_dialogs_folder, {})));

    expect("messages.getDefaultHistoryTTL", "defaultHistoryTTL{period: 60}");
    EXPECT_EQ(api_messages_get_default_history_ttl(connection).value, 60);
    expect("messages.setDefaultHistoryTTL{period: 60}", "true");
    EXPECT_TRUE(succeeds(api_messages_set_default_history_ttl(connection, 60)));
    // Written out instead of using `refuse`, which would accept any fields. The period is set
    // already, so this error counts as success.
    expect("messages.setHistoryTTL{peer: $user, period: 60}",
           "rpc_error{error_code: 400, error_message: 'TTL_NOT_MODIFIED'}");
    EXPECT_TRUE(succeeds(api_messages_set_history_ttl(connection, user, 60)));
    // Other errors reach the caller with their text.
    refuse("messages.setHistoryTTL", "TTL_PERIOD_INVALID");
    EXPECT_TRUE(fails(api_messages_set_history_ttl(connection, user, 1), API_ERR_RPC, "TTL_PERIOD_INVALID"));
}

TEST_F(Folders, GoBackAsTheyCame) {
    // The same texts serve as the loaded answer and as the expected request, so a field that is
    // lost, added or reordered in a list on the way fails the test. The explicit `color: 0` tells
    // a colour of zero from none.
    const std::string_view folders[] = {
        "dialogFilter{contacts: true, exclude_read: true, title_noanimate: true, id: 2, title: textWithEntities{text: "
        "'Work', entities: []},"
        "emoticon: 'E', color: 0, pinned_peers: [inputPeerSelf], include_peers: [$user, $channel], exclude_peers: "
        "[$group]}",
        "dialogFilterChatlist{has_my_invites: true, id: 3, title: textWithEntities{text: 'Shared', entities: []},"
        "pinned_peers: [], include_peers: [$channel]}",
    };
    expect("messages.getDialogFilters",
           format_text("messages.dialogFilters{filters: [%s, %s, dialogFilter{id: 4}]}", folders[0], folders[1]));
    const DialogFilters loaded = api_messages_get_dialog_filters(connection, 2).value;
    ASSERT_EQ(loaded.folders.size(), 2);
    // Two folders are kept at most, but the id of the third is reported too, so that a new folder
    // does not take it.
    EXPECT_THAT(loaded.used_ids, ElementsAre(2, 3, 4));

    for (size_t index = 0; index < loaded.folders.size(); ++index) {
        const FolderRecord& folder = loaded.folders[index];
        expect(format_text("messages.updateDialogFilter{id: %d, filter: %s}", folder.id, folders[index]), "true");
        EXPECT_TRUE(succeeds(api_messages_update_dialog_filter(connection, folder.id, &folder)));
    }
    // A null folder means deletion: the request has the id and no filter.
    expect("messages.updateDialogFilter{id: 4}", "true");
    EXPECT_TRUE(succeeds(api_messages_update_dialog_filter(connection, 4, nullptr)));
    expect("messages.updateDialogFiltersOrder{order: [3, 2]}", "false");
    EXPECT_TRUE(fails(api_messages_update_dialog_filters_order(connection, std::array{3, 2}), API_ERR_MALFORMED));
}

TEST_F(Folders, OneThatWasCutOnLoadingIsNotSaved) {
    // 101 peers are more than a loaded folder keeps.
    expect("messages.getDialogFilters",
           format_text("messages.dialogFilters{filters: [dialogFilter{id: 2, include_peers: [%s]}]}",
                       repeated("inputPeerChat{chat_id: #}", 1, 101)));
    // Copied out, because the result that holds the list is gone after this line.
    const FolderRecord folder = api_messages_get_dialog_filters(connection, 16).value.folders.at(0);
    // Saving replaces the whole folder on the service, so the peers that were cut would be lost.
    // The call refuses before it sends a request.
    EXPECT_TRUE(fails(api_messages_update_dialog_filter(connection, 2, &folder), API_ERR_BAD_ARG, "FOLDER_TOO_LARGE"));
}

class CatchUp : public ApiTest {
protected:
    // Row 0 becomes the channel with pts 10 and row 1 the user; the tests address them by index.
    // The four state numbers differ, so two that are mixed up show.
    CatchUp() {
        load_dialogs(format_text("%s, %s", channel_dialog, user_dialog));
        expect("updates.getState", "updates.state{pts: 1, qts: 2, date: 3, seq: 4}");
        EXPECT_EQ(tg_get_state(connection), StateResult::ok);
        // Set by hand, so that a test can tell whether a call has closed the gap.
        connection.gap_pending = true;
    }

    // Holds copies, so a result describes the moment of the call.
    auto state() const {
        return std::tuple(connection.pts, connection.qts, connection.date, connection.seq, connection.gap_pending);
    }
};

TEST_F(CatchUp, EmptyAndTooLongDifferencesChangeOnlyWhatTheyName) {
    expect("updates.getDifference{pts: 1, pts_total_limit: 500, date: 3, qts: 2}",
           "updates.differenceEmpty{date: 30, seq: 0}");
    EXPECT_THAT(api_updates_get_difference(connection), FieldsAre(DifferenceResult::ok, false));
    // Just the date moves, from 3 to 30. The seq of 0 in the answer does not replace the 4.
    EXPECT_THAT(state(), FieldsAre(1, 2, 30, 4, false));
    expect("updates.getDifference{...}", "updates.differenceTooLong{pts: 900}");
    EXPECT_THAT(api_updates_get_difference(connection), FieldsAre(DifferenceResult::ok, true));
    // The pts jumps to 900 and the rest stays. The second field of the result tells the caller
    // that updates were skipped and the lists need loading anew.
    EXPECT_THAT(state(), FieldsAre(900, 2, 30, 4, false));
}

TEST_F(CatchUp, FailuresLeaveTheStateAlone) {
    // An internal error of the service and a refusal are told apart: the first is a failed call,
    // the second counts as unreadable.
    refuse("updates.getDifference", "INTERNAL", 500);
    EXPECT_EQ(api_updates_get_difference(connection).rc, DifferenceResult::invoke_failed);
    refuse("updates.getDifference", "PERSISTENT_TIMESTAMP_INVALID");
    EXPECT_EQ(api_updates_get_difference(connection).rc, DifferenceResult::unreadable);
    server.answer_raw("updates.getDifference",
                      with_unknown(tl_id::message_empty, "updates.difference{new_messages: [messageEmpty]}"));
    EXPECT_EQ(api_updates_get_difference(connection).rc, DifferenceResult::unreadable);
    // With the numbers unchanged and the gap still pending, a later attempt starts from the same
    // place.
    EXPECT_THAT(state(), FieldsAre(1, 2, 3, 4, true));

    refuse("updates.getChannelDifference", "CHANNEL_PRIVATE");
    EXPECT_EQ(api_updates_get_channel_difference(connection, 0).rc, ChannelDifferenceResult::rpc_error);
    EXPECT_EQ(connection.dialogs[0].channel_pts, 10);
    // Row 1 is a user and has no pts of its own; row 2 does not exist. Neither sends a request.
    EXPECT_EQ(api_updates_get_channel_difference(connection, 1).rc, ChannelDifferenceResult::no_channel_pts);
    EXPECT_EQ(api_updates_get_channel_difference(connection, 2).rc, ChannelDifferenceResult::no_such_dialog);
}

TEST_F(CatchUp, WhatOneCallDoesNotTakeIsAskedForAgain) {
    // Each slice moves the pts on by one and the next request starts there. After four the call
    // returns, with the pts at 5, so that a long backlog does not hold it up.
    for (int pts = 1; pts <= 4; ++pts)
        expect(format_text("updates.getDifference{pts: %d, ...}", pts),
               format_text("updates.differenceSlice{intermediate_state: updates.state{pts: %d}}", pts + 1));
    EXPECT_EQ(api_updates_get_difference(connection).rc, DifferenceResult::ok);
    EXPECT_EQ(connection.pts, 5);
    // The fourth answer was still a slice, so the rest has to be asked for by another call.
    EXPECT_TRUE(connection.need_difference);

    // Channels get three rounds, from 10 to 13. None of the answers is marked final, so the gap
    // stays open.
    for (int pts = 10; pts <= 12; ++pts)
        expect(format_text("updates.getChannelDifference{channel: $as_channel, filter: channelMessagesFilterEmpty, "
                           "pts: %d, limit: 100}",
                           pts),
               format_text("updates.channelDifference{pts: %d}", pts + 1));
    EXPECT_EQ(api_updates_get_channel_difference(connection, 0).rc, ChannelDifferenceResult::ok);
    EXPECT_TRUE(connection.dialogs[0].channel_gap);
}

TEST_F(CatchUp, PartlyReadChannelDifferenceCountsAsTooLong) {
    // Message 4 can be read, the one behind it cannot.
    server.answer_raw("updates.getChannelDifference",
                      with_unknown(tl_id::message_empty,
                                   "updates.channelDifference{pts: 20, new_messages: [message{id: 4}, messageEmpty]}"));
    EXPECT_THAT(api_updates_get_channel_difference(connection, 0), FieldsAre(ChannelDifferenceResult::ok, true, 1));
    // The pts moves on to 20 all the same, or the next call would get the same unreadable message
    // again. The too-long flag in the result makes up for what is missing.
    EXPECT_EQ(connection.dialogs[0].channel_pts, 20);
}

} // namespace
