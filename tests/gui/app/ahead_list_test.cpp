#include "gui/app/ahead_list.h"
#include "platform/system/files.h"

#include <gtest/gtest.h>

namespace {

std::string on_disk(std::string_view name) {
    return ahead_read_list(name, 1 << 10);
}

/// A list that is written only when it changes, and a run that follows another in the same process, which knows
/// nothing of what the last one wrote.
TEST(AheadList, IsWrittenWhenItChangesAndAgainByTheNextRun) {
    ahead_store_list(ahead_icon_sizes, "");
    EXPECT_FALSE(file_exists(ahead_icon_sizes)) << "an empty list that was never read is not written";
    ahead_store_list(ahead_icon_sizes, "1 13\n");
    EXPECT_EQ(on_disk(ahead_icon_sizes), "1 13\n");

    // What it holds is not written again; the file's loss goes unseen until the next run.
    DeleteFile(ahead_icon_sizes);
    ahead_store_list(ahead_icon_sizes, "1 13\n");
    EXPECT_FALSE(file_exists(ahead_icon_sizes));

    ahead_forget_lists();
    ahead_store_list(ahead_icon_sizes, "1 13\n");
    EXPECT_EQ(on_disk(ahead_icon_sizes), "1 13\n");

    // A drop deletes the lists and writes none for the rest of the run, but not for the next.
    ahead_drop_lists();
    ahead_store_list(ahead_icon_sizes, "2 13\n");
    EXPECT_FALSE(file_exists(ahead_icon_sizes));
    ahead_forget_lists();
    ahead_store_list(ahead_icon_sizes, "2 13\n");
    EXPECT_EQ(on_disk(ahead_icon_sizes), "2 13\n");
    ahead_forget_lists();
}

} // namespace
