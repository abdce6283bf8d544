#include "worker/messages/messages_test.h"
#include "worker/protocol/appearance.h"
#include "worker/protocol/chat_row.h"
#include "worker/protocol/folders.h"
#include "worker/protocol/sending.h"

namespace {

class Dialogs : public MessagesTest {
protected:
    Dialogs() : MessagesTest(localdc::Population::seeded) {}

    Json folder(int id, size_t chats) {
        const Json title = make("textWithEntities", {{"text", "Folder"}, {"entities", Json::array()}});
        const Json peers = Json::array_t(chats, server.world()->input_peer(sam));
        return make("dialogFilter", {{"id", id},
                                     {"title", title},
                                     {"pinned_peers", Json::array()},
                                     {"include_peers", peers},
                                     {"exclude_peers", Json::array()}});
    }

    int32_t save(FolderEdit edit) {
        send_data(WCMD_FOLDER_UPDATE, 0, 0, attach(std::move(edit)));
        return await(WEVT_FOLDER_SAVED).rc;
    }
};

TEST_F(Dialogs, SavingAFolderHarmsNothingThatWasNotLoaded) {
    constexpr int first_id = 2;
    constexpr int folders = FolderList::most_folders + 4;
    Json filters = Json::array({folder(first_id, FolderChats::most_per_list + 1)});
    for (int id = first_id + 1; id < first_id + folders; ++id)
        filters.push_back(folder(id, 1));
    server.answer("messages.getDialogFilters", make("messages.dialogFilters", {{"filters", filters}}));
    server.answer("messages.updateDialogFilter", true);
    log_in();

    EXPECT_NE(save({.id = first_id, .title = "Renamed"}), 0);
    EXPECT_TRUE(server.requests("messages.updateDialogFilter").empty());
    EXPECT_EQ(save({.flags = FolderFlag::bots, .title = "New"}), 0);
    EXPECT_EQ(server.last_request("messages.updateDialogFilter")["id"], first_id + folders);
}

TEST_F(Dialogs, ARefusedEmojiStatusIsTakenBack) {
    open("Sam Okafor");
    server.answer("account.updateColor", true);
    server.fail_next("account.updateEmojiStatus", {403, "PREMIUM_ACCOUNT_REQUIRED"});
    send(WCMD_SET_EMOJI_STATUS, to_underlying(LookChange::with_status) | look_color_mask, 0, "0 0 77");

    const Event result = await(WEVT_EMOJI_STATUS_SET);
    EXPECT_NE(result.rc, 0);
    EXPECT_EQ(result.text, "PREMIUM_ACCOUNT_REQUIRED");
    const std::vector<Event> looks = take_all(WEVT_PEER_LOOK);
    ASSERT_GE(looks.size(), 2U);
    EXPECT_NE(looks.front().record<PeerAppearance>(), looks.back().record<PeerAppearance>());
}

TEST_F(Dialogs, PictureFetchesThatALostConnectionDropsAreAnswered) {
    log_in();
    std::vector<PeerKey> peers;
    for (const Event& row : take_all(WEVT_CHAT_LIST_ROW))
        peers.push_back(row.record<ChatListRow>().peer_key);
    peers.resize(3);

    server.faults()->refuse_connections = true;
    server.mishandle_next("upload.getFile", localdc::Mishap::drop_before);
    for (const PeerKey peer : peers)
        send(WCMD_FETCH_AVATAR, peer);
    await(WEVT_AVATAR_READY);
    await(WEVT_AVATAR_READY);
    EXPECT_EQ(await(WEVT_AVATAR_READY).rc, to_underlying(FetchResult::unavailable));
}

TEST_F(Dialogs, ADifferenceThatIsTooLongRefreshesTheRows) {
    open("Sam Okafor");
    server.answer("updates.getDifference", make("updates.differenceTooLong", {{"pts", 1'000'000}}));
    server.faults()->lose_updates = true;
    server.world()->send_text(sam, robin, "Missed");
    server.world()->send_text(sam, robin, "Missed too");
    server.faults()->lose_updates = false;
    server.world()->send_text(sam, robin, "The latest");

    await(WEVT_DIALOG_ROW, [](const Event& row) { return row.record<ChatListRow>().preview == "The latest"; });
    settle();
    EXPECT_EQ(server.requests("updates.getDifference").size(), 1U);
}

} // namespace
