// A download killed (SIGKILL) before any of its changes to a file: the next start goes on from its part or begins
// again, and no file looks whole that is not, nor lies in the clear that was to be sealed.

#include "api/downloads.h"
#include "crypto/library.h"
#include "crypto/master_key.h"
#include "crypto/sealed_blob.h"
#include "platform/system/files.h"
#include "platform/system/paths.h"
#include "support/file_steps/killed_at_step.h"
#include "worker/files/download_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <unistd.h>

namespace {

constexpr uint64_t document_id = 7;
constexpr uint32_t unit = download_part_size_max;

Bytes noise(size_t size) {
    std::mt19937 random(static_cast<uint32_t>(size));
    Bytes bytes(size);
    std::generate(bytes.begin(), bytes.end(), [&] { return static_cast<uint8_t>(random()); });
    return bytes;
}

/// What the download loop does with the pieces that come: from where the part goes on, piece by piece, then the
/// file gets its name. `pieces` of them, or all when 0; after fewer than all, the process ends as a
/// kill would end it (no destructors run).
void download(const PartialTarget& target, const Bytes& original, int pieces = 0) {
    PartialFile file(target);
    ASSERT_TRUE(file.is_open());
    uint64_t offset = file.resumed_at();
    for (int piece = 0; offset < original.size(); ++piece) {
        if (pieces != 0 && piece == pieces)
            _exit(0);
        const size_t size = std::min<size_t>(unit, original.size() - offset);
        ASSERT_TRUE(file.write(ByteView(original).subspan(offset, size)));
        offset += size;
    }
    ASSERT_TRUE(file.finish());
}

Bytes contents(std::string_view path) {
    return read_file(path, 1 << 24).value_or(Bytes{});
}

/// The file as it is kept is the document: plain, or sealed.
bool is_original(const Bytes& kept, bool sealed, const Bytes& original) {
    if (!sealed)
        return kept == original;
    const auto plain = store_unseal(kept);
    return plain && std::ranges::equal(*plain, original);
}

bool holds(const Bytes& file, const Bytes& original, size_t length) {
    return std::search(file.begin(), file.end(), original.begin(), original.begin() + length) != file.end();
}

struct Start {
    std::string_view name;
    bool sealed;
    int pieces_before;      ///< Of an earlier run that was cut off, whose part the killed run goes on from.
    bool size_known = true; ///< Without it, the download is never taken up again, and its part goes at the next start.
};

class KilledDownload : public testing::TestWithParam<Start> {};

TEST_P(KilledDownload, TheNextStartGoesOnOrBeginsAgainAndNothingLooksWholeThatIsNot) {
    const Start start = GetParam();
    const Bytes original = noise(3 * unit + 1000);
    const std::string folder = start.sealed ? "voice" : "Saved";
    const PartialTarget target{.folder = folder,
                               .name = "film.bin",
                               .document_id = document_id,
                               .size = start.size_known ? original.size() : 0,
                               .unit = unit,
                               .sealed = start.sealed};
    if (start.sealed) {
        ASSERT_TRUE(crypto_open());
        store_set_key_cost({.memory = 1 << 16, .time = 1ms});
        ASSERT_EQ(store_key_open(), KeyOpenResult::loaded);
        ASSERT_TRUE(store_set_pin("1234") && store_seal_enabled());
    }

    int step = 0;
    for (bool killed = true; killed; ++step) {
        SCOPED_TRACE(testing::Message() << "killed before step " << step);
        worker_forget_downloads();
        worker_drop_partials();
        for (const FileInfo& file : list_folder(folder))
            DeleteFile(AddPart(folder, file.name));
        if (start.pieces_before != 0) {
            ASSERT_FALSE(killed_at_step(INT32_MAX, [&] { download(target, original, start.pieces_before); }));
        }
        killed = killed_at_step(step, [&] { download(target, original); });

        // The next start: what it sweeps, then what the bubble shows, then the download once more.
        worker_drop_stray_partials(folder, {}, start.sealed ? 0 : unit);
        for (const FileInfo& file : list_folder(folder)) {
            const Bytes kept = contents(AddPart(folder, file.name));
            if (start.sealed) {
                EXPECT_FALSE(holds(kept, original, 64)) << file.name << " holds the voice in the clear";
            }
            if (!file.name.ends_with(".part")) {
                EXPECT_TRUE(is_original(kept, start.sealed, original)) << file.name << " looks whole and is not";
            }
        }
        const std::optional<std::string> known = worker_download_exists(document_id);
        if (known) {
            EXPECT_TRUE(is_original(contents(*known), start.sealed, original));
        } else {
            download(target, original);
        }
        const std::optional<std::string> path = worker_download_exists(document_id);
        ASSERT_TRUE(path);
        EXPECT_EQ(*path, AddPart(folder, "film.bin")) << "no second name for the same document";
        std::vector<std::string> left;
        for (const FileInfo& file : list_folder(folder))
            left.push_back(file.name);
        EXPECT_EQ(left, std::vector<std::string>{"film.bin"}) << "what the download left besides its file";
    }
    EXPECT_GE(step, 6) << "the download changed files in so few steps";
}

INSTANTIATE_TEST_SUITE_P(Downloads, KilledDownload,
                         testing::Values(Start{"fresh", false, 0}, Start{"resumed", false, 2}, Start{"sealed", true, 0},
                                         Start{"sealed after a cut", true, 1},
                                         Start{"of unknown size", false, 0, false},
                                         Start{"of unknown size after a cut", false, 2, false}),
                         [](const testing::TestParamInfo<Start>& info) {
                             std::string name(info.param.name);
                             std::replace(name.begin(), name.end(), ' ', '_');
                             return name;
                         });

} // namespace
