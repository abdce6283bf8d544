#include "crypto/dh_group.h"
#include "crypto/sealed_blob.h"
#include "mtproto/session_file.h"
#include "platform/system/files.h"
#include "platform/system/paths.h"
#include "worker/messages/messages_test.h"
#include "worker/protocol/login.h"
#include "worker/protocol/records/storage.h"
#include "worker/protocol/sending.h"
#include "worker/registry.h"

#include <atomic>
#include <functional>
#include <random>
#include <sys/stat.h>

namespace {

constexpr int other_dc = 4;

class Files : public MessagesTest {
protected:
    void SetUp() override { meet_sam(); }

    /// Holds the answer of the next file part once this many parts have been answered, or does to it what `mishap`
    /// says.
    std::atomic<size_t> hold_after_parts = 0;
    std::atomic<localdc::Mishap> mishap = localdc::Mishap::hold_answer;
    /// How far the clock moves at the end of each of the worker's rounds.
    std::atomic<Duration> step_per_round{Duration(0)};

    void extend_worker(WorkerRegistry& registry) override {
        registry.on_round_end.add([this] {
            clock.advance(step_per_round);
            if (hold_after_parts != 0 && server.requests("upload.getFile").size() == hold_after_parts) {
                hold_after_parts = 0;
                server.mishandle_next("upload.getFile", mishap.exchange(localdc::Mishap::hold_answer));
            }
        });
    }

    static std::string noise(size_t size) {
        std::mt19937 random(size);
        std::string bytes(size, '\0');
        std::ranges::generate(bytes, [&] { return static_cast<char>(random()); });
        return bytes;
    }

    DocumentKey sam_sends(std::string_view name, std::string bytes, int dc = localdc::default_dc,
                          int64_t extra_size = 0) {
        {
            const auto world = server.world();
            const int64_t size = std::ssize(bytes) + extra_size;
            const Json attributes = Json::array({make("documentAttributeFilename", {{"file_name", name}})});
            const localdc::Id file =
                world->add_document(std::move(bytes), "application/octet-stream", attributes, {}, dc);
            world->files.at(file).object["size"] = size;
            world->send_media(sam, robin, world->media_of(file));
        }
        return await_message().doc_key;
    }

    Event await_end() {
        return await(WEVT_DOWNLOAD_DONE, [](const Event& event) { return event.b >= transfer_done; });
    }

    /// The path of the file; empty when it failed.
    std::string download(DocumentKey file) {
        send(WCMD_DOWNLOAD_FILE, file);
        return await_end().text;
    }

    DocumentKey sam_sends_again(localdc::Id file) {
        {
            const auto world = server.world();
            world->send_media(sam, robin, world->media_of(file));
        }
        return await_message().doc_key;
    }

    /// Leaves on disk what a kill of the program would have left at this moment, while the answer of a file part is
    /// held: the part of the download of `name`, cut as `cut` says, and the notes of the downloads.
    void kill_worker(std::string_view name, const std::function<void(Bytes&)>& cut = {}) {
        const std::string part = AddPart(downloads_folder(), std::string(name) + ".part");
        Bytes left = read_file(part, SIZE_MAX).value_or(Bytes{});
        const auto partials = read_file("partials.txt", SIZE_MAX);
        const auto downloads = read_file("downloads.txt", SIZE_MAX);
        server.release_answers();
        stop_worker();
        DeleteFile(AddPart(downloads_folder(), name));
        if (cut)
            cut(left);
        ASSERT_TRUE(write_file(part, left));
        ASSERT_TRUE(partials && write_file("partials.txt", *partials));
        if (downloads)
            ASSERT_TRUE(write_file("downloads.txt", *downloads));
        else
            DeleteFile("downloads.txt");
    }

    static std::string contents(std::string_view path) {
        return std::string(text_of(read_file(path, 1 << 24).value()));
    }
};

TEST_F(Files, ALargeOneGoesUpAndComesDownFromAnotherDataCentre) {
    const std::string original = noise((10 << 20) + 1);
    ASSERT_TRUE(write_file("RAM:large.bin", bytes_of(original)));
    send(WCMD_SEND_FILE, chat, 0, "RAM:large.bin");
    await_message();
    EXPECT_FALSE(server.requests("upload.saveBigFilePart").empty());
    const std::string uploaded = server.world()->files.rbegin()->second.contents.at("");

    send(WCMD_DOWNLOAD_FILE, sam_sends("large.bin", uploaded, other_dc));
    await(WEVT_DOWNLOAD_DONE, [](const Event& event) { return event.b > 0; });
    send(WCMD_SEND_MESSAGE, chat, 0, "Still here");
    EXPECT_TRUE(contents(await_end().text) == original);

    const std::vector<localdc::Request> requests = server.requests();
    EXPECT_EQ(server.requests("upload.getFile").back().dc, other_dc);
    const auto position_of_last = [&](std::string_view method) {
        return requests.rend()
               - std::ranges::find(requests.rbegin(), requests.rend(), method, &localdc::Request::method);
    };
    EXPECT_GT(position_of_last("messages.sendMessage"), 0);
    EXPECT_LT(position_of_last("messages.sendMessage"), position_of_last("upload.getFile"));
}

// The next part is asked for before the one before it is taken, so that the service works on it meanwhile; they are
// still written one by one in their order, and a connection lost with both on their way is made good.
TEST_F(Files, TwoPartsAreOnTheirWayAtOnceAndALostConnectionCostsNothing) {
    const std::string original = noise((1 << 20) + 1000);
    const DocumentKey file = sam_sends("film.bin", original);
    server.mishandle_next("upload.getFile", localdc::Mishap::hold_answer);
    send(WCMD_DOWNLOAD_FILE, file);
    EXPECT_TRUE(server.wait_for("upload.getFile", 2)) << "the second while the first is held";
    server.release_answers();
    EXPECT_TRUE(contents(await_end().text) == original);
    std::vector<int64_t> offsets;
    for (const localdc::Request& request : server.requests("upload.getFile"))
        offsets.push_back(request.body["offset"]);
    EXPECT_EQ(offsets, (std::vector<int64_t>{0, 262'144, 524'288, 786'432, 1'048'576}));

    server.forget_requests();
    server.mishandle_next("upload.getFile", localdc::Mishap::drop_after);
    const std::string path = download(sam_sends("again.bin", original));
    EXPECT_TRUE(contents(path) == original);
    EXPECT_GT(server.requests("upload.getFile").size(), 5U);
}

TEST_F(Files, ACancelledDownloadLeavesNothing) {
    const DocumentKey file = sam_sends("film.bin", noise(1 << 20));
    server.mishandle_next("upload.getFile", localdc::Mishap::hold_answer);
    send(WCMD_DOWNLOAD_FILE, file);
    ASSERT_TRUE(server.wait_for("upload.getFile"));
    send(WCMD_CANCEL_DOWNLOAD, file);
    server.release_answers();
    EXPECT_EQ(await_end().b, transfer_failed);
    EXPECT_TRUE(list_folder(downloads_folder()).empty());
}

// While a part is awaited from a service that says nothing, what needs no answer of it is done at once: a cancel ends
// the wait of its own part, with the partial file, and the lock's passcode and the folder for the next downloads are
// taken. Before, each waited behind the part's time-out, and the download asked for the part again meanwhile.
TEST_F(Files, WhileAPartIsAwaitedTheCancelTheLockAndTheFolderAreTakenAtOnce) {
    send(WCMD_LOCAL_PASSCODE, to_underlying(PinOp::set), 0, "1234");
    ASSERT_EQ(await(WEVT_LOCAL_PASSCODE_DONE).rc, to_underlying(PinResult::done));
    ASSERT_TRUE(CreateDir("RAM:Chosen"));
    const DocumentKey film = sam_sends("film.bin", noise(1 << 20));
    const DocumentKey other = sam_sends("other.bin", noise(1 << 20));
    server.mishandle_next("upload.getFile", localdc::Mishap::hold_answer);
    send(WCMD_DOWNLOAD_FILE, film);
    send(WCMD_DOWNLOAD_FILE, other);
    ASSERT_TRUE(server.wait_for("upload.getFile"));

    send(WCMD_LOCAL_PASSCODE, to_underlying(PinOp::verify), 0, "1234");
    EXPECT_EQ(await(WEVT_LOCAL_PASSCODE_DONE).rc, to_underlying(PinResult::done));
    send(WCMD_SET_DOWNLOAD_DIR, 0, 0, "RAM:Chosen");
    send(WCMD_CANCEL_DOWNLOAD, film);
    EXPECT_EQ(await_end().a, film);
    EXPECT_THAT(status_log(), testing::Not(testing::HasSubstr("wiederholen"))) << "the part was not asked again";
    EXPECT_TRUE(list_folder(downloads_folder()).empty()) << "the partial file has gone";

    server.release_answers();
    const Event next = await_end();
    EXPECT_EQ(next.a, other);
    EXPECT_EQ(PathPart(next.text), "RAM:Chosen");
}

// Nor does a page of a chat or a search hold back a download or its cancel: both are done while the call waits, which
// is answered afterwards as usual. Before, they waited behind it, and it ran out of time first.
TEST_F(Files, AHistoryPageOrASearchThatWaitsHoldsBackNoCancel) {
    const DocumentKey film = sam_sends("film.bin", noise(1 << 20));
    const struct {
        std::string_view method;
        WorkerCode command;
        std::string_view text;
        WorkerCode answer;
    } calls[] = {
        {"messages.getHistory", WCMD_GET_HISTORY, "", WEVT_HISTORY_DONE},
        {"contacts.search", WCMD_SEARCH, "Sam", WEVT_SEARCH_PEERS},
    };
    for (const auto& [method, command, text, answer] : calls) {
        server.forget_requests();
        server.mishandle_next(method, localdc::Mishap::hold_answer);
        send(command, command == WCMD_GET_HISTORY ? chat : 0, 0, text);
        ASSERT_TRUE(server.wait_for(method)) << method;
        send(WCMD_DOWNLOAD_FILE, film);
        send(WCMD_CANCEL_DOWNLOAD, film);
        EXPECT_EQ(await_end().b, transfer_failed) << method;
        server.release_answers();
        EXPECT_EQ(await(answer).rc, 0) << method << " was answered, not given up";
        EXPECT_TRUE(server.requests("upload.getFile").empty()) << method;
    }
}

// The GUI hears of a download's percent no more than four times a second, and of the first percent and of the end at
// once; and of what has come as soon as a part does not: before, a stalled download showed what it had a moment before.
TEST_F(Files, ProgressIsToldAtMostFourTimesASecondAndTheEndAtOnce) {
    clock.set_pace(ManualClock::Pace::frozen);
    const struct {
        Duration step_per_round;
        size_t lost_after_parts; ///< The connection is lost with the answer of the next part; 0 for none.
        std::vector<int32_t> told;
    } cases[] = {
        {0s, 0, {0, 12, transfer_done}},
        {250ms, 0, {0, 12, 25, 37, 50, 62, 75, 87, transfer_done}},
        {0s, 4, {0, 12, 50, transfer_done}},
    };
    int number = 0;
    for (const auto& [step, lost_after_parts, told] : cases) {
        const DocumentKey file = sam_sends(format_text("film%d.bin", ++number), noise(8 * 262'144));
        step_per_round = step;
        server.forget_requests();
        mishap = localdc::Mishap::drop_after;
        hold_after_parts = lost_after_parts;
        send(WCMD_DOWNLOAD_FILE, file);
        const Event end = await_end();
        step_per_round = Duration(0);
        std::vector<int32_t> percents;
        for (const Event& event : take_all(WEVT_DOWNLOAD_DONE))
            percents.push_back(event.b);
        percents.push_back(end.b);
        EXPECT_EQ(percents, told) << "with " << step.count() << " us a round";
    }
}

// The GUI hears when the running download asks for a part, and says that it waits for the service while the part is
// late: at the start, and then as parts come, unless it heard of the download a moment before. A part that is no
// whole percent of the file tells no percent, which would say it too. A download that waits in the queue has asked
// for nothing. Before, only the first part was told, and a later part that was late showed a percent standing still.
TEST_F(Files, APartIsToldAsAskedForAtTheStartAndAfterALatePart) {
    clock.set_pace(ManualClock::Pace::frozen); // no moment passes between the parts but the one that the test makes
    const DocumentKey large = sam_sends("large.bin", noise(2 << 20), localdc::default_dc, 200 << 20);
    const DocumentKey small = sam_sends("small.bin", noise(1000));
    server.forget_requests();
    hold_after_parts = 3; // the fourth part, which is taken with the fifth asked for
    send(WCMD_DOWNLOAD_FILE, large);
    send(WCMD_DOWNLOAD_FILE, small);
    EXPECT_EQ(await(WEVT_DOWNLOAD_PART_ASKED).a, large);
    ASSERT_TRUE(server.wait_for("upload.getFile", 5));
    clock.advance(1s);
    server.release_answers();
    EXPECT_EQ(await_end().a, large);
    EXPECT_EQ(await_end().a, small);

    std::vector<DocumentKey> told;
    for (const Event& event : take_all(WEVT_DOWNLOAD_PART_ASKED))
        told.push_back(event.a);
    EXPECT_THAT(told, testing::ElementsAre(large, small)) << "once more for the large file, after its late part";
    for (const Event& event : take_all(WEVT_DOWNLOAD_DONE))
        EXPECT_EQ(event.b, 0) << "no percent of the large file";
}

TEST_F(Files, AKilledDownloadGoesOnFromItsPartAndOnlyTheLastFewPartsAreKept) {
    const std::string original = noise((1 << 20) + 1000);
    sam_sends("film.bin", original);
    const localdc::Id film = server.world()->files.rbegin()->first;
    const std::string part = AddPart(downloads_folder(), "film.bin.part");

    // Killed while the third part is on its way: two parts are in the file, the last of them cut short. The fourth
    // is asked for once the second is written, before the third is taken.
    hold_after_parts = 2;
    send(WCMD_DOWNLOAD_FILE, sam_sends_again(film));
    ASSERT_TRUE(server.wait_for("upload.getFile", 4));
    ASSERT_EQ(Examine(part).value_or(FileInfo{}).size, 2 * 262'144U);
    struct stat status {};
    ASSERT_EQ(stat(host_path(part).c_str(), &status), 0);
    EXPECT_GE(status.st_blocks * 512, std::ssize(original)) << "the disk's room for the whole file is taken at once";
    kill_worker("film.bin", [](Bytes& left) { left.resize(left.size() - 1000); });

    server.forget_requests();
    log_in();
    const std::string path = download(sam_sends_again(film));
    EXPECT_EQ(FilePart(path), "film.bin") << "no second name for the same document";
    EXPECT_TRUE(contents(path) == original);
    const auto asked = server.requests("upload.getFile");
    ASSERT_FALSE(asked.empty());
    EXPECT_EQ(asked.front().body["offset"], 262'144) << "from the last whole part";
    EXPECT_FALSE(file_exists(part));

    // Parts that are not asked for again go once more downloads were cut off than are kept.
    for (int index = 0; index < 5; ++index) {
        const DocumentKey other = sam_sends(format_text("other%d.bin", index), noise(1 << 20));
        const size_t asked_before = server.requests("upload.getFile").size();
        server.mishandle_next("upload.getFile", localdc::Mishap::hold_answer);
        send(WCMD_DOWNLOAD_FILE, other);
        ASSERT_TRUE(server.wait_for("upload.getFile", asked_before + 1));
        kill_worker(format_text("other%d.bin", index));
        log_in();
    }
    EXPECT_FALSE(file_exists(AddPart(downloads_folder(), "other0.bin.part")));
    EXPECT_TRUE(file_exists(AddPart(downloads_folder(), "other1.bin.part")));
    EXPECT_TRUE(file_exists(AddPart(downloads_folder(), "other4.bin.part")));
}

TEST_F(Files, UnderAPasscodeAVoiceMessageIsKeptSealedAndADownloadPlain) {
    send(WCMD_LOCAL_PASSCODE, to_underlying(PinOp::set), 0, "1234");
    ASSERT_EQ(await(WEVT_LOCAL_PASSCODE_DONE).rc, to_underlying(PinResult::done));
    const std::string voice = "OggS and what the voice said";
    {
        const auto world = server.world();
        const Json attributes = Json::array({make("documentAttributeAudio", {{"voice", true}, {"duration", 3}})});
        world->send_media(sam, robin, world->media_of(world->add_document(voice, "audio/ogg", attributes)));
    }
    const DocumentKey voice_file = await_message().doc_key;
    const std::string voice_path = download(voice_file);
    ASSERT_EQ(PathPart(voice_path), "voice");
    const size_t asked = server.requests("upload.getFile").size();
    EXPECT_EQ(download(voice_file), voice_path);
    EXPECT_EQ(server.requests("upload.getFile").size(), asked) << "known as downloaded";
    const Bytes kept = *read_file(voice_path, SIZE_MAX);
    EXPECT_TRUE(store_is_sealed(kept));
    EXPECT_EQ(text_of(*store_unseal(kept)), voice);

    const std::string document_path = download(sam_sends("notes.txt", "plain notes"));
    EXPECT_EQ(contents(document_path), "plain notes") << "the user's own copy";
}

/// The records of the downloads and of their parts name the chats' files. Under a passcode they are sealed and serve
/// as before, behind the passcode at the next start too, where the download folder is given while the key is still
/// locked; the plain records of the runs before it are sealed when it is set, and are plain again once it is removed.
TEST_F(Files, UnderAPasscodeTheDownloadRecordsAreSealedAndStillServe) {
    const auto in_the_clear = [](std::string_view records, std::string_view name) {
        const Bytes kept = read_file(records, SIZE_MAX).value_or(Bytes{});
        return text_of(kept).find(name) != std::string_view::npos;
    };
    const std::string plans_path = download(sam_sends("Plans for Sunday.pdf", "plans"));
    const localdc::Id plans = server.world()->files.rbegin()->first;
    const std::string original = noise((1 << 20) + 1000);
    sam_sends("Holiday film.bin", original);
    const localdc::Id film = server.world()->files.rbegin()->first;
    const size_t asked = server.requests("upload.getFile").size();
    hold_after_parts = asked + 2;
    send(WCMD_DOWNLOAD_FILE, sam_sends_again(film));
    ASSERT_TRUE(server.wait_for("upload.getFile", asked + 4)); // the second part is written
    kill_worker("Holiday film.bin");
    EXPECT_TRUE(in_the_clear("downloads.txt", "Plans for Sunday")) << "no passcode: plain, as before";
    EXPECT_TRUE(in_the_clear("partials.txt", "Holiday film"));

    log_in();
    send(WCMD_LOCAL_PASSCODE, to_underlying(PinOp::set), 0, "1234");
    ASSERT_EQ(await(WEVT_LOCAL_PASSCODE_DONE).rc, to_underlying(PinResult::done));
    for (const char* records : {"downloads.txt", "partials.txt"}) {
        SCOPED_TRACE(records);
        EXPECT_TRUE(store_is_sealed(read_file(records, SIZE_MAX).value_or(Bytes{})));
        EXPECT_FALSE(in_the_clear(records, "Plans for Sunday") || in_the_clear(records, "Holiday film"));
    }

    stop_worker();
    start_worker();
    send(WCMD_SESSION_START);
    ASSERT_EQ(await(WEVT_LOCAL_KEY_STATE).b, 1) << "locked";
    send_text(WCMD_SET_DOWNLOAD_DIR, "Downloads"); // as the program does at start
    settle();
    EXPECT_TRUE(file_exists(AddPart(downloads_folder(), "Holiday film.bin.part"))) << "a listed part stays";
    send(WCMD_LOCAL_PASSCODE, to_underlying(PinOp::unlock), 0, "1234");
    ASSERT_EQ(await(WEVT_LOCAL_PASSCODE_DONE).rc, to_underlying(PinResult::done));
    ASSERT_EQ(await(WEVT_CONNECTED).rc, 0);
    settle();

    server.forget_requests();
    EXPECT_EQ(download(sam_sends_again(plans)), plans_path);
    const std::string film_path = download(sam_sends_again(film));
    EXPECT_TRUE(contents(film_path) == original);
    ASSERT_FALSE(server.requests("upload.getFile").empty());
    EXPECT_EQ(server.requests("upload.getFile").front().body["offset"], 2 * 262'144) << "the listed part serves";
    EXPECT_TRUE(store_is_sealed(read_file("downloads.txt", SIZE_MAX).value_or(Bytes{})));
    EXPECT_FALSE(in_the_clear("downloads.txt", "Holiday film"));

    send(WCMD_LOCAL_PASSCODE, to_underlying(PinOp::remove));
    ASSERT_EQ(await(WEVT_LOCAL_PASSCODE_DONE).rc, to_underlying(PinResult::done));
    EXPECT_TRUE(in_the_clear("downloads.txt", "Plans for Sunday"));
    EXPECT_TRUE(in_the_clear("downloads.txt", "Holiday film"));
    server.forget_requests();
    EXPECT_EQ(download(sam_sends_again(film)), film_path);
    EXPECT_TRUE(server.requests("upload.getFile").empty());
}

TEST_F(Files, AtStartOnlyTheListedPartsOfTheFoldersStay) {
    // A download of this run, which goes on from its part; a sealed voice download that a kill cut off, whose part
    // is empty and never listed; parts that a version before the list left; and what is not ours to judge.
    hold_after_parts = 2;
    send(WCMD_DOWNLOAD_FILE, sam_sends("film.bin", noise(1 << 20)));
    const localdc::Id film = server.world()->files.rbegin()->first;
    ASSERT_TRUE(server.wait_for("upload.getFile", 4)); // the second part is written

    kill_worker("film.bin");
    const std::string folder = downloads_folder();
    for (const char* name : {"old.bin.part", "old (2).bin.part"})
        ASSERT_TRUE(write_file(AddPart(folder, name), bytes_of(std::string(2 * 262'144, 'x'))));
    // A browser's unfinished download, and an empty part that could be anybody's.
    for (const char* name : {"notes.txt", "part", "partial.bin", "film.mkv.part", "empty.part"})
        ASSERT_TRUE(write_file(AddPart(folder, name),
                               bytes_of(std::string_view(std::string_view(name) == "empty.part" ? "" : "mine"))));
    ASSERT_TRUE(CreateDir(AddPart(folder, "inside.part")));
    ASSERT_TRUE(CreateDir("voice"));
    ASSERT_TRUE(write_file("voice/said.ogg.part", {}));
    ASSERT_TRUE(CreateDir("elsewhere"));
    ASSERT_TRUE(write_file("elsewhere/other.bin.part", bytes_of(std::string_view("not in a download folder"))));

    log_in();
    send_text(WCMD_SET_DOWNLOAD_DIR, "Downloads"); // as the program does at start
    settle();
    std::vector<std::string> left;
    for (const FileInfo& file : list_folder(folder))
        left.push_back(file.name);
    std::ranges::sort(left);
    EXPECT_EQ(left, (std::vector<std::string>{"empty.part", "film.bin.part", "film.mkv.part", "inside.part",
                                              "notes.txt", "part", "partial.bin"}));
    EXPECT_FALSE(file_exists("voice/said.ogg.part"));
    EXPECT_TRUE(file_exists("elsewhere/other.bin.part"));

    server.forget_requests();
    EXPECT_FALSE(download(sam_sends_again(film)).empty());
    EXPECT_EQ(server.requests("upload.getFile").front().body["offset"], 2 * 262'144) << "the listed part serves";
}

/// The session of another data centre that the disk cannot take serves from memory; the user is told once, and it is
/// written at a tick once there is room.
TEST_F(Files, ASessionThatTheDiskCannotTakeIsToldOnceAndWrittenWhenThereIsRoom) {
    const auto session_notices = [&] {
        std::vector<int32_t> notices;
        for (const Event& event : take_all(WEVT_STORAGE)) {
            if (event.a == to_underlying(StorageNotice::session_not_saved)
                || event.a == to_underlying(StorageNotice::session_saved))
                notices.push_back(event.a);
        }
        return notices;
    };
    const std::string far_file = media_session_file(other_dc);
    const DocumentKey far = sam_sends("far.bin", noise(1000), other_dc);
    {
        const FullDisk full("");
        send(WCMD_DOWNLOAD_FILE, far);
        await_end();
        const Event told = await(WEVT_STORAGE, [](const Event& event) {
            return event.a == to_underlying(StorageNotice::session_not_saved);
        });
        EXPECT_EQ(told.b, static_cast<int32_t>(IoError::disk_full));
        EXPECT_FALSE(store_session_exists(far_file));
        tick();
        EXPECT_THAT(session_notices(), testing::IsEmpty()) << "told once";
        EXPECT_FALSE(store_session_exists(far_file));
    }
    tick();
    EXPECT_THAT(session_notices(), testing::ElementsAre(to_underlying(StorageNotice::session_saved)));
    const std::optional<SessionRecord> kept = store_session_load(far_file);
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->dc, other_dc);
    EXPECT_EQ(server.auth_keys(other_dc).back().id, kept->auth_key_id) << "the key that the service has";
    EXPECT_FALSE(download(far).empty());
}

// A download whose record the profile's full disk does not take is whole, and says so with its end: before, nothing was
// told, and the next start knew nothing of the file and fetched it again under a second name. The record is written
// with the next download once there is room.
TEST_F(Files, ADownloadWhoseRecordTheDiskCannotTakeIsToldAndNotedOnceThereIsRoom) {
    const DocumentKey first = sam_sends("kept.bin", "the kept one");
    const localdc::Id kept = server.world()->files.rbegin()->first;
    std::string path;
    {
        const FullDisk full("");
        send(WCMD_DOWNLOAD_FILE, first);
        const Event end = await_end();
        EXPECT_EQ(end.b, transfer_done);
        EXPECT_EQ(end.rc, static_cast<int32_t>(IoError::disk_full));
        path = end.text;
        EXPECT_EQ(contents(path), "the kept one");
    }
    send(WCMD_DOWNLOAD_FILE, sam_sends("next.bin", "the next one"));
    EXPECT_EQ(await_end().rc, 0);

    stop_worker();
    log_in();
    const size_t asked = server.requests("upload.getFile").size();
    const Event again = (send(WCMD_DOWNLOAD_FILE, sam_sends_again(kept)), await_end());
    EXPECT_EQ(again.b, transfer_done);
    EXPECT_EQ(again.text, path) << "known, and not fetched a second time";
    EXPECT_EQ(server.requests("upload.getFile").size(), asked);
}

TEST_F(Files, HostileNamesStayInsideTheFolder) {
    for (const char* name : {"../../escape", "/etc/escape", "ENVARC:service.conf", ".bashrc", "..", "a\\b\n\1772f"}) {
        const std::string path = download(sam_sends(name, name));
        EXPECT_EQ(PathPart(path), downloads_folder()) << name;
        EXPECT_FALSE(FilePart(path).starts_with('.')) << name;
        EXPECT_EQ(contents(path), name);
    }
}

TEST_F(Files, AFileOfTheSameNameIsNeitherReplacedNorMistakenForIt) {
    const std::string mine = AddPart(downloads_folder(), "notes.txt");
    ASSERT_TRUE(CreateDir(downloads_folder()) && write_file(mine, bytes_of("mine")));
    const DocumentKey file = sam_sends("notes.txt", "Sams");
    const std::string path = download(file);
    EXPECT_EQ(FilePart(path), "notes (2).txt");
    EXPECT_EQ(contents(path), "Sams");
    EXPECT_EQ(contents(mine), "mine");

    EXPECT_EQ(download(file), path);
    EXPECT_EQ(server.requests("upload.getFile").size(), 1U);
}

// The settings store "Downloads" when the user has chosen no folder; a chosen folder is taken as it is.
TEST_F(Files, TheSettingsDefaultFolderIsTheDesktopsDownloadFolder) {
    send(WCMD_SET_DOWNLOAD_DIR, 0, 0, "Downloads");
    EXPECT_EQ(PathPart(download(sam_sends("map.pdf", "map"))), downloads_folder());
    send(WCMD_SET_DOWNLOAD_DIR, 0, 0, "RAM:Chosen");
    ASSERT_TRUE(CreateDir("RAM:Chosen"));
    EXPECT_EQ(PathPart(download(sam_sends("plan.pdf", "plan"))), "RAM:Chosen");
}

TEST_F(Files, TheKeyOfAnotherDataCentreServesTheNextStart) {
    EXPECT_EQ(contents(download(sam_sends("first.bin", "one", other_dc))), "one");
    ASSERT_EQ(server.auth_keys(other_dc).size(), 1U);

    // As the program starts anew: nothing of the first run is in memory.
    stop_worker();
    dh_group_forget_verdicts();
    server.forget_requests();
    log_in();
    EXPECT_EQ(contents(download(sam_sends("second.bin", "two", other_dc))), "two");
    EXPECT_EQ(server.auth_keys(other_dc).size(), 1U) << "no second key exchange";
    EXPECT_TRUE(server.requests("auth.importAuthorization").empty()) << "the login is carried over once";
}

TEST_F(Files, OneThatEndsEarlyHasFailed) {
    EXPECT_EQ(download(sam_sends("short.bin", "half", localdc::default_dc, 4)), "");
    EXPECT_TRUE(list_folder(downloads_folder()).empty());
}

// A file reference lasts only so long. One that has expired, before the first part or midway, is renewed from the
// message, and the download goes on where it was; before, it failed with FILE_REFERENCE_EXPIRED. A message that is gone
// gives no new one, and the refusal is told with nothing left behind.
TEST_F(Files, AnExpiredFileReferenceIsRenewedFromTheMessageAndTheDownloadGoesOn) {
    enum class When { before, midway, message_gone };
    struct Case {
        std::string_view name;
        When when;
    };
    const Case cases[] = {{"before.bin", When::before}, {"midway.bin", When::midway}, {"gone.bin", When::message_gone}};
    for (const Case& each : cases) {
        SCOPED_TRACE(each.name);
        const std::string original = noise((1 << 20) + 7);
        const DocumentKey file = sam_sends(each.name, original);
        const localdc::Id document = server.world()->files.rbegin()->first;
        server.forget_requests();
        forget_events();
        if (each.when == When::midway) {
            hold_after_parts = 2;
            send(WCMD_DOWNLOAD_FILE, file);
            ASSERT_TRUE(server.wait_for("upload.getFile", 3));
            server.world()->renew_file_reference(document);
            server.release_answers();
        } else {
            {
                const auto world = server.world();
                world->renew_file_reference(document);
                if (each.when == When::message_gone)
                    world->delete_messages(robin, sam, {*world->history(robin, sam).rbegin()}, true);
            }
            send(WCMD_DOWNLOAD_FILE, file);
        }
        const Event end = await_end();
        const std::vector<Event> refused = take_all(WEVT_DOWNLOAD_REFUSED);
        EXPECT_FALSE(server.requests("messages.getMessages").empty()) << "the message was fetched again";
        if (each.when == When::message_gone) {
            EXPECT_EQ(end.b, transfer_failed);
            ASSERT_EQ(refused.size(), 1U);
            EXPECT_THAT(refused.front().text, testing::HasSubstr("FILE_REFERENCE_EXPIRED"));
            EXPECT_FALSE(file_exists(AddPart(downloads_folder(), std::string(each.name))));
            EXPECT_FALSE(file_exists(AddPart(downloads_folder(), std::string(each.name) + ".part")));
            continue;
        }
        EXPECT_EQ(end.b, transfer_done);
        EXPECT_TRUE(refused.empty());
        EXPECT_TRUE(contents(end.text) == original) << "the whole file, byte for byte";
        std::vector<int64_t> offsets;
        for (const localdc::Request& request : server.requests("upload.getFile"))
            offsets.push_back(request.body["offset"]);
        EXPECT_EQ(offsets.front(), 0);
        EXPECT_LE(std::ranges::count(offsets, 0), 2) << "not begun again from the start";
    }
}

TEST_F(Files, AMigrationAnswerOfTheMainConnectionIsFollowed) {
    const DocumentKey file = sam_sends("moved.bin", "contents");
    server.fail_next("upload.getFile", {303, "FILE_MIGRATE_4"});
    download(file);
    EXPECT_EQ(server.requests("upload.getFile").at(1).dc, other_dc);
}

} // namespace
