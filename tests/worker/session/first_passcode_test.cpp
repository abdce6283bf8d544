// A first passcode takes away the files of the chats that were kept plain before it, and no kill cuts that short.

#include "crypto/master_key.h"
#include "picture/cache_folders.h"
#include "platform/system/files.h"
#include "platform/system/paths.h"
#include "support/file_steps/killed_at_step.h"
#include "worker/session/local_pin.h"

#include <gtest/gtest.h>

namespace {

constexpr KeyCost cheap_cost{.memory = 256 << 10, .time = {}};

/// A picture of each cache and a voice message, as a run without a passcode keeps them.
const std::string plain_files[] = {
    AddPart(avatars_folder, "00000000000000a1.jpg"), AddPart(photos_folder, "00000000000000b2.jpg"),
    AddPart(photos_folder, "00000000000000b2_320x240_4.px"), AddPart("voice", "file_00000000000000c3.ogg")};

std::vector<std::string> plain_files_left() {
    std::vector<std::string> left;
    for (const std::string& file : plain_files) {
        if (file_exists(file))
            left.push_back(file);
    }
    return left;
}

TEST(FirstPasscode, BehindItNoFileIsLeftPlainWhereverAKillCutItShort) {
    store_set_key_cost(cheap_cost);
    bool killed = true;
    for (int step = 0; killed; ++step) {
        SCOPED_TRACE("killed at step " + std::to_string(step));
        store_key_close();
        DeleteFile("key.bin");
        DeleteFile("key.bin.copy");
        for (const std::string& file : plain_files)
            ASSERT_TRUE(CreateDir(PathPart(file)) && write_file(file, bytes_of("\xFF\xD8\xFF plain")));
        ASSERT_EQ(store_key_open(), KeyOpenResult::loaded);

        killed = killed_at_step(step, [] { static_cast<void>(worker_set_pin("1234")); });
        // The next start.
        store_key_close();
        ASSERT_NE(store_key_open(), KeyOpenResult::unreadable);
        worker_finish_first_pin();
        if (store_pin_is_set())
            EXPECT_EQ(plain_files_left(), std::vector<std::string>{});
        else
            EXPECT_EQ(plain_files_left().size(), std::size(plain_files)) << "nothing goes without a passcode";
    }
    EXPECT_TRUE(store_pin_is_set());
}

} // namespace
