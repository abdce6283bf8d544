/*
 * Checks the picture cache on disk: raw pixel files kept beside the pictures, their sealing under
 * a passcode, the trimming and purging of the two folders, and the PNG made for notifications.
 * Each test starts with both folders created, and the store key is closed after it so that an
 * opened key does not reach the next one. The tests write through the cache functions or plant
 * files directly, then read back or list the folders to see what is left.
 */
#include "crypto/master_key.h"
#include "crypto/sealed_blob.h"
#include "picture/cache_folders.h"
#include "picture/decode.h"
#include "picture/notify_png.h"
#include "picture/pixel_cache.h"
#include "platform/system/files.h"
#include "sample_pictures.h"

using testing::ElementsAre;

namespace {

constexpr VariantSpec tiny{2, 2, PictureShape::own_alpha()};

class CacheFiles : public testing::Test {
protected:
    void SetUp() override {
        CreateDir(avatars_folder);
        CreateDir(photos_folder);
    }

    void TearDown() override { store_key_close(); }

    static std::vector<std::string> listed(std::string_view folder) {
        std::vector<std::string> paths;
        for (const CacheFile& file : img_list_dir(folder))
            paths.push_back(file.path);
        return paths;
    }

    const ArgbImage image = quadrants(2, 2);
};

} // namespace

TEST_F(CacheFiles, PixelFileHasItsLayoutAndIsReadBack) {
    img_px_write("avatars/123.jpg", tiny, image);
    // Big-endian words: a tag, the width, the height and the shape, where own alpha is -1 as in
    // the file name. Then come the pixels row by row, so 16 header bytes and 16 pixel bytes.
    EXPECT_EQ(to_hex(img_read_file("avatars/123_2x2_-1.px").value()), "43565058"
                                                                      "00000002"
                                                                      "00000002"
                                                                      "ffffffff"
                                                                      "ffff0000"
                                                                      "ff00ff00"
                                                                      "ff0000ff"
                                                                      "ffffffff");
    EXPECT_TRUE(img_px_read("avatars/123.jpg", tiny) == image);
}

TEST_F(CacheFiles, DamagedPixelFilesAreRefused) {
    const std::string path = img_px_path("photos/1.jpg", tiny);
    img_px_write("photos/1.jpg", tiny, image);
    const Bytes good = img_read_file(path).value();
    // Both kinds of damage start from the good bytes. The cuts run from 0 to 30 of the 32 bytes,
    // so they fall in the header and in the pixels.
    for (size_t at = 0; at < 16; ++at) {
        Bytes changed = good;
        ++changed[at];
        write_file(path, changed);
        EXPECT_FALSE(img_px_read("photos/1.jpg", tiny)) << "header byte " << at;
        write_file(path, ByteView(good).first(2 * at));
        EXPECT_FALSE(img_px_read("photos/1.jpg", tiny)) << "cut to " << 2 * at;
    }
}

TEST_F(CacheFiles, LargeVariantsAndTheUsersOwnFilesGetNoPixelFile) {
    img_px_write("photos/1.jpg", {401, 400}, ArgbImage(401, 400));
    EXPECT_THAT(listed(photos_folder), ElementsAre());
    img_px_write("T:mine.jpg", tiny, image);
    EXPECT_FALSE(file_exists(img_px_path("T:mine.jpg", tiny)));
}

TEST_F(CacheFiles, UnderAPasscodeThePixelFilesOfAvatarsAndPhotosAreSealedAndNeedTheKey) {
    ASSERT_EQ(store_key_open(), KeyOpenResult::loaded);
    // Set before the passcode, whose key is derived at this cost.
    store_set_key_cost({.memory = 256 << 10, .time = {}}); // cheap to derive
    ASSERT_TRUE(store_set_pin("1234"));
    // The picture itself is sealed too, so no plain copy is left from which img_temp_copy could
    // answer once the key is closed.
    write_file("avatars/1.jpg", store_seal(foreign_file(image, "png")).value());
    img_px_write("avatars/1.jpg", tiny, image);
    img_px_write("photos/1.jpg", tiny, image);

    EXPECT_TRUE(img_file_is_sealed(img_px_path("avatars/1.jpg", tiny)));
    EXPECT_TRUE(img_file_is_sealed(img_px_path("photos/1.jpg", tiny)));
    EXPECT_TRUE(img_px_read("avatars/1.jpg", tiny) == image);
    EXPECT_TRUE(img_px_read("photos/1.jpg", tiny) == image);
    EXPECT_TRUE(img_temp_copy("avatars/1.jpg", tiny) == image);

    // The files stay where they are; the reads below fail for want of the key.
    store_key_close();
    EXPECT_FALSE(img_px_read("avatars/1.jpg", tiny));
    EXPECT_FALSE(img_px_read("photos/1.jpg", tiny));
    EXPECT_FALSE(img_temp_copy("avatars/1.jpg", tiny));
}

TEST_F(CacheFiles, TrimmingDeletesTheOldestDownToThreeQuarters) {
    int64_t date = 1'000'000;
    // The oldest comes first, which is the reverse of the order by name, so a trim that followed
    // the names would keep the wrong files.
    for (const char* path : {"photos/z.jpg", "avatars/y.px", "photos/x.part", "avatars/w.jpg"}) {
        write_file(path, Bytes(300));
        SetFileDate(path, ++date);
    }
    // A limit of 0 deletes nothing, and neither does a limit that the 1200 bytes just meet.
    img_trim_disk_cache(0);
    img_trim_disk_cache(1200);
    EXPECT_EQ(listed(photos_folder).size(), 2u);

    // The goal is 750 bytes over both folders together: without z.jpg 900 remain, without y.px
    // 600, and there it stops.
    img_trim_disk_cache(1000);
    EXPECT_THAT(listed(photos_folder), ElementsAre("photos/x.part"));
    EXPECT_THAT(listed(avatars_folder), ElementsAre("avatars/w.jpg"));
}

TEST_F(CacheFiles, PurgingSparesWhatIsNotOurs) {
    CreateDir("avatars/folder.jpg");
    for (const char* path : {"avatars/a.px", "avatars/1.jpg", "avatars/.jpg", "avatars/notes.txt"})
        write_file(path, Bytes(1));
    img_purge_dir(avatars_folder);
    // What stays is the folder with a picture's name, the file with nothing before its extension,
    // and the text file.
    EXPECT_EQ(list_folder(avatars_folder).size(), 3u);
    EXPECT_FALSE(file_exists("avatars/a.px") || file_exists("avatars/1.jpg"));
}

TEST_F(CacheFiles, NotificationPictureIsARoundAvatarUnderTheBadge) {
    // Half-transparent blue with its colour already multiplied by alpha.
    const ArgbImage badge(notify_badge_size, notify_badge_size, 0x80000080);
    EXPECT_FALSE(img_write_notify_png("avatars/1.jpg", badge, "T:note.png"));

    write_file("avatars/1.jpg", foreign_file(ArgbImage(8, 8, red), "png"));
    ASSERT_TRUE(img_write_notify_png("avatars/1.jpg", badge, "T:note.png"));
    const ArgbImage picture = foreign_decode(img_read_file("T:note.png").value());
    ASSERT_EQ(picture.pixels.size(), 80u * 80);
    EXPECT_EQ(picture.at(0, 0), 0u);
    EXPECT_EQ(picture.at(31, 31), red);
    // Here the badge begins: red keeps 127/255 of its strength, 7F, and the badge adds its blue
    // 80.
    EXPECT_EQ(picture.at(32, 32), 0xFF7F0080);
    // Outside the circle the badge lies on nothing. PNG stores colours not multiplied by alpha, so
    // blue 80 at alpha 80 is read back as FF.
    EXPECT_EQ(picture.at(79, 79), 0x800000FF);
}
