#include "picture/memory_pictures.h"
#include "platform/system/environment.h"
#include "platform/system/files.h"
#include "worker/messages/messages_test.h"
#include "worker/protocol/appearance.h"
#include "worker/protocol/chat_row.h"
#include "worker/protocol/dialogs.h"
#include "worker/protocol/folders.h"
#include "worker/protocol/login.h"
#include "worker/protocol/records/storage.h"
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

/// A picture that the disk cannot take is still shown, from memory, for the rest of the run; the user is told once,
/// and the next picture goes to the disk again.
TEST_F(Dialogs, APictureThatTheDiskCannotTakeIsShownFromMemory) {
    log_in();
    std::vector<PeerKey> peers;
    for (const Event& row : take_all(WEVT_CHAT_LIST_ROW))
        peers.push_back(row.record<ChatListRow>().peer_key);
    const auto fetched = [&](PeerKey peer) {
        send(WCMD_FETCH_AVATAR, peer);
        const Event answer =
            await(WEVT_AVATAR_READY, [&](const Event& event) { return static_cast<PeerKey>(event.a) == peer; });
        return answer.rc == to_underlying(FetchResult::cached) ? std::optional(answer.text) : std::nullopt;
    };
    std::vector<std::pair<PeerKey, std::string>> in_memory;
    {
        const FullDisk full("avatars");
        for (const PeerKey peer : peers) {
            if (const auto path = fetched(peer))
                in_memory.emplace_back(peer, *path);
            if (in_memory.size() == 2)
                break;
        }
        ASSERT_EQ(in_memory.size(), 2U);
        for (const auto& [peer, path] : in_memory) {
            EXPECT_FALSE(path.starts_with("avatars")) << path;
            EXPECT_FALSE(img_memory_read(path).value_or(Bytes{}).empty()) << path;
        }
        const std::vector<Event> told = take_all(WEVT_STORAGE);
        ASSERT_EQ(told.size(), 1U) << "told once";
        EXPECT_EQ(told.front().a, to_underlying(StorageNotice::pictures_not_saved));
        EXPECT_EQ(told.front().b, static_cast<int32_t>(IoError::disk_full));
        EXPECT_TRUE(list_folder("avatars").empty());
    }
    std::optional<std::string> on_disk;
    for (const PeerKey peer : peers) {
        if (std::ranges::find(in_memory, peer, &std::pair<PeerKey, std::string>::first) == in_memory.end()
            && (on_disk = fetched(peer)))
            break;
    }
    ASSERT_TRUE(on_disk);
    EXPECT_TRUE(on_disk->starts_with("avatars/")) << *on_disk;
    EXPECT_EQ(fetched(in_memory.front().first), in_memory.front().second) << "from memory for the run";
}

/// A spell of full disk is told once. A small picture that fits between two that do not, as into the room that a
/// failure freed, does not end it; the disk taking at a keep-alive tick what memory held for it does.
TEST_F(Dialogs, AFullDiskIsToldOnceASpell) {
    log_in();
    std::vector<PeerKey> peers;
    for (const Event& row : take_all(WEVT_CHAT_LIST_ROW))
        peers.push_back(row.record<ChatListRow>().peer_key);
    auto next_peer = peers.begin();
    /// Where the next chat's avatar is kept; chats without one are passed over.
    const auto next_picture = [&] {
        for (; next_peer != peers.end(); ++next_peer) {
            const PeerKey peer = *next_peer;
            send(WCMD_FETCH_AVATAR, peer);
            const Event answer =
                await(WEVT_AVATAR_READY, [&](const Event& event) { return static_cast<PeerKey>(event.a) == peer; });
            if (answer.rc == to_underlying(FetchResult::cached)) {
                ++next_peer;
                return answer.text;
            }
        }
        throw std::runtime_error("too few chats with an avatar");
    };
    const auto notices = [&] {
        std::vector<int32_t> told;
        for (const Event& event : take_all(WEVT_STORAGE))
            told.push_back(event.a);
        return told;
    };
    const int32_t not_saved = to_underlying(StorageNotice::pictures_not_saved);

    std::optional<FullDisk> full(std::in_place, "avatars");
    EXPECT_TRUE(next_picture().starts_with(memory_pictures_volume));
    full.reset();
    EXPECT_TRUE(next_picture().starts_with("avatars/")) << "it fits";
    full.emplace("avatars");
    EXPECT_TRUE(next_picture().starts_with(memory_pictures_volume));
    EXPECT_THAT(notices(), testing::ElementsAre(not_saved)) << "told once";

    full.reset();
    tick(); // the disk takes what memory held: the spell is over
    EXPECT_EQ(await(WEVT_STORAGE).a, to_underlying(StorageNotice::pictures_saved));
    full.emplace("avatars");
    EXPECT_TRUE(next_picture().starts_with(memory_pictures_volume));
    EXPECT_THAT(notices(), testing::ElementsAre(not_saved)) << "a new spell is told";
}

/// With the whole profile on a full disk, the pictures that it cannot take are held in memory, not in a folder of the
/// profile; at the first keep-alive tick that finds room they go to the disk, and the GUI takes them from there.
TEST_F(Dialogs, PicturesThatAFullProfileCannotTakeAreHeldInMemoryUntilThereIsRoom) {
    log_in();
    std::vector<PeerKey> peers;
    for (const Event& row : take_all(WEVT_CHAT_LIST_ROW))
        peers.push_back(row.record<ChatListRow>().peer_key);
    const auto answer_for = [&](PeerKey peer) {
        return await(WEVT_AVATAR_READY, [&](const Event& event) { return static_cast<PeerKey>(event.a) == peer; });
    };
    std::vector<std::pair<PeerKey, std::string>> held;
    {
        const FullDisk full(GetVar("CORVALEN_HOME").value());
        for (const PeerKey peer : peers) {
            send(WCMD_FETCH_AVATAR, peer);
            const Event answer = answer_for(peer);
            if (answer.rc == to_underlying(FetchResult::cached))
                held.emplace_back(peer, answer.text);
            if (held.size() == 2)
                break;
        }
        ASSERT_EQ(held.size(), 2U);
        for (const auto& [peer, path] : held) {
            EXPECT_TRUE(path.starts_with(memory_pictures_volume)) << path;
            EXPECT_FALSE(img_memory_read(path).value_or(Bytes{}).empty()) << path;
        }
        tick(); // no room yet: they stay where they are
        EXPECT_TRUE(img_memory_holds(held.front().second));
        EXPECT_TRUE(take_all(WEVT_AVATAR_READY).empty());
    }
    EXPECT_TRUE(list_folder("avatars").empty());
    tick();
    for (const auto& [peer, path] : held) {
        const Event answer = answer_for(peer);
        EXPECT_EQ(answer.rc, to_underlying(FetchResult::cached));
        EXPECT_TRUE(answer.text.starts_with("avatars/")) << answer.text;
        EXPECT_TRUE(file_exists(answer.text));
        EXPECT_FALSE(img_memory_holds(path));
    }
    EXPECT_EQ(img_memory_size(), 0U);
}

/// Every start shows the archive's row, which waits for the archive's first page: that follows the session at once,
/// unasked, and the GUI is told not to ask for it.
TEST_F(Dialogs, TheArchivesFirstPageFollowsTheSessionUnasked) {
    store_login();
    start_worker();
    send(WCMD_SESSION_START);
    const Event connected = await(WEVT_CONNECTED);
    ASSERT_EQ(connected.rc, 0);
    EXPECT_EQ(connected.a, to_underlying(SessionArchive::follows));

    const auto page = Flags<DialogPageFlag>::from_bits(await(WEVT_DIALOGS_MORE).b);
    EXPECT_TRUE(page.has(DialogPageFlag::archive));
    std::vector<std::string> archived;
    for (const Event& row : take_all(WEVT_CHAT_LIST_ROW)) {
        const ChatListRow& chat = row.record<ChatListRow>();
        if (chat.flags.has(RowFlag::archived))
            archived.push_back(chat.title.str());
    }
    EXPECT_THAT(archived, testing::UnorderedElementsAre("Flat 4B", "Tom Becker"));
    const std::vector<localdc::Request> asked = server.requests("messages.getDialogs");
    ASSERT_EQ(asked.size(), 2U);
    EXPECT_EQ(asked.back().body.value("folder_id", 0), 1);
}

/// The archive's first page that gets no answer is not the end of an empty archive: the GUI hears that it is still to
/// come, and it comes once the service has spoken again.
TEST_F(Dialogs, AnArchivesFirstPageThatGotNoAnswerComesOnceTheServiceAnswers) {
    store_login();
    start_worker();
    // The main list's answer waits, so that the archive's page is the next one asked for.
    server.mishandle_next("messages.getDialogs", localdc::Mishap::hold_answer);
    send(WCMD_SESSION_START);
    ASSERT_TRUE(server.wait_for("messages.getDialogs"));
    server.mishandle_next("messages.getDialogs", localdc::Mishap::ignore);
    server.release_answers();
    ASSERT_TRUE(server.wait_for("messages.getDialogs", 2));
    clock.advance(11s); // the answer's time runs out

    const Event lost = await(WEVT_DIALOGS_MORE);
    const auto flags = Flags<DialogPageFlag>::from_bits(lost.b);
    EXPECT_NE(lost.rc, 0);
    EXPECT_TRUE(flags.has(DialogPageFlag::archive));
    EXPECT_FALSE(flags.has(DialogPageFlag::last_page)) << "taken for the end of the archive";
    EXPECT_TRUE(flags.has(DialogPageFlag::asked_again));

    // What came meanwhile, such as the answer to a ping, may already have let the page be asked again.
    tick(); // the keep-alive's ping, which the service answers
    const Event page = await(WEVT_DIALOGS_MORE);
    EXPECT_EQ(page.rc, 0);
    EXPECT_TRUE(Flags<DialogPageFlag>::from_bits(page.b).has(DialogPageFlag::archive));
    std::vector<std::string> archived;
    for (const Event& row : take_all(WEVT_CHAT_LIST_ROW)) {
        const ChatListRow& chat = row.record<ChatListRow>();
        if (chat.flags.has(RowFlag::archived))
            archived.push_back(chat.title.str());
    }
    EXPECT_THAT(archived, testing::UnorderedElementsAre("Flat 4B", "Tom Becker"));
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
