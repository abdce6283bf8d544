/*
 * Makes test pictures and takes them through Qt, so that tests can hold the project's picture code
 * against an independent one. The pixels of quadrants() can go to a file and back by
 * foreign_file() and foreign_decode(), and with_exif() splices a hand-built orientation segment
 * into a JPEG file.
 */
#include "sample_pictures.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>

ArgbImage quadrants(int width, int height) {
    ArgbImage image(width, height);
    for (int y = 0; y < height; ++y) {
        const auto row = image.row(y);
        // The right colour fills the whole row before the left one covers its half, so at width 17
        // the left gets 8 pixels and the right 9.
        std::fill_n(row.data(), width, y < height / 2 ? green : white);
        std::fill_n(row.data(), width / 2, y < height / 2 ? red : blue);
    }
    return image;
}

Bytes foreign_file(const ArgbImage& image, const char* format) {
    const auto* pixels = reinterpret_cast<const uchar*>(image.pixels.data());
    QBuffer buffer;
    EXPECT_TRUE(QImage(pixels, image.width, image.height, QImage::Format_ARGB32).save(&buffer, format, 100)) << format;
    return {buffer.data().begin(), buffer.data().end()};
}

ArgbImage foreign_decode(ByteView file) {
    QBuffer buffer;
    buffer.setData(text_of(file).data(), static_cast<int>(file.size()));
    QImageReader reader(&buffer);
    reader.setAutoTransform(true);
    // Rows of this format have no padding, so one copy takes the whole picture; a failed read
    // leaves a null image and nothing to copy.
    const QImage decoded = reader.read().convertToFormat(QImage::Format_ARGB32);
    ArgbImage image(decoded.width(), decoded.height());
    std::copy_n(reinterpret_cast<const Argb*>(decoded.constBits()), image.pixels.size(), image.pixels.data());
    return image;
}

Bytes with_exif(ByteView jpeg, uint16_t orientation, ByteOrder order, uint32_t directory) {
    Bytes exif{'E', 'x', 'i', 'f', 0, 0};
    const auto add = [&](auto value) { order == ByteOrder::big ? append_be(exif, value) : append_le(exif, value); };
    append(exif, bytes_of(order == ByteOrder::big ? "MM" : "II"));
    add(uint16_t{42});
    add(directory);
    add(uint16_t{1});      // entries
    add(uint16_t{0x0112}); // tag
    add(uint16_t{3});      // type
    add(uint32_t{1});      // values
    add(orientation);
    // Two bytes fill up the four-byte value field, and four zero bytes say that no directory
    // follows.
    exif.resize(exif.size() + 6);

    Bytes file{0xFF, 0xD8, 0xFF, 0xE1};
    // The length counts its own two bytes, here 32 + 2 = 34, and is big endian whatever order the
    // Exif data has.
    append_be(file, static_cast<uint16_t>(exif.size() + 2));
    append(file, exif);
    append(file, jpeg.subspan(2));
    return file;
}

int color_distance(Argb a, Argb b) {
    return std::max({std::abs(alpha_of(a) - alpha_of(b)), std::abs(red_of(a) - red_of(b)),
                     std::abs(green_of(a) - green_of(b)), std::abs(blue_of(a) - blue_of(b))});
}
