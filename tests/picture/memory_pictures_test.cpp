#include "picture/decode.h"
#include "picture/memory_pictures.h"
#include "picture/pixel_cache.h"
#include "platform/system/files.h"

#include <gtest/gtest.h>

namespace {

class MemoryPictures : public testing::Test {
protected:
    void TearDown() override { img_memory_drop_all(); }

    static std::string path(int index) {
        return std::string(memory_pictures_volume) + "photos/" + std::to_string(index);
    }
    static Bytes contents(size_t size, uint8_t fill) { return Bytes(size, fill); }
};

/// What is held is read as a file is, and nothing of it lies on disk; the limit holds however much comes, and the
/// least recently used goes first.
TEST_F(MemoryPictures, HoldWithinTheirLimitAndLetTheLeastUsedGoFirst) {
    const size_t quarter = memory_pictures_limit / 4;
    for (int index = 0; index < 4; ++index)
        ASSERT_TRUE(img_memory_keep(path(index), contents(quarter, static_cast<uint8_t>(index))));
    EXPECT_EQ(img_memory_size(), memory_pictures_limit);
    EXPECT_EQ(img_read_file(path(2)), contents(quarter, 2));
    EXPECT_TRUE(img_source_exists(path(2)));
    EXPECT_FALSE(file_exists(path(2)));

    ASSERT_TRUE(img_memory_read(path(0))); // used again, as 2 was: 1 and then 3 are now the least recently used
    ASSERT_TRUE(img_memory_keep(path(4), contents(quarter + 1, 4)));
    EXPECT_LE(img_memory_size(), memory_pictures_limit);
    EXPECT_TRUE(img_memory_holds(path(0)));
    EXPECT_FALSE(img_memory_holds(path(1)));
    EXPECT_TRUE(img_memory_holds(path(2)));
    EXPECT_FALSE(img_memory_holds(path(3))) << "one more had to go for the larger one";
    EXPECT_FALSE(img_read_file(path(1)));
    EXPECT_FALSE(img_source_exists(path(1)));

    // A picture held again replaces itself; one larger than the whole limit, or with a path of the disk, is refused.
    ASSERT_TRUE(img_memory_keep(path(4), contents(10, 9)));
    EXPECT_EQ(img_read_file(path(4)), contents(10, 9));
    EXPECT_FALSE(img_memory_keep(path(5), contents(memory_pictures_limit + 1, 5)));
    EXPECT_FALSE(img_memory_keep("photos/5", contents(10, 5)));
    EXPECT_TRUE(img_memory_holds(path(0)));

    EXPECT_TRUE(img_drop_unreadable(path(0)));
    EXPECT_FALSE(img_memory_holds(path(0)));
}

/// A picture held in memory goes to another program as a plain copy in the temporary file, which is no file of its
/// own; a temporary folder on a full disk says so.
TEST_F(MemoryPictures, AreHandedToOtherProgramsAsACopy) {
    ASSERT_TRUE(img_memory_keep(path(1), contents(100, 7)));
    EXPECT_EQ(img_viewable_path(path(1), "T:viewer.jpg"), "T:viewer.jpg");
    EXPECT_EQ(read_file("T:viewer.jpg", 1000), contents(100, 7));
    const FullDisk full("T:");
    IoError error = IoError::none;
    EXPECT_FALSE(img_viewable_path(path(1), "T:viewer2.jpg", &error));
    EXPECT_EQ(error, IoError::disk_full);
}

} // namespace
