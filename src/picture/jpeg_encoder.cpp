/*
 * Encodes pixels into a JPEG held in memory: headers, one scan that interleaves three components,
 * and the end marker. `jpeg_encode` builds one `Coding` for brightness and one shared by both
 * chroma components; the headers store the steps of the same quantizers that the scan divides by.
 * The scan takes the picture in squares of 16 by 16 pixels, each giving six blocks that are
 * transformed, quantized and Huffman coded. DC values are predicted from the block before and bits
 * carry over between blocks, so one `ScanWriter` must code them in file order.
 */
#include "picture/jpeg_encoder.h"

#include "picture/jpeg_tables.h"
#include "platform/system/files.h"

#include <algorithm>
#include <bit>
#include <cstdlib>

namespace {

using jpeg_tables::HuffmanSpec;
using jpeg_tables::Table64;
using jpeg_tables::zigzag;

// The frame header stores each side in 16 bits.
constexpr int max_side = 65'535;
constexpr int unit_side = 16; // four luma blocks under one block of each chroma

enum Marker : uint16_t {
    start_of_frame = 0xFFC0,
    huffman_tables = 0xFFC4,
    start_of_image = 0xFFD8,
    end_of_image = 0xFFD9,
    start_of_scan = 0xFFDA,
    quantization_tables = 0xFFDB,
    application_0 = 0xFFE0,
};

/// 8 by 8 samples or coefficients.
using Block = std::array<int32_t, 64>;

struct HuffmanCode {
    uint32_t bits = 0;
    int length = 0;
};

using HuffmanCodes = std::array<HuffmanCode, 256>;

// Codes of one length count upwards, and going to the next length appends a zero bit. Counts of 0,
// 2 and 1 for the lengths 1 to 3 give 00, 01 and 100. The result is indexed by symbol; symbols
// that the table does not list keep length 0.
template <size_t SymbolCount>
constexpr HuffmanCodes jpeg_build_huffman(const HuffmanSpec<SymbolCount>& spec) {
    HuffmanCodes codes{};
    auto symbol = spec.symbols.begin();
    HuffmanCode next{0, 1};
    for (const int count : spec.counts) {
        for (int i = 0; i < count; ++i, ++next.bits)
            codes[*symbol++] = next;
        next = {next.bits * 2, next.length + 1};
    }
    return codes;
}

class Quantizer {
public:
    // `quality` must be at least 1, as it divides. Quality 50 keeps the base steps and 90 takes 20
    // percent of them: a base step of 16 becomes (320 + 50) / 100 = 3. At 100 the percentage is 0,
    // and the clamp makes every step 1.
    Quantizer(const Table64& base_steps, int quality) {
        const int percent = quality < 50 ? 5000 / quality : 200 - 2 * quality;
        for (size_t i = 0; i < base_steps.size(); ++i) {
            const int step = std::clamp((base_steps[i] * percent + 50) / 100, 1, 255);
            // The steps are kept in file order for the header, but the divisors and reciprocals in
            // row order, to match the coefficients.
            m_steps[zigzag[i]] = static_cast<uint8_t>(step);
            m_divisors[i] = step * 8; // the transform leaves its results scaled by 8
            m_reciprocals[i] = ((1 << reciprocal_bits) + m_divisors[i] - 1) / m_divisors[i];
        }
    }

    /// In the file's order.
    const Table64& steps() const { return m_steps; }

    /// From row order into the file's.
    Block quantize(const Block& coefficients) const {
        Block result;
        for (size_t i = 0; i < coefficients.size(); ++i) {
            // Divides by multiplying with a reciprocal that was rounded up. Step 3 has divisor 24
            // and reciprocal 10,923, so a coefficient of 100 gives (100 + 12) * 10,923 >> 18 = 4.
            // Working on the magnitude rounds both signs alike. The largest reciprocal is 32,768,
            // for divisor 8, so the product fits 32 bits while the sum before it is below 65,536.
            const int32_t magnitude =
                (std::abs(coefficients[i]) + m_divisors[i] / 2) * m_reciprocals[i] >> reciprocal_bits;
            result[zigzag[i]] = coefficients[i] < 0 ? -magnitude : magnitude;
        }
        return result;
    }

private:
    static constexpr int reciprocal_bits = 18;

    Table64 m_steps{};
    Block m_divisors{};
    Block m_reciprocals{};
};

/// The tables of either brightness or colour.
struct Coding {
    Quantizer quantizer;
    HuffmanCodes dc;
    HuffmanCodes ac;
};

constexpr int fraction_bits = 13;
constexpr int guard_bits = 2; // kept from the first pass to the second

// For positive values only, since adding a half and truncating rounds those alone to the nearest.
// Callers subtract where a factor is negative.
consteval int32_t fixed(double value) {
    return static_cast<int32_t>(value * (1 << fraction_bits) + 0.5);
}

/// One pass of the Loeffler-Ligtenberg-Moschytz transform over 8 values. `Shift` fraction bits are rounded off.
template <size_t Stride, int Shift>
void transform_line(int32_t* line) {
    const auto at = [line](size_t index) -> int32_t& { return line[index * Stride]; };
    // Adds half of the last kept unit before the shift, so that it rounds instead of always going
    // down.
    const auto store = [&](size_t index, int32_t value) { at(index) = (value + (1 << (Shift - 1))) >> Shift; };

    // The sums and differences are copied before the first `store`, because the results overwrite
    // the inputs. The even outputs need only the sums, the odd ones only the differences.
    const std::array sum{at(0) + at(7), at(1) + at(6), at(2) + at(5), at(3) + at(4)};
    const std::array gap{at(0) - at(7), at(1) - at(6), at(2) - at(5), at(3) - at(4)};

    const int32_t outer = sum[0] - sum[3];
    const int32_t inner = sum[1] - sum[2];
    const int32_t even = (outer + inner) * fixed(0.541196100);
    store(0, (sum[0] + sum[1] + sum[2] + sum[3]) * fixed(1));
    store(4, (sum[0] - sum[1] - sum[2] + sum[3]) * fixed(1));
    store(2, even + outer * fixed(0.765366865));
    store(6, even - inner * fixed(1.847759065));

    const int32_t odd = (gap[0] + gap[1] + gap[2] + gap[3]) * fixed(1.175875602);
    const int32_t pair_03 = -(gap[0] + gap[3]) * fixed(0.899976223);
    const int32_t pair_12 = -(gap[1] + gap[2]) * fixed(2.562915447);
    const int32_t pair_13 = odd - (gap[1] + gap[3]) * fixed(1.961570560);
    const int32_t pair_02 = odd - (gap[0] + gap[2]) * fixed(0.390180644);
    store(1, gap[0] * fixed(1.501321110) + pair_03 + pair_02);
    store(3, gap[1] * fixed(3.072711026) + pair_12 + pair_13);
    store(5, gap[2] * fixed(2.053119869) + pair_12 + pair_02);
    store(7, gap[3] * fixed(0.298631336) + pair_03 + pair_13);
}

// Rows come first and keep two extra bits, which the column pass removes together with the
// fraction bits of its own factors. A block filled with 10 has 320 at the start of each row after
// the first pass, and 640 as its DC value after the second: eight times the true 80, which the
// quantizer's divisors allow for.
Block cosine_transform(Block block) {
    for (size_t row = 0; row < 8; ++row)
        transform_line<1, fraction_bits - guard_bits>(&block[row * 8]);
    for (size_t column = 0; column < 8; ++column)
        transform_line<8, fraction_bits + guard_bits>(&block[column]);
    return block;
}

/// Appends the entropy-coded data to a file.
class ScanWriter {
public:
    explicit ScanWriter(Bytes& file) : m_file(file) {}

    /// Returns the block's DC value, from which the component's next block is predicted.
    int32_t jpeg_encode_block(const Block& samples, const Coding& coding, int32_t previous_dc) {
        constexpr uint8_t end_of_block = 0x00;
        constexpr uint8_t sixteen_zeros = 0xF0;
        const Block values = coding.quantizer.quantize(cosine_transform(samples));
        // Only the difference is coded, but the quantized value itself is returned, so that the
        // prediction matches what a decoder has rebuilt.
        put_value(coding.dc, 0, values[0] - previous_dc);

        size_t zeros = 0;
        for (const int32_t value : std::span(values).subspan(1)) {
            if (value == 0) {
                ++zeros;
                continue;
            }
            // A symbol has room for a run of at most 15 zeros, so longer runs are split: 20 zeros
            // before a 3 become one `sixteen_zeros` and then a symbol with run 4. Splitting waits
            // for a nonzero value, because trailing zeros need no such symbols.
            for (; zeros >= 16; zeros -= 16)
                jpeg_put_bits(coding.ac[sixteen_zeros]);
            put_value(coding.ac, zeros, value);
            zeros = 0;
        }
        // One symbol stands for all the remaining zeros, however many. It must be left out when
        // the last coefficient is not zero, as the block is then already full.
        if (zeros > 0)
            jpeg_put_bits(coding.ac[end_of_block]);
        return values[0];
    }

    /// Fills the last byte with ones.
    void jpeg_flush() { jpeg_put_bits({0x7F, 7}); }

private:
    // The symbol holds the run of zeros in its upper four bits and the value's bit length in the
    // lower four; the value's own bits follow. A negative value is sent as the low bits of itself
    // minus one: -5 after two zeros gives symbol 0x23 and bits 010, where 5 would give 101. Zero,
    // possible for a DC difference, has length 0 and no further bits.
    void put_value(const HuffmanCodes& codes, size_t zeros_before, int32_t value) {
        const auto length = static_cast<size_t>(std::bit_width(static_cast<uint32_t>(std::abs(value))));
        const auto bits = static_cast<uint32_t>(value < 0 ? value - 1 : value);
        jpeg_put_bits(codes[zeros_before << 4 | length]);
        jpeg_put_bits({bits & ((1u << length) - 1), static_cast<int>(length)});
    }

    // `code.bits` must have nothing set above `code.length`, or it would spoil bits already
    // waiting.
    void jpeg_put_bits(HuffmanCode code) {
        m_bits = m_bits << code.length | code.bits;
        for (m_pending += code.length; m_pending >= 8; m_pending -= 8) {
            m_file.push_back(static_cast<uint8_t>(m_bits >> (m_pending - 8)));
            if (m_file.back() == 0xFF)
                m_file.push_back(0); // or it would start a marker
        }
    }

    Bytes& m_file;
    // Only the lowest `m_pending` bits still have to be written; those above them are in the file
    // already and get shifted out.
    uint32_t m_bits = 0;
    // From 0 to 7 between calls, so that adding a code of up to 16 bits cannot overflow `m_bits`.
    int m_pending = 0;
};

// The chroma blocks must start at zero, as `sample_unit` adds up four pixels in each of their
// entries.
struct Unit {
    std::array<Block, 4> luma{};
    Block blue{};
    Block red{};
};

/// Beyond the picture its last column and row repeat.
Unit sample_unit(const ArgbImage& image, int left, int top) {
    Unit unit;
    for (size_t y = 0; y < unit_side; ++y) {
        const auto row = image.row(std::min(top + static_cast<int>(y), image.height - 1));
        for (size_t x = 0; x < unit_side; ++x) {
            const Argb pixel = row[std::min(static_cast<size_t>(left) + x, row.size() - 1)];
            const auto weighted = [pixel](int red, int green, int blue) {
                return (red * red_of(pixel) + green * green_of(pixel) + blue * blue_of(pixel) + 128) >> 8;
            };
            // The first index picks the quarter and the second the place in it: x = 10, y = 3 goes
            // to block 1, entry 26. The weights add up to 256, so white gives 255, and the
            // subtraction centres the range on zero for the transform.
            unit.luma[y / 8 * 2 + x / 8][y % 8 * 8 + x % 8] = weighted(77, 150, 29) - 128;
            // Chroma weights add up to 0, so greys give 0 and nothing has to be subtracted.
            unit.blue[y / 2 * 8 + x / 2] += weighted(-43, -85, 128);
            unit.red[y / 2 * 8 + x / 2] += weighted(128, -107, -21);
        }
    }
    for (Block* chroma : {&unit.blue, &unit.red}) {
        for (int32_t& sum_of_four : *chroma)
            sum_of_four = (sum_of_four + 2) >> 2;
    }
    return unit;
}

// Each component has its own prediction, starting at 0. The order within a unit, four brightness
// blocks, then blue, then red, follows the component list and sampling factors in the headers.
void append_scan(Bytes& file, const ArgbImage& image, const Coding& luma, const Coding& chroma) {
    ScanWriter scan(file);
    int32_t luma_dc = 0;
    int32_t blue_dc = 0;
    int32_t red_dc = 0;
    for (int top = 0; top < image.height; top += unit_side) {
        for (int left = 0; left < image.width; left += unit_side) {
            const Unit unit = sample_unit(image, left, top);
            for (const Block& block : unit.luma)
                luma_dc = scan.jpeg_encode_block(block, luma, luma_dc);
            blue_dc = scan.jpeg_encode_block(unit.blue, chroma, blue_dc);
            red_dc = scan.jpeg_encode_block(unit.red, chroma, red_dc);
        }
    }
    // Up to seven bits may still be waiting, and the end marker must start on a whole byte. If
    // none are, the ones added do not fill a byte and are never written. Nothing can be coded
    // after this.
    scan.jpeg_flush();
}

void append_segment(Bytes& file, Marker marker, std::initializer_list<ByteView> pieces) {
    Bytes contents;
    for (const ByteView piece : pieces)
        append(contents, piece);
    append_be<uint16_t>(file, marker);
    // The length counts its own two bytes but not the marker: the frame header's 15 bytes of
    // contents are stored as 17.
    append_be(file, static_cast<uint16_t>(2 + contents.size()));
    append(file, contents);
}

template <size_t SymbolCount>
Bytes huffman_table(uint8_t class_and_id, const HuffmanSpec<SymbolCount>& spec) {
    // The upper digit is 0 for DC and 1 for AC tables, the lower one the id by which the scan
    // header selects the table.
    Bytes table{class_and_id};
    append(table, spec.counts);
    append(table, spec.symbols);
    return table;
}

void append_headers(Bytes& file, const ArgbImage& image, const Coding& luma, const Coding& chroma) {
    const Bytes jfif{'J', 'F', 'I', 'F', 0, 1, 1, 0, 0, 1, 0, 1, 0, 0};  // version 1.01, square pixels, no thumbnail
    const Bytes frame_components{3, 1, 0x22, 0, 2, 0x11, 1, 3, 0x11, 1}; // each with id, sampling and quantizer
    const Bytes scan_components{3, 1, 0x00, 2, 0x11, 3, 0x11};           // each with id and Huffman tables
    const Bytes all_coefficients{0, 63, 0};
    Bytes precision_and_size{8};
    // The format puts the height before the width.
    append_be(precision_and_size, static_cast<uint16_t>(image.height));
    append_be(precision_and_size, static_cast<uint16_t>(image.width));

    append_be<uint16_t>(file, start_of_image);
    append_segment(file, application_0, {jfif});
    append_segment(file, quantization_tables, {Bytes{0}, luma.quantizer.steps(), Bytes{1}, chroma.quantizer.steps()});
    append_segment(file, start_of_frame, {precision_and_size, frame_components});
    append_segment(file, huffman_tables,
                   {huffman_table(0x00, jpeg_tables::luma_dc), huffman_table(0x10, jpeg_tables::luma_ac),
                    huffman_table(0x01, jpeg_tables::chroma_dc), huffman_table(0x11, jpeg_tables::chroma_ac)});
    // Has to be the last header, since a decoder takes the bytes right after it as coded data.
    append_segment(file, start_of_scan, {scan_components, all_coefficients});
}

} // namespace

std::optional<Bytes> jpeg_encode(const ArgbImage& image, int quality) {
    if (image.empty() || image.width > max_side || image.height > max_side)
        return std::nullopt;
    // Must come before the quantizers are built, which would divide by zero at quality 0.
    quality = std::clamp(quality, 1, 100);
    const Coding luma{Quantizer(jpeg_tables::luma_steps, quality), jpeg_build_huffman(jpeg_tables::luma_dc),
                      jpeg_build_huffman(jpeg_tables::luma_ac)};
    const Coding chroma{Quantizer(jpeg_tables::chroma_steps, quality), jpeg_build_huffman(jpeg_tables::chroma_dc),
                        jpeg_build_huffman(jpeg_tables::chroma_ac)};
    Bytes file;
    append_headers(file, image, luma, chroma);
    append_scan(file, image, luma, chroma);
    append_be<uint16_t>(file, end_of_image);
    return file;
}

bool jpeg_write_file(std::string_view path, const ArgbImage& image, int quality) {
    const auto file = jpeg_encode(image, quality);
    return file && write_file(path, *file);
}
