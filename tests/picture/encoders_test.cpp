/*
 * Checks both encoders by reading their output back with other libraries: Qt decodes the JPEG
 * files and zbar the QR symbols. The JPEG tests compare decoded pixels within a tolerance, since
 * the format loses detail, while the QR test draws each symbol as a grey picture and expects the
 * exact text. Noise and text come from generators with their default seed, so each run sees the
 * same data.
 */
#include "picture/jpeg_encoder.h"
#include "picture/qr_encoder.h"
#include "platform/system/files.h"
#include "sample_pictures.h"

#include <cmath>
#include <random>
#include <zbar.h>

namespace {

/// Smooth colours under grey noise, which chroma subsampling does not blur.
ArgbImage grainy_picture(int width, int height, unsigned grain) {
    // The default seed repeats the same noise on each call. A grain of 1 gives no noise, 0 would
    // divide by zero, and 200 at width 50 reaches at most 199 + 49 = 248, which still fits a
    // channel.
    std::minstd_rand chance;
    ArgbImage image(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const auto grey = static_cast<int>(chance() % grain);
            image.at(x, y) = opaque(make_rgb(grey + x, grey + y, grey + 30));
        }
    }
    return image;
}

double root_mean_square_error(const ArgbImage& a, const ArgbImage& b) {
    double sum = 0;
    // b is indexed by a's pixel count, so the caller asserts equal dimensions first.
    for (size_t i = 0; i < a.pixels.size(); ++i)
        sum += std::pow(color_distance(a.pixels[i], b.pixels[i]), 2);
    return std::sqrt(sum / static_cast<double>(a.pixels.size()));
}

std::string scan(const QrSymbol& symbol) {
    constexpr int zoom = 4;
    constexpr int quiet_zone = 4;
    const int side = (symbol.size + 2 * quiet_zone) * zoom;
    Bytes grey;
    for (int i = 0; i < side * side; ++i) {
        // For a symbol of size 21 the side is (21 + 8) * 4 = 116, so i = 1872 is x 16, y 16 and
        // lands on module 0, 0.
        const int column = i % side / zoom - quiet_zone;
        const int row = i / side / zoom - quiet_zone;
        const bool inside = std::min(column, row) >= 0 && std::max(column, row) < symbol.size;
        grey.push_back(inside && symbol.is_dark(column, row) ? 0 : 255);
    }
    zbar::Image image(static_cast<unsigned>(side), static_cast<unsigned>(side), "Y800", grey.data(), grey.size());
    zbar::ImageScanner scanner;
    // Everything is switched off before QR is switched on; the other order would disable QR as
    // well.
    scanner.set_config(zbar::ZBAR_NONE, zbar::ZBAR_CFG_ENABLE, 0);
    scanner.set_config(zbar::ZBAR_QRCODE, zbar::ZBAR_CFG_ENABLE, 1);
    return scanner.scan(image) == 1 ? image.symbol_begin()->get_data() : "unreadable";
}

} // namespace

TEST(JpegEncoder, AnotherDecoderGetsThePictureBack) {
    const struct {
        int width, height, quality;
        unsigned grain;
        double tolerance;
    } cases[] = {
        {1, 1, 87, 100, 2}, {17, 9, 87, 1, 3}, {50, 33, 100, 200, 2.5}, {50, 33, 87, 200, 12}, {50, 33, 1, 1, 30}};
    for (const auto& sample : cases) {
        const ArgbImage image = grainy_picture(sample.width, sample.height, sample.grain);
        const ArgbImage decoded = foreign_decode(jpeg_encode(image, sample.quality).value());
        ASSERT_EQ(std::pair(decoded.width, decoded.height), std::pair(sample.width, sample.height));
        EXPECT_LT(root_mean_square_error(image, decoded), sample.tolerance) << sample.width << " at " << sample.quality;
    }
}

TEST(JpegEncoder, ExtremeContrastAndLongRunsOfZerosSurvive) {
    ArgbImage image = quadrants(32, 32);
    // The checkerboard fills exactly one 8 by 8 JPEG block, with black at 28, 28 (4 + 4 is even)
    // and white at 29, 28.
    for (int i = 0; i < 64; ++i)
        image.at(24 + i % 8, 24 + i / 8) = (i % 8 + i / 8) % 2 ? white : opaque(rgb_black);
    const ArgbImage decoded = foreign_decode(jpeg_encode(image, 100).value());
    for (const auto& [x, y] : {std::pair{2, 2}, {28, 2}, {2, 28}, {28, 28}, {29, 28}})
        EXPECT_THAT(decoded.at(x, y), IsCloseTo(image.at(x, y)));
}

TEST(JpegEncoder, ClampsTheQualityAndRefusesImpossibleSizes) {
    const ArgbImage image = grainy_picture(16, 16, 100);
    EXPECT_EQ(jpeg_encode(image, 0), jpeg_encode(image, 1));
    EXPECT_EQ(jpeg_encode(image, 150), jpeg_encode(image, 100));
    EXPECT_FALSE(jpeg_write_file("out.jpg", ArgbImage(), 87));
    // A JPEG frame header holds each side in 16 bits, so 65,536 is the first width that does not
    // fit.
    EXPECT_FALSE(jpeg_write_file("out.jpg", ArgbImage(65'536, 1), 87));
    EXPECT_FALSE(file_exists("out.jpg"));
}

TEST(QrEncoder, EveryVersionScansFromItsShortestToItsLongestText) {
    std::minstd_rand chance;
    std::string text;
    int size = 21;
    for (const size_t capacity : {11u, 20u, 32u, 46u, 60u, 74u, 86u, 108u, 130u, 151u}) {
        // The text only grows, through lengths 1, 11, 12, 20, 21 and so on: each size is tried
        // just past the capacity of the one before and at its own.
        for (const size_t length : {text.size() + 1, capacity}) {
            while (text.size() < length)
                text += static_cast<char>('!' + chance() % 58);
            const auto symbol = qr_encode(text);
            ASSERT_TRUE(symbol) << length;
            EXPECT_EQ(symbol->size, size);
            EXPECT_EQ(scan(*symbol), text);
            EXPECT_FALSE(symbol->is_dark(0, 8) || !symbol->is_dark(1, 8)) << "level Q";
        }
        size += 4;
    }
    EXPECT_FALSE(qr_encode(text + "x"));
    EXPECT_EQ(qr_encode("")->size, 21);
}
