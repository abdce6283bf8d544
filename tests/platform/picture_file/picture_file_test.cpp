/*
 * Checks decode_picture against pictures built in memory: IFF pictures and GIFs written byte by
 * byte here, and PNG, JPEG and WebP files saved by Qt. Expected pixels are either worked out by
 * hand or taken from Qt's own reading of the same bytes. Other tests hand over files that are cut
 * short, damaged or impossible in their claims, where the decoder has to refuse or return a
 * picture of consistent size. The JPEG tests also pin down how large a picture comes back when the
 * caller names a size to cover.
 */
#include "platform/picture_file/picture_file.h"

#include <QBuffer>
#include <QImage>
#include <gmock/gmock.h>
#include <map>
#include <thread>

using testing::ElementsAre;

namespace {

/// An IFF picture of one row. Chunk contents are hexadecimal.
struct Ilbm {
    // The defaults make a valid picture, and a test names just the fields it changes. Designated
    // initializers must follow the order of declaration, so moving a field breaks the tests that
    // name it.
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
        // The pair 0, 2 is the transparent colour's index. It points at the green entry of the
        // default colours, which is why masking 2 gives the key 0x00FF00.
        append(header, Bytes{0, 0, 0, 0, planes, masking, compression, 0, 0, 2, 1, 1, 0, 0, 0, 0});

        Bytes file = to_bytes(bytes_of("FORM....ILBM"));
        const auto add_chunk = [&](std::string_view id, const Bytes& data) {
            append(file, bytes_of(id));
            append_be(file, static_cast<uint32_t>(data.size()));
            append(file, data);
            // Chunks start at even offsets: odd data gets one zero byte that the size field does
            // not count. The one-byte ANNO chunk exercises this, and a reader that forgets the
            // padding would miss every chunk after it.
            file.resize(file.size() + data.size() % 2);
        };
        add_chunk("BMHD", header);
        add_chunk("ANNO", {'x'});
        add_chunk("CMAP", from_hex(colors).value());
        add_chunk("CAMG", from_hex(mode).value());
        add_chunk("BODY", from_hex(body).value());
        // The size after FORM is known only now. It leaves out the eight bytes of the name and of
        // the field itself.
        store_be(file, 4, static_cast<uint32_t>(file.size() - 8));
        return file;
    }

    // A refused picture gives an empty list, so a comparison fails with a message and nothing is
    // read from an empty optional.
    std::vector<Argb> pixels() const { return decode_picture(file()).value_or(DecodedPicture{}).image.pixels; }
};

} // namespace

TEST(Ilbm, PalettePicturesPlainAndPacked) {
    const auto expected = ElementsAre(0xFF000000, 0xFFFF0000, 0xFF00FF00, 0xFF0000FF);
    EXPECT_THAT(Ilbm{}.pixels(), expected);
    // Packed, 01 copies the two bytes 50 00, 80 does nothing, and ff repeats 30 twice. The second
    // plane is thus 3030 where the plain body has 3000, but the extra bits lie beyond the fourth
    // pixel.
    EXPECT_THAT((Ilbm{.compression = 1, .body = "01500080ff30"}.pixels()), expected);
}

TEST(Ilbm, MaskPlaneAndTransparentColor) {
    // The third plane is the mask: a is 1010 in bits, so the first and third pixels are opaque.
    // The others keep their colour and lose only their alpha.
    EXPECT_THAT((Ilbm{.masking = 1, .body = "50003000a000"}.pixels()),
                ElementsAre(0xFF000000, 0x00FF0000, 0xFF00FF00, 0x000000FF));
    EXPECT_EQ(decode_picture(Ilbm{.masking = 2}.file())->color_key, 0x00FF00u);
    EXPECT_FALSE(decode_picture(Ilbm{}.file())->color_key);
}

TEST(Ilbm, TrueColorHalfBrightAndHoldAndModify) {
    // Each plane's row is padded to two bytes, hence four digits for a single pixel. The digit 8
    // sets the leftmost bit, which is that pixel.
    std::string planes(24 * 4, '0');
    planes[7 * 4] = planes[16 * 4] = '8'; // the top bit of red and the lowest of blue
    EXPECT_THAT((Ilbm{.width = 1, .planes = 24, .body = planes}.pixels()), ElementsAre(0xFF800001));

    const std::string body = "c00000000000000000004000"; // 1, then 33
    // Half-bright: 33 is 32 + 1, colour 1 at half strength, so FF becomes 7F.
    EXPECT_THAT((Ilbm{.width = 2, .planes = 6, .mode = "00000080", .body = body}.pixels()),
                ElementsAre(0xFFFF0000, 0xFF7F0000));
    // Hold and modify: 33 is 10 0001 in bits. The upper two say to replace red, the lower four
    // give 1, widened to 0x11, and green and blue stay as in the pixel before.
    EXPECT_THAT((Ilbm{.width = 2, .planes = 6, .mode = "00000800", .body = body}.pixels()),
                ElementsAre(0xFFFF0000, 0xFF110000));
}

TEST(Ilbm, RefusesWhatIsShortOrImpossible) {
    // Height 2 needs eight bytes of body where there are four, and 7f announces 128 literal bytes
    // where one follows. The last picture claims over four thousand million pixels.
    for (const Ilbm& picture :
         {Ilbm{.width = 0}, Ilbm{.height = 2}, Ilbm{.planes = 0}, Ilbm{.planes = 9}, Ilbm{.compression = 2},
          Ilbm{.compression = 1, .body = "7f00"}, Ilbm{.width = 65535, .height = 65535, .compression = 1}})
        EXPECT_FALSE(decode_picture(picture.file()));

    // BODY comes last and is exactly as long as needed, so every shorter prefix lacks something,
    // down to the empty one.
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
    // The threads join when they are destroyed, before the lambda and the bytes it refers to, so
    // both finish within the test. A failed ASSERT in the lambda leaves that thread's call only.
    const std::jthread first(decode);
    const std::jthread second(decode);
}

TEST(PictureFile, OtherFormatsThatQtKnowsAreNotTried) {
    // This is a one-pixel bitmap in plain text, valid in a format that Qt has a reader for.
    EXPECT_FALSE(decode_picture(bytes_of("P1 1 1 1 ")));
}

namespace {

/// A picture of `width` x `height` in a format of Qt's, and Qt's own reading of that file.
struct Sample {
    Bytes file;
    QImage decoded;
};

// Red grows with x and blue with y, so a swapped or shifted pixel shows. In a 40 x 30 picture both
// stay within a byte, at most 195 and 87. In larger ones x * 5 spills into the alpha bits, which
// are already set, and y * 3 into green; those tests look at sizes alone.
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
    // Read back from the file, not taken from the drawing, because lossy formats change the pixels
    // when saving.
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
    // Covering 200 x 100 needs the larger of 200/1600 and 100/1200, which is one eighth: 200 x
    // 150. A size beyond the file's own, as in the call for 3000, does not enlarge it.
    const auto shown = decode_picture(file.file, {200, 100});
    ASSERT_TRUE(shown);
    EXPECT_EQ(std::pair(shown->image.width, shown->image.height), std::pair(200, 150));
    EXPECT_EQ(decode_picture(file.file, {3000, 3000})->image.width, 1600);

    // In eighths: the decoder's own smallest size that still covers, which the caller scales the rest of the way.
    const std::pair<CoverSize, std::pair<int, int>> eighths[] = {
        {{500, 300, true}, {600, 450}},     // three eighths
        {{200, 100, true}, {200, 150}},     // one eighth is the least
        {{1500, 1000, true}, {1600, 1200}}, // more than seven eighths: whole
        {{1400, 600, true}, {1400, 1050}},  // exactly seven
    };
    // For 500 x 300 the width asks for 2.5 eighths and the height for 2; the larger, rounded up,
    // is three, so 600 x 450 comes back.
    for (const auto& [cover, size] : eighths) {
        const auto decoded = decode_picture(file.file, cover);
        ASSERT_TRUE(decoded);
        EXPECT_EQ(std::pair(decoded->image.width, decoded->image.height), size) << cover.width << "x" << cover.height;
    }

    const Sample lossless = sample(400, 300, "png"); // decoded whole, and scaled by whoever wants it smaller
    EXPECT_EQ(decode_picture(lossless.file, {40, 30})->image.width, 400);
}

namespace {

/// A GIF of the first 256 colours of a table of our own.
Bytes encode_gif(int width, int height, const std::vector<uint8_t>& indices, bool interlaced,
                 std::optional<uint8_t> transparent, bool compress) {
    Bytes file = to_bytes(bytes_of("GIF89a"));
    const auto le16 = [&](int value) {
        file.push_back(static_cast<uint8_t>(value));
        file.push_back(static_cast<uint8_t>(value >> 8));
    };
    le16(width);
    le16(height);
    file.insert(file.end(), {0xF7, 0, 0}); // a global table of 256 colours
    // The three bytes follow from the index alone, and GifsDecodeAsQtDecodesThem repeats the
    // formula for its expected colours: change both together.
    for (int index = 0; index < 256; ++index)
        file.insert(file.end(),
                    {static_cast<uint8_t>(index), static_cast<uint8_t>(255 - index), static_cast<uint8_t>(index * 7)});
    if (transparent)
        file.insert(file.end(), {0x21, 0xF9, 4, 1, 0, 0, *transparent, 0});
    file.push_back(0x2C);
    le16(0);
    le16(0);
    le16(width);
    le16(height);
    file.push_back(interlaced ? 0x40 : 0);
    // Pixels of eight bits: codes 0 to 255 are the colours, 256 clears the table, 257 ends the
    // data, and 258 is the first free code. Codes therefore start nine bits wide.
    file.push_back(8);

    std::vector<int> order;
    // Interlaced rows are stored in four passes. Ten rows would come as 0 8, 4, 2 6, 1 3 5 7 9.
    for (const auto& [start, step] : {std::pair(0, 8), std::pair(4, 8), std::pair(2, 4), std::pair(1, 2)}) {
        for (int row = start; interlaced && row < height; row += step)
            order.push_back(row);
    }
    for (int row = 0; !interlaced && row < height; ++row)
        order.push_back(row);

    // LZW as encoders write it, with codes that grow to twelve bits and a clear code when the table is full; with
    // `compress` false, every code is a single pixel.
    Bytes codes;
    uint32_t bits = 0;
    int bit_count = 0;
    int code_bits = 9;
    // Packs codes with the lowest bit first. Fewer than eight bits wait between calls, so a code
    // of twelve always fits the 32-bit store.
    const auto put_code = [&](int code) {
        bits |= static_cast<uint32_t>(code) << bit_count;
        for (bit_count += code_bits; bit_count >= 8; bit_count -= 8, bits >>= 8)
            codes.push_back(static_cast<uint8_t>(bits));
    };
    std::map<std::pair<int, uint8_t>, int> table;
    int next_code = 258;
    int current = -1;
    put_code(256);
    for (const int row : order) {
        for (int x = 0; x < width; ++x) {
            const uint8_t pixel = indices[static_cast<size_t>(row * width + x)];
            if (current < 0) {
                current = pixel;
                continue;
            }
            if (const auto known = table.find({current, pixel}); compress && known != table.end()) {
                current = known->second;
                continue;
            }
            put_code(current);
            if (compress)
                table[{current, pixel}] = next_code;
            // A decoder adds an entry for every code after the first, even when nothing is
            // compressed, so the count advances in both modes. It lags one entry behind: the width
            // grows once 512 has been assigned here, when the decoder has just filled 511.
            if (++next_code > (1 << code_bits) && code_bits < 12)
                ++code_bits;
            // Uncompressed data clears after 250 codes, at 508, before the width could grow beyond
            // nine bits. Compressed data goes on until 4095, still within twelve bits.
            if (next_code >= 4095 || !compress) {
                if (next_code >= 250 + 258 || compress) {
                    put_code(256);
                    table.clear();
                    next_code = 258;
                    code_bits = 9;
                }
            }
            current = pixel;
        }
    }
    // The last string is still pending here. The picture needs at least one pixel, or current
    // would be -1.
    put_code(current);
    put_code(257);
    if (bit_count > 0)
        codes.push_back(static_cast<uint8_t>(bits));
    // The data is cut into blocks of at most 255 bytes, each after its length. The zero written
    // afterwards ends the list, and 0x3B ends the file.
    for (size_t at = 0; at < codes.size(); at += 255) {
        const size_t size = std::min<size_t>(255, codes.size() - at);
        file.push_back(static_cast<uint8_t>(size));
        file.insert(file.end(), codes.begin() + static_cast<std::ptrdiff_t>(at),
                    codes.begin() + static_cast<std::ptrdiff_t>(at + size));
    }
    file.insert(file.end(), {0, 0x3B});
    return file;
}

} // namespace

TEST(PictureFile, GifsDecodeAsQtDecodesThem) {
    constexpr int width = 211;
    constexpr int height = 97;
    std::vector<uint8_t> indices(width * height);
    // Slowly changing indices are mixed with scattered ones. The transparent index 62 does occur:
    // pixel 2 gives 2 * 31 = 62.
    for (size_t i = 0; i < indices.size(); ++i)
        indices[i] = static_cast<uint8_t>(i % 3 == 0 ? i / 40 % 7 : i * 31 % 251);
    for (const bool interlaced : {false, true}) {
        for (const bool compress : {false, true}) {
            for (const std::optional<uint8_t> transparent : {std::optional<uint8_t>(), std::optional<uint8_t>(62)}) {
                SCOPED_TRACE(std::to_string(interlaced) + std::to_string(compress)
                             + std::to_string(transparent.has_value()));
                const Bytes file = encode_gif(width, height, indices, interlaced, transparent, compress);
                const QImage qt = QImage::fromData(file.data(), static_cast<int>(file.size()), "gif")
                                      .convertToFormat(QImage::Format_ARGB32);
                ASSERT_EQ(qt.width(), width);
                const auto ours = decode_picture(file);
                ASSERT_TRUE(ours);
                ASSERT_EQ(std::pair(ours->image.width, ours->image.height), std::pair(width, height));
                int differences = 0;
                for (int y = 0; y < height; ++y) {
                    for (int x = 0; x < width; ++x) {
                        const Argb theirs = qt.pixel(x, y);
                        const Argb mine = ours->image.at(x, y);
                        const uint8_t index = indices[static_cast<size_t>(y * width + x)];
                        // An empty optional equals no index, so without a transparent colour every
                        // pixel is expected opaque.
                        const Argb meant =
                            index == transparent ? 0 : opaque(make_rgb(index, 255 - index, index * 7 & 0xFF));
                        // Where the expected pixel is transparent, only the alpha counts, as its
                        // colour is never seen. Differences are summed so that a broken decoder
                        // gives one failure per variant, not thousands.
                        differences += alpha_of(theirs) == 0 ? alpha_of(mine) != 0 : mine != theirs;
                        differences += alpha_of(meant) == 0 ? alpha_of(mine) != 0 : mine != meant;
                    }
                }
                EXPECT_EQ(differences, 0);
            }
        }
    }
}

TEST(PictureFile, ADamagedGifGivesWhatItHoldsOrNothing) {
    std::vector<uint8_t> indices(64 * 48);
    for (size_t i = 0; i < indices.size(); ++i)
        indices[i] = static_cast<uint8_t>(i / 5 % 9);
    const Bytes whole = encode_gif(64, 48, indices, true, 3, true);
    for (size_t size = 0; size < whole.size(); size += 7) {
        const auto picture = decode_picture(ByteView(whole).first(size));
        if (picture) {
            // A cut file may still give a picture, but then with all its pixels, not only the rows
            // that arrived.
            EXPECT_EQ(picture->image.pixels.size(), 64U * 48U);
        }
    }
    // Starts behind the six bytes of the signature, so that the damage reaches the GIF reading
    // itself. The mask changes with the position to vary the damage.
    for (size_t at = 6; at < whole.size(); ++at) {
        Bytes damaged = whole;
        damaged[at] ^= static_cast<uint8_t>(0x5A + at);
        if (const auto picture = decode_picture(damaged)) {
            // The damaged byte may belong to the width or height, so the original size cannot be
            // expected, only one within the decoder's limits.
            EXPECT_TRUE(is_decodable_size(picture->image.width, picture->image.height));
        }
    }
}
