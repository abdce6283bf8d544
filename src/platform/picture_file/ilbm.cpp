/*
 * Decodes IFF ILBM pictures, whose rows are stored as separate bit planes, into ARGB pixels.
 * `decode_ilbm` first collects views of the chunks it needs, then checks the header, and only then
 * unpacks the body and builds the palette. `decode_row` gathers each pixel's bits from the planes
 * and turns them into a colour by palette, by hold-and-modify or directly. The chunk views point
 * into the caller's file, which has to outlive them. The picture is allocated only once the body
 * has proved long enough for the size in the header.
 */
#include "platform/picture_file/ilbm.h"

#include <algorithm>
#include <array>

namespace {

constexpr size_t form_header_size = 12;
constexpr size_t chunk_header_size = 8;
constexpr uint32_t mode_hold_and_modify = 0x800;
constexpr uint32_t mode_half_bright = 0x80;

enum class Masking : uint8_t { none = 0, mask_plane = 1, transparent_color = 2 };
enum class Compression : uint8_t { none = 0, byte_run = 1 };

struct Chunks {
    ByteView header;
    ByteView colors;
    uint32_t display_mode = 0;
    ByteView body;
};

struct Header {
    int width = 0;
    int height = 0;
    int planes = 0;
    Masking masking = Masking::none;
    Compression compression = Compression::none;
    uint16_t transparent_index = 0;

    // At most 8 planes give values up to 255, so any pixel value is a valid index into the 256
    // entries.
    bool has_palette() const { return planes <= 8; }
    // Plane rows are padded to whole 16-bit words: a width of 17 takes 4 bytes.
    size_t plane_row_size() const { return static_cast<size_t>((width + 15) / 16 * 2); }
    size_t row_size() const {
        return plane_row_size() * static_cast<size_t>(planes + (masking == Masking::mask_plane));
    }
};

using Palette = std::array<Rgb, 256>;

// Needs a file of at least `form_header_size` bytes, which `is_ilbm` ensures. The search ends at
// the first body that is not empty, so chunks after it have no effect; of repeated chunks before
// it, the last counts.
Chunks find_chunks(ByteView file) {
    Chunks chunks;
    ByteReader reader(file.subspan(form_header_size));
    while (chunks.body.empty() && reader.remaining() >= chunk_header_size) {
        const std::string_view id = text_of(reader.take(4));
        const size_t size = reader.be<uint32_t>();
        // A chunk that claims more than the file holds is cut to what is there; whether that is
        // enough is decided by its reader.
        const ByteView data = reader.take(std::min(size, reader.remaining()));
        // Chunks of odd size are followed by a padding byte that their size leaves out.
        reader.take(size % 2);
        if (id == "BMHD")
            chunks.header = data;
        else if (id == "CMAP")
            chunks.colors = data;
        else if (id == "CAMG")
            chunks.display_mode = ByteReader(data).be<uint32_t>();
        else if (id == "BODY")
            chunks.body = data;
    }
    return chunks;
}

std::optional<Header> read_header(ByteView chunk) {
    ByteReader reader(chunk);
    Header header;
    header.width = reader.be<uint16_t>();
    header.height = reader.be<uint16_t>();
    reader.take(4); // position
    header.planes = reader.be<uint8_t>();
    // Any byte is accepted here; values other than 1 and 2 act as no masking at all. An unknown
    // compression, however, is refused below.
    header.masking = Masking{reader.be<uint8_t>()};
    header.compression = Compression{reader.be<uint8_t>()};
    reader.take(1);
    header.transparent_index = reader.be<uint16_t>();

    const bool known_depth = (header.planes >= 1 && header.planes <= 8) || header.planes == 24 || header.planes == 32;
    if (!reader.ok() || !known_depth || header.compression > Compression::byte_run
        || !is_decodable_size(header.width, header.height))
        return std::nullopt;
    return header;
}

/// The first `size` bytes. They grow with the input, so a short file cannot claim much memory.
std::optional<Bytes> unpack_byte_runs(ByteView packed, size_t size) {
    Bytes bytes;
    ByteReader reader(packed);
    while (bytes.size() < size && reader.ok()) {
        // A control of 2 copies the next 3 bytes, -3 repeats the next byte 4 times, and -128 does
        // nothing. The last run may go beyond `size`; the surplus is never read.
        const int control = reader.be<int8_t>();
        if (control >= 0)
            append(bytes, reader.take(static_cast<size_t>(control + 1)));
        else if (control != -128)
            bytes.insert(bytes.end(), static_cast<size_t>(1 - control), reader.be<uint8_t>());
    }
    return reader.ok() ? std::optional(std::move(bytes)) : std::nullopt;
}

std::optional<Bytes> read_planes(const Header& header, ByteView body) {
    const size_t size = header.row_size() * static_cast<size_t>(header.height);
    if (header.compression == Compression::byte_run)
        return unpack_byte_runs(body, size);
    return body.size() >= size ? std::optional(to_bytes(body.first(size))) : std::nullopt;
}

Palette read_palette(const Header& header, const Chunks& chunks) {
    Palette palette{};
    // Without a colour map the indexes become an even grey ramp: 2 planes give 0, 85, 170 and 255.
    if (chunks.colors.empty() && header.has_palette()) {
        const int last = (1 << header.planes) - 1;
        for (int index = 0; index <= last; ++index)
            palette[static_cast<size_t>(index)] = static_cast<Rgb>(index * 255 / last) * 0x010101;
    }
    for (size_t index = 0; index < std::min(palette.size(), chunks.colors.size() / 3); ++index) {
        const ByteView color = chunks.colors.subspan(index * 3);
        palette[index] = make_rgb(color[0], color[1], color[2]);
    }
    // Has to follow the copying of the colour map, as entries 32 to 63 are the first 32 at half
    // brightness. The mask removes the bit that each channel shifts into the one below: 0xFF8040
    // becomes 0x7F4020.
    if ((chunks.display_mode & mode_half_bright) && header.planes == 6) {
        for (size_t index = 0; index < 32; ++index)
            palette[32 + index] = palette[index] >> 1 & 0x7F7F7F;
    }
    return palette;
}

/// The top two bits say which channel of the left neighbour the others replace, or that they are a palette index.
Rgb hold_and_modify(Rgb left, uint32_t value, int planes, const Palette& palette) {
    const int data_bits = planes - 2;
    const uint32_t largest = (1u << data_bits) - 1;
    const uint32_t data = value & largest;
    const uint32_t control = value >> data_bits;
    if (control == 0)
        return palette[data];
    constexpr std::array channel_shifts{0, 16, 8}; // blue, red, green
    const int shift = channel_shifts[control - 1];
    return (left & ~(0xFFu << shift)) | data * 255 / largest << shift;
}

// A row holds its planes one after another, with the leftmost pixel in the highest bit: x = 10 is
// bit 5 of byte 1. The mask plane, where there is one, follows the colour planes and has the index
// `planes`.
bool plane_bit(const Header& header, ByteView row, int plane, int x) {
    return row[header.plane_row_size() * static_cast<size_t>(plane) + static_cast<size_t>(x / 8)] >> (7 - x % 8) & 1;
}

void decode_row(const Header& header, const Palette& palette, bool modifies, ByteView row, std::span<Argb> pixels) {
    // Each row starts from entry 0, which is the left neighbour of its first pixel for
    // hold-and-modify.
    Rgb color = palette[0];
    for (int x = 0; x < header.width; ++x) {
        uint32_t value = 0;
        for (int plane = 0; plane < header.planes; ++plane)
            value |= uint32_t{plane_bit(header, row, plane, x)} << plane;

        if (!header.has_palette())
            color = make_rgb(blue_of(value), green_of(value), red_of(value)); // the planes start with red
        else
            color = modifies ? hold_and_modify(color, value, header.planes, palette) : palette[value];

        // A clear bit in the mask plane hides the pixel; its colour is still kept, with alpha 0.
        const bool masked = header.masking == Masking::mask_plane && !plane_bit(header, row, header.planes, x);
        const int alpha = header.planes == 32 ? alpha_of(value) : 255;
        pixels[static_cast<size_t>(x)] = with_alpha(color, masked ? 0 : alpha);
    }
}

} // namespace

bool is_ilbm(ByteView file) {
    const std::string_view text = text_of(file);
    return text.size() >= form_header_size && text.starts_with("FORM") && text.substr(8, 4) == "ILBM";
}

std::optional<DecodedPicture> decode_ilbm(ByteView file) {
    if (!is_ilbm(file))
        return std::nullopt;
    const Chunks chunks = find_chunks(file);
    const auto header = read_header(chunks.header);
    const auto planes = header ? read_planes(*header, chunks.body) : std::nullopt;
    if (!planes)
        return std::nullopt;

    const Palette palette = read_palette(*header, chunks);
    // The flag counts only at these two depths; elsewhere the values stay plain palette indexes.
    const bool modifies = (chunks.display_mode & mode_hold_and_modify) && (header->planes == 6 || header->planes == 8);
    DecodedPicture picture{ArgbImage(header->width, header->height)};
    ByteReader rows(*planes);
    for (int y = 0; y < header->height; ++y)
        decode_row(*header, palette, modifies, rows.take(header->row_size()), picture.image.row(y));

    // Only colours that the file itself lists can become the key, so a grey ramp made up in
    // `read_palette` never supplies one.
    const size_t color_count = std::min(palette.size(), chunks.colors.size() / 3);
    if (header->masking == Masking::transparent_color && header->transparent_index < color_count)
        picture.color_key = palette[header->transparent_index];
    return picture;
}
