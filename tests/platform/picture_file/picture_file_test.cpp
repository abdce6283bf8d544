#include "platform/picture_file/picture_file.h"

#include <QBuffer>
#include <QImage>
#include <gmock/gmock.h>
#include <thread>

using testing::ElementsAre;

namespace {

/// An IFF picture of one row. Chunk contents are hexadecimal.
struct Ilbm {
    uint16_t width = 4;
    uint16_t height = 1;
    uint8_t planes = 2;
    uint8_t masking = 0;
    uint8_t compression = 0;
    std::string colors = "000000ff000000ff000000ff";
    std::string mode = "00000000";
    std::string body = "50003000"; // indices 0, 1, 2, 3

    Bytes file() const {
        Bytes header;
        append_be(header, width);
        append_be(header, height);
        append(header, Bytes{0, 0, 0, 0, planes, masking, compression, 0, 0, 2, 1, 1, 0, 0, 0, 0});

        Bytes file = to_bytes(bytes_of("FORM....ILBM"));
        const auto add_chunk = [&](std::string_view id, const Bytes& data) {
            append(file, bytes_of(id));
            append_be(file, static_cast<uint32_t>(data.size()));
            append(file, data);
            file.resize(file.size() + data.size() % 2);
        };
        add_chunk("BMHD", header);
        add_chunk("ANNO", {'x'});
        add_chunk("CMAP", from_hex(colors).value());
        add_chunk("CAMG", from_hex(mode).value());
        add_chunk("BODY", from_hex(body).value());
        store_be(file, 4, static_cast<uint32_t>(file.size() - 8));
        return file;
    }

    std::vector<Argb> pixels() const { return decode_picture(file()).value_or(DecodedPicture{}).image.pixels; }
};

} // namespace

TEST(Ilbm, PalettePicturesPlainAndPacked) {
    const auto expected = ElementsAre(0xFF000000, 0xFFFF0000, 0xFF00FF00, 0xFF0000FF);
    EXPECT_THAT(Ilbm{}.pixels(), expected);
    EXPECT_THAT((Ilbm{.compression = 1, .body = "01500080ff30"}.pixels()), expected);
}

TEST(Ilbm, MaskPlaneAndTransparentColor) {
    EXPECT_THAT((Ilbm{.masking = 1, .body = "50003000a000"}.pixels()),
                ElementsAre(0xFF000000, 0x00FF0000, 0xFF00FF00, 0x000000FF));
    EXPECT_EQ(decode_picture(Ilbm{.masking = 2}.file())->color_key, 0x00FF00u);
    EXPECT_FALSE(decode_picture(Ilbm{}.file())->color_key);
}

TEST(Ilbm, TrueColorHalfBrightAndHoldAndModify) {
    std::string planes(24 * 4, '0');
    planes[7 * 4] = planes[16 * 4] = '8'; // the top bit of red and the lowest of blue
    EXPECT_THAT((Ilbm{.width = 1, .planes = 24, .body = planes}.pixels()), ElementsAre(0xFF800001));

    const std::string body = "c00000000000000000004000"; // 1, then 33
    EXPECT_THAT((Ilbm{.width = 2, .planes = 6, .mode = "00000080", .body = body}.pixels()),
                ElementsAre(0xFFFF0000, 0xFF7F0000));
    EXPECT_THAT((Ilbm{.width = 2, .planes = 6, .mode = "00000800", .body = body}.pixels()),
                ElementsAre(0xFFFF0000, 0xFF110000));
}

TEST(Ilbm, RefusesWhatIsShortOrImpossible) {
    for (const Ilbm& picture :
         {Ilbm{.width = 0}, Ilbm{.height = 2}, Ilbm{.planes = 0}, Ilbm{.planes = 9}, Ilbm{.compression = 2},
          Ilbm{.compression = 1, .body = "7f00"}, Ilbm{.width = 65535, .height = 65535, .compression = 1}})
        EXPECT_FALSE(decode_picture(picture.file()));

    const Bytes file = Ilbm{}.file();
    for (size_t size = 0; size < file.size(); ++size)
        EXPECT_FALSE(decode_picture(ByteView(file).first(size))) << size;
}

TEST(PictureFile, DecodesOnSeveralThreadsWithoutAnApplication) {
    const Bytes gif = *from_hex(
        "47494638396102000100810000ff00000000ff00000000000021f90401000001002c00000000020001000008050001040808003b");
    const auto decode = [&] {
        const auto picture = decode_picture(gif);
        ASSERT_TRUE(picture);
        EXPECT_EQ(picture->image.at(0, 0), 0xFFFF0000);
        EXPECT_EQ(alpha_of(picture->image.at(1, 0)), 0);
    };
    const std::jthread first(decode);
    const std::jthread second(decode);
}

TEST(PictureFile, OtherFormatsThatQtKnowsAreNotTried) {
    EXPECT_FALSE(decode_picture(bytes_of("P1 1 1 1 ")));
}

namespace {

/// A picture of `width` x `height` in a format of Qt's, and Qt's own reading of that file.
struct Sample {
    Bytes file;
    QImage decoded;
};

Sample sample(int width, int height, const char* format) {
    QImage picture(width, height, QImage::Format_ARGB32);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x)
            picture.setPixel(x, y, 0xFF000000U | static_cast<uint32_t>(x * 5) << 16 | static_cast<uint32_t>(y * 3));
    }
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(picture.save(&buffer, format, 90));
    Sample result{{buffer.data().begin(), buffer.data().end()}, {}};
    result.decoded = QImage::fromData(buffer.data(), format).convertToFormat(QImage::Format_ARGB32);
    return result;
}

} // namespace

TEST(PictureFile, ThePixelsAreQtsOwnWhicheverWayTheyCome) {
    for (const char* format : {"png", "jpeg", "webp"}) {
        SCOPED_TRACE(format);
        const Sample file = sample(40, 30, format);
        const auto picture = decode_picture(file.file);
        ASSERT_TRUE(picture);
        ASSERT_EQ(std::pair(picture->image.width, picture->image.height), std::pair(40, 30));
        for (const auto& [x, y] : {std::pair(0, 0), std::pair(39, 0), std::pair(17, 29)})
            EXPECT_EQ(picture->image.at(x, y), file.decoded.pixel(x, y)) << x << "," << y;
    }
    // 29 bytes that claim 4096 x 4096 pixels: one is red, and all the others are background.
    const Bytes gif{'G', 'I',  'F', '8', '9', 'a', 0, 16, 0, 16, 0x80, 0, 0, 0xFF, 0,    0, 0,   0,
                    0,   0x2C, 0,   0,   0,   0,   0, 16, 0, 16, 0,    2, 2, 0x44, 0x01, 0, 0x3B};
    const auto claimed = decode_picture(gif);
    ASSERT_TRUE(claimed);
    EXPECT_EQ(std::pair(claimed->image.width, claimed->image.height), std::pair(4096, 4096));
    EXPECT_EQ(claimed->image.at(0, 0), 0xFFFF0000);
}

TEST(PictureFile, AJpegIsDecodedNoLargerThanItIsShown) {
    const Sample file = sample(1600, 1200, "jpeg");
    const auto shown = decode_picture(file.file, {200, 100});
    ASSERT_TRUE(shown);
    EXPECT_EQ(std::pair(shown->image.width, shown->image.height), std::pair(200, 150));
    EXPECT_EQ(decode_picture(file.file, {3000, 3000})->image.width, 1600);

    const Sample lossless = sample(400, 300, "png"); // decoded whole, and scaled by whoever wants it smaller
    EXPECT_EQ(decode_picture(lossless.file, {40, 30})->image.width, 400);
}
