// A download from its click to its end, stopped at every moment that a change to its files makes: what a kill would
// leave there is put back, and the next start must bring the download back where it was. Every moment is found by
// the files' own step hook, in the worker's thread, so no moment depends on timing.

#include "api/downloads.h"
#include "base/ascii.h"
#include "platform/system/files.h"
#include "platform/system/paths.h"
#include "worker/messages/messages_test.h"
#include "worker/protocol/sending.h"
#include "worker/registry.h"

#include <algorithm>
#include <atomic>
#include <map>
#include <mutex>
#include <random>
#include <thread>

namespace {

constexpr uint64_t unit = download_part_size_max;
constexpr std::string_view records[] = {"partials.txt", "downloads.txt"};

/// What lies on disk: the download folder's files by name, and the records by their own.
struct OnDisk {
    std::map<std::string, Bytes> folder;
    std::map<std::string, Bytes> records;
    bool operator==(const OnDisk&) const = default;
};

OnDisk on_disk() {
    OnDisk disk;
    for (const FileInfo& file : list_folder(downloads_folder())) {
        if (!file.is_folder)
            disk.folder[file.name] = read_file(AddPart(downloads_folder(), file.name), SIZE_MAX).value_or(Bytes{});
    }
    for (const std::string_view name : records) {
        if (auto contents = read_file(name, SIZE_MAX))
            disk.records[std::string(name)] = std::move(*contents);
    }
    return disk;
}

void put_back(const OnDisk& disk) {
    for (const FileInfo& file : list_folder(downloads_folder()))
        DeleteFile(AddPart(downloads_folder(), file.name));
    for (const std::string_view name : records)
        DeleteFile(name);
    CreateDir(downloads_folder());
    for (const auto& [name, contents] : disk.folder)
        ASSERT_TRUE(write_file(AddPart(downloads_folder(), name), contents));
    for (const auto& [name, contents] : disk.records)
        ASSERT_TRUE(write_file(name, contents));
}

/// The names of the parts that the list of parts holds a line for.
std::vector<std::string> listed_parts(const OnDisk& disk) {
    std::vector<std::string> names;
    const auto list = disk.records.find("partials.txt");
    for (const std::string_view line : split(list == disk.records.end() ? "" : text_of(list->second), '\n')) {
        if (!line.empty())
            names.emplace_back(FilePart(line.substr(line.rfind('\t') + 1)));
    }
    return names;
}

/// The thread of the worker that runs.
std::atomic<std::thread::id> worker_thread;

/// The disks that become full at a moment of the download: the profile's, where the records are, and that of the
/// download folder.
struct FullDisks {
    std::atomic<int> steps_left = -1;
    bool profile = false;
    bool downloads = false;
    std::optional<FullDisk> full_profile;
    std::optional<FullDisk> full_downloads;
};

FullDisks full_disks;

void fill_disks(FileStep) {
    if (std::this_thread::get_id() != worker_thread.load() || full_disks.steps_left-- != 0)
        return;
    if (full_disks.profile)
        full_disks.full_profile.emplace("");
    if (full_disks.downloads)
        full_disks.full_downloads.emplace(downloads_folder());
}

/// Each different state of the files that the worker's thread left before a step, in their order.
struct Moments {
    std::mutex lock;
    std::vector<OnDisk> seen;
};

Moments moments;

void note_moment(FileStep step) {
    fill_disks(step);
    if (std::this_thread::get_id() != worker_thread.load())
        return;
    OnDisk disk = on_disk();
    const std::scoped_lock lock(moments.lock);
    if (moments.seen.empty() || !(moments.seen.back() == disk))
        moments.seen.push_back(std::move(disk));
}

class DownloadMoments : public MessagesTest {
protected:
    void SetUp() override { meet_sam(); }

    /// Holds the answer of the next file part once this many parts have been answered.
    std::atomic<size_t> hold_after_parts = 0;

    void extend_worker(WorkerRegistry& registry) override {
        registry.on_round_end.add([this] {
            worker_thread = std::this_thread::get_id();
            if (hold_after_parts != 0 && server.requests("upload.getFile").size() == hold_after_parts) {
                hold_after_parts = 0;
                server.mishandle_next("upload.getFile", localdc::Mishap::hold_answer);
            }
        });
    }

    static std::string noise(size_t size) {
        std::mt19937 random(size);
        std::string bytes(size, '\0');
        std::ranges::generate(bytes, [&] { return static_cast<char>(random()); });
        return bytes;
    }

    localdc::Id sam_sends(std::string_view name, std::string bytes) {
        const auto world = server.world();
        const Json attributes = Json::array({make("documentAttributeFilename", {{"file_name", name}})});
        const localdc::Id file = world->add_document(std::move(bytes), "application/octet-stream", attributes);
        world->send_media(sam, robin, world->media_of(file));
        return file;
    }

    CVChatMsg sam_sends_again(localdc::Id file) {
        forget_events();
        server.world()->send_media(sam, robin, server.world()->media_of(file));
        return await_message();
    }

    Event download(DocumentKey key) {
        send(WCMD_DOWNLOAD_FILE, key);
        return await(WEVT_DOWNLOAD_DONE, [](const Event& event) { return event.b >= transfer_done; });
    }

    /// The start that follows a kill which left `disk`: the GUI names the download folder, which is swept then.
    void start_after_kill(const OnDisk& disk) {
        stop_worker();
        put_back(disk);
        server.forget_requests();
        log_in();
        send_text(WCMD_SET_DOWNLOAD_DIR, "Downloads");
        settle();
    }

    /// The start after a kill that left `left`: no part lies there without its line, a row shows a file as done only
    /// when it is whole, and the next click goes on from what the listed part holds. The download then leaves its
    /// file alone. `record_lost` says that the disk did not take the record of a whole file, which was told: the next
    /// start does not know that file.
    void check_next_start(const OnDisk& left, localdc::Id film, const std::string& name, const std::string& original,
                          bool record_lost = false) {
        start_after_kill(left);
        const OnDisk started = on_disk();
        const CVChatMsg row = sam_sends_again(film);
        const auto whole = started.folder.find(name);
        const bool is_whole = whole != started.folder.end() && text_of(whole->second) == original;
        if (row.doc_state == DownloadState::complete) {
            EXPECT_TRUE(is_whole) << "shown as done and not whole";
        }
        const std::vector<std::string> listed = listed_parts(started);
        for (const auto& [file, contents] : started.folder) {
            if (file.ends_with(".part")) {
                EXPECT_NE(std::ranges::find(listed, file), listed.end()) << file << " is left without its line";
            }
        }
        if (record_lost)
            return;

        const auto part = started.folder.find(name + ".part");
        const bool was_listed = std::ranges::find(listed, name + ".part") != listed.end();
        const uint64_t kept = part != started.folder.end() && was_listed ? part->second.size() / unit * unit : 0;
        const Event end = download(row.doc_key);
        ASSERT_EQ(end.b, transfer_done);
        EXPECT_EQ(FilePart(end.text), name) << "no second name for the same document";
        EXPECT_TRUE(text_of(read_file(end.text, SIZE_MAX).value_or(Bytes{})) == original);
        const auto asked = server.requests("upload.getFile");
        if (row.doc_state == DownloadState::complete || kept >= original.size()) {
            EXPECT_TRUE(asked.empty()) << "a whole file fetched again";
        } else {
            ASSERT_FALSE(asked.empty());
            EXPECT_EQ(asked.front().body.value("offset", int64_t{-1}), static_cast<int64_t>(kept))
                << "not from what the part held";
        }
        std::vector<std::string> files;
        for (const FileInfo& file : list_folder(downloads_folder()))
            files.push_back(file.name);
        EXPECT_EQ(files, std::vector<std::string>{name}) << "what the download left besides its file";
        EXPECT_THAT(listed_parts(on_disk()), testing::IsEmpty());
    }

    /// The download of the film that collects the moments of its files; how it ended.
    int32_t collect_moments(localdc::Id film) {
        moments.seen = {on_disk()};
        set_file_step_hook(note_moment);
        const int32_t end = download(sam_sends_again(film).doc_key).b;
        set_file_step_hook(nullptr);
        moments.seen.push_back(on_disk());
        return end;
    }

    void start_afresh() {
        stop_worker();
        put_back({});
        log_in();
    }
};

TEST_F(DownloadMoments, AKillAtAnyMomentBringsTheDownloadBackWhereItWas) {
    // A file that ends inside a part, and one that ends with a whole part.
    for (const size_t size : {3 * unit + 1000, 4 * unit}) {
        SCOPED_TRACE(testing::Message() << "a file of " << size << " bytes");
        const std::string original = noise(size);
        const std::string name = format_text("film%zu.bin", size);
        const localdc::Id film = sam_sends(name, original);
        await_message();
        ASSERT_EQ(collect_moments(film), transfer_done);
        ASSERT_GE(moments.seen.size(), 8U) << "so few moments";
        const std::vector<OnDisk> seen = moments.seen;
        for (size_t index = 0; index < seen.size(); ++index) {
            SCOPED_TRACE(testing::Message() << "killed at moment " << index);
            check_next_start(seen[index], film, name, original);
        }
        start_afresh();
    }
}

// The profile's disk is full from the click on: the download goes on in a folder that has room, but the list of
// parts cannot take its line. A kill while the download waited for a part, the first or a later one, left a part that
// nothing listed: the next start took it for someone else's, and the next download went around it from 0.
TEST_F(DownloadMoments, AKillWhileTheProfileIsFullLeavesNoPartWithoutItsLine) {
    const std::string original = noise(3 * unit + 1000);
    const localdc::Id film = sam_sends("film.bin", original);
    await_message();
    for (const size_t written : {0, 1, 2}) {
        SCOPED_TRACE(testing::Message() << "killed while waiting with " << written << " parts written");
        OnDisk left;
        {
            const FullDisk profile("");
            server.forget_requests();
            hold_after_parts = written;
            if (written == 0)
                server.mishandle_next("upload.getFile", localdc::Mishap::hold_answer);
            send(WCMD_DOWNLOAD_FILE, sam_sends_again(film).doc_key);
            // The part after the held one is asked for once the one before the held one is written.
            ASSERT_TRUE(server.wait_for("upload.getFile", written == 0 ? 1 : written + 2));
            left = on_disk();
        }
        server.release_answers();
        check_next_start(left, film, "film.bin", original);
        start_afresh();
    }
}

// A disk that becomes full at any moment of the download is told, and the part stays, listed, for the next click to
// go on from once there is room.
TEST_F(DownloadMoments, ADiskThatBecomesFullAtAnyMomentIsToldAndThePartServesLater) {
    const std::string original = noise(3 * unit + 1000);
    const localdc::Id film = sam_sends("film.bin", original);
    await_message();
    ASSERT_TRUE(CreateDir(downloads_folder()));
    for (const auto& [profile, downloads] : {std::pair{true, false}, {false, true}, {true, true}}) {
        SCOPED_TRACE(testing::Message() << (profile ? "the profile's disk " : "")
                                        << (downloads ? "the downloads' disk" : ""));
        bool filled = true;
        for (int step = 0; filled; ++step) {
            SCOPED_TRACE(testing::Message() << "full before step " << step);
            full_disks.profile = profile;
            full_disks.downloads = downloads;
            full_disks.steps_left = step;
            set_file_step_hook(fill_disks);
            const Event end = download(sam_sends_again(film).doc_key);
            set_file_step_hook(nullptr);
            filled = full_disks.full_profile || full_disks.full_downloads;
            full_disks.full_profile.reset();
            full_disks.full_downloads.reset();
            full_disks.steps_left = -1;
            if (end.b != transfer_done) {
                EXPECT_EQ(end.rc, static_cast<int32_t>(IoError::disk_full)) << "a failure not told as the disk's";
            }
            const OnDisk left = on_disk();
            if (end.b != transfer_done && !profile) {
                EXPECT_TRUE(left.folder.contains("film.bin.part")) << "the part was not kept";
            }
            check_next_start(left, film, "film.bin", original, end.b == transfer_done && end.rc != 0);
            start_afresh();
            ASSERT_TRUE(CreateDir(downloads_folder()));
        }
    }
}

} // namespace
