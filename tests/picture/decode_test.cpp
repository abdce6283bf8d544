/*
 * Checks decoding, scaling, header probing and the preparation of photos for sending, mostly on
 * pictures that the tests encode themselves. Known pixels go in, and the results are compared
 * exactly, or closely where JPEG loses detail. A second decoder and a plain bilinear filter serve
 * as references for orientation and interpolation. Damaged or oversized files must be refused or
 * still give a picture of the size asked for, and a watch on the largest memory block shows
 * whether a refusal comes early enough.
 */
#include "picture/decode.h"

#include "picture/prepare_photo.h"
#include "picture/probe.h"
#include "picture/resample.h"
#include "picture/scale.h"
#include "platform/system/files.h"
#include "sample_pictures.h"
#include "support/memory/largest_block.h"

#include <random>

using testing::ElementsAre;

namespace {

/// Whether a picture was decoded, and the largest block that this asked for.
struct Watched {
    bool decoded = false;
    size_t largest_block = 0;
};

// The picture is dropped inside the measured call; only whether there was one is kept.
Watched watched(const std::function<std::optional<ArgbImage>()>& decode) {
    Watched result;
    result.largest_block = largest_block_during([&] { result.decoded = decode().has_value(); });
    return result;
}

/// The check that ends a PNG chunk, over its type and data.
uint32_t png_crc(ByteView bytes) {
    uint32_t crc = 0xFFFFFFFF;
    for (const uint8_t byte : bytes) {
        crc ^= byte;
        // Bits leave at the low end. 0 - (crc & 1) is all ones when the leaving bit is 1 and zero
        // otherwise, so the polynomial is mixed in without a branch.
        for (int bit = 0; bit < 8; ++bit)
            crc = crc >> 1 ^ (0xEDB88320 & (0 - (crc & 1)));
    }
    return ~crc;
}

/// Top left, top right, bottom left, bottom right.
std::vector<Argb> corners(const ArgbImage& image) {
    const int right = image.width - 1;
    const int bottom = image.height - 1;
    return {image.at(0, 0), image.at(right, 0), image.at(0, bottom), image.at(right, bottom)};
}

// The source is white all over, so whatever is not white in the result comes from the cut.
ArgbImage white_in_shape(int side, PictureShape shape) {
    return img_decode(foreign_file(ArgbImage(8, 8, white), "png"), {side, side, shape}).value();
}

} // namespace

TEST(Decode, EveryOrientationAgreesWithAnotherExifReader) {
    const Bytes jpeg = foreign_file(quadrants(64, 32), "jpeg");
    for (uint16_t orientation = 1; orientation <= 8; ++orientation) {
        // Odd orientations are written big-endian and even ones little-endian, so one loop covers
        // both byte orders.
        const Bytes file = with_exif(jpeg, orientation, orientation % 2 ? ByteOrder::big : ByteOrder::little);
        const ArgbImage expected = foreign_decode(file);
        // Orientations 5 to 8 swap the sides, so 64 by 32 becomes 32 by 64.
        EXPECT_EQ(expected.width, orientation < 5 ? 64 : 32);
        // Asking for the upright size avoids scaling, which lets the two decoders be compared
        // pixel for pixel.
        EXPECT_TRUE(img_decode(file, {expected.width, expected.height}) == expected) << orientation;
    }
}

TEST(Decode, CropsAroundTheCentreAndAverages) {
    ArgbImage strip(6, 2, red);
    for (int y = 0; y < 2; ++y) {
        strip.at(2, y) = white;
        strip.at(3, y) = blue;
    }
    const Bytes file = foreign_file(strip, "png");
    // The centre square is columns 2 and 3. White and blue average to 7F in red and green and keep
    // FF in blue; any red column in the crop would upset that.
    EXPECT_THAT(img_decode(file, {1, 1})->pixels, ElementsAre(0xFF7F7FFF));
    EXPECT_THAT(corners(*img_decode(file, {9, 9})), ElementsAre(white, blue, white, blue));
}

TEST(Decode, InterpolatesUnlessItShrinksByAThird) {
    // Every row holds the same levels in its red channel, so the first row of the result stands
    // for all.
    const auto first_row = [](std::vector<int> levels, int side) {
        const int length = static_cast<int>(levels.size());
        ArgbImage square(length, length);
        for (size_t i = 0; i < square.pixels.size(); ++i)
            square.pixels[i] = opaque(make_rgb(levels[i % length], 0, 0));
        const ArgbImage scaled = img_decode(foreign_file(square, "png"), {side, side}).value();
        std::vector<int> row;
        for (int x = 0; x < side; ++x)
            row.push_back(red_of(scaled.at(x, 0)));
        return row;
    };
    // Pixel centres are mapped: target pixel 1 falls at 0.25 between the sources, which gives 50,
    // and the outer ones are held at the edge values.
    EXPECT_THAT(first_row({0, 200}, 4), ElementsAre(0, 50, 150, 200));
    EXPECT_THAT(first_row({0, 200, 7}, 3), ElementsAre(0, 200, 7));
    // Five to four is less than a third, so it interpolates: the first centre falls at 0.125, and
    // 0.125 * 40 = 5.
    EXPECT_THAT(first_row({0, 40, 80, 120, 160}, 4), ElementsAre(5, 55, 105, 155));
    // Three to two is a shrink by a third, so whole source pixels are averaged: the first target
    // takes 0 alone, the second (40 + 80) / 2 = 60.
    EXPECT_THAT(first_row({0, 40, 80}, 2), ElementsAre(0, 60));
}

TEST(Decode, WebpNamedJpgKeepsItsTransparency) {
    ArgbImage sticker(16, 16, 0x80FF0000);
    sticker.at(0, 0) = 0;
    // The extension is wrong on purpose: the content has to decide the format.
    ASSERT_TRUE(write_file("sticker.jpg", foreign_file(sticker, "webp")));

    const auto image = img_decode("sticker.jpg", {16, 16, PictureShape::own_alpha()});
    ASSERT_TRUE(image);
    EXPECT_EQ(image->at(0, 0), 0u);
    // Own alpha is kept and the colour multiplied by it, so FF at alpha 80 becomes 80. As a
    // rectangle the same pixel is opaque and has its full red.
    EXPECT_EQ(image->at(8, 8), 0x80800000);
    EXPECT_EQ(img_decode("sticker.jpg", {16, 16, PictureShape::rectangle()})->at(8, 8), red);
}

TEST(Decode, AlphaThatIsZeroEverywhereMeansOpaque) {
    // rgb_of takes the alpha away, so every pixel of this file has alpha 0. The sticker above has
    // just one such pixel, which stays transparent.
    const Bytes file = foreign_file(ArgbImage(4, 4, rgb_of(green)), "png");
    EXPECT_EQ(img_decode(file, {4, 4, PictureShape::own_alpha()})->at(1, 1), green);
}

TEST(Decode, CutsToShape) {
    const ArgbImage circle = white_in_shape(20, PictureShape::rounded(10));
    int covered = 0;
    for (const Argb pixel : circle.pixels) {
        covered += alpha_of(pixel);
        // White multiplied by alpha has red equal to alpha, at the softened edge too.
        ASSERT_EQ(red_of(pixel), alpha_of(pixel));
    }
    // Partly covered edge pixels count by their share, so the sum comes near the area of a circle
    // of radius 10, pi * 100.
    EXPECT_NEAR(covered / 255.0, 314.16, 2);

    EXPECT_THAT(corners(white_in_shape(20, {3010})), ElementsAre(0, 0, white, white));
    EXPECT_THAT(corners(white_in_shape(20, PictureShape::rounded(5, PictureShape::bottom_left))),
                ElementsAre(white, white, 0, white));

    const ArgbImage bubble = white_in_shape(100, PictureShape::speech_bubble());
    // The covered spot is at the lower left. Mirrored to the right, 99 - 14 = 85, or to the top,
    // 99 - 89 = 10, it is empty.
    EXPECT_EQ(bubble.at(14, 89), white);
    EXPECT_EQ(bubble.at(85, 89), 0u);
    EXPECT_EQ(bubble.at(14, 10), 0u);
}

TEST(Decode, DamagedFilesDoNoHarm) {
    const ArgbImage image = quadrants(16, 16);
    for (const Bytes& file :
         {with_exif(foreign_file(image, "jpeg"), 6), foreign_file(image, "png"), foreign_file(image, "webp")}) {
        EXPECT_FALSE(img_decode(ByteView(file).first(30), {8, 8}));
        // One byte is inverted at a time, in a fresh copy, so each failure can be laid to a single
        // place in the headers.
        for (size_t at = 0; at < std::min<size_t>(file.size(), 60); ++at) {
            Bytes damaged = file;
            damaged[at] ^= 0xFF;
            const auto decoded = img_decode(damaged, {8, 8});
            // Some damage leaves the file readable. That is fine as long as all 8 * 8 pixels are
            // there.
            EXPECT_TRUE(!decoded || decoded->pixels.size() == 64);
        }
    }
    EXPECT_FALSE(img_decode("missing.jpg", {8, 8}));
}

TEST(Decode, RefusesAHeaderThatClaimsTooManyPixels) {
    Bytes file = foreign_file(quadrants(16, 16), "jpeg");
    // After the frame marker come two bytes of length and one of precision, which puts the height
    // at 5 and the width at 7.
    const size_t frame = text_of(file).find("\xFF\xC0");
    store_be<uint16_t>(file, frame + 5, 8200);
    store_be<uint16_t>(file, frame + 7, 8200);
    EXPECT_FALSE(img_decode(file, {8, 8}));
}

/// A few dozen bytes that declare 8192 by 8192 pixels are refused before a block for those pixels is taken, as a
/// preview and as a photo that the user opens; a real picture of many pixels still is decoded.
TEST(Decode, AFileFarTooSmallForThePixelsThatItDeclaresTakesNoMemoryForThem) {
    // The signature, the header, and the start of an empty data chunk.
    Bytes png = to_bytes(ByteView(foreign_file(ArgbImage(1, 1, white), "png")).first(33));
    store_be<int32_t>(png, 16, 8192);
    store_be<int32_t>(png, 20, 8192);
    // The check covers the chunk's type and its 13 bytes of data. It has to be redone after the
    // new size, or the file could be refused for a bad check and prove nothing about the size.
    store_be<uint32_t>(png, 29, png_crc(ByteView(png).subspan(12, 17)));
    // The explicit count keeps the four leading NULs, which are the chunk's length of zero.
    append(png, bytes_of(std::string_view("\0\0\0\0IDAT", 8)));
    append_be(png, png_crc(bytes_of("IDAT")));
    Bytes jpeg = foreign_file(quadrants(16, 16), "jpeg");
    const size_t frame = text_of(jpeg).find("\xFF\xC0");
    store_be<uint16_t>(jpeg, frame + 5, 8192);
    store_be<uint16_t>(jpeg, frame + 7, 8192);
    // A screen of 8192 by 8192 and a frame that fills it, whose data end at once.
    Bytes gif = to_bytes(bytes_of("GIF89a"));
    // Two little-endian 16-bit fields in one write, the width in the lower half and the height in
    // the upper.
    append_le<uint32_t>(gif, 8192 << 16 | 8192);
    append(gif, bytes_of(std::string_view("\0\0\0,\0\0\0\0", 8)));
    append_le<uint32_t>(gif, 8192 << 16 | 8192);
    append(gif, bytes_of(std::string_view("\0\2\0;", 4)));

    for (const Bytes& file : {png, jpeg, gif}) {
        SCOPED_TRACE(text_of(ByteView(file).first(4)));
        // The size must be readable first, so that the refusals below are not due to a broken
        // header.
        ASSERT_EQ(img_declared_size(file).value_or(PictureInfo{}).width, 8192);
        const Watched preview = watched([&] { return img_decode(file, {40, 40}); });
        const Watched opened = watched([&] { return img_picture_decode(file, 8192); });
        EXPECT_FALSE(preview.decoded || opened.decoded);
        // The limit is 1 MiB, while the declared pixels at four bytes each would take 256 MiB.
        EXPECT_LT(std::max(preview.largest_block, opened.largest_block), size_t{1} << 20);
    }

    const Bytes large = foreign_file(ArgbImage(3000, 2000, white), "png");
    const Watched photo = watched([&] { return img_picture_decode(large, 3000); });
    EXPECT_TRUE(photo.decoded);
    // This also shows that the watch sees pixel blocks: 3000 * 2000 * 4 is 24,000,000 bytes.
    EXPECT_GE(photo.largest_block, size_t{3000} * 2000 * 4);
}

TEST(PictureLoad, ReducesByAWholeFactorAndFlattensOntoWhite) {
    ASSERT_TRUE(write_file("wide.png", foreign_file(ArgbImage(500, 301, 0x80000000), "png")));
    // The factor is the smallest whole number that fits after rounding down. For 166 it is 3,
    // since 500 / 3 gives 166, and the height 301 / 3 gives 100.
    for (const auto [limit, width, height] :
         {std::array{500, 500, 301}, {250, 250, 150}, {249, 166, 100}, {166, 166, 100}}) {
        const auto image = img_picture_load("wide.png", limit);
        ASSERT_TRUE(image);
        EXPECT_EQ(std::pair(image->width, image->height), std::pair(width, height));
        // Black at alpha 80 over white leaves 255 - 128 = 127, or 7F.
        EXPECT_EQ(image->pixels.back(), 0xFF7F7F7F);
    }
}

TEST(Scale, AreaWeightsPartlyCoveredPixels) {
    ArgbImage source(3, 1, 0);
    source.at(1, 0) = white;
    // Each target pixel spans one and a half source pixels and half of the white one: 0.5 / 1.5 is
    // a third, 55.
    EXPECT_THAT(img_scale_area(source, 2, 1).pixels, ElementsAre(0x55555555, 0x55555555));
    EXPECT_THAT(img_scale_area(source, 6, 1).pixels, ElementsAre(0, 0, white, white, 0, 0));
}

TEST(Scale, OneChannelIsAveragedAsTheAlphaOfAPicture) {
    constexpr int width = 7;
    constexpr int height = 5;
    std::vector<uint8_t> coverage(width * height);
    ArgbImage picture(width, height);
    for (int index = 0; index < width * height; ++index) {
        // 97 is odd, so the 35 values all differ and a misplaced sample shows up.
        coverage[index] = static_cast<uint8_t>(index * 97 % 256);
        picture.pixels[index] = with_alpha(0, coverage[index]);
    }
    for (const auto& [to_width, to_height] : {std::pair{3, 2}, {1, 1}, {10, 9}, {7, 5}, {2, 11}}) {
        std::vector<uint8_t> alphas;
        for (const Argb pixel : img_scale_area(picture, to_width, to_height).pixels)
            alphas.push_back(static_cast<uint8_t>(alpha_of(pixel)));
        EXPECT_EQ(img_scale_area(coverage, width, height, to_width, to_height), alphas) << to_width << "x" << to_height;
    }
}

TEST(Scale, LargePicturesKeepEveryRowInPlace) {
    // Large enough to be scaled in bands on several threads. Every row has a colour of its own.
    const auto striped = [](int width, int height, int rows_per_colour) {
        ArgbImage picture(width, height);
        for (int y = 0; y < height; ++y)
            std::fill_n(picture.pixels.begin() + y * width, width, 0xFF000000 | static_cast<Argb>(y / rows_per_colour));
        return picture;
    };
    struct Case {
        ArgbImage source;
        int width, height;
    };
    const Case cases[] = {
        {striped(1, 1000, 1), 600, 1000},   // interpolated: wider at the same height
        {striped(600, 2000, 2), 300, 1000}, // averaged: each target row stands for two of one colour
    };
    for (const Case& scaling : cases) {
        const ArgbImage scaled = img_scale_smooth(scaling.source, {0, 0, scaling.source.width, scaling.source.height},
                                                  scaling.width, scaling.height);
        // Row y must have colour y throughout. In the averaged case it comes from rows 2y and 2y +
        // 1, which share that colour, so a band placed one row off is counted here.
        int misplaced = 0;
        for (int y = 0; y < scaling.height; ++y)
            misplaced += static_cast<int>(std::ranges::count_if(
                scaled.row(y), [&](Argb pixel) { return pixel != (0xFF000000 | static_cast<Argb>(y)); }));
        EXPECT_EQ(misplaced, 0) << scaling.width << "x" << scaling.height;
    }
}

TEST(Scale, InterpolationMatchesThePlainFilterToTheBit) {
    // Noise in all four channels, alpha too, so that every channel of every mix is checked.
    std::mt19937 random(7);
    // The fixed seed makes a failure repeatable.
    ArgbImage noise(203, 157);
    for (Argb& pixel : noise.pixels)
        pixel = static_cast<Argb>(random());
    struct Case {
        Crop part;
        int width, height;
    };
    const Case cases[] = {
        {{0, 0, 203, 157}, 331, 245},  // enlarged, odd sizes
        {{0, 0, 203, 157}, 150, 120},  // shrunk by less than a third
        {{17, 9, 101, 77}, 613, 389},  // a part, much enlarged: source rows serve several target rows
        {{50, 40, 2, 2}, 3, 3},        // narrower than one run of pixels
        {{200, 150, 3, 7}, 5, 11},     // at the far edges, where pairs repeat the last column and row
        {{0, 0, 203, 157}, 1000, 700}, // in bands on several threads
    };
    for (const Case& scaling : cases) {
        // The reference makes each source pixel opaque before it mixes, so the fast path must
        // ignore the alpha of the noise as well.
        const ArgbImage plain = bilinear_filter([&](int x, int y) { return opaque(noise.at(x, y)); }, scaling.part,
                                                scaling.width, scaling.height);
        const ArgbImage fast = img_scale_smooth(noise, scaling.part, scaling.width, scaling.height);
        // The sizes must agree before the loop below indexes both pictures alike.
        ASSERT_EQ(fast.width, scaling.width);
        ASSERT_EQ(fast.height, scaling.height);
        size_t differing = 0;
        for (size_t index = 0; index < plain.pixels.size(); ++index)
            differing += plain.pixels[index] != fast.pixels[index];
        EXPECT_EQ(differing, 0u) << scaling.width << "x" << scaling.height;
    }
}

TEST(Probe, ReadsSizesFromHeaders) {
    // The file name has no extension, so the format is told from the bytes. A failed probe shows
    // as 0 by 0.
    const auto probe = [](ByteView file) {
        write_file("picture", file);
        const PictureInfo info = img_probe_oriented("picture").value_or(PictureInfo{});
        return std::pair(info.width, info.height);
    };
    const Bytes jpeg = foreign_file(quadrants(40, 30), "jpeg");
    Bytes png = foreign_file(quadrants(40, 30), "png");
    // A one-byte chunk with its padding byte comes before the header chunk, so the reader has to
    // skip to an even offset to find 320 by 256.
    const Bytes ilbm = *from_hex("464f524d00000020494c424d"
                                 "414e4e4f000000017800"
                                 "424d48440000001401400100");

    EXPECT_EQ(probe(png), std::pair(40, 30));
    EXPECT_EQ(probe(ilbm), std::pair(320, 256));
    EXPECT_EQ(probe(with_exif(jpeg, 6)), std::pair(30, 40));
    // Orientations run from 1 to 8; a 9 is ignored and the stored size stands.
    EXPECT_EQ(probe(with_exif(jpeg, 9)), std::pair(40, 30));
    EXPECT_EQ(probe(with_exif(jpeg, 6, ByteOrder::big, 0xFFFFFFFF)), std::pair(40, 30));
    EXPECT_EQ(probe(ByteView(jpeg).first(1)), std::pair(0, 0));
    EXPECT_EQ(probe(ByteView(jpeg).first(40)), std::pair(0, 0));
    // A width of zero spoils the whole answer, although the height is still valid.
    store_be<uint32_t>(png, 16, 0);
    EXPECT_EQ(probe(png), std::pair(0, 0));
}

TEST(PreparePhoto, ALargeRotatedPhotoComesOutUpright) {
    ASSERT_TRUE(write_file("camera.jpg", with_exif(foreign_file(quadrants(4000, 3000), "jpeg"), 6)));
    std::vector<int> progress;
    ASSERT_TRUE(img_prepare_photo("camera.jpg", 1280, "T:out.jpg", [&](int percent) { progress.push_back(percent); }));
    // The steps are reported once each and in order, ending at 100.
    EXPECT_THAT(progress, ElementsAre(0, 60, 80, 100));

    const ArgbImage sent = foreign_decode(*img_read_file("T:out.jpg"));
    // Upright the photo is 3000 by 4000, and the longer side is brought to 1280: 3000 * 1280 /
    // 4000 = 960.
    ASSERT_EQ(std::pair(sent.width, sent.height), std::pair(960, 1280));
    // A quarter turn clockwise brings the stored bottom left, blue, to the top left and the stored
    // top left, red, to the top right.
    EXPECT_THAT(corners(sent), ElementsAre(IsCloseTo(blue), IsCloseTo(red), IsCloseTo(white), IsCloseTo(green)));
}

TEST(PreparePhoto, ConvertsAllButASmallJpeg) {
    write_file("small.jpg", foreign_file(quadrants(100, 80), "jpeg"));
    write_file("large.webp", foreign_file(quadrants(300, 100), "webp"));
    write_file("notes.txt", bytes_of("no picture"));

    // A JPEG already within the limit gives false without any progress call, so false can mean
    // that there was nothing to convert as well as that the file is no picture.
    EXPECT_FALSE(img_prepare_photo("small.jpg", 100, "out.jpg", [](int) { ADD_FAILURE(); }));
    EXPECT_FALSE(img_prepare_photo("notes.txt", 100, "out.jpg"));
    // Must come before the next call, which writes to the same name.
    EXPECT_FALSE(file_exists("out.jpg"));
    ASSERT_TRUE(img_prepare_photo("large.webp", 100, "out.jpg"));
    // 100 * 100 / 300 rounds down to 33.
    EXPECT_EQ(img_probe("out.jpg")->height, 33);
}
