/*
 * Encodes up to 151 bytes as a QR symbol in the smallest version that holds them. The data becomes
 * a padded run of words, which is cut into blocks, given Reed-Solomon check words and interleaved.
 * A Matrix then draws the fixed patterns, marks their modules and lays the bits into the free
 * ones. That matrix stays unmasked: each of the eight masks is tried on a copy and scored by the
 * penalty functions, and the symbol with the lowest score is returned.
 */
#include "picture/qr_encoder.h"

#include "base/bytes.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdlib>

// ISO/IEC 18004, as far as byte mode at level Q in versions 1 to 10 needs it.

namespace {

struct Version {
    int number;
    size_t codewords;
    size_t check_words_per_block;
    size_t blocks;

    int size() const { return 17 + 4 * number; }
    size_t data_words() const { return codewords - check_words_per_block * blocks; }
    size_t length_bits() const { return number < 10 ? 8 : 16; }
    // The mode's four bits and the length field are taken off first. Version 1 has 26 - 13 = 13
    // data words, so (104 - 4 - 8) / 8 = 11 bytes; version 10 has 154 and holds 151.
    size_t capacity() const { return (8 * data_words() - 4 - length_bits()) / 8; }
};

constexpr Version versions[] = {
    {1, 26, 13, 1},  {2, 44, 22, 1},  {3, 70, 18, 2},  {4, 100, 26, 2}, {5, 134, 18, 4},
    {6, 172, 24, 4}, {7, 196, 18, 6}, {8, 242, 22, 6}, {9, 292, 20, 8}, {10, 346, 24, 8},
};

constexpr int timing_line = 6;
constexpr unsigned mask_count = 8;

Bytes data_words(std::string_view data, const Version& version) {
    // The mode and the terminator are half a byte each, so everything between them is shifted by that much.
    constexpr uint8_t byte_mode = 0b0100;
    Bytes payload(version.length_bits() / 8);
    // The low byte is enough even for a two-byte length, whose high byte stays zero, as no version
    // here holds more than 151 bytes.
    payload.back() = static_cast<uint8_t>(data.size());
    append(payload, bytes_of(data));

    // "A" gives the payload 01 41 and so the words 40 14 10, in hexadecimal. The last half byte,
    // left zero, is the terminator.
    Bytes words{byte_mode << 4};
    for (const uint8_t byte : payload) {
        words.back() |= byte >> 4;
        words.push_back(static_cast<uint8_t>(byte << 4));
    }
    for (bool first = true; words.size() < version.data_words(); first = !first)
        words.push_back(first ? 0xEC : 0x11);
    return words;
}

/// In GF(256).
uint8_t multiply(uint8_t a, uint8_t b) {
    constexpr int field_polynomial = 0x11D;
    int product = 0;
    // From the top bit of `b` down: double, reduce, add. `product` stays below 256, so its shift
    // by 7 is 0 or 1; 0x80 times 2 is 0x100 ^ 0x11D = 0x1D.
    for (int bit = 7; bit >= 0; --bit)
        product = (product << 1) ^ (product >> 7) * field_polynomial ^ (b >> bit & 1) * a;
    return static_cast<uint8_t>(product);
}

/// The coefficients, highest first, of the product of (x - 2^i) for all i below `degree`.
Bytes generator_polynomial(size_t degree) {
    Bytes polynomial{1};
    for (uint8_t root = 1; polynomial.size() <= degree; root = multiply(root, 2)) {
        polynomial.push_back(0);
        // Backwards, so that the coefficient at i - 1 is still the old one. Degree 2 goes from 1
        // through 1, 1 to 1, 3, 2.
        for (size_t i = polynomial.size() - 1; i > 0; --i)
            polynomial[i] ^= multiply(polynomial[i - 1], root);
    }
    return polynomial;
}

Bytes reed_solomon_remainder(ByteView block, ByteView generator) {
    Bytes rest = to_bytes(block);
    rest.resize(block.size() + generator.size() - 1);
    // Long division by a generator that starts with 1, so rest[i] is itself the quotient's term.
    // It would cancel to zero, so it is left alone and the terms begin at 1.
    for (size_t i = 0; i < block.size(); ++i) {
        for (size_t term = 1; term < generator.size(); ++term)
            rest[i + term] ^= multiply(generator[term], rest[i]);
    }
    return to_bytes(ByteView(rest).subspan(block.size()));
}

/// The last block is the longest.
void append_interleaved(Bytes& to, const std::vector<Bytes>& blocks) {
    // Takes the first word of each block, then the second, and so on. The columns run to the last
    // block's length, so a longer block elsewhere would lose words.
    for (size_t column = 0; column < blocks.back().size(); ++column) {
        for (const Bytes& block : blocks) {
            if (column < block.size())
                to.push_back(block[column]);
        }
    }
}

Bytes all_codewords(std::string_view data, const Version& version) {
    const Bytes words = data_words(data, version);
    const Bytes generator = generator_polynomial(version.check_words_per_block);
    std::vector<Bytes> data_blocks;
    std::vector<Bytes> check_blocks;
    ByteReader reader(words);
    for (size_t blocks_left = version.blocks; blocks_left > 0; --blocks_left) {
        // Spreads the remainder over the last blocks: 154 words in 8 blocks make six of 19 and two
        // of 20.
        const ByteView block = reader.take(reader.remaining() / blocks_left);
        data_blocks.push_back(to_bytes(block));
        check_blocks.push_back(reed_solomon_remainder(block, generator));
    }
    Bytes sequence;
    append_interleaved(sequence, data_blocks);
    append_interleaved(sequence, check_blocks);
    return sequence;
}

/// `value` followed by its BCH check bits.
unsigned with_check_bits(unsigned value, unsigned generator) {
    const auto shifted = value << (std::bit_width(generator) - 1);
    unsigned rest = shifted;
    // Ends when the rest is narrower than the generator, also at zero, whose width is 0. Version 7
    // with 0x1F25 gives 0x07C94.
    while (std::bit_width(rest) >= std::bit_width(generator))
        rest ^= generator << (std::bit_width(rest) - std::bit_width(generator));
    return shifted | rest;
}

bool mask_inverts(unsigned mask, int column, int row) {
    const int product = row * column;
    // The index is the mask number that qr_place_format writes, and a reader undoes the mask by
    // that number, so the order is fixed.
    const std::array<int, mask_count> remainders{
        (row + column) % 2,
        row % 2,
        column % 3,
        (row + column) % 3,
        (row / 2 + column / 3) % 2,
        product % 2 + product % 3,
        (product % 2 + product % 3) % 2,
        ((row + column) % 2 + product % 3) % 2,
    };
    return remainders[mask] == 0;
}

std::vector<int> alignment_positions(const Version& version) {
    const int last = version.size() - 7;
    if (version.number == 1)
        return {};
    if (version.number < 7)
        return {timing_line, last};
    return {timing_line, (timing_line + last) / 2, last};
}

// The symbol before masking. m_is_function marks the modules that neither the data nor a mask may
// touch.
class Matrix {
public:
    Matrix(const Version& version, ByteView codewords)
        : m_size(version.size()), m_dark(static_cast<size_t>(m_size * m_size)), m_is_function(m_dark.size()) {
        // The timing lines run the full width first, and the finders then overwrite their ends.
        // Every fixed pattern has to be marked before place_data, which fills whatever is
        // unmarked.
        for (int i = 0; i < m_size; ++i)
            set_mirrored_functions(i, timing_line, i % 2 == 0);
        qr_place_finder(3, 3);
        qr_place_finder(m_size - 4, 3);
        qr_place_finder(3, m_size - 4);
        place_alignment(alignment_positions(version));
        qr_place_format(0); // reserves its modules
        place_version(version.number);
        place_data(codewords);
    }

    QrSymbol masked(unsigned mask) const {
        Matrix copy = *this;
        copy.qr_apply_mask(mask);
        copy.qr_place_format(mask);
        return {m_size, std::move(copy.m_dark)};
    }

private:
    size_t index_of(int column, int row) const { return static_cast<size_t>(row * m_size + column); }

    void set_function(int column, int row, bool dark) {
        if (column < 0 || column >= m_size || row < 0 || row >= m_size)
            return;
        m_dark[index_of(column, row)] = dark;
        m_is_function[index_of(column, row)] = true;
    }

    void set_mirrored_functions(int a, int b, bool dark) {
        set_function(a, b, dark);
        set_function(b, a, dark);
    }

    /// Square rings around a centre, from the inside out.
    void place_rings(int column, int row, std::initializer_list<bool> dark_rings) {
        const int reach = static_cast<int>(dark_rings.size()) - 1;
        for (int dy = -reach; dy <= reach; ++dy) {
            for (int dx = -reach; dx <= reach; ++dx)
                set_function(column + dx, row + dy, dark_rings.begin()[std::max(std::abs(dx), std::abs(dy))]);
        }
    }

    void qr_place_finder(int column, int row) { place_rings(column, row, {true, true, false, true, false}); }

    void place_alignment(const std::vector<int>& positions) {
        for (const int row : positions) {
            for (const int column : positions) {
                const int farther = std::max(row, column);
                // Three corners of the grid belong to finders. With positions 6 and 18 that leaves
                // just the pattern at 18, 18.
                const bool at_finder =
                    std::min(row, column) == timing_line && (farther == timing_line || farther == positions.back());
                if (!at_finder)
                    place_rings(column, row, {true, false, true});
            }
        }
    }

    void qr_place_format(unsigned mask) {
        constexpr unsigned level_q = 0b11;
        constexpr int line = 8;
        // Skips the timing line: 5 stays 5, but 6 becomes 7.
        const auto past_timing = [](int place) { return place < timing_line ? place : place + 1; };
        const unsigned bits = with_check_bits(level_q << 3 | mask, 0x537) ^ 0x5412;
        for (int i = 0; i < 15; ++i) {
            const bool dark = bits >> i & 1;
            if (i < 8) {
                set_function(line, past_timing(i), dark);
                set_function(m_size - 1 - i, line, dark);
            } else {
                set_function(past_timing(14 - i), line, dark);
                set_function(line, m_size - 15 + i, dark);
            }
        }
        // This module is dark in every symbol, and marking it keeps data and masks off it.
        set_function(line, m_size - 8, true);
    }

    void place_version(int number) {
        if (number < 7)
            return;
        const unsigned bits = with_check_bits(static_cast<unsigned>(number), 0x1F25);
        // Lowest bit first into a block of 3 by 6 beside the top right finder, and mirrored beside
        // the bottom left one.
        for (int i = 0; i < 18; ++i)
            set_mirrored_functions(m_size - 11 + i % 3, i / 3, bits >> i & 1);
    }

    /// Up and down through pairs of columns, from the right.
    void place_data(ByteView codewords) {
        size_t bit = 0;
        bool upwards = true;
        for (int right = m_size - 1; right > 0; right -= 2, upwards = !upwards) {
            // The vertical timing line takes a whole column, so the pairs shift by one: 8 and 7
            // are followed by 5 and 4.
            if (right == timing_line)
                --right;
            // Even steps take the right column, odd ones the left. Modules left over when the bits
            // run out stay light until the mask.
            for (int step = 0; step < 2 * m_size && bit < 8 * codewords.size(); ++step) {
                const size_t index = index_of(right - step % 2, upwards ? m_size - 1 - step / 2 : step / 2);
                if (m_is_function[index])
                    continue;
                m_dark[index] = codewords[bit / 8] >> (7 - bit % 8) & 1;
                ++bit;
            }
        }
    }

    void qr_apply_mask(unsigned mask) {
        for (int row = 0; row < m_size; ++row) {
            for (int column = 0; column < m_size; ++column) {
                if (!m_is_function[index_of(column, row)] && mask_inverts(mask, column, row))
                    m_dark[index_of(column, row)].flip();
            }
        }
    }

    // Declared in this order because the constructor sizes each vector from the member before it.
    int m_size;
    std::vector<bool> m_dark;
    std::vector<bool> m_is_function;
};

/// For long runs and for what looks like a finder. A line is a text of "#" and ".".
int line_penalty(const std::string& line) {
    int penalty = 0;
    for (size_t start = 0, end = 0; start < line.size(); start = end) {
        end = std::min(line.find_first_not_of(line[start], start), line.size());
        if (end - start >= 5)
            penalty += static_cast<int>(end - start) - 2;
    }
    // The margin around the symbol counts as light, so a finder pattern at the edge is found too.
    const std::string padded = "...." + line + "....";
    for (const std::string_view pattern : {"....#.###.#", "#.###.#...."}) {
        for (size_t at = padded.find(pattern); at != std::string::npos; at = padded.find(pattern, at + 1))
            penalty += 40;
    }
    return penalty;
}

int block_penalty(const QrSymbol& symbol) {
    int penalty = 0;
    for (int y = 1; y < symbol.size; ++y) {
        for (int x = 1; x < symbol.size; ++x) {
            const int dark = symbol.is_dark(x, y) + symbol.is_dark(x - 1, y) + symbol.is_dark(x, y - 1)
                             + symbol.is_dark(x - 1, y - 1);
            if (dark == 0 || dark == 4)
                penalty += 3;
        }
    }
    return penalty;
}

/// For each five per cent by which the dark modules are off one half.
int balance_penalty(const QrSymbol& symbol) {
    const int total = symbol.size * symbol.size;
    const auto dark = static_cast<int>(std::count(symbol.modules.begin(), symbol.modules.end(), true));
    // Rounds the distance up to whole steps and takes one off: 265 dark of 441 is 60.1 per cent,
    // so (890 + 440) / 441 = 3, less one, costs 20.
    return 10 * std::max(0, (std::abs(20 * dark - 10 * total) + total - 1) / total - 1);
}

int penalty_of(const QrSymbol& symbol) {
    int penalty = block_penalty(symbol) + balance_penalty(symbol);
    for (int line = 0; line < symbol.size; ++line) {
        std::string row;
        std::string column;
        for (int i = 0; i < symbol.size; ++i) {
            row += symbol.is_dark(i, line) ? '#' : '.';
            column += symbol.is_dark(line, i) ? '#' : '.';
        }
        penalty += line_penalty(row) + line_penalty(column);
    }
    return penalty;
}

} // namespace

std::optional<QrSymbol> qr_encode(std::string_view data) {
    const auto version = std::ranges::find_if(versions, [&](const Version& v) { return v.capacity() >= data.size(); });
    if (version == std::end(versions))
        return std::nullopt;

    const Matrix matrix(*version, all_codewords(data, *version));
    std::array<int, mask_count> penalties{};
    for (unsigned mask = 0; mask < mask_count; ++mask)
        penalties[mask] = penalty_of(matrix.masked(mask));
    // On a tie the lowest mask wins. Its symbol is built again, as the trials were not kept.
    return matrix.masked(static_cast<unsigned>(std::ranges::min_element(penalties) - penalties.begin()));
}
